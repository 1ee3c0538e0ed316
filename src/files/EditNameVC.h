#pragma once

#include "RenameForm.h"

class QPushButton;

// The rename form that runs in the shared popover GlobalObjects::eidtName: the name field and Done. When it
// closes it tells the edit popover to close too.
class EditNameVC : public RenameForm {
    Q_OBJECT
public:
    explicit EditNameVC(GlobalObjects& objects, QWidget* parent = nullptr);

    void doneBtnAction();

    QLineEdit* nameTextField = nullptr;
    QPushButton* doneBtn = nullptr;

protected:
    void finish() override;
};
