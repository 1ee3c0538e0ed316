/*
 * Builds the column of buttons and the area beside it, and turns each button into a page or a
 * sheet. Pages come from the Coordinator on first use and stay in the stacked widget under their
 * type name, so a later click finds the same one again. Sheets are made afresh for each click and
 * get the home window as their delegate. Controls are disabled before a sheet is asked for, and a
 * method that gets no sheet must enable them again itself.
 */
#include "SettingsEntryPoints.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "DidEviTourController.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/StylePresets.h"
#include "store/Utilize.h"
#include "widgets/Coordinator.h"

SettingsEntryPoints::SettingsEntryPoints(QWidget* home, QWidget* parent)
    : QWidget(parent)
    , m_home(home)
{
    setObjectName(QStringLiteral("settingsEntryPoints"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(24);

    // Has no parent until addLayout below takes it, so the title and the buttons are given this
    // widget as parent explicitly.
    auto* column = new QVBoxLayout;
    column->setSpacing(10);
    // Named as the empty tab's title, which it stands in for.
    auto* title = new QLabel(tr("Settings"), this);
    title->setObjectName(QStringLiteral("emptyTabTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 600; color: %1;")
                             .arg(StylePresets::darkVioletColour().name()));
    column->addWidget(title);
    // Makes one entry button, wires its click to the given member function and adds it to the
    // column, so the order of the calls below is the order on screen.
    const auto addButton = [this, column](const QString& text, const QString& name, void (SettingsEntryPoints::*action)()) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setMinimumSize(200, 40);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding-left: 16px; border: 1px solid %1;"
                                             " border-radius: 8px; background: white; color: %2; }"
                                             " QPushButton:disabled { color: #a0a0a0; }")
                                  .arg(StylePresets::paleBorderColour().name(), StylePresets::brandColour().name()));
        connect(button, &QPushButton::clicked, this, action);
        column->addWidget(button);
        return button;
    };
    m_help = addButton(tr("Help"), QStringLiteral("helpEntryBtn"), &SettingsEntryPoints::openHelp);
    m_troubleshooting =
        addButton(tr("Troubleshooting"), QStringLiteral("troubleshootingEntryBtn"), &SettingsEntryPoints::openTroubleshooting);
    m_version = addButton(tr("Version"), QStringLiteral("versionEntryBtn"), &SettingsEntryPoints::openVersion);
    m_tour = addButton(tr("Tour"), QStringLiteral("tourEntryBtn"), &SettingsEntryPoints::openTour);
    column->addStretch();
    layout->addLayout(column);

    m_pages = new QStackedWidget(this);
    // The blank page at index 0 means that nothing is open. A stacked widget shows the first page
    // it gets, so real pages must come after this one.
    m_pages->addWidget(new QWidget(m_pages));
    layout->addWidget(m_pages, 1);
}

QWidget* SettingsEntryPoints::currentPage() const
{
    // Index 0 is the blank page and gives nullptr; the first page opened sits at 1.
    return m_pages->currentIndex() > 0 ? m_pages->currentWidget() : nullptr;
}

QWidget* SettingsEntryPoints::page(const QString& type)
{
    // Starts at 1 to pass over the blank page.
    for (int i = 1; i < m_pages->count(); ++i)
        if (m_pages->widget(i)->objectName() == type)
            return m_pages->widget(i);
    QWidget* made = Coordinator::shared().make(QStringLiteral("Main"), type);
    // Nothing is stored on failure, so the next click tries again.
    if (!made)
        return nullptr;
    // The name is the key the search above compares, so it must equal the type asked for.
    made->setObjectName(type);
    m_pages->addWidget(made);
    return made;
}

void SettingsEntryPoints::showPage(QWidget* shown)
{
    if (!shown)
        return;
    // Switching pages hides the one shown before, which is how that page learns it was left.
    if (m_pages->currentWidget() == shown) {
        // Selecting the current page again would do nothing. Going through the blank page makes a
        // visible page get a hide and then a show event, as if it had been left and reopened.
        m_pages->setCurrentIndex(0);
    }
    m_pages->setCurrentWidget(shown);
}

void SettingsEntryPoints::openTroubleshooting()
{
    // Set ahead of showPage, because the page starts its work as soon as it is shown.
    Preferences::shared().setValue(QString::fromLatin1(PreferenceKeys::kIsLoggingEnabled), true);
    Preferences::shared().synchronize();
    showPage(page(QStringLiteral("TroubleShootVC")));
}

void SettingsEntryPoints::openVersion()
{
    showPage(page(QStringLiteral("VersionVC")));
}

bool SettingsEntryPoints::presentSheet(const QString& type)
{
    // The pointer turns null if the home window is destroyed; this widget then stands in for it.
    QWidget* over = m_home ? m_home.data() : this;
    QWidget* sheet = Coordinator::shared().make(QStringLiteral("Main"), type);
    if (!sheet)
        return false;
    // Called by name because the sheet is known here only as a QWidget.
    QMetaObject::invokeMethod(sheet, "setDelegate", Q_ARG(QObject*, over));
    Coordinator::presentAsSheet(over, sheet);
    return true;
}

void SettingsEntryPoints::openHelp()
{
    QWidget* over = m_home ? m_home.data() : this;
    // Must name the same widget that presentSheet picks, hence the same fallback.
    Utilize::shared().disableControls(over);
    if (!presentSheet(QStringLiteral("HelpGuideController")))
        Utilize::shared().enableControls(over);
}

void SettingsEntryPoints::openTour()
{
    // Set before the sheet is made, so the tour can already read it while it is being built.
    DidEviTourController::isTourFromSettingsHub = true;
    Utilize::shared().disableControls(this);
    if (!presentSheet(QStringLiteral("DidEviTourController")))
        Utilize::shared().enableControls(this);
}
