/*
 * Lets the user pick one of three bit rates and keeps the buttons in step with the camera. A click
 * goes through segmentControllerAction() into the shared CamUtils value, from which sendBitRate()
 * updates the camera's record, the camera and the delegate. Replies come back through the host's
 * events and only move the checked button. The camera is looked up from the selected tile each
 * time it is needed, so none is held across a change of tile. viewDidLoad() has to run after
 * construction to show the first value.
 */
#include "AdvancedVC.h"

#include "AdvancedVCDelegate.h"

#include "camera/live/CameraSettings.h"
#include "camera/live/LiveCamera.h"
#include "camera/protocol/CameraSettingsReplies.h"
#include "camera/wifi/CamUtils.h"
#include "core/CameraDirectory.h"
#include "display/SplitView.h"
#include "livehost/LiveToolEvents.h"
#include "livehost/LiveToolHost.h"
#include "store/CameraManagedObject.h"
#include "widgets/WidgetStyle.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {
// Position matches the segment's id, and these words are what is stored, sent and compared; the
// translated titles on the buttons are for display alone.
const QStringList kBitRates{QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")};
}

AdvancedVC::AdvancedVC(LiveToolHost& host, CamUtils& camUtils, CameraManagedObject& cameras, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
    , m_camUtils(camUtils)
    , m_cameras(cameras)
{
    setObjectName(QStringLiteral("AdvancedVC"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 12);
    column->setSpacing(6);
    auto* title = new QLabel(tr("Bit rate"), this);
    title->setFont(WidgetStyle::font(13));
    title->setStyleSheet(QStringLiteral("color: #3c3c46;"));
    column->addWidget(title);

    m_segmentController = new QWidget(this);
    m_segmentController->setObjectName(QStringLiteral("segmentController"));
    auto* row = new QHBoxLayout(m_segmentController);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* group = new QButtonGroup(this);
    const QStringList titles{tr("Low"), tr("Medium"), tr("High")};
    for (int i = 0; i < titles.size(); ++i) {
        auto* segment = new QPushButton(titles.at(i), m_segmentController);
        segment->setObjectName(QStringLiteral("bitRateSegment%1").arg(i));
        segment->setCheckable(true);
        segment->setCursor(Qt::PointingHandCursor);
        segment->setFont(WidgetStyle::font(13));
        group->addButton(segment, i);
        row->addWidget(segment);
        m_segments << segment;
    }
    // idClicked comes from user clicks alone, so showBitRate() checking a button for a reply does
    // not send the bit rate again.
    connect(group, &QButtonGroup::idClicked, this, &AdvancedVC::segmentControllerAction);
    // The camera's own answer decides what the pane shows, also after a choice.
    connect(&host.events(), &LiveToolEvents::cameraReply, this, [this](const QVariantMap& reply) {
        if (reply.value(QStringLiteral("Command")).toString() == QLatin1String("8000041b")
            && takesBitRate())
            showBitRate(CameraSettingsReplies::bitRateText(reply.value(QStringLiteral("Value0")).toString()));
    });
    column->addWidget(m_segmentController);

    const QString brand = WidgetStyle::primaryColor().name();
    setStyleSheet(QStringLiteral("#AdvancedVC { background: white; }"
                                 "#segmentController QPushButton { border: 1px solid %1; padding: 5px 10px; color: %1;"
                                 " background: white; }"
                                 "#segmentController QPushButton:checked { background: %1; color: white; }"
                                 "#segmentController QPushButton:disabled { border-color: #c8c8d0; color: #a0a0aa; }"
                                 "#segmentController QPushButton:checked:disabled { background: #c8c8d0; color: white; }"
                                 "#bitRateSegment0 { border-top-left-radius: 6px; border-bottom-left-radius: 6px; }"
                                 "#bitRateSegment2 { border-top-right-radius: 6px; border-bottom-right-radius: 6px; }")
                      .arg(brand));
}

std::shared_ptr<LiveCamera> AdvancedVC::camera() const
{
    const SplitView* tile = m_host.selectedTile();
    return tile ? tile->liveCamera() : nullptr;
}

CameraSettings* AdvancedVC::settings() const
{
    const std::shared_ptr<LiveCamera> current = camera();
    return current ? current->settings() : nullptr;
}

// False as well without a selected tile, a camera or a settings part, so it also serves as the
// null check before a choice.
bool AdvancedVC::takesBitRate() const
{
    const CameraSettings* current = settings();
    return current && current->supports(CameraSettings::Setting::bitRate);
}

void AdvancedVC::viewDidLoad()
{
    if (!camera())
        return;
    if (!takesBitRate()) {
        // Disabling the container disables the three buttons in it.
        m_segmentController->setEnabled(false);
        return;
    }
    showBitRate(m_host.cameraDirectory().currentBitRate);
}

void AdvancedVC::showBitRate(const QString& text)
{
    // Text outside the list, such as an empty one before any report, gives -1 and falls back to
    // segment 0, "Low".
    const qsizetype index = kBitRates.indexOf(text);
    m_segments.at(index < 0 ? 0 : int(index))->setChecked(true);
}

void AdvancedVC::segmentControllerAction(int segment)
{
    if (!takesBitRate())
        return;
    // Taken at the first choice alone: with "High" reported, choosing "Medium" and then "Low"
    // still leaves "High" to go back to.
    if (!m_originalBitRate)
        m_originalBitRate = m_host.cameraDirectory().currentBitRate;
    if (segment >= 0 && segment < kBitRates.size())
        m_camUtils.camBitRate = kBitRates.at(segment);
    sendBitRate();
}

void AdvancedVC::sendBitRate()
{
    const std::shared_ptr<LiveCamera> current = camera();
    const QString uniqueName = current ? current->identity().uniqueName : QString();
    // Without a unique name there is no record to update, so nothing is sent and the delegate is
    // not told either.
    if (uniqueName.isEmpty())
        return;
    m_cameras.updateBitRateOfCamera(uniqueName, m_camUtils.camBitRate);
    // The camera's answer brings the bit rate it now has to the shared state and to this pane.
    if (CameraSettings* part = current->settings())
        part->choose(CameraSettings::Setting::bitRate, m_camUtils.camBitRate);
    if (delegate)
        delegate->dismissFromAdvancedView();
}

void AdvancedVC::revertChanges()
{
    // Emptied at once, so a second Cancel sends nothing. The old value goes out only if it is one
    // of the three known words and differs from the current one: "High" kept and "Low" current
    // sends "High"; "High" kept and "High" current sends nothing.
    const std::optional<QString> original = std::exchange(m_originalBitRate, std::nullopt);
    if (!original || !takesBitRate() || !kBitRates.contains(*original) || *original == m_camUtils.camBitRate)
        return;
    m_camUtils.camBitRate = *original;
    sendBitRate();
}

void AdvancedVC::startLoader()
{
    if (delegate)
        delegate->dismissFromAdvancedView();
}

int AdvancedVC::selectedSegment() const
{
    for (int i = 0; i < m_segments.size(); ++i)
        if (m_segments.at(i)->isChecked())
            return i;
    return -1;
}

bool AdvancedVC::isControlEnabled() const
{
    return m_segmentController->isEnabled();
}
