#pragma once

#include <QWidget>

class QHBoxLayout;
class QPushButton;

// The white strip along the top of a full-window sheet (the viewers): a pill button that leaves the sheet on the
// left, room for further controls after it, a hairline underneath.
class SheetHeaderBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 52;

    SheetHeaderBar(const QString& objectName, const QString& buttonObjectName, const QString& buttonText,
                   QWidget* parent);

    QPushButton* button() const { return m_button; }
    // The strip's row, holding the button; callers add their controls after it.
    QHBoxLayout* row() const { return m_row; }

private:
    QPushButton* m_button = nullptr;
    QHBoxLayout* m_row = nullptr;
};
