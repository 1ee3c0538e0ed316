#pragma once

#include <QWidget>

#include <functional>

class GlobalObjects;

class QPushButton;

// The small popover a library grid opens on one item: Rename, Move and Delete. Rename and move are asked of the
// home window by notification; delete is done here after a confirmation that names the item, on the drive the
// library shows. The item is the one the grid recorded in the shared state before opening the popover; a delete
// goes on whether or not the popover is still there when the confirmation is answered.
class EditVC : public QWidget {
    Q_OBJECT
public:
    // objects: the shared state that names the item and the window the confirmation goes over.
    explicit EditVC(GlobalObjects& objects, QWidget* parent = nullptr);

    // Makes an EditVC through the Coordinator and shows it in GlobalObjects::editPopover under anchor.
    static void showPopover(QWidget* anchor);

    void editBtnAction();
    void moveBtnAction();
    void deleteBtnAction();
    void closeNestedPopOverForEditOperation();

    void postEditRequest(const QString& notificationName);
    void deleteFileOrFolder();

    QPushButton* editNameBtn = nullptr;
    QPushButton* moveBtn = nullptr;
    QPushButton* deleteBtn = nullptr;

private:
    GlobalObjects& m_objects;
    // Runs work at once on "My Drive", else only when the drive host answers (else the alert).
    void whenDriveReachable(std::function<void()> work);
};
