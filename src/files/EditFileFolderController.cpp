/*
 * Builds the framed rename sheet around the name field of RenameForm and connects its controls.
 * Rename and the Return key both lead to the base class's confirmRename, while Cancel posts its
 * notification and then calls finish. Closing is left to the delegate, so setDelegate must have
 * been given a suitable object before finish can have an effect.
 */
#include "EditFileFolderController.h"

#include "EditFileFolderControllerDelegate.h"
#include "FileFormStyle.h"
#include "FileOperationNames.h"

#include "core/NotificationCenter.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

EditFileFolderController::EditFileFolderController(GlobalObjects& objects, QWidget* parent)
    : RenameForm(objects, new QLineEdit, parent)
{
    setObjectName(QStringLiteral("EditFileFolderController"));
    FileFormStyle::styleForm(this);
    editNameTxtField = nameField();

    containerViewForEditOperation = new QFrame(this);
    containerViewForEditOperation->setObjectName(QStringLiteral("containerViewForEditOperation"));
    // The selector names this one frame. A plain QFrame rule would also reach the labels inside,
    // because QLabel derives from QFrame, and draw the border around them too.
    containerViewForEditOperation->setStyleSheet(
        QStringLiteral("QFrame#containerViewForEditOperation { background: white; border: 2px solid rgb(60, 38, 204);"
                       " border-radius: 10px; }"));
    underlineView = new QFrame(containerViewForEditOperation);
    underlineView->setFixedHeight(2);
    underlineView->setStyleSheet(QStringLiteral("background: rgb(60, 38, 204); border: none;"));
    editNameTxtField->setParent(containerViewForEditOperation);
    // Must come before the replacement below, which cuts the bottom border out of this style sheet
    // by its exact text. If the text there changes, nothing is cut and two lines appear under the
    // name.
    FileFormStyle::styleNameField(editNameTxtField);
    // The underline view draws the line; the field keeps a plain bottom.
    editNameTxtField->setStyleSheet(editNameTxtField->styleSheet().replace(
        QStringLiteral("border-bottom: 2px solid rgb(60, 38, 204);"), QString()));
    renameBtn = FileFormStyle::primaryButton(tr("Rename"), containerViewForEditOperation);
    cancelBtn = FileFormStyle::outlineButton(tr("Cancel"), containerViewForEditOperation);
    renameBtn->setDefault(true);

    auto* panel = new QVBoxLayout(containerViewForEditOperation);
    panel->setContentsMargins(28, 24, 28, 24);
    panel->setSpacing(6);
    panel->addWidget(FileFormStyle::titleLabel(tr("Rename"), containerViewForEditOperation));
    auto* hint = new QLabel(tr("New name"), containerViewForEditOperation);
    hint->setStyleSheet(QStringLiteral("color: rgb(130, 130, 130); border: none;"));
    panel->addSpacing(10);
    panel->addWidget(hint);
    panel->addWidget(editNameTxtField);
    panel->addWidget(underlineView);
    panel->addSpacing(22);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelBtn);
    buttons->addWidget(renameBtn);
    panel->addLayout(buttons);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    // Equal stretches above and below keep the panel vertically centred when the sheet is taller
    // than it needs.
    outer->addStretch();
    outer->addWidget(containerViewForEditOperation);
    outer->addStretch();
    setMinimumSize(420, 240);

    connect(renameBtn, &QPushButton::clicked, this, &EditFileFolderController::renameBtnAction);
    connect(cancelBtn, &QPushButton::clicked, this, &EditFileFolderController::cancelBtnAction);
    connect(editNameTxtField, &QLineEdit::returnPressed, this, &EditFileFolderController::renameBtnAction);
    loadInitialName();
}

void EditFileFolderController::setDelegate(QObject* delegate)
{
    // Two views of one object are kept: the QPointer becomes null when the object is destroyed,
    // which the plain interface pointer cannot do. The cast gives null for an object that does not
    // implement the interface.
    m_delegateObject = delegate;
    m_delegate = dynamic_cast<EditFileFolderControllerDelegate*>(delegate);
}

void EditFileFolderController::renameBtnAction()
{
    confirmRename();
}

void EditFileFolderController::cancelBtnAction()
{
    // Posted before finish, which may lead to the dismissal of this sheet.
    NotificationCenter::shared().post(FileOperationNames::kCancelEdit);
    finish();
}

void EditFileFolderController::finish()
{
    // The first test shows that the object still lives, the second that it implements the
    // interface. If either fails, nothing is called.
    if (m_delegateObject && m_delegate)
        m_delegate->dismissEditFileFolderController();
}

// Only asks for the options menu to be dismissed; it does not call finish, so the delegate is not
// involved.
void EditFileFolderController::driveHostUnreachable()
{
    NotificationCenter::shared().post(FileOperationNames::kMenuOptionsDismiss);
}
