#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

#include <optional>

class QWidget;

// A settable background colour for a popover: a plain view inserted under the popover's content, inset by one
// point, the first time the popover opens. Each popover keeps its own and inserts it once.
class PopoverBackground : public QObject {
    Q_OBJECT
public:
    // The popover's background view holder, made on first use.
    static PopoverBackground* of(QWidget* popover);
    // Sets (or with nullopt clears) the colour; it shows when the popover next opens.
    static void setBackgroundColor(QWidget* popover, std::optional<QColor> color);

    ~PopoverBackground() override;

    QWidget* backgroundView() const { return m_backgroundView; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PopoverBackground(QWidget* popover);
    void popoverWillOpen();

    QPointer<QWidget> m_popover;
    // Parentless until the popover first opens; owned here until then.
    QPointer<QWidget> m_backgroundView;
};
