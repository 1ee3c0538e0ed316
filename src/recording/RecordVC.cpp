/*
 * Builds the page of recording settings and keeps it in step with the preferences. The constructor
 * lays out the widgets and then sets them from the stored values or defaults; a user's choice goes
 * to a handler that stores it at once, so there is no save step. Qualities and formats are stored
 * as positions in the page's lists, the microphone by its id. The microphone list takes a longer
 * way: showing the page starts a reading on a worker thread, and its result returns to the main
 * thread to fill the combo box.
 */
#include "RecordVC.h"

#include "RecordingInputs.h"

#include "core/MainThread.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "widgets/ComboBoxExtensions.h"
#include "widgets/ViewStyleExtensions.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {
// Asked before integer() wherever the default differs from a stored 0 or should be spelled out.
bool hasKey(const char* key) { return Preferences::shared().contains(QLatin1String(key)); }
int integer(const char* key) { return Preferences::shared().integerForKey(QLatin1String(key)); }
// Synchronizes after each write, so the handlers need no saving step of their own.
void store(const char* key, const QVariant& value)
{
    Preferences::shared().setValue(QLatin1String(key), value);
    Preferences::shared().synchronize();
}

// The frames further down spell out the same three numbers with an alpha value, so a new colour
// has to be entered there too.
const QString kBrand = QStringLiteral("rgb(60, 38, 140)");
}

RecordVC::RecordVC(std::shared_ptr<const RecordingInputs> inputs, QWidget* parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
{
    // The order matters: viewDidLoad() uses the widgets that buildViews() creates. Microphones are
    // not read here but when the page is shown.
    buildViews();
    viewDidLoad();
}

// The widgets belong to their Qt parents, so the members are plain pointers into that tree. The
// object names are part of the styling: the style sheets select by them, and a renamed widget
// loses its look.
void RecordVC::buildViews()
{
    setObjectName(QStringLiteral("RecordVC"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    outer->addWidget(m_scrollView);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("recordContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    m_scrollView->setWidget(content);

    // Returns the layout rather than the view, since callers add to it; they get the framed view
    // back through parentWidget(). Sections appear in the order of the calls.
    auto section = [&](const char* name, const QString& title) {
        auto* view = new QWidget(content);
        view->setObjectName(QLatin1String(name));
        view->setAttribute(Qt::WA_StyledBackground, true);
        auto* layout = new QVBoxLayout(view);
        layout->setContentsMargins(12, 10, 12, 12);
        auto* heading = new QLabel(title, view);
        heading->setObjectName(QStringLiteral("sectionTitle"));
        layout->addWidget(heading);
        column->addWidget(view);
        return layout;
    };

    QVBoxLayout* quality = section("recordVideoView", tr("Recording quality"));
    m_recordVideoView = quality->parentWidget();
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    // The position is the stored value: Medium is 0, 1280 × 720 is 1 and High is 2. Another order
    // would give stored choices a new meaning.
    const QStringList names{tr("Medium"), tr("1280 × 720"), tr("High")};
    for (int i = 0; i < names.size(); ++i) {
        auto* segment = new QPushButton(names.at(i), m_recordVideoView);
        segment->setObjectName(QStringLiteral("qualitySegment%1").arg(i));
        segment->setCheckable(true);
        // Exclusive among buttons with the same parent, so all segments must stay children of the
        // one section view.
        segment->setAutoExclusive(true);
        segment->setCursor(Qt::PointingHandCursor);
        connect(segment, &QPushButton::clicked, this, [this, i] { qualityControlerAction(i); });
        segments->addWidget(segment);
        m_segments << segment;
    }
    quality->addLayout(segments);

    QVBoxLayout* image = section("imageFileFormateView", tr("Image format"));
    m_imageFileFormateView = image->parentWidget();
    m_imageFileFormatComboBox = new QComboBox(m_imageFileFormateView);
    m_imageFileFormatComboBox->setObjectName(QStringLiteral("imageFileFormatComboBox"));
    m_imageFileFormatComboBox->addItems({QStringLiteral("JPEG (.jpg)"), QStringLiteral("PNG (.png)")});
    // activated comes only from the user, not from setCurrentIndex(), so loading the stored value
    // does not write it back.
    connect(m_imageFileFormatComboBox, &QComboBox::activated, this, [this] { imageFileFormatComboboxAction(); });
    image->addWidget(m_imageFileFormatComboBox);

    QVBoxLayout* format = section("fileFormateView", tr("Recording format"));
    m_fileFormateView = format->parentWidget();
    m_fileFormatCombobox = new QComboBox(m_fileFormateView);
    m_fileFormatCombobox->setObjectName(QStringLiteral("fileFormatCombobox"));
    // Stored by position, .mov as 0 up to .mpg as 3. A longer list also needs a higher limit in
    // videoFormatAction().
    m_fileFormatCombobox->addItems({QStringLiteral(".mov"), QStringLiteral(".m4v"), QStringLiteral(".flv"),
                                    QStringLiteral(".mpg")});
    connect(m_fileFormatCombobox, &QComboBox::activated, this, [this] { videoFormatAction(); });
    format->addWidget(m_fileFormatCombobox);

    m_microphoneSectionView = new QWidget(content);
    m_microphoneSectionView->setObjectName(QStringLiteral("microphoneSectionView"));
    m_microphoneSectionView->setAttribute(Qt::WA_StyledBackground, true);
    auto* mic = new QVBoxLayout(m_microphoneSectionView);
    mic->setContentsMargins(12, 10, 12, 12);
    auto* switchRow = new QHBoxLayout;
    m_microphoneSelectionLbl = new QLabel(tr("Microphone"), m_microphoneSectionView);
    m_microphoneSelectionLbl->setObjectName(QStringLiteral("microphoneSelectionLbl"));
    m_micSwitchView = new QPushButton(m_microphoneSectionView);
    m_micSwitchView->setObjectName(QStringLiteral("micSwitchView"));
    m_micSwitchView->setCursor(Qt::PointingHandCursor);
    m_micSwitchView->setFixedSize(52, 26);
    connect(m_micSwitchView, &QPushButton::clicked, this, &RecordVC::micSwitchAction);
    switchRow->addWidget(m_microphoneSelectionLbl);
    switchRow->addStretch(1);
    switchRow->addWidget(m_micSwitchView);
    mic->addLayout(switchRow);
    m_microphoneComboBox = new QComboBox(m_microphoneSectionView);
    m_microphoneComboBox->setObjectName(QStringLiteral("microphoneComboBox"));
    // Editable so that a name can be shown by setEditText() while no item is selected. NoInsert
    // keeps typed text from becoming an item, which would put the rows out of step with
    // m_audioDeviceList.
    m_microphoneComboBox->setEditable(true);
    m_microphoneComboBox->setInsertPolicy(QComboBox::NoInsert);
    connect(m_microphoneComboBox, &QComboBox::activated, this, [this] { microphoneComboBoxAction(); });
    mic->addWidget(m_microphoneComboBox);
    m_internalLbl = new QLabel(tr("No microphone is connected; recordings have no sound."), m_microphoneSectionView);
    m_internalLbl->setObjectName(QStringLiteral("internalLbl"));
    m_internalLbl->setWordWrap(true);
    m_internalLbl->hide();
    mic->addWidget(m_internalLbl);
    column->addWidget(m_microphoneSectionView);
    column->addStretch(1);

    // One arg() call fills each %1 with the brand colour. The prefix selector covers the numbered
    // segments, and the on selectors follow the property that showSwitch() sets.
    setStyleSheet(QStringLiteral(
        "#RecordVC, #recordContent { background-color: white; }"
        "#sectionTitle, #microphoneSelectionLbl { font-weight: 600; }"
        "QPushButton[objectName^=\"qualitySegment\"] { border: 1px solid %1; padding: 5px 10px; color: %1;"
        " background: white; }"
        "QPushButton[objectName^=\"qualitySegment\"]:checked { background: %1; color: white; }"
        "#micSwitchView { border-radius: 13px; border: none; color: white; font-weight: 600; }"
        "#micSwitchView[on=\"true\"] { background: %1; }"
        "#micSwitchView[on=\"false\"] { background: rgb(190, 190, 200); }"
        "#internalLbl { color: rgb(110, 110, 120); }").arg(kBrand));
}

// Puts the stored values into the widgets. With nothing stored, the page starts on 1280 × 720,
// JPEG and .mov.
void RecordVC::viewDidLoad()
{
    const int quality = hasKey(PreferenceKeys::kVideoQuality) ? integer(PreferenceKeys::kVideoQuality) : 1;
    // A stored number outside the segments, such as 3, checks none of them, and selectedQuality()
    // then returns -1.
    if (quality >= 0 && quality < m_segments.size())
        m_segments.at(quality)->setChecked(true);
    m_imageFileFormatComboBox->setCurrentIndex(
        hasKey(PreferenceKeys::kImageFileFormat) ? integer(PreferenceKeys::kImageFileFormat) : 0);
    m_fileFormatCombobox->setCurrentIndex(
        hasKey(PreferenceKeys::kVideoFileFormat) ? integer(PreferenceKeys::kVideoFileFormat) : 0);
    // The page shows the switch on while nothing is stored; the recorder takes that as off.
    m_micOn = hasKey(PreferenceKeys::kMicStatus) ? integer(PreferenceKeys::kMicStatus) != 0 : true;
    showSwitch();
    for (QComboBox* box : {m_imageFileFormatComboBox, m_fileFormatCombobox, m_microphoneComboBox})
        applyTallerItems(box);
}

// Each show reads the devices again, so a microphone connected while the page was hidden turns up.
void RecordVC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    viewWillAppear();
}

void RecordVC::viewWillAppear()
{
    m_scrollView->verticalScrollBar()->setValue(0);
    applyBrandFramedStyle(m_fileFormateView);
    applyBrandFramedStyle(m_imageFileFormateView);
    // The id selector keeps the frame on the section itself; a bare border rule would reach the
    // buttons inside it as well. The alpha of 153 out of 255 is 60 percent.
    m_recordVideoView->setStyleSheet(
        QStringLiteral("#recordVideoView { border: 1px solid rgba(60, 38, 140, 153); border-radius: 7px; }"));
    // Leaves the box empty until the new reading arrives, rather than offering devices that may be
    // gone.
    m_microphoneComboBox->clear();
    // The sound server may take its time: the list is read on a worker and the newest reading wins.
    const int listing = ++m_listing;
    // The worker gets its own share of the inputs and only a guarded pointer to the page, so the
    // page may be destroyed while the reading is still under way.
    QPointer<RecordVC> self(this);
    std::shared_ptr<const RecordingInputs> inputs = m_inputs;
    (void)QtConcurrent::run([self, inputs, listing] {
        QList<AudioInputDevice> devices = inputs->audioDevices();
        // The widget is checked and used on the main thread, where it is also destroyed, so it
        // cannot vanish in between. If the page is shown twice, the readings are numbered 1 and 2;
        // should reading 1 arrive last, it finds m_listing at 2 and is dropped.
        onMain([self, devices, listing] {
            if (self && self->m_listing == listing)
                self->showMicrophones(devices);
        });
    });
}

// Fills the combo box and m_audioDeviceList in the same order, so that row i is device i;
// microphoneComboBoxAction() relies on this.
void RecordVC::showMicrophones(const QList<AudioInputDevice>& devices)
{
    m_microphoneComboBox->clear();
    m_audioDeviceList = devices;
    for (const AudioInputDevice& device : devices)
        m_microphoneComboBox->addItem(device.localizedName);
    // Qt selects the first item added to an empty box. Clearing that leaves the index at -1, and
    // the name shown below is only text until the user picks a row.
    m_microphoneComboBox->setCurrentIndex(-1);
    if (!devices.isEmpty()) {
        const QString stored =
            Preferences::shared().stringForKey(QLatin1String(PreferenceKeys::kMicComboxValue));
        if (!stored.isEmpty()) {
            // Compares ids because two devices may carry the same name.
            const auto found = std::find_if(devices.begin(), devices.end(),
                                            [&](const AudioInputDevice& d) { return d.uniqueID == stored; });
            if (found != devices.end()) {
                m_microphoneComboBox->setEditText(found->localizedName);
                store(PreferenceKeys::kMicComboxValue, found->uniqueID);
            } else {
                // Shows the first device but keeps the stored id. With b stored and only a and c
                // connected, the box reads a; once b is back, the next listing shows b again.
                m_microphoneComboBox->setEditText(devices.first().localizedName);
            }
        } else {
            // With no id stored, the first device is shown and nothing is written.
            m_microphoneComboBox->setEditText(devices.first().localizedName);
        }
    }
    // Without devices the hint takes the place of the combo box, and the label and frame are drawn
    // paler.
    const bool none = devices.isEmpty();
    m_internalLbl->setVisible(none);
    m_microphoneComboBox->setHidden(none);
    m_microphoneComboBox->setEnabled(!none);
    m_microphoneSelectionLbl->setStyleSheet(
        QStringLiteral("color: rgba(12, 0, 51, %1);").arg(none ? QStringLiteral("0.6") : QStringLiteral("1.0")));
    m_microphoneSectionView->setStyleSheet(
        QStringLiteral("#microphoneSectionView { border: 1px solid rgba(60, 38, 140, %1); border-radius: 7px; }")
            .arg(none ? QStringLiteral("0.6") : QStringLiteral("1.0")));
    // Sent last, when the widgets are settled, and also for an empty list.
    emit microphonesListed();
}

// The checked button is the only record of the choice; -1 means that none is checked.
int RecordVC::selectedQuality() const
{
    for (int i = 0; i < m_segments.size(); ++i)
        if (m_segments.at(i)->isChecked())
            return i;
    return -1;
}

void RecordVC::qualityControlerAction(int segment)
{
    // A click has already checked the button, so this matters for a direct call. setChecked() does
    // not emit clicked, so the handler is not entered again.
    if (segment >= 0 && segment < m_segments.size())
        m_segments.at(segment)->setChecked(true);
    store(PreferenceKeys::kVideoQuality, segment);
}

void RecordVC::imageFileFormatComboboxAction()
{
    const int index = m_imageFileFormatComboBox->currentIndex();
    // Keeps an index of -1, a box without a selection, out of the preferences.
    if (index == 0 || index == 1)
        store(PreferenceKeys::kImageFileFormat, index);
}

void RecordVC::videoFormatAction()
{
    const int index = m_fileFormatCombobox->currentIndex();
    // The limit 3 is the position of .mpg, the last entry.
    if (index >= 0 && index <= 3)
        store(PreferenceKeys::kVideoFileFormat, index);
}

// Flips the shown state, not the stored one. With nothing stored the page shows ON, so the first
// click turns it off and stores "0".
void RecordVC::micSwitchAction()
{
    m_micOn = !m_micOn;
    showSwitch();
    store(PreferenceKeys::kMicStatus, m_micOn ? QStringLiteral("1") : QStringLiteral("0"));
}

void RecordVC::showSwitch()
{
    m_micSwitchView->setText(m_micOn ? tr("ON") : tr("OFF"));
    m_micSwitchView->setProperty("on", m_micOn);
    // Qt does not reapply a style sheet when a dynamic property changes. Without this pair the
    // text would switch but the old background would stay.
    m_micSwitchView->style()->unpolish(m_micSwitchView);
    m_micSwitchView->style()->polish(m_micSwitchView);
}

void RecordVC::microphoneComboBoxAction()
{
    const int index = m_microphoneComboBox->currentIndex();
    // Also leaves the stored microphone alone when no row is selected, as when the box only shows
    // text.
    if (index < 0 || index >= m_audioDeviceList.size())
        return;
    const AudioInputDevice& device = m_audioDeviceList.at(index);
    VLOG_INFO(QStringLiteral("Microphone chosen: ") + device.localizedName + QStringLiteral(" (") + device.uniqueID
              + QLatin1Char(')'));
    store(PreferenceKeys::kMicComboxValue, device.uniqueID);
}
