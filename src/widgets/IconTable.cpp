/*
 * Turns the screens' image names into themed icons in two steps: a fixed table gives the
 * freedesktop name, and Qt's icon theme gives the picture. The first call to icon() also sets up
 * the theme search for the whole process, so themed icons should be fetched through it rather than
 * straight from QIcon. tinted() builds on icon() and recolours the result. An unknown name is not
 * an error at any step; it travels through as an empty text, an empty icon or a null pixmap.
 */
#include "IconTable.h"

#include <QHash>
#include <QStringList>
#include <QPainter>

#include <algorithm>

namespace {
// The table is built on the first call and then shared by reference, never changed. Keys are
// case-sensitive, so "Freeze" is found and "freeze" is not. Several keys may share one icon, as
// "close", "alert_close" and "AIHalt" do, but a key should appear once: in a QHash a later entry
// replaces an earlier one.
const QHash<QString, QString>& table()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("close"), QStringLiteral("window-close")},
        {QStringLiteral("alert_close"), QStringLiteral("window-close")},
        {QStringLiteral("delete"), QStringLiteral("edit-delete")},
        {QStringLiteral("rename"), QStringLiteral("edit-rename")},
        {QStringLiteral("move"), QStringLiteral("edit-move")},
        {QStringLiteral("folder"), QStringLiteral("folder")},
        {QStringLiteral("back"), QStringLiteral("go-previous")},
        {QStringLiteral("CameraFavstar"), QStringLiteral("starred-symbolic")},
        {QStringLiteral("CameraStar"), QStringLiteral("non-starred-symbolic")},
        {QStringLiteral("play"), QStringLiteral("media-playback-start")},
        {QStringLiteral("upload"), QStringLiteral("cloud-upload")},
        {QStringLiteral("select_all"), QStringLiteral("edit-select-all")},
        {QStringLiteral("selected"), QStringLiteral("checkbox")},
        {QStringLiteral("Radio - On"), QStringLiteral("radio-checked")},
        {QStringLiteral("Radio - Off"), QStringLiteral("radio")},
        {QStringLiteral("error"), QStringLiteral("dialog-error")},
        // Access-point set-up: the paired and switched picture, and the eye of a secret field.
        {QStringLiteral("APmodesuccess"), QStringLiteral("emblem-success")},
        {QStringLiteral("ShowPassword"), QStringLiteral("view-visible")},
        {QStringLiteral("HidePassword"), QStringLiteral("view-hidden")},
        {QStringLiteral("warning"), QStringLiteral("dialog-warning")},
        {QStringLiteral("camera_select"), QStringLiteral("camera-web")},
        {QStringLiteral("library_select"), QStringLiteral("folder-pictures")},
        {QStringLiteral("settings_select"), QStringLiteral("configure")},
        {QStringLiteral("search"), QStringLiteral("edit-find")},
        {QStringLiteral("profile"), QStringLiteral("user-identity")},
        // Live window toolbar; a highlighted or selected name shows the same icon, drawn highlighted.
        {QStringLiteral("toolbar_ai"), QStringLiteral("tools-wizard")},
        {QStringLiteral("toolbar_ai_highlighted"), QStringLiteral("tools-wizard")},
        {QStringLiteral("Freeze"), QStringLiteral("media-playback-pause")},
        {QStringLiteral("FreezeSelected"), QStringLiteral("media-playback-pause")},
        {QStringLiteral("toolbar_annotate"), QStringLiteral("draw-freehand")},
        {QStringLiteral("toolbar_annotate_highlighted"), QStringLiteral("draw-freehand")},
        {QStringLiteral("toolbar_screenshot"), QStringLiteral("camera-photo")},
        {QStringLiteral("toolbar_screenshot_highlighted"), QStringLiteral("camera-photo")},
        {QStringLiteral("toolbar_record"), QStringLiteral("media-record")},
        {QStringLiteral("toolbar_record_highlighted"), QStringLiteral("media-record")},
        {QStringLiteral("toolbar_snipping"), QStringLiteral("transform-crop")},
        {QStringLiteral("toolbar_snipping_highlighted"), QStringLiteral("transform-crop")},
        {QStringLiteral("Focus"), QStringLiteral("crosshairs")},
        {QStringLiteral("FocusSelected"), QStringLiteral("crosshairs")},
        {QStringLiteral("toolbar_splitscreen"), QStringLiteral("view-split-left-right")},
        {QStringLiteral("toolbar_splitscreen_highlighted"), QStringLiteral("view-split-left-right")},
        {QStringLiteral("toolbar_rotate"), QStringLiteral("object-rotate-left")},
        {QStringLiteral("toolbar_rotate_highlighted"), QStringLiteral("object-rotate-left")},
        // The display settings' tool slots.
        {QStringLiteral("AIFunction"), QStringLiteral("tools-wizard")},
        {QStringLiteral("Annotation"), QStringLiteral("draw-freehand")},
        {QStringLiteral("Screenshot"), QStringLiteral("camera-photo")},
        {QStringLiteral("Record"), QStringLiteral("media-record")},
        {QStringLiteral("Snipping"), QStringLiteral("transform-crop")},
        {QStringLiteral("Splitscreen"), QStringLiteral("view-split-left-right")},
        {QStringLiteral("Rotate"), QStringLiteral("object-rotate-left")},
        // Live window controls.
        {QStringLiteral("QxZoom"), QStringLiteral("zoom-select")},
        {QStringLiteral("QxZoomSelected"), QStringLiteral("zoom-select")},
        {QStringLiteral("QxZoomIn"), QStringLiteral("zoom-in")},
        {QStringLiteral("QxZoomOut"), QStringLiteral("zoom-out")},
        {QStringLiteral("QxPanUp"), QStringLiteral("go-up")},
        {QStringLiteral("QxPanDown"), QStringLiteral("go-down")},
        {QStringLiteral("up-arrowGray"), QStringLiteral("go-up")},
        {QStringLiteral("angle-arrow-down"), QStringLiteral("go-down")},
        {QStringLiteral("QxPanLeft"), QStringLiteral("go-previous")},
        {QStringLiteral("QxPanRight"), QStringLiteral("go-next")},
        {QStringLiteral("QxMinimize"), QStringLiteral("view-restore")},
        {QStringLiteral("QxMaximize"), QStringLiteral("view-fullscreen")},
        {QStringLiteral("SplitDone"), QStringLiteral("dialog-ok-apply")},
        {QStringLiteral("Battery-Green"), QStringLiteral("battery-100")},
        {QStringLiteral("Battery-Orange"), QStringLiteral("battery-040")},
        {QStringLiteral("Battery-Red"), QStringLiteral("battery-caution")},
        {QStringLiteral("Pen"), QStringLiteral("draw-brush")},
        {QStringLiteral("PenSelected"), QStringLiteral("draw-brush")},
        {QStringLiteral("Highlighter"), QStringLiteral("draw-highlight")},
        {QStringLiteral("HighlighterSelected"), QStringLiteral("draw-highlight")},
        {QStringLiteral("Eraser"), QStringLiteral("draw-eraser")},
        {QStringLiteral("EraserSelected"), QStringLiteral("draw-eraser")},
        {QStringLiteral("Microphone"), QStringLiteral("audio-input-microphone")},
        {QStringLiteral("MuteDisabled"), QStringLiteral("microphone-sensitivity-muted")},
        // Document vision: the mode menu (normal and "_dw" selected), the sheet's pictures (static 2, locked 3,
        // animated 4) and its choices.
        {QStringLiteral("super_resolution"), QStringLiteral("transform-scale")},
        {QStringLiteral("super_resolution_dw"), QStringLiteral("transform-scale")},
        {QStringLiteral("super_resolution2"), QStringLiteral("transform-scale")},
        {QStringLiteral("super_resolution3"), QStringLiteral("transform-scale")},
        {QStringLiteral("super_resolution4"), QStringLiteral("transform-scale")},
        {QStringLiteral("auto_rotate"), QStringLiteral("document-scan")},
        {QStringLiteral("auto_rotate_dw"), QStringLiteral("document-scan")},
        {QStringLiteral("auto_rotate2"), QStringLiteral("document-scan")},
        {QStringLiteral("auto_rotate3"), QStringLiteral("document-scan")},
        {QStringLiteral("auto_rotate4"), QStringLiteral("document-scan")},
        {QStringLiteral("lock"), QStringLiteral("lock")},
        {QStringLiteral("unlock"), QStringLiteral("unlock")},
        {QStringLiteral("AICrop"), QStringLiteral("transform-crop")},
        {QStringLiteral("AIInfo"), QStringLiteral("help-about")},
        {QStringLiteral("AIHalt"), QStringLiteral("window-close")},
    };
    return names;
}
}

QString IconTable::themeName(const QString& imageName)
{
    // value() gives an empty text for a missing key and adds nothing to the table.
    return table().value(imageName);
}

// Uses the icon only as a stencil: its shape comes from the transparency of the theme's picture,
// and the picture's own colours are lost. Side is the wanted edge length of a square; the theme
// may deliver a smaller pixmap, which is not scaled up.
QPixmap IconTable::tinted(const QString& imageName, const QColor& colour, int side)
{
    const QIcon themed = imageName.isEmpty() ? QIcon() : icon(imageName);
    QPixmap pixmap = themed.isNull() ? QPixmap() : themed.pixmap(QSize(side, side));
    // Catches an unknown name as well as a mapped one for which the theme has no picture. Painting
    // cannot start on a null pixmap, so this has to come before the painter.
    if (pixmap.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    // SourceIn keeps the new colour only where the pixmap already has coverage, scaled by it. With
    // an opaque red, a pixel of alpha 128 becomes red at alpha 128 and a clear pixel stays clear,
    // so smooth edges survive. The default mode would paint a solid square.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The rectangle counts device pixels while the painter works in logical ones. A 24-pixel icon
    // at a ratio of 2 gives 48 by 48 over a 24 by 24 area; the excess is clipped and the whole
    // icon is covered.
    painter.fillRect(pixmap.rect(), colour);
    return pixmap;
}

QIcon IconTable::icon(const QString& imageName)
{
    // A static initialiser, so the set-up runs once, before the first lookup below. It works from
    // the theme and paths Qt reports at that moment and is not repeated, so the application object
    // should exist before the first call.
    static const bool themed = [] {
        // A platform without a desktop theme of its own (offscreen, a bare compositor) searches only the
        // resources: add the freedesktop icon folders, where the desktop's themes are installed.
        QStringList paths = QIcon::themeSearchPaths();
        // Resource paths begin with a colon, as in ":/icons". An empty list also counts as
        // resources only, because all_of is true for it.
        const bool onlyResources = std::all_of(paths.cbegin(), paths.cend(),
                                               [](const QString& path) { return path.startsWith(QLatin1Char(':')); });
        if (onlyResources) {
            // An unset variable, an empty one or one made only of colons leaves no entries, and
            // the two standard folders below are used instead.
            QStringList dataDirs = qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
            if (dataDirs.isEmpty())
                dataDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
            // "/opt/share:/usr/share" adds "/opt/share/icons" and "/usr/share/icons", in that
            // order. They follow the existing entries, so the resources are still searched first.
            for (const QString& dir : std::as_const(dataDirs))
                paths.append(dir + QStringLiteral("/icons"));
            QIcon::setThemeSearchPaths(paths);
        }
        // The fallback theme is asked when the current theme lacks an icon. "hicolor" is the
        // freedesktop base theme that others fall back on, so it counts here as no choice made;
        // any other name is kept.
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
            QIcon::setFallbackThemeName(QStringLiteral("breeze"));
        // The same test for the main theme: a desktop that has chosen one keeps its look, and only
        // an empty or "hicolor" name is replaced.
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
            QIcon::setThemeName(QStringLiteral("breeze"));
        // The value carries no meaning; it only gives the static something to hold so that the
        // lambda runs once.
        return true;
    }();
    Q_UNUSED(themed);
    const QString name = themeName(imageName);
    // A name that is in the table can still give an empty icon when neither theme contains it.
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}
