#pragma once

#include <QFrame>

// A transient popover for the file forms: a white, brand-framed panel under an anchor that closes when the user
// clicks elsewhere, and goes away with its content.
class FilePopover : public QFrame {
    Q_OBJECT
public:
    // Takes content; shows the popover below anchor, or above it when the screen has no room below (or centred on
    // the active window without an anchor).
    static FilePopover* show(QWidget* content, QWidget* anchor);

    QWidget* content() const { return m_content; }

private:
    FilePopover(QWidget* content, QWidget* anchor);
    QWidget* m_content;
};
