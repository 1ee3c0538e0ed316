#pragma once

#include <QList>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class LiveSession;
class ToggleSwitch;

// The Display page of the live window's settings: which tools the live window's toolbar shows (the shared list
// "toolbarItems", entry i being tool i) and whether it shows the class countdown timer ("DisplayTimer", "1" or
// "0"). Each flip is stored at once; the window rebuilds its toolbar and timer on "toolBarUpdate" and
// "displaySettingsUpdate", which the page posts as it leaves the screen. The record tool cannot be taken off
// while a screen recording runs. Main thread only.
class DisplayVC : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSlotCount = 10;
    static constexpr int kToolSlotCount = 9;

    explicit DisplayVC(LiveSession& live, QWidget* parent = nullptr);

    void viewDidLoad();
    void viewWillAppear();
    void viewWillDisappear();
    // The click of slot button tag (1 to 9 for slots 0 to 8).
    void toolbarBtnAction(int tag);
    void swithBtnAction();
    void setupToolItems();
    void updateToolItem(int index, const QVariantMap& item);

    std::optional<QVariantList> itemArray() const { return m_itemArray; }
    bool isTimerSwitchOn() const;
    ToggleSwitch* switchView() const { return m_switchView; }
    QPushButton* toolButton(int slot) const { return m_slots.value(slot).button; }
    // How opaque slot's background, title, icon and button are drawn.
    double slotOpacity(int slot) const;
    double slotTitleOpacity(int slot) const;
    // The image asset slot's icon shows; empty while it has none.
    QString slotImageName(int slot) const;

private:
    LiveSession& m_live;
    struct Slot {
        QWidget* view = nullptr;
        QLabel* title = nullptr;
        QLabel* image = nullptr;
        QPushButton* button = nullptr;
    };

    void buildView();
    void showRecordRefused();

    QList<Slot> m_slots;
    ToggleSwitch* m_switchView = nullptr;
    std::optional<QVariantList> m_itemArray;
};
