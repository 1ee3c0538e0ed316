#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

// The split screen's file-selection panel over the live window: the layout previews, the list of chosen cameras
// with their count on a badge, and Done. The split-screen code puts its pick lists and controls into it.
class FilesSelectionPanel : public QWidget {
    Q_OBJECT
public:
    explicit FilesSelectionPanel(QWidget* parent);

    // The row of layout previews, dimmed until Done.
    QWidget* positionView() const { return m_positionView; }
    QList<QLabel*> previews() const { return m_previews; }
    // The plain list of chosen cameras; the split-screen code shows its own pick lists in its place.
    QListWidget* cameraCollectionView() const { return m_cameraList; }
    QPushButton* doneButton() const { return m_doneBtn; }
    // Lists the chosen cameras and shows their count on the badge, which hides at zero.
    void showCameras(const QStringList& descriptions);
    void setCameraCount(int count);

signals:
    void doneClicked();

private:
    QWidget* m_positionView = nullptr;
    QList<QLabel*> m_previews;
    QListWidget* m_cameraList = nullptr;
    QPushButton* m_doneBtn = nullptr;
    QLabel* m_countLabel = nullptr;
    QWidget* m_countBackground = nullptr;
};
