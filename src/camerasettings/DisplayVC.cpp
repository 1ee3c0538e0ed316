/*
 * Lets the user choose which tools the toolbar shows and whether the class timer is on. The
 * constructor lays out the slots, but icons and states appear only once viewDidLoad has read the
 * stored list, and clicks on tools change nothing before that. A list entry's position is its slot
 * index. A click flips the entry's flag, redraws the slot and stores the whole list at once, while
 * other parts of the program are notified only when the page disappears.
 */
#include "DisplayVC.h"

#include "ToggleSwitch.h"

#include "core/LiveSession.h"
#include "core/NotificationCenter.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "store/Utilize.h"
#include "widgets/IconTable.h"
#include "widgets/Toast/ToastView.h"
#include "widgets/ViewExtensions.h"
#include "widgets/WidgetStyle.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kIconSide = 26;
// Half of this is the corner radius, 24 on a side of 48, which makes the background a circle.
constexpr int kBackgroundSide = 48;
const QString kName = QStringLiteral("Name");
const QString kValue = QStringLiteral("Value");

// The image asset of each tool slot.
const char* const kSlotImages[DisplayVC::kToolSlotCount] = {"AIFunction", "Freeze",     "Annotation",
                                                             "Screenshot", "Record",     "Snipping",
                                                             "Focus",      "Splitscreen", "Rotate"};

// The order must match kSlotImages and the stored list, since one index serves all three. A slot
// past the tools gets an empty title.
QString slotTitle(int slot)
{
    switch (slot) {
    case 0: return DisplayVC::tr("AI function");
    case 1: return DisplayVC::tr("Freeze");
    case 2: return DisplayVC::tr("Annotate");
    case 3: return DisplayVC::tr("Screenshot");
    case 4: return DisplayVC::tr("Record");
    case 5: return DisplayVC::tr("Snipping");
    case 6: return DisplayVC::tr("Focus");
    case 7: return DisplayVC::tr("Split screen");
    case 8: return DisplayVC::tr("Rotate");
    default: return QString();
    }
}

// Reuses the view's effect, because setting a new one deletes the old. A fresh effect does not
// start fully opaque in Qt, so callers must set the opacity.
QGraphicsOpacityEffect* opacityOf(QWidget* view)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    return effect;
}

// An entry's "Value": a missing or non-Boolean value counts as shown.
bool valueShown(const QVariantMap& item)
{
    const QVariant value = item.value(kValue);
    return value.typeId() == QMetaType::Bool ? value.toBool() : true;
}
}

DisplayVC::DisplayVC(LiveSession& live, QWidget* parent)
    : QWidget(parent)
    , m_live(live)
{
    buildView();
}

void DisplayVC::buildView()
{
    setObjectName(QStringLiteral("DisplayVC"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(8);

    auto* toolbarLbl = new QLabel(tr("Toolbar"), this);
    toolbarLbl->setObjectName(QStringLiteral("toolbarLbl"));
    toolbarLbl->setFont(WidgetStyle::font(14, QFont::DemiBold));
    column->addWidget(toolbarLbl);
    auto* subtitleLbl = new QLabel(tr("Choose the tools the live window's toolbar shows."), this);
    subtitleLbl->setObjectName(QStringLiteral("subtitleLbl"));
    subtitleLbl->setFont(WidgetStyle::font(12));
    subtitleLbl->setWordWrap(true);
    column->addWidget(subtitleLbl);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(10);
    for (int i = 0; i < kSlotCount; ++i) {
        Slot slot;
        auto* cell = new QWidget(this);
        auto* cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        cellLayout->setSpacing(4);
        slot.view = new QWidget(cell);
        slot.view->setObjectName(QStringLiteral("tools%1View").arg(i));
        slot.view->setAttribute(Qt::WA_StyledBackground, true);
        slot.view->setFixedSize(kBackgroundSide, kBackgroundSide);
        // The rounded brand background; the slot's look changes only its opacity.
        slot.view->setStyleSheet(QStringLiteral("#tools%1View { background: %2; border-radius: %3px; }")
                                     .arg(i)
                                     .arg(WidgetStyle::primaryColor().name())
                                     .arg(kBackgroundSide / 2));
        // Image and button share one grid cell. The button is added last, so it lies on top and
        // takes the clicks, and its transparent style lets the image show through.
        auto* stack = new QGridLayout(slot.view);
        stack->setContentsMargins(0, 0, 0, 0);
        slot.image = new QLabel(slot.view);
        slot.image->setObjectName(QStringLiteral("tools%1ImgView").arg(i));
        slot.image->setAlignment(Qt::AlignCenter);
        stack->addWidget(slot.image, 0, 0);
        slot.button = new QPushButton(slot.view);
        slot.button->setObjectName(QStringLiteral("tools%1Btn").arg(i));
        slot.button->setFlat(true);
        slot.button->setCursor(Qt::PointingHandCursor);
        slot.button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
        // A push button keeps a fixed height by default. Expanding makes the whole square
        // clickable.
        slot.button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        stack->addWidget(slot.button, 0, 0);
        cellLayout->addWidget(slot.view, 0, Qt::AlignHCenter);
        slot.title = new QLabel(slotTitle(i), cell);
        slot.title->setObjectName(QStringLiteral("tools%1Lbl").arg(i));
        slot.title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        slot.title->setFont(WidgetStyle::font(11, QFont::DemiBold));
        cellLayout->addWidget(slot.title);
        // Only the tool slots respond to clicks. Tags count from 1, so slot 0 has tag 1, and
        // toolbarBtnAction subtracts the 1 again.
        if (i < kToolSlotCount) {
            slot.button->setProperty("tag", i + 1);
            connect(slot.button, &QPushButton::clicked, this, [this, i] { toolbarBtnAction(i + 1); });
            slot.button->setToolTip(slotTitle(i));
        }
        // Five cells to a row: slot 7 goes to row 1, column 2, both counted from 0.
        grid->addWidget(cell, i / 5, i % 5);
        m_slots << slot;
    }
    column->addLayout(grid);

    auto* timerRow = new QHBoxLayout;
    timerRow->setContentsMargins(0, 12, 0, 0);
    auto* timerLbl = new QLabel(tr("Class timer"), this);
    timerLbl->setFont(WidgetStyle::font(14, QFont::DemiBold));
    timerRow->addWidget(timerLbl);
    timerRow->addStretch();
    m_switchView = new ToggleSwitch(this);
    m_switchView->setObjectName(QStringLiteral("switchView"));
    // The click flips the switch back: the action does the flipping.
    connect(m_switchView, &ToggleSwitch::clicked, this, [this] {
        // From off, the click turns the switch on, this line turns it off and swithBtnAction turns
        // it on again. The action thus has the same effect when it is called without a click.
        m_switchView->setChecked(!m_switchView->isChecked());
        swithBtnAction();
    });
    timerRow->addWidget(m_switchView);
    column->addLayout(timerRow);
    column->addStretch();

    setStyleSheet(QStringLiteral("#DisplayVC { background: white; } #toolbarLbl, #subtitleLbl { color: %1; }")
                      .arg(WidgetStyle::navyColor().name()));
}

void DisplayVC::viewDidLoad()
{
    m_itemArray = Utilize::shared().toolbarItems();
    setupToolItems();
    Preferences& preferences = Preferences::shared();
    const QString key = QLatin1String(PreferenceKeys::kDisplayTimer);
    // A timer setting that was never stored counts as off.
    m_switchView->setChecked(Utilize::shared().isKeyPresentInUserDefaults(key) && preferences.integerForKey(key) != 0);
    // The last slot is made invisible through opacity instead of being hidden, so it keeps its
    // place in the grid.
    const Slot& tenth = m_slots.at(kSlotCount - 1);
    for (QWidget* part : {tenth.view, static_cast<QWidget*>(tenth.title), static_cast<QWidget*>(tenth.image),
                          static_cast<QWidget*>(tenth.button)})
        opacityOf(part)->setOpacity(0);
}

void DisplayVC::viewWillAppear()
{
    setAttribute(Qt::WA_StyledBackground, true);
}

void DisplayVC::viewWillDisappear()
{
    NotificationCenter::shared().post(QStringLiteral("toolBarUpdate"));
    NotificationCenter::shared().post(QStringLiteral("displaySettingsUpdate"));
}

void DisplayVC::setupToolItems()
{
    if (!m_itemArray)
        return;
    // An entry that is not a map is skipped but still counts, so the entries after it keep their
    // slots.
    for (int i = 0; i < m_itemArray->size(); ++i) {
        const QVariant& entry = m_itemArray->at(i);
        if (entry.typeId() == QMetaType::QVariantMap)
            updateToolItem(i, entry.toMap());
    }
}

void DisplayVC::updateToolItem(int index, const QVariantMap& item)
{
    // The stored list may be longer than the tool slots, and further entries have no image to look
    // up.
    if (index < 0 || index >= kToolSlotCount)
        return;
    const Slot& slot = m_slots.at(index);
    const QString image = QLatin1String(kSlotImages[index]);
    // A pixmap does not carry the name of its asset, so the name is kept as a property for
    // slotImageName.
    slot.image->setProperty("imageName", image);
    slot.image->setPixmap(IconTable::tinted(image, Qt::white, kIconSide));
    const double opacity = valueShown(item) ? 1.0 : 0.5;
    // The effect on the background also dims the image and button inside it. The title lies
    // outside, so it gets the same opacity through the alpha of its text colour.
    opacityOf(slot.view)->setOpacity(opacity);
    QColor title = WidgetStyle::primaryColor();
    title.setAlphaF(float(opacity));
    QPalette palette = slot.title->palette();
    palette.setColor(QPalette::WindowText, title);
    slot.title->setPalette(palette);
}

// Flips the tool with this tag, counted from 1, and stores the list. A tag outside the list flips
// nothing, but the list is still written.
void DisplayVC::toolbarBtnAction(int tag)
{
    if (!m_itemArray)
        return;
    const int index = tag - 1;
    if (index >= 0 && index < m_itemArray->size()) {
        const QVariant entry = m_itemArray->at(index);
        if (entry.typeId() == QMetaType::QVariantMap) {
            QVariantMap item = entry.toMap();
            // While the screen is being recorded, the Record entry keeps its value and a toast
            // tells the user why.
            if (item.value(kName).toString() == QLatin1String("Record") && m_live.isScreenRecording()) {
                showRecordRefused();
            } else {
                const QVariant value = item.value(kValue);
                // A missing or non-Boolean value is drawn as shown, so the first click has to
                // store false. Later clicks alternate between true and false.
                item.insert(kValue, value.typeId() == QMetaType::Bool ? !value.toBool() : false);
                // The item is a copy, so it has to be put back into the list before the list is
                // stored.
                m_itemArray->replace(index, item);
                updateToolItem(index, item);
            }
        }
    }
    Preferences& preferences = Preferences::shared();
    preferences.setValue(QLatin1String(PreferenceKeys::kToolbarItems), *m_itemArray);
    preferences.synchronize();
}

void DisplayVC::showRecordRefused()
{
    auto* toast = new ToastView(tr("Cannot disable record from toolbar when doing recording"),
                                QSizeF(width(), height()), m_live.isScreenRecording(), this);
    QPointer<QWidget> guard(toast);
    // The fade starts in the next turn of the event loop, after this click has been handled. With
    // the toast as context, nothing runs if it has been deleted by then.
    QTimer::singleShot(0, toast, [guard] {
        if (guard)
            fadeOut(guard);
    });
}

void DisplayVC::swithBtnAction()
{
    m_switchView->setChecked(!m_switchView->isChecked());
    Preferences& preferences = Preferences::shared();
    // Stored as text, which viewDidLoad reads back as an integer, any value other than 0 meaning
    // on.
    preferences.setValue(QLatin1String(PreferenceKeys::kDisplayTimer),
                         m_switchView->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    preferences.synchronize();
}

bool DisplayVC::isTimerSwitchOn() const
{
    return m_switchView->isChecked();
}

double DisplayVC::slotOpacity(int slot) const
{
    const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_slots.value(slot).view->graphicsEffect());
    // A view without an effect is drawn fully opaque.
    return effect ? effect->opacity() : 1.0;
}

double DisplayVC::slotTitleOpacity(int slot) const
{
    const QLabel* title = m_slots.value(slot).title;
    // An effect takes precedence over the text colour. The invisible last slot has one with
    // opacity 0, while updateToolItem dims a title only through its palette.
    if (const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(title->graphicsEffect()))
        return effect->opacity();
    return title->palette().color(QPalette::WindowText).alphaF();
}

QString DisplayVC::slotImageName(int slot) const
{
    // Empty until updateToolItem has drawn the slot.
    return m_slots.value(slot).image->property("imageName").toString();
}
