#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// A small rounded control of the live window's panels that holds one image and runs its action on a click; its
// "identifier" property names what it does.
class PillButton : public QWidget {
    Q_OBJECT
public:
    PillButton(QWidget* parent, const char* name, const QString& identifier, std::function<void()> action);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_action;
};
