#include "ViewScreenshot.h"

#include "core/Singleton.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

QImage viewScreenshot(const QWidget* view)
{
    if (!view || !view->window() || !view->window()->windowHandle())
        return {};
    QScreen* screen = view->window()->windowHandle()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect global(view->mapToGlobal(QPoint(0, 0)), view->size());
    const QRect onScreen = global.translated(-screen->geometry().topLeft());
    VLOG_INFO(QStringLiteral("screenshot of %1,%2 %3x%4")
                  .arg(onScreen.x()).arg(onScreen.y()).arg(onScreen.width()).arg(onScreen.height()));
    if (onScreen.isEmpty())
        return {};
    const QPixmap grabbed = screen->grabWindow(0, onScreen.x(), onScreen.y(), onScreen.width(), onScreen.height());
    return grabbed.isNull() ? QImage() : grabbed.toImage();
}
