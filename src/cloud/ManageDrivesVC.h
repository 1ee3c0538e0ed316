#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

class GlobalObjects;
class QFrame;
class QLabel;
class QPushButton;

// The manage-drives page of the account settings: the user picks the default drive (the drive captures go to
// and whose favourites the live window offers) and applies it. The One Drive row can be picked but stores
// My Drive. The choice is the library session's (objects).
class ManageDrivesVC : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGoogleDriveTag = 2;
    static constexpr int kOneDriveTag = 3;

    explicit ManageDrivesVC(GlobalObjects& objects, QWidget* parent = nullptr);

    void myDriveAction(int tag);
    void applyBtnAction();
    QString selectedDrive() const { return m_selectedDrive; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QFrame* makeRow(const QString& name, int tag, QLabel** image, QPushButton** button);
    void showSelected(QFrame* row);

    GlobalObjects& m_objects;

    QFrame* m_myDriveView = nullptr;
    QFrame* m_googleDriveView = nullptr;
    QFrame* m_oneDriveView = nullptr;
    QFrame* m_applyView = nullptr;
    QLabel* m_myDriveImgView = nullptr;
    QLabel* m_googleDriveImgView = nullptr;
    QLabel* m_oneDriveImgView = nullptr;
    QPushButton* m_myDriveBtn = nullptr;
    QPushButton* m_googleDriveBtn = nullptr;
    QPushButton* m_oneDriveBtn = nullptr;
    QPushButton* m_applyBtn = nullptr;
    QLabel* m_applyLbl = nullptr;
    QIcon m_blankCheckBox;
    QIcon m_checkBox;
    QString m_selectedDrive;
};
