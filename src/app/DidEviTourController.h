#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include "core/DelegateReceiver.h"

class ImageLayerView;

namespace Ui {
class DidEviTourController;
}

// The guided tour over a grey backdrop: an introduction, then three steps (connect a camera, add a camera, the
// settings hub), each with its pointer picture. Opened from the settings hub it starts on step 1 and hands back
// through its delegate; otherwise it starts with the introduction and ends by going back to the home view.
class DidEviTourController : public QWidget, public DelegateReceiver {
    Q_OBJECT
public:
    explicit DidEviTourController(QWidget* parent = nullptr);
    ~DidEviTourController() override;

    // Set by the settings hub before it opens the tour; never set back in the run.
    static inline bool isTourFromSettingsHub = false;

    // Kept only when it implements enableViewFromDidEviTour.
    void setDelegate(QObject* delegate) override;
    QObject* delegate() const { return m_delegate; }

    void showOnBoardAction();
    void connectCamNextBtnAction();
    void addCamNextBtnAction();
    void hubBackBtnAction();
    void addCamBackBtnAction();
    void hubNextBtnAction();
    void skipAction();

    // "HomeView": back to the home view, closing the tour and the sheets it was opened over.
    void performSegue(const QString& identifier);

    QString toolTipImageName() const;
    Ui::DidEviTourController* ui() const { return m_ui.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void viewDidLoad();
    void move(QWidget* leave, QWidget* show, const QString& image);
    void showToolTip(const QString& image);
    void endTour();
    void placeShowMeAroundButton();

    std::unique_ptr<Ui::DidEviTourController> m_ui;
    QPointer<QObject> m_delegate;
};
