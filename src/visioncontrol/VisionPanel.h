#pragma once

#include "livehost/VisionState.h"

#include "livehost/LiveTool.h"

#include <QObject>

class QLabel;
class QWidget;

// The document-vision views of the live window and the vision state it shares with its vision control: the AI
// panel over its toolbar cell, the scope bar over the picture, the sheet with its picture and the two mode
// explanations. Choosing the AI item puts away the annotation, record, snipping, focus and split-screen panels;
// being put away asks the window (putAwayAsked()) to close the scope and the sheet, which its own controls follow.
// Main thread only.
class VisionPanel : public QObject, public LiveTool {
    Q_OBJECT
public:
    explicit VisionPanel(LiveToolHost& host, QObject* parent = nullptr);
    ~VisionPanel() override;

    VisionState& state() { return m_state; }
    const VisionState& state() const { return m_state; }

    QWidget* visionClickView() const { return m_clickView; }
    QWidget* visionScopeView() const { return m_scopeView; }
    QWidget* visionSheetView() const { return m_sheetView; }
    QLabel* visionSheetImgView() const { return m_sheetImgView; }
    QWidget* resolutionInfoView() const { return m_resolutionInfoView; }
    QWidget* correctionInfoView() const { return m_correctionInfoView; }

    // The sheet and its picture show or hide; the explanations hide either way.
    void setSheetHidden(bool hidden);
    // The scope bar, centred near the top of a window of width.
    void placeScope(int width);

    int toolbarTag() const override;
    QWidget* panel() const override { return m_clickView; }
    QList<int> putsAway() const override;
    void putAway() override;

signals:
    void putAwayAsked();

private:
    VisionState m_state;
    QWidget* m_clickView;
    QWidget* m_scopeView;
    QWidget* m_sheetView;
    QLabel* m_sheetImgView;
    QWidget* m_resolutionInfoView;
    QWidget* m_correctionInfoView;
};
