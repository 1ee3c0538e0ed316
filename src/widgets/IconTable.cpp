#include "IconTable.h"

#include <QHash>

namespace {
const QHash<QString, QString>& table()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("close"), QStringLiteral("window-close")},
        {QStringLiteral("alert_close"), QStringLiteral("window-close")},
        {QStringLiteral("delete"), QStringLiteral("edit-delete")},
        {QStringLiteral("upload"), QStringLiteral("cloud-upload")},
        {QStringLiteral("select_all"), QStringLiteral("edit-select-all")},
        {QStringLiteral("selected"), QStringLiteral("checkbox")},
        {QStringLiteral("error"), QStringLiteral("dialog-error")},
        {QStringLiteral("warning"), QStringLiteral("dialog-warning")},
        {QStringLiteral("camera_select"), QStringLiteral("camera-web")},
        {QStringLiteral("library_select"), QStringLiteral("folder-pictures")},
        {QStringLiteral("settings_select"), QStringLiteral("configure")},
        {QStringLiteral("search"), QStringLiteral("edit-find")},
        {QStringLiteral("profile"), QStringLiteral("user-identity")},
    };
    return names;
}
}

QString IconTable::themeName(const QString& imageName)
{
    return table().value(imageName);
}

QIcon IconTable::icon(const QString& imageName)
{
    static const bool themed = [] {
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
            QIcon::setFallbackThemeName(QStringLiteral("breeze"));
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
            QIcon::setThemeName(QStringLiteral("breeze"));
        return true;
    }();
    Q_UNUSED(themed);
    const QString name = themeName(imageName);
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}
