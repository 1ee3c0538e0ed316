#pragma once

#include "CameraOptionControllerDelegate.h"
#include "FilterMethod.h"
#include "camera/wifi/WeakDelegate.h"

#include <QWidget>

#include <memory>
#include <optional>
#include "core/DelegateReceiver.h"

class QPushButton;

namespace Ui {
class CameraOptionController;
}

// The filter popover's content: "In my classroom" or "All Cameras" as two radio buttons. The choice is kept in
// the preference "CameraFilter", reported to the delegate (the grid), which closes the popover.
class CameraOptionController : public QWidget, public DelegateReceiver {
    Q_OBJECT
public:
    explicit CameraOptionController(QWidget* parent = nullptr);
    ~CameraOptionController() override;

    // Kept only when delegate implements CameraOptionControllerDelegate.
    void setDelegate(QObject* delegate) override;

    QPushButton* classroomBtn() const;
    QPushButton* allCamerasBtn() const;

    std::optional<FilterMethod> filterMethod;
    WeakDelegate<CameraOptionControllerDelegate> delegate;

    void filterBasedOnClassroom();
    void filterBasedOnAllCameras();
    void updateRadioButtons(std::optional<FilterMethod> method);
    void deniedLocation();

    // The name of the image each radio shows ("radio_on" / "radio_off").
    static QString radioImageName(const QPushButton* button);

private:
    void viewDidLoad();
    void applyFilter(FilterMethod method);

    std::unique_ptr<Ui::CameraOptionController> m_ui;
};
