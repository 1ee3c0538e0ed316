/*
 * Fills the version page once from the constructor and then reacts to two controls. The check-now
 * button asks the shared UpdateChecker for an interactive check. Gestures on the automatic-update
 * switch or its label are caught by eventFilter() and turned into autoUpdate(), which changes the
 * switch, the stored preference and the running updater together.
 */
#include "VersionVC.h"

#include "ui_VersionVC.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "LaunchUsageEvent.h"
#include "SoftwareUpdate.h"
#include "UpdateChecker.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/StylePresets.h"
#include "widgets/ViewStyleExtensions.h"

namespace {
// Fixed text; the leading space separates it from the label put before it.
const QString kLastUpdateDate = QStringLiteral(" Friday-11-February-2022");
}

VersionVC::VersionVC(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::VersionVC>())
{
    m_ui->setupUi(this);
    viewDidLoad();
}

// Defined here because unique_ptr needs the complete Ui::VersionVC to delete it, and the header
// only declares it.
VersionVC::~VersionVC() = default;

QString VersionVC::versionLine(const QString& shortVersion, const QString& buildVersion)
{
    return tr("Version ") + QStringLiteral(": ") + shortVersion + QStringLiteral(" (") + buildVersion +
           QStringLiteral(")");
}

void VersionVC::viewDidLoad()
{
    // A QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("VersionVC { background: white; } QLabel#editAccoutTextfield { font-size: 20px;"
                                 " font-weight: 700; color: %1; } QPushButton#hyperlinkTextField { color: %1;"
                                 " border: none; background: transparent; }")
                      .arg(StylePresets::brandColour().name()));
    m_ui->hyperlinkView->adjustSize();
    applyPrimaryOutlineStyle(m_ui->hyperlinkView);

    m_ui->versionTextfield->setText(
        versionLine(QCoreApplication::applicationVersion(), LaunchUsageEvent::buildVersion()));
    m_ui->lastUpdateTextfield->setText(tr("Last Update:") + kLastUpdateDate);
    m_ui->autoUpdateTextField->setText(tr("Auto Software Update"));
    m_ui->hyperlinkTextField->setText(tr("Check for updates now"));
    m_ui->autoUpdateSwitch->setChecked(
        Preferences::shared().boolForKey(QString::fromLatin1(PreferenceKeys::kIsAutoUpdate)));

    connect(m_ui->hyperlinkTextField, &QPushButton::clicked, this, &VersionVC::checkUpdate);
    // The switch does not flip itself: every gesture on it or its label goes through autoUpdate(), which flips
    // it exactly once.
    m_ui->autoUpdateSwitch->installEventFilter(this);
    m_ui->autoUpdateTextField->installEventFilter(this);
}

bool VersionVC::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->autoUpdateSwitch || watched == m_ui->autoUpdateTextField) {
        switch (event->type()) {
        // Swallowed so that the switch never starts a click of its own. A double click still
        // brings two releases and so flips twice, back to where it began.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::MouseButtonRelease:
            // Releasing outside the widget cancels the gesture, as with an ordinary button.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                static_cast<QWidget*>(watched)->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                autoUpdate();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (watched != m_ui->autoUpdateSwitch || (key != Qt::Key_Space && key != Qt::Key_Select))
                break;
            // Holding the key down produces auto-repeated releases; skipping those leaves one
            // flip, when the key is really let go.
            if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
                autoUpdate();
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void VersionVC::checkUpdate()
{
    if (UpdateChecker* updater = SoftwareUpdate::sharedUpdater())
        updater->checkForUpdates(true);
}

void VersionVC::autoUpdate()
{
    m_ui->autoUpdateSwitch->setChecked(!m_ui->autoUpdateSwitch->isChecked());
    const bool on = m_ui->autoUpdateSwitch->isChecked();
    Preferences::shared().setValue(QString::fromLatin1(PreferenceKeys::kIsAutoUpdate), on);
    Preferences::shared().synchronize();
    // Without an updater the choice is still stored.
    if (UpdateChecker* updater = SoftwareUpdate::sharedUpdater())
        updater->setAutomaticallyChecksForUpdates(on);
}
