/*
 * Puts a white icon on a label and records which image it stands for. show() maps the image name
 * to a desktop theme name, falls back to the application's own icon, tints the result and sets it;
 * shown() reads the recorded name back, so callers can tell a control's state without comparing
 * pixels.
 */
#include "CaptureIcon.h"

#include "widgets/IconTable.h"

#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QPainter>

namespace {
QString themeName(const QString& imageName)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("Microphone"), QStringLiteral("audio-input-microphone")},
        {QStringLiteral("MuteDisabled"), QStringLiteral("microphone-sensitivity-muted")},
        // The running control offers to pause, the paused one to play.
        {QStringLiteral("QxPlay"), QStringLiteral("media-playback-pause")},
        {QStringLiteral("play"), QStringLiteral("media-playback-start")},
        {QStringLiteral("play-button"), QStringLiteral("media-playback-start")},
        {QStringLiteral("record"), QStringLiteral("media-record")},
        {QStringLiteral("stop"), QStringLiteral("media-playback-stop")},
    };
    // A name without an entry is looked up in the theme unchanged.
    return names.value(imageName, imageName);
}
}

void CaptureIcon::show(QLabel* view, const QString& imageName, int side)
{
    if (!view)
        return;
    view->setProperty("imageName", imageName);
    const QIcon icon = QIcon::fromTheme(themeName(imageName), IconTable::icon(imageName));
    QPixmap pixmap = icon.pixmap(QSize(side, side));
    // A null pixmap cannot be painted on. SourceIn keeps the icon's transparency and replaces its
    // colour, so only the drawn shape turns white.
    if (!pixmap.isNull()) {
        QPainter painter(&pixmap);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), Qt::white);
    }
    view->setPixmap(pixmap);
}

QString CaptureIcon::shown(const QLabel* view)
{
    return view ? view->property("imageName").toString() : QString();
}
