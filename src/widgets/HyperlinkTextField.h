#pragma once

#include <QLabel>

// A text field that opens its link when pressed. Only web links (http and https) open; anything else is refused,
// so text from a file or a camera can never start a local program or open a local file.
class HyperlinkTextField : public QLabel {
    Q_OBJECT
public:
    explicit HyperlinkTextField(QWidget* parent = nullptr);

    // The link to open; empty by default, so a press opens nothing.
    QString linkText() const { return m_text; }
    void setLinkText(const QString& link) { m_text = link; }

    // True when the press opened the link.
    bool openLink();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_text;
};
