#pragma once

#include "VisionButton.h"

#include <QColor>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QRectF>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class LiveToolHost;
class QWidget;
class SplitView;
class VisionWindow;

// The live window's control of the two document-vision modes, super resolution ("Resolution") and curve-flatten
// correction ("Correction"): the mode menu behind the AI-function item, starting and stopping the engine for the
// first tile, the idle watchdog's alert, the mode label, the loading hold of super resolution, switching and
// leaving; the area selection with its Done/Exit bar; the sheet shown while a mode runs, with its lock, area,
// help and exit choices. The tile does the per-frame work; this control sets its flags and rectangles.
//
// Engines start and stop on one serial worker queue ("VisionEngineQueue"), so the UI never waits for a network
// to load or a worker to end; the tile is fed only once its engine runs. Main thread only.
class VisionControl : public QObject {
    Q_OBJECT
public:
    static constexpr int kAIFunctionTag = 0;

    VisionControl(LiveToolHost& host, VisionWindow& window, QObject* parent = nullptr);
    // Keeps the window's side for its life.
    VisionControl(LiveToolHost& host, std::unique_ptr<VisionWindow> window, QObject* parent = nullptr);
    ~VisionControl() override;

    // ---- Actions ----
    // The AI-function item, after the window's dispatcher selected it.
    void resetVisionSelection(bool flag);
    // A mode button of the menu; its "identifier" property is the mode key (none: no key).
    void didSelectClickTrig(QWidget* sender);
    // Done or Exit of the area-selection bar, compared by identity.
    void didSelectScopeTrig(QObject* sender);
    // A sheet choice ("AILock", "AICrop", "AIInfo", "AIHalt" by the sender's identifier).
    void didSelectSheetTrig(QWidget* sender);
    // A help panel closed.
    void didSelectAboutTrig();

    // ---- Modes ----
    void setVisionEnabled(bool on);
    void confirmVisionModeSwitch();
    void confirmLeavingVisionMode();
    // The tile's watchdog ran out.
    void showAIErrorAlert();
    void showVisionLabel();
    void beginVisionLoading(const QString& key);
    void setTileVisionFlags(bool on);
    void stopVisionEngine();
    void updateVisionButtonImages(const QString& selected);

    // ---- Area selection ----
    void showAreaSelection();
    void beginAreaReselection();
    void layoutSelectionView(bool overPicture);
    void setAreaSelectionControls(bool on);

    // ---- Sheet ----
    void updateVisionSheetImage(const QString& key, bool animated);
    void layoutVisionSheetChoices(const QString& key);
    void updateVisionLock(bool toggle);
    void showVisionHelp(bool show);
    void showCurveFlattenLockToast();
    void styleVisionChoiceView(QWidget* view, bool highlighted);

    // ---- What the user sees, by the views' names ----
    VisionButton* resolutionView() const { return m_resolutionView; }
    VisionButton* correctionView() const { return m_correctionView; }
    QLabel* visionScopeLbl() const { return m_visionScopeLbl; }
    QPushButton* selectRectDoneBtn() const { return m_selectRectDoneBtn; }
    QPushButton* selectRectExitBtn() const { return m_selectRectExitBtn; }
    VisionButton* chooseLockView() const { return m_chooseLockView; }
    VisionButton* chooseCropView() const { return m_chooseCropView; }
    VisionButton* chooseInfoView() const { return m_chooseInfoView; }
    VisionButton* chooseHaltView() const { return m_chooseHaltView; }
    QLabel* chooseLockImgView() const;
    // The choices' position constraints (x in the sheet).
    int chooseLockPointXConstraint() const;
    int chooseCropPointXConstraint() const;
    int chooseInfoPointXConstraint() const;
    int chooseHaltPointXConstraint() const;
    QLabel* visionLabel() const { return m_visionLabel; }
    // The image name the sheet shows, and whether it is the animation.
    QString sheetImageName() const { return m_sheetImageName; }
    bool isSheetAnimating() const { return m_sheetAnimation.isActive(); }
    bool isEngineStarting() const { return m_engineStarting; }

    // Colours of the sheet's choices.
    static const QColor majorColor;
    static const QColor minorColor;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildViews();
    void buildMenu();
    void buildScopeBar();
    void buildSheet();
    QWidget* buildHelpPanel(QWidget* panel, const QString& title, const QString& text);
    void layoutSheet();
    VisionButton* makeChoice(const QString& identifier, const QString& toolTip);
    void chooseMode(const QString& key);
    // The re-selection's bar and marker once the tile shows the whole picture again.
    void showReselection(quint64 transformedBefore, int waitsLeft);
    void startEngine();
    static void stopEngineOnQueue(bool resolution);
    void engineStarted(quint64 run, const QString& error);
    // The mode cannot run: back to no mode, and the user is told why.
    void tellUnavailable(const QString& error);
    void holdTileWhileVisionLoads();
    void releaseTileAfterVisionLoads();
    bool alertIsUp() const;
    // The Done/Cancel alert of leaving the running mode, titled by the mode; nothing while an alert is up.
    void askToExit(const QString& message, const std::function<void(bool done)>& answered);
    void setSheetPicture(const QString& name);
    void animateSheetPicture();
    QString modeName() const;
    QString modeTitle() const;
    SplitView* tile() const;
    QLabel* makeVisionLabel();

    std::unique_ptr<VisionWindow> m_ownedWindow;
    LiveToolHost& m_host;
    VisionWindow& m_window;

    QPointer<VisionButton> m_resolutionView;
    QPointer<VisionButton> m_correctionView;
    QPointer<QLabel> m_visionScopeLbl;
    QPointer<QPushButton> m_selectRectDoneBtn;
    QPointer<QPushButton> m_selectRectExitBtn;
    QPointer<VisionButton> m_chooseLockView;
    QPointer<VisionButton> m_chooseCropView;
    QPointer<VisionButton> m_chooseInfoView;
    QPointer<VisionButton> m_chooseHaltView;
    QPointer<QLabel> m_visionLabel;
    QPointer<QWidget> m_lockToast;

    // The tile's area saved at the start of a re-selection.
    std::optional<QRectF> m_selectRect;
    // An alert of this control waits for its answer.
    bool m_alertOpen = false;
    // Counts engine starts and stops; a start's answer counts only while no later start or stop came.
    quint64 m_engineRun = 0;
    bool m_engineStarting = false;
    // An engine was asked to start and not yet to stop, and of which kind.
    bool m_engineCreated = false;
    bool m_engineIsResolution = false;
    // Only the newest loading hold and label timer act.
    quint64 m_loadingRun = 0;
    quint64 m_labelRun = 0;
    bool m_holding = false;
    QString m_sheetImageName;
    QTimer m_sheetAnimation;
    int m_animationStep = 0;
};
