#pragma once

#include "DefaultStyle.h"
#include "widgets/CoverOverlay.h"

#include <QSizeF>

// A short message in a rounded navy bubble over a container. The toast covers its container, transparent outside
// the bubble; the bubble sits at the centre when the window holding the container says so (ToastHost, the live
// window while the live view is open), else a third of the height up from the bottom. The screen holding it fades
// it out with fadeOutToast(), which removes it.
class ToastView : public CoverOverlay {
    Q_OBJECT
public:
    explicit ToastView(const QString& message, QWidget* parent = nullptr);
    // Sized to a given area; with wrapText (the maker asks for it while a screen recording runs) the text wraps into
    // the area's width.
    ToastView(const QString& message, const QSizeF& size, bool wrapText, QWidget* parent = nullptr);

    const Style& style() const { return m_style; }
    QString message() const { return m_message; }
    // The measured (or wrapped) size of the message text.
    QSizeF fontSize() const { return m_fontSize; }
    // The size the view was made with, before it covers a container.
    QSizeF initialSize() const { return m_initialSize; }
    // Laid out over the container: the bubble and the text frame within it.
    QRectF bubbleRect() const { return m_bubbleRect; }
    QRectF textRect() const { return m_textRect; }

protected:
    void movedToParent() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void measure();
    void layoutBubble();

    DefaultStyle m_style;
    QString m_message;
    QSizeF m_fontSize;
    QSizeF m_initialSize;
    QRectF m_bubbleRect;
    QRectF m_textRect;
};
