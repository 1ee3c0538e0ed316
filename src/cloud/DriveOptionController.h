#pragma once

#include <QWidget>

class DriveOptionControllerDelegate;
class GlobalObjects;
class QLabel;
class QPushButton;
class QFrame;

// The small drive popover of the library screen: the user switches the drive the library shows; a marker sits on
// the row of the default drive, both read from the library session (objects). It only reports the choice; the
// library switches.
class DriveOptionController : public QWidget {
    Q_OBJECT
public:
    static const QString kPopoverWillClose;

    explicit DriveOptionController(GlobalObjects& objects, QWidget* parent = nullptr);

    void setDelegate(DriveOptionControllerDelegate* delegate) { m_delegate = delegate; }
    void myDriveCheckBoxAction();
    void gDriveCheckBoxAction();

    bool isMyDriveChecked() const;
    bool isGDriveChecked() const;
    bool isMyDriveMarkerShown() const;
    bool isGDriveMarkerShown() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void viewDidLoad();
    void setChecked(bool myDrive);

    GlobalObjects& m_objects;

    QFrame* m_myDriveView = nullptr;
    QPushButton* m_myDriveBtn = nullptr;
    QLabel* m_myDriveCheckBox = nullptr;
    QFrame* m_gDriveView = nullptr;
    QPushButton* m_gDriveBtn = nullptr;
    QLabel* m_gDriveCheckBox = nullptr;
    DriveOptionControllerDelegate* m_delegate = nullptr;
    bool m_loaded = false;
};
