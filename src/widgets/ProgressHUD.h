#pragma once

#include "CoverOverlay.h"

#include <QPointer>

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class NLSpinner;

// The progress overlay: a light dimming cover over a view with a rounded box holding a spinner and a label. It
// fades in and out and, when asked, removes itself from its view once hidden.
class ProgressHUD : public CoverOverlay {
    Q_OBJECT
public:
    // A new overlay added to view and shown with animation; nullptr when there is no view.
    static ProgressHUD* showHUDAddedTo(QWidget* view, bool animated);

    explicit ProgressHUD(QWidget* view);

    void setLabelText(const QString& text);
    QString labelText() const;
    void showAnimated(bool animated);
    void hideAnimated(bool animated);
    void hideAnimatedAfterDelay(bool animated, double delaySeconds);
    void setRemoveFromSuperViewOnHide(bool remove) { m_removeFromSuperViewOnHide = remove; }
    bool removeFromSuperViewOnHide() const { return m_removeFromSuperViewOnHide; }
    // True from a hide request until the overlay is gone.
    bool isHiding() const { return m_hiding; }

    QWidget* box() const { return m_box; }
    QLabel* label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void finishHiding();

    QWidget* m_box = nullptr;
    NLSpinner* m_spinner = nullptr;
    QLabel* m_label = nullptr;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    QPointer<QPropertyAnimation> m_animation;
    bool m_removeFromSuperViewOnHide = false;
    bool m_hiding = false;
};
