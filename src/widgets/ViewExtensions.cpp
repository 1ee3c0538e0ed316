#include "ViewExtensions.h"

#include "ViewFadeExtensions.h"
#include "core/Singleton.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace {
QString rectText(const QRect& rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QWidget* firstWindow()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isWindow() && window->isVisible())
            return window;
    }
    return nullptr;
}
} // namespace

void fadeOut(QWidget* view)
{
    fadeOutAndRemove(view);
}

QImage screenshot(QWidget* view)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    QWidget* window = firstWindow();
    if (!view || !screen || !window)
        return {};
    const QRect screenFrame = screen->geometry();
    // The view's bounds are read as a rectangle in the window's coordinates, whose origin sits at the window's
    // bottom-left corner in the capture code's convention; so the band lies along the window's bottom edge.
    const QRect frame = window->frameGeometry();
    const QRect viewRect(frame.left(), frame.bottom() + 1 - view->height(), view->width(), view->height());
    const QRect capture(viewRect.x(), viewRect.y(), frame.width(), viewRect.height());
    VLOG_INFO(QString(17, QLatin1Char('~')) + rectText(screenFrame) + QString(7, QLatin1Char('~')) + rectText(viewRect)
              + QString(7, QLatin1Char('~')) + rectText(capture));
    const QPixmap pixels = screen->grabWindow(0, capture.x() - screenFrame.x(), capture.y() - screenFrame.y(),
                                              capture.width(), capture.height());
    if (pixels.isNull())
        return {};
    return pixels.toImage(); // keeps the screen's pixel ratio: capture.size() in logical pixels
}
