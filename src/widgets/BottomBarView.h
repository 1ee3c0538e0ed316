#pragma once

#include "UploadType.h"

#include <QWidget>

class BottomBarContext;
class NLSpinner;
class QLabel;
class QPushButton;

// The bar along the bottom of the library while local items are selected: the count, Cancel, Delete and Upload.
// It does not own the selection; it reads it from its context and announces every outcome by notification so
// the home window and the library screens reset their selection state.
class BottomBarView : public QWidget {
    Q_OBJECT
public:
    // Uses the shared context unless given one (not owned).
    explicit BottomBarView(QWidget* parent = nullptr, BottomBarContext* context = nullptr);

    void cancelBtnAction();
    void deleteBtnAction();
    void uploadBtnAction();
    void moveBtnAction() {}
    void selectAllBtnAction() {}
    void shareBtnAction() {}
    void favoriteBtnAction() {}

    void startUpload(UploadType type);
    void checkYouTubeSelection(UploadType type);
    void beginUpload(UploadType type);
    void stopUploadingSpinner();

    QPushButton* cancelBtn() const { return m_cancelBtn; }
    QLabel* numberLbl() const { return m_numberLbl; }
    QWidget* selectedView() const { return m_selectedView; }
    QLabel* selectedLbl() const { return m_selectedLbl; }
    QLabel* selectImageView() const { return m_selectImageView; }
    QWidget* selectAllView() const { return m_selectAllView; }
    QLabel* selectAllLbl() const { return m_selectAllLbl; }
    QPushButton* selectAllBtn() const { return m_selectAllBtn; }
    QPushButton* uploadBtn() const { return m_uploadBtn; }
    QLabel* uploadingLbl() const { return m_uploadingLbl; }
    QWidget* uploadingView() const { return m_uploadingView; }
    NLSpinner* uploadingSpinner() const { return m_uploadingSpinner; }
    QPushButton* deleteBtn() const { return m_deleteBtn; }
    QWidget* deleteBtnView() const { return m_deleteBtnView; }
    QWidget* deleteBtnHolderView() const { return m_deleteBtnHolderView; }

    // Whether path lies inside the library folder once links are resolved. Only such files are ever removed.
    static bool isInsideLibrary(const QString& path, const QString& libraryFolder);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BottomBarContext& context() const;

    BottomBarContext* m_context;
    QPushButton* m_cancelBtn;
    QLabel* m_numberLbl;
    QWidget* m_selectedView;
    QLabel* m_selectedLbl;
    QLabel* m_selectImageView;
    QWidget* m_selectAllView;
    QLabel* m_selectAllLbl;
    QPushButton* m_selectAllBtn;
    QPushButton* m_uploadBtn;
    QLabel* m_uploadingLbl;
    QWidget* m_uploadingView;
    NLSpinner* m_uploadingSpinner;
    QPushButton* m_deleteBtn;
    QWidget* m_deleteBtnView;
    QWidget* m_deleteBtnHolderView;
};
