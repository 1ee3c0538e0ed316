/*
 * Drives the web viewer against a fake server and checks which addresses it accepts, what it loads
 * and how it closes. The URL table calls the address rule directly. The other tests open a real
 * viewer, either through the coordinator over a counting presenter window or by clicking a PDF in
 * a folder view. The outcome is then read from the page text, the loader, the presenter's count of
 * closes and a count of play button notifications. The coordinator, loader, notification centre
 * and timing scale are shared by the whole process, so the fixture sets them up before each test
 * and puts several of them back afterwards.
 */
#include "viewers/FilesFolderVC.h"
#include "webviews/WebKitPage.h"
#include "webviews/WebKitVC.h"
#include "viewers/WebKitVCDelegate.h"

#include "cloud/CloudTestFixture.h"
#include "cloud/DriveTestHelpers.h"
#include "store/StoreFixture.h"

#include "core/GlobalVariables.h"
#include "core/NotificationCenter.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "library/LibraryItem.h"
#include "store/GlobalObjects.h"
#include "widgets/Coordinator.h"
#include "widgets/LoaderView.h"
#include "support/CaseName.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <memory>

namespace {

struct UrlCase {
    const char* url;
    bool allowed;
};
// GoogleTest finds this overload through the type's namespace and prints the quoted address for a
// parameter instead of the struct's raw bytes.
void PrintTo(const UrlCase& c, std::ostream* os)
{
    *os << '"' << c.url << '"';
}
class AllowedUrls : public ::testing::TestWithParam<UrlCase> {};

TEST_P(AllowedUrls, OnlyHttpsOrHttpToThisMachine)
{
    EXPECT_EQ(WebKitPage::isAllowedUrl(QUrl(QString::fromLatin1(GetParam().url))), GetParam().allowed)
        << GetParam().url;
}
INSTANTIATE_TEST_SUITE_P(
    Links, AllowedUrls,
    ::testing::Values(UrlCase{"https://drive.google.com/file/d/1/view", true}, UrlCase{"HTTPS://example.org/", true},
                      UrlCase{"http://127.0.0.1:8080/file/d/1/view", true}, UrlCase{"http://127.4.5.6/", true},
                      UrlCase{"http://[::1]:9000/", true}, UrlCase{"http://localhost/", false},
                      UrlCase{"http://drive.google.com/", false}, UrlCase{"http://10.0.0.1/", false},
                      UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
                      UrlCase{"data:text/html,hi", false}, UrlCase{"ftp://127.0.0.1/", false}, UrlCase{"", false},
                      UrlCase{"https:///nohost", false}),
    CaseName::Printed{});

// The presenter's part: counts the close.
class Presenter : public QWidget, public WebKitVCDelegate {
public:
    int closes = 0;
    void webViewDidClose() override { ++closes; }
};

class WebViewerTest : public CloudTest {
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        StoreFixture::wipe();
        NotificationCenter::resetShared();
        Coordinator::resetShared();
        LoaderView::resetShared();
        Timing::setScale(0.05);
        GlobalVariables::isWindowMiniaturized() = false;
        // Registered after the coordinator's reset, so that the instance the test uses knows how
        // to build the viewer.
        Coordinator::shared().registerScreen(QStringLiteral("Main"), QStringLiteral("WebKitVC"),
                                             [] { return new WebKitVC(GlobalVariables::interfaceFlags()); });
        // The callback captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        NotificationCenter::shared().addObserver(QStringLiteral("updateCellPlayBtnsCount"), &m_counter,
                                                 [this](const Notification&) { ++playButtonResets; });
    }
    void TearDown() override
    {
        NotificationCenter::shared().removeObserver(&m_counter, QStringLiteral("updateCellPlayBtnsCount"));
        window.reset();
        // The condition is never true, so this spends the full 50 ms, leaving time for work still
        // pending from the destroyed window before the shared state is reset.
        TestEnvironment::waitFor([] { return false; }, 50);
        GlobalVariables::isWindowMiniaturized() = false;
        Timing::setScale(1.0);
        Coordinator::resetShared();
        StoreFixture::wipe();
        CloudTest::TearDown();
    }

    // Shows a web viewer for address over a presenter window, as the coordinator does.
    WebKitVC* present(const QString& address)
    {
        // Each call replaces the previous presenter and destroys any viewer still parented to it,
        // so closes starts from zero again.
        window = std::make_unique<Presenter>();
        window->resize(1000, 700);
        window->show();
        Coordinator::shared().presentWebKitVC<WebKitVC>(window.get(), address);
        WebKitVC* viewer = nullptr;
        // The viewer is looked up as a child of the presenter. If none appears in time the failure
        // is recorded and null is returned, so callers must check the result before using it.
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return (viewer = window->findChild<WebKitVC*>()) != nullptr; }));
        return viewer;
    }
    static QString pageText(WebKitVC* viewer)
    {
        // The page delivers its text asynchronously. The optional tells an empty page's reply from
        // no reply yet, so an empty page ends the wait at once; after five seconds without a reply
        // the result is an empty string.
        std::optional<QString> text;
        viewer->webView()->page()->toPlainText([&text](const QString& t) { text = t; });
        TestEnvironment::waitFor([&text] { return text.has_value(); }, 5000);
        return text.value_or(QString());
    }
    static bool loaderHidden()
    {
        ProgressHUD* hud = LoaderView::shared().progressHUD();
        // A loader that has no HUD counts as hidden.
        return !hud || !hud->isVisible();
    }

    std::unique_ptr<Presenter> window;
    int playButtonResets = 0;

private:
    // Serves only as the observer's identity, so that removal can name the same object.
    QObject m_counter;
};

TEST_F(WebViewerTest, ADrivePdfClickedInAFolderViewOpensItsPageInThePrivateWebViewer)
{
    server->addFile(media(QStringLiteral("Sheet.pdf"), QStringLiteral("application/pdf")));
    server->addFile(media(QStringLiteral("Board.png")));
    ASSERT_TRUE(signIn(*makeClient()));
    auto& shared = GlobalObjects::shared();
    shared.userSelectedDrive = QStringLiteral("G Drive");
    shared.qorxFolderPath = QUrl::fromLocalFile(TestEnvironment::home());
    // Sort key 2 lists by name, which puts Board.png at index 0 and Sheet.pdf at index 1; the
    // lookups and the click below depend on that order.
    Preferences::shared().setValue(QStringLiteral("kLibrarySortKey"), 2);
    auto host = std::make_unique<QWidget>();
    host->resize(1100, 760);
    auto* view = new FilesFolderVC(GlobalObjects::shared(), GlobalVariables::interfaceFlags());
    const QVariantMap top{{QStringLiteral("name"), QStringLiteral("My Drive")},
                          {QStringLiteral("fileID"), QStringLiteral("root")},
                          {QStringLiteral("thumbnail"), QStringLiteral("NOT-PRESENT")},
                          {QStringLiteral("fileExtension"), QStringLiteral("NOT-PRESENT")}};
    // The path must hold the Drive's root before the view is shown, since the listing awaited
    // below is that of the root folder.
    view->googleDriveFolderPath.append(top);
    (new QVBoxLayout(host.get()))->addWidget(view);
    host->show();
    ASSERT_TRUE(TestEnvironment::waitFor([view] { return view->nestedFolderDataSource.size() == 2; }, 8000));
    TestEnvironment::waitFor([] { return false; }, 100);
    const QVariantMap sheet = view->nestedFolderDataSource[1].toMap();
    ASSERT_EQ(sheet.value(QStringLiteral("name")), QStringLiteral("Sheet.pdf"));
    view->filesFolderCollectionView()->item(IndexPath{0, 1})->clickGestureAction();

    WebKitVC* viewer = nullptr;
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return (viewer = host->findChild<WebKitVC*>()) != nullptr; }));
    EXPECT_EQ(viewer->requestedUrl(), QUrl(sheet.value(QStringLiteral("weblink")).toString()));
    EXPECT_TRUE(viewer->profile()->isOffTheRecord());
    // Qt enables this attribute by default, so the check proves that the viewer's profile turns it
    // off.
    EXPECT_FALSE(viewer->profile()->settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
    // The web engine's PDF viewer starts a renderer of its own: tens of seconds on a busy machine.
    ASSERT_TRUE(TestEnvironment::waitFor([viewer] { return pageText(viewer).contains(QStringLiteral("Sheet.pdf")); },
                                         90000));
    EXPECT_TRUE(loaderHidden());

    // Back closes the sheet, tells the folder view (its grid is the current one again) and re-arms play buttons.
    QPointer<WebKitVC> guard(viewer);
    // Cleared first, so that the comparison below can pass only if closing the viewer sets the
    // grid again.
    GlobalObjects::shared().selectedCollectionView = nullptr;
    viewer->backBtn()->click();
    EXPECT_TRUE(TestEnvironment::waitFor([guard] { return guard.isNull(); }));
    EXPECT_EQ(GlobalObjects::shared().selectedCollectionView.data(), view->filesFolderCollectionView());
    EXPECT_EQ(playButtonResets, 1);
}

TEST_F(WebViewerTest, ClosingTellsThePresenterOnceAndAnnouncesIt)
{
    WebKitVC* viewer = present(server->contentBase().toString() + QStringLiteral("/nothing"));
    ASSERT_NE(viewer, nullptr);
    viewer->closeWebView();
    // The second call needs the viewer to be still alive, so closing must not delete it on the
    // spot. Both counts are read without waiting, so they must also be updated within the call.
    viewer->closeWebView();
    EXPECT_EQ(window->closes, 1);
    EXPECT_EQ(playButtonResets, 1);
}

// Escape and the window's close button end the viewer as its back button does: the presenter is told once and
// the library cells re-arm their play buttons.
TEST_F(WebViewerTest, EscapeAndTheWindowsCloseButtonEndItAsBackDoes)
{
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "window's close button");
        // This counter belongs to the fixture and survives the loop, whereas closes starts afresh
        // with the presenter made by each present call.
        playButtonResets = 0;
        QPointer<WebKitVC> viewer = present(server->contentBase().toString() + QStringLiteral("/nothing"));
        ASSERT_TRUE(viewer);
        if (escape) {
            // Qt matches shortcuts only in the active window, so the viewer is activated before
            // the key is sent.
            QApplication::setActiveWindow(viewer);
            QTest::keyClick(viewer, Qt::Key_Escape);
        } else {
            viewer->close();
        }
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return viewer.isNull(); }));
        EXPECT_EQ(window->closes, 1);
        EXPECT_EQ(playButtonResets, 1);
        EXPECT_TRUE(loaderHidden());
    }
}

TEST_F(WebViewerTest, RefusedAndUnreachableAddressesLeaveAnEmptyPageWithTheLoaderGone)
{
    // The first address fails the URL rule itself. The second passes it, being http to loopback,
    // and so has to fail while loading.
    for (const QString& address : {QStringLiteral("file:///etc/hostname"), QStringLiteral("http://127.0.0.1:9/")}) {
        WebKitVC* viewer = present(address);
        ASSERT_NE(viewer, nullptr);
        EXPECT_TRUE(TestEnvironment::waitFor(loaderHidden, 30000)) << address.toStdString();
        EXPECT_FALSE(pageText(viewer).contains(QStringLiteral("localhost"))) << address.toStdString();
        EXPECT_TRUE(viewer->isVisible());
        viewer->closeWebView();
    }
}

TEST_F(WebViewerTest, NothingLoadsWhileTheWindowIsMiniaturized)
{
    // Set before presenting, because the viewer consults it when it would start its load; TearDown
    // clears it again.
    GlobalVariables::isWindowMiniaturized() = true;
    WebKitVC* viewer = present(server->contentBase().toString() + QStringLiteral("/nothing"));
    ASSERT_NE(viewer, nullptr);
    // There is no event to wait for when nothing should happen, so the test lets 200 ms pass
    // before checking that no address was requested.
    TestEnvironment::waitFor([] { return false; }, 200);
    EXPECT_TRUE(viewer->requestedUrl().isEmpty());
    viewer->closeWebView();
}
}
