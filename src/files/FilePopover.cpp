#include "FilePopover.h"

#include <QApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

FilePopover::FilePopover(QWidget* content, QWidget* anchor)
    : QFrame(anchor ? anchor->window() : nullptr, Qt::Popup | Qt::FramelessWindowHint)
    , m_content(content)
{
    setObjectName(QStringLiteral("FilePopover"));
    setAttribute(Qt::WA_DeleteOnClose, true);
    setStyleSheet(QStringLiteral("QFrame#FilePopover { background: white; border: 1px solid rgb(60, 38, 140);"
                                 " border-radius: 7px; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(content);
    // The content closing (its own Done, a delete handled) closes the popover.
    connect(content, &QObject::destroyed, this, [this] { m_content = nullptr; close(); });
}

FilePopover* FilePopover::show(QWidget* content, QWidget* anchor)
{
    auto* popover = new FilePopover(content, anchor);
    popover->adjustSize();
    const QSize size = popover->size();
    QPoint at;
    if (anchor) {
        // Below the anchor where the screen has room, above it where it does not (the last row of a grid), and
        // never past the screen's sides.
        const QRect button(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
        const QScreen* screen = anchor->screen();
        const QRect room = screen ? screen->availableGeometry() : QRect(button.topLeft(), size);
        at = QPoint(button.left(), button.bottom() + 1);
        if (at.y() + size.height() > room.bottom() + 1 && button.top() - size.height() >= room.top())
            at.setY(button.top() - size.height());
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width())));
    } else if (QWidget* window = QApplication::activeWindow()) {
        at = window->mapToGlobal(window->rect().center()) - QPoint(size.width() / 2, size.height() / 2);
    }
    popover->move(at);
    popover->QFrame::show();
    return popover;
}
