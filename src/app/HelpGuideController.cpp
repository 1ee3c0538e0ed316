/*
 * Shows one help picture at a time and keeps the topic tabs, the previous and next buttons and
 * currentIndex in step. A tab click or a step ends in showPage, which sets the picture, and
 * highlightTopic, which restyles the tabs in later turns of the event loop. The code counts on the
 * "tag" property of a button being its place in buttonsArray. Closing first tells the delegate,
 * then may lead into the tour, and otherwise closes the window.
 */
#include "HelpGuideController.h"

#include "ui_HelpGuideController.h"

#include <QCloseEvent>
#include <QLocale>
#include <QShowEvent>

#include "HelpGuideControllerDelegate.h"
#include "ImageLayerView.h"
#include "core/MainThread.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/StylePresets.h"
#include "widgets/Coordinator.h"
#include "widgets/IconTable.h"
#include "widgets/ViewStyleExtensions.h"

namespace {
// Topics are numbered 0 to 4. A further topic needs this limit, kTopics, buttonsArray and the two
// lists in highlightTopic changed together, since they are indexed by the same number.
constexpr int kLastTopic = 4;

// Tested in this order: "es" also matches "en-ES", which then gets the Spanish pictures.
const std::pair<const char*, const char*> kLocaleSuffixes[] = {
    {"hans", "zh_CN"}, {"hant", "zh_TW"}, {"es", "es_ES"}, {"ja", "ja_JP"}, {"ru", "ru_ru"},
    {"fr", "fr_FR"},   {"it", "it_IT"},   {"de", "de_DE"}, {"fi", "fi_FI"}, {"id", "in_ID"},
};

void setCaptionColour(QWidget* label, const QColor& colour)
{
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}
}

HelpGuideController::HelpGuideController(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::HelpGuideController>())
{
    m_ui->setupUi(this);
    viewDidLoad();
}

HelpGuideController::~HelpGuideController() = default;

QString HelpGuideController::helpImageName(int page, const QStringList& preferredLanguages)
{
    static const char* const kTopics[] = {"Help_Connect", "Help_Library", "Help_Navigation", "Help_Splitscreen",
                                          "Help_Video"};
    if (preferredLanguages.isEmpty())
        return {};
    // Page 3 gives topic 2, "Help_Navigation"; 0 and negative pages are raised to 1 and give
    // "Help_Connect"; page 6 gives topic 5, which is past the array and returns an empty name.
    const int topic = std::max(page, 1) - 1;
    if (topic >= int(std::size(kTopics)))
        return {};
    const QString name = QLatin1String(kTopics[topic]);
    // Only the first language counts, and a needle may match anywhere in it: "zh-Hant-TW" becomes
    // "zh-hant-tw", contains "hant" and gives the suffix "zh_TW". "en-US" matches nothing and gets
    // the plain name.
    const QString language = preferredLanguages.first().toLower();
    for (const auto& [needle, suffix] : kLocaleSuffixes)
        if (language.contains(QLatin1String(needle)))
            return name + u'_' + QLatin1String(suffix);
    return name;
}

QString HelpGuideController::helpImageName(int page)
{
    return helpImageName(page, QLocale().uiLanguages());
}

void HelpGuideController::setDelegate(QObject* delegate)
{
    // The pointer is kept as a QObject so that the QPointer turns null when the delegate is
    // deleted; tellDelegate casts it to the interface again when it needs it.
    m_delegate = dynamic_cast<HelpGuideControllerDelegate*>(delegate) ? delegate : nullptr;
}

void HelpGuideController::viewDidLoad()
{
    const QString brand = StylePresets::brandColour().name();
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("HelpGuideController { background: white; }"
                                 " QLabel#titleLbl { font-size: 20px; font-weight: 700; color: %1; }"
                                 " QPushButton#nextButton { background: %1; color: white; border-radius: 18px; }"
                                 " QPushButton#previousButton { color: %1; border: 1px solid %1; border-radius: 18px; }")
                      .arg(brand));
    m_ui->previousButton->hide();
    // This order is the one the previous and next buttons step through.
    buttonsArray = {m_ui->connectingBtn, m_ui->libraryBtn, m_ui->navigationBtn, m_ui->splitScreenBtn, m_ui->videoBtn};
    m_ui->connectingBtn->setIcon(IconTable::icon(QStringLiteral("camera_select")));
    m_ui->libraryBtn->setIcon(IconTable::icon(QStringLiteral("library_select")));
    // Topics the shared icon table has no picture for take the desktop theme's own.
    m_ui->navigationBtn->setIcon(QIcon::fromTheme(QStringLiteral("transform-move")));
    m_ui->splitScreenBtn->setIcon(QIcon::fromTheme(QStringLiteral("view-split-left-right")));
    m_ui->videoBtn->setIcon(QIcon::fromTheme(QStringLiteral("media-record")));
    for (QAbstractButton* tab : buttonsArray)
        tab->setIconSize(QSize(24, 24));

    connect(m_ui->connectingBtn, &QPushButton::clicked, this, &HelpGuideController::connectBtnAction);
    connect(m_ui->libraryBtn, &QPushButton::clicked, this, &HelpGuideController::libraryBtnAction);
    connect(m_ui->navigationBtn, &QPushButton::clicked, this, &HelpGuideController::navigationBtnAction);
    connect(m_ui->splitScreenBtn, &QPushButton::clicked, this, &HelpGuideController::spliScreenBtnAction);
    connect(m_ui->videoBtn, &QPushButton::clicked, this, &HelpGuideController::videoBtnAction);
    connect(m_ui->previousButton, &QPushButton::clicked, this, &HelpGuideController::doTapPreviousTab);
    connect(m_ui->nextButton, &QPushButton::clicked, this, &HelpGuideController::doTapNextTab);
    connect(m_ui->closeBtn, &QPushButton::clicked, this, &HelpGuideController::closeBtnAction);

    // currentIndex is already 0 here, so the first topic is shown directly, without selectTopic.
    highlightTopic(m_ui->connectingBtn);
    showPage(m_ui->connectingContainer, m_ui->connectingBtn);
}

void HelpGuideController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (currentIndex == 0)
        m_ui->previousButton->hide();
}

void HelpGuideController::closeEvent(QCloseEvent* event)
{
    // m_dismissing marks a close that dismiss() started. The delegate has been told by then, so
    // neither that nor the tour is tried again.
    if (!m_dismissing) {
        tellDelegate();
        if (leadIntoTour()) {
            // Ignoring the event keeps the guide open underneath the tour.
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
}

void HelpGuideController::showPage(ImageLayerView* container, QAbstractButton* button)
{
    if (!container || !button)
        return;
    // A language or topic without a picture keeps what is shown.
    container->setImageNamed(helpImageName(button->property("tag").toInt() + 1));
}

void HelpGuideController::highlightTopic(QAbstractButton* button)
{
    // The work below runs later, when the button may be gone; the QPointer then reads as null.
    QPointer<QAbstractButton> chosen(button);
    // Quick clicks queue several highlights; only the newest may show its underline, or two would show.
    const quint64 request = ++m_highlightRequest;
    // Two stages: the first resets the five tabs, the second marks the chosen one. If two clicks
    // are queued as requests 1 and 2, both resets may run first; then the second stage of request
    // 1 sees that the newest is 2 and returns, and only request 2 marks its tab.
    onMain(this, [this, chosen, request] {
        m_ui->connectingContainer->hide();
        const QList<QWidget*> underlines{m_ui->connectingView, m_ui->libraryView, m_ui->navigationView,
                                         m_ui->splitScreenView, m_ui->videoView};
        const QList<QWidget*> captions{m_ui->connectingLbl, m_ui->libraryLbl, m_ui->navigationLbl,
                                       m_ui->splitScreenLbl, m_ui->videoLbl};
        for (int i = 0; i < underlines.size(); ++i) {
            underlines[i]->hide();
            setCaptionColour(captions[i], Qt::lightGray);
            applyPrimaryFillStyle(underlines[i]);
        }
        onMain(this, [this, chosen, underlines, captions, request] {
            if (request != m_highlightRequest)
                return;
            m_ui->connectingContainer->show();
            int tag = chosen ? chosen->property("tag").toInt() : 0;
            // A missing button or a tag outside 1 to 4 falls back to the first topic, which keeps
            // the index within both lists.
            if (tag < 1 || tag > kLastTopic)
                tag = 0;
            setCaptionColour(captions[tag], Qt::black);
            underlines[tag]->show();
        });
    });
}

void HelpGuideController::setNextTitle(int index)
{
    m_ui->nextButton->setText(index == kLastTopic ? tr("Done") : tr("Next"));
}

void HelpGuideController::selectTopic(QAbstractButton* sender)
{
    // Taking currentIndex from the tag lets previous and next go on from the topic that was
    // clicked.
    showPage(m_ui->connectingContainer, sender);
    highlightTopic(sender);
    currentIndex = sender->property("tag").toInt();
    m_ui->previousButton->setVisible(currentIndex != 0);
    setNextTitle(currentIndex);
}

void HelpGuideController::connectBtnAction() { selectTopic(m_ui->connectingBtn); }
void HelpGuideController::libraryBtnAction() { selectTopic(m_ui->libraryBtn); }
void HelpGuideController::navigationBtnAction() { selectTopic(m_ui->navigationBtn); }
void HelpGuideController::spliScreenBtnAction() { selectTopic(m_ui->splitScreenBtn); }
void HelpGuideController::videoBtnAction() { selectTopic(m_ui->videoBtn); }

void HelpGuideController::doTapNextTab()
{
    // On the last topic, 4 + 1 is greater than 4, so the button that reads "Done" there closes the
    // guide. From topic 3 the step still goes to 4.
    if (currentIndex + 1 > kLastTopic) {
        closeGuide();
        return;
    }
    ++currentIndex;
    m_ui->previousButton->show();
    setNextTitle(currentIndex);
    showPage(m_ui->connectingContainer, buttonsArray.at(currentIndex));
    highlightTopic(buttonsArray.at(currentIndex));
}

void HelpGuideController::doTapPreviousTab()
{
    // The button is hidden on the first topic, but the method is public, so the lower limit is
    // checked here as well.
    if (currentIndex <= 0)
        return;
    --currentIndex;
    if (currentIndex == 0) {
        m_ui->previousButton->hide();
    } else {
        m_ui->previousButton->show();
    }
    setNextTitle(currentIndex);
    showPage(m_ui->connectingContainer, buttonsArray.at(currentIndex));
    highlightTopic(buttonsArray.at(currentIndex));
}

void HelpGuideController::closeBtnAction()
{
    closeGuide();
}

void HelpGuideController::tellDelegate()
{
    if (auto* delegate = dynamic_cast<HelpGuideControllerDelegate*>(m_delegate.data()))
        delegate->enableViewFromHelp();
}

void HelpGuideController::dismiss()
{
    // close() delivers the close event before it returns, so the flag covers just this one close.
    m_dismissing = true;
    close();
    m_dismissing = false;
}

bool HelpGuideController::leadIntoTour()
{
    auto& prefs = Preferences::shared();
    const QString key = QString::fromLatin1(PreferenceKeys::kIsSecondLaunch);
    if (prefs.boolForKey(key))
        return false;
    // The mark is saved before the tour opens, so the next close of the guide really closes it.
    // The result is true even if no tour could be made, because performSegue then deals with the
    // closing itself.
    prefs.setValue(key, true);
    prefs.synchronize();
    performSegue(QStringLiteral("DidEviTour"));
    return true;
}

void HelpGuideController::closeGuide()
{
    tellDelegate();
    if (!leadIntoTour())
        dismiss();
}

void HelpGuideController::performSegue(const QString& identifier)
{
    if (identifier != QLatin1String("DidEviTour"))
        return;
    QWidget* tour = Coordinator::shared().make(QStringLiteral("Main"), QStringLiteral("DidEviTourController"));
    if (!tour) {
        // Without the tour the guide simply closes.
        dismiss();
        return;
    }
    Coordinator::presentAsSheet(this, tour);
}
