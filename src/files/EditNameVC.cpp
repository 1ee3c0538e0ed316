/*
 * Lays out a compact rename form with a name field and Done, and sends both the button and the
 * Return key to confirmRename of the base class. Its finish closes the popovers around it instead
 * of calling a delegate.
 */
#include "EditNameVC.h"

#include "FileFormStyle.h"
#include "FileOperationNames.h"

#include "core/NotificationCenter.h"
#include "store/GlobalObjects.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

EditNameVC::EditNameVC(GlobalObjects& objects, QWidget* parent)
    : RenameForm(objects, new QLineEdit, parent)
{
    setObjectName(QStringLiteral("EditNameVC"));
    FileFormStyle::styleForm(this);
    nameTextField = nameField();
    nameTextField->setParent(this);
    FileFormStyle::styleNameField(nameTextField);
    doneBtn = FileFormStyle::primaryButton(tr("Done"), this);
    doneBtn->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(12);
    layout->addWidget(FileFormStyle::titleLabel(tr("Rename"), this));
    layout->addWidget(nameTextField);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(doneBtn);
    layout->addLayout(buttons);
    setMinimumWidth(300);

    connect(doneBtn, &QPushButton::clicked, this, &EditNameVC::doneBtnAction);
    connect(nameTextField, &QLineEdit::returnPressed, this, &EditNameVC::doneBtnAction);
    loadInitialName();
}

void EditNameVC::doneBtnAction()
{
    confirmRename();
}

// The notification goes first and makes EditVC close the edit popover; then the popover recorded
// in eidtName is closed. The cast gives null when none is recorded or it is already gone, and that
// step is skipped.
void EditNameVC::finish()
{
    NotificationCenter::shared().post(FileOperationNames::kCloseNestedPopOver);
    if (auto* popover = qobject_cast<QWidget*>(objects().eidtName.data()))
        popover->close();
}
