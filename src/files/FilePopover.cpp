#include "FilePopover.h"

#include <QApplication>
#include <QScreen>
#include <QVBoxLayout>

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
    QPoint at;
    if (anchor) {
        at = anchor->mapToGlobal(QPoint(0, anchor->height()));
    } else if (QWidget* window = QApplication::activeWindow()) {
        at = window->mapToGlobal(window->rect().center()) - QPoint(popover->width() / 2, popover->height() / 2);
    }
    popover->move(at);
    popover->QFrame::show();
    return popover;
}
