#pragma once

#include <QList>
#include <QPointer>
#include <QVariantList>

class SplitView;

// The split screen's model: the files the picker lists and the ones chosen in it, the tiles laid out for cameras
// and for files, and the layout's orientation and progress. The live window owns one; its one-tile path and the
// split-screen code work on it. Main thread only.
class SplitScreenTiles {
public:
    // The files the picker lists, and the ones chosen in it.
    QVariantList& splitScreenListDataSource() { return m_listDataSource; }
    const QVariantList& splitScreenListDataSource() const { return m_listDataSource; }
    QVariantList& selectedFilesFromCollectionViewList() { return m_chosenFiles; }
    const QVariantList& selectedFilesFromCollectionViewList() const { return m_chosenFiles; }

    // The camera tiles (the first is the main one) and the file tiles.
    QList<QPointer<SplitView>>& selectedFilesFromCameraSplitViewList() { return m_cameraTiles; }
    const QList<QPointer<SplitView>>& selectedFilesFromCameraSplitViewList() const { return m_cameraTiles; }
    QList<QPointer<SplitView>>& selectedFilesFromVideoSplitViewList() { return m_fileTiles; }
    const QList<QPointer<SplitView>>& selectedFilesFromVideoSplitViewList() const { return m_fileTiles; }
    // Camera tiles, then file tiles, leaving out the ones that have gone.
    QList<SplitView*> allTiles() const;

    // Side by side (true) or one above the other.
    bool isHorizontalDisplay() const { return m_horizontal; }
    void setHorizontalDisplay(bool horizontal) { m_horizontal = horizontal; }
    // Done was pressed since the picker last opened on a fresh layout.
    bool isDoneClicked() const { return m_doneClicked; }
    void setDoneClicked(bool clicked) { m_doneClicked = clicked; }
    // No split layout has been made since the window appeared.
    bool isSplitscreenNotEnabled() const { return m_notEnabled; }
    void setSplitscreenNotEnabled(bool notEnabled) { m_notEnabled = notEnabled; }

private:
    QVariantList m_listDataSource;
    QVariantList m_chosenFiles;
    QList<QPointer<SplitView>> m_cameraTiles;
    QList<QPointer<SplitView>> m_fileTiles;
    bool m_horizontal = true;
    bool m_doneClicked = false;
    bool m_notEnabled = true;
};
