#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Finishes a fade-in: once the animation ends the view stands fully opaque.
class ShowAnimationDelegate : public QObject {
    Q_OBJECT
public:
    ShowAnimationDelegate(QWidget* view, QObject* parent) : QObject(parent), m_view(view) {}

    void animationDidStop();
    QWidget* view() const { return m_view; }

private:
    QPointer<QWidget> m_view;
};
