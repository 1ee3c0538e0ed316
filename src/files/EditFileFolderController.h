#pragma once

#include "RenameForm.h"

#include <QPointer>
#include "core/DelegateReceiver.h"

class EditFileFolderControllerDelegate;
class QFrame;
class QPushButton;

// The rename sheet the home window presents for the item chosen in the library: a framed panel with the name
// field, Rename and Cancel. It closes through its delegate.
class EditFileFolderController : public RenameForm, public DelegateReceiver {
    Q_OBJECT
public:
    explicit EditFileFolderController(GlobalObjects& objects, QWidget* parent = nullptr);

    // Kept only when delegate implements EditFileFolderControllerDelegate.
    void setDelegate(QObject* delegate) override;

    void renameBtnAction();
    void cancelBtnAction();

    QFrame* containerViewForEditOperation = nullptr;
    QLineEdit* editNameTxtField = nullptr;
    QFrame* underlineView = nullptr;
    QPushButton* renameBtn = nullptr;
    QPushButton* cancelBtn = nullptr;

protected:
    void finish() override;
    void driveHostUnreachable() override;

private:
    QPointer<QObject> m_delegateObject;
    EditFileFolderControllerDelegate* m_delegate = nullptr;
};
