#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Finishes a fade-out: when the animation stops, finished or not, the view leaves its container and is deleted.
class HideAnimationDelegate : public QObject {
    Q_OBJECT
public:
    HideAnimationDelegate(QWidget* view, QObject* parent) : QObject(parent), m_view(view) {}

    void animationDidStop();
    QWidget* view() const { return m_view; }

private:
    QPointer<QWidget> m_view;
};
