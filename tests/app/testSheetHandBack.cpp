// Every sheet of the accounts, the settings and the viewers, closed by Escape and by the window's close button,
// hands its opener back: the opener's controls work again and it can open the sheet anew.
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPushButton>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <type_traits>
#include <vector>

#include "accounts/AccountFlags.h"
#include "accounts/AccountSettingsVC.h"
#include "accounts/EditAccVC.h"
#include "accounts/ForgotPasswordVC.h"
#include "accounts/LogInVC.h"
#include "accounts/ManageAccountsVC.h"
#include "accounts/PasswordPair.h"
#include "accounts/ProfileAccVC.h"
#include "accounts/SignInVC.h"
#include "app/DidEviTourController.h"
#include "app/HelpGuideController.h"
#include "app/HomeVC.h"
#include "app/Screens.h"
#include "core/NotificationCenter.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "fileviewer/DisplayLibraryItemVC.h"
#include "fileviewer/FileViewerController.h"
#include "player/PlayerVC.h"
#include "player/PlayerVCDelegate.h"
#include "store/StoreFixture.h"
#include "support/TestEnvironment.h"
#include "ui_HomeVC.h"
#include "widgets/Coordinator.h"
#include "widgets/FakeAlertDisplay.h"
#include "widgets/LoaderView.h"
#include "widgets/ProgressHUD.h"
#include "store/GlobalObjects.h"
#include "core/GlobalVariables.h"

namespace {
// A viewer's opener as the library grids are: told when the movie player closes.
class Opener : public QWidget, public PlayerVCDelegate {
public:
    // Counted rather than flagged, so that a close reported twice fails the check for exactly one.
    void playerViewDidClose() override { ++closes; }
    int closes = 0;
};

enum class Way { escape, windowClose };

// One opened sheet: the window it was opened from and what the opener must offer once the sheet has gone.
struct Scene {
    // Owns the opener and, through Qt's parent links, the widgets below it. The other two members
    // only refer to those widgets.
    std::unique_ptr<QWidget> window;
    // Turns null by itself when the sheet is deleted, which is how the test learns that the sheet
    // is really gone and not just hidden.
    QPointer<QWidget> sheet;
    // Holds raw pointers into the window, so it may be called only while this Scene still owns it.
    // Moving the Scene is fine, since the window itself keeps its address. Calling it also opens
    // the sheet a second time.
    std::function<void()> expectUsable;
};

// Supplies one opener method per sheet. Each builds a window, opens the sheet the way a user would
// or through the method behind the button, and returns a Scene. These methods return a value, so
// they can't use the ASSERT macros; they report with EXPECT, and a sheet that never came up
// reaches the test as a null pointer.
class SheetHandBack : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        NotificationCenter::resetShared();
        // Has to come before Screens::registerAll below, or the registrations would be dropped
        // again.
        Coordinator::resetShared();
        LoaderView::resetShared();
        AlertDisplay::setShared(&alerts);
        Preferences::shared().setValue(PreferenceKeys::kIsLicenseAgreement, true);
        Preferences::shared().setValue(PreferenceKeys::kIsSecondLaunch, true);
        // These flags are static, so a test that stopped halfway could otherwise leave them set
        // for the next one.
        AccountFlags::isPresentingSheet = false;
        AccountFlags::isForgotPasswordFromProfile = false;
        Screens::registerAll();
    }
    void TearDown() override
    {
        DidEviTourController::isTourFromSettingsHub = false;
        AccountFlags::isPresentingSheet = false;
        // The fake display is a member of this fixture, so the shared pointer to it has to be
        // cleared before the fixture is destroyed.
        AlertDisplay::setShared(nullptr);
        LoaderView::resetShared();
        Coordinator::resetShared();
        StoreFixture::TearDown();
    }

    static std::unique_ptr<QWidget> inMainWindow(QWidget* screen)
    {
        auto window = std::make_unique<QMainWindow>();
        // The main window takes ownership of the screen, so callers keep only a plain pointer to
        // it and delete nothing but the window.
        window->setCentralWidget(screen);
        window->resize(1100, 760);
        window->show();
        return window;
    }
    // Polls until a T below the window is both visible and a window of its own, and returns null
    // if the time runs out. The visible test skips a closed sheet that still awaits deletion, and
    // isWindow skips a T embedded in a page. If several match, the last one found is returned.
    template <class T> static T* waitForSheet(QWidget* window)
    {
        T* sheet = nullptr;
        TestEnvironment::waitFor([&] {
            for (T* found : window->findChildren<T*>())
                if (found->isVisible() && found->isWindow())
                    sheet = found;
            return sheet != nullptr;
        });
        return sheet;
    }
    static void close(QWidget* sheet, Way way)
    {
        if (way == Way::escape) {
            // A shortcut bound to Escape fires only in the active window, so the sheet is made
            // active before the key is sent.
            QApplication::setActiveWindow(sheet);
            QTest::keyClick(sheet, Qt::Key_Escape);
        } else {
            // Sends the same close event as the button in the title bar.
            sheet->close();
        }
    }
    static bool loaderShown()
    {
        ProgressHUD* hud = LoaderView::shared().progressHUD();
        // No HUD yet counts as no loader, and so does one that is already on its way out, even
        // though it is still visible.
        return hud && hud->isVisible() && !hud->isHiding();
    }
    static void expectEnabled(std::initializer_list<QWidget*> controls)
    {
        for (QWidget* control : controls)
            EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    }

    // Covers both sheets of the sign-in screen: true opens account creation, false the forgotten
    // password. The choice is captured as well, so the second opening uses the same button as the
    // first.
    Scene signInScreenSheet(bool creation)
    {
        auto* logIn = new LogInVC(GlobalObjects::shared());
        Scene scene{inMainWindow(logIn), nullptr, {}};
        QTest::mouseClick(creation ? logIn->signupBtn() : logIn->forgotBtn(), Qt::LeftButton);
        // The two branches yield unrelated pointer types, so one is cast to QWidget* to give the
        // expression a common type.
        scene.sheet = creation ? static_cast<QWidget*>(waitForSheet<SignInVC>(scene.window.get()))
                               : waitForSheet<ForgotPasswordVC>(scene.window.get());
        EXPECT_FALSE(logIn->logInBtn()->isEnabled()) << "the screen waits for its sheet";
        // A plain pointer is captured because the unique_ptr leaves this function with the Scene.
        QWidget* window = scene.window.get();
        scene.expectUsable = [logIn, window, creation] {
            EXPECT_FALSE(AccountFlags::isPresentingSheet);
            expectEnabled({logIn->logInBtn(), logIn->signupBtn(), logIn->forgotBtn(), logIn->skipForNowBtn(),
                           logIn->logInWithGoggleBtn(), logIn->logInWithMicrosoftBtn()});
            EXPECT_FALSE(logIn->emailTextField()->isReadOnly());
            QTest::mouseClick(creation ? logIn->signupBtn() : logIn->forgotBtn(), Qt::LeftButton);
            EXPECT_NE(creation ? static_cast<QWidget*>(waitForSheet<SignInVC>(window))
                               : waitForSheet<ForgotPasswordVC>(window),
                      nullptr)
                << "the sheet opens again";
        };
        return scene;
    }

    // Opens the tour over a home window by the route passed in. Whichever route was used first,
    // the second opening goes through the hub's own tour action, so both routes have to leave the
    // hub usable.
    Scene homeWithHub(const std::function<void(HomeVC*, AccountSettingsVC*)>& openTour)
    {
        auto* home = new HomeVC;
        Scene scene{std::unique_ptr<QWidget>(home), nullptr, {}};
        home->resize(1200, 800);
        home->show();
        AccountSettingsVC* hub = nullptr;
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return (hub = home->findChild<AccountSettingsVC*>()) != nullptr; }));
        // The failure is already recorded. The Scene goes back with a null sheet, and the test
        // stops there before it calls the empty expectUsable.
        if (!hub)
            return scene;
        QTest::mouseClick(home->ui()->settingsBtn, Qt::LeftButton);
        openTour(home, hub);
        scene.sheet = waitForSheet<DidEviTourController>(home);
        scene.expectUsable = [home, hub] {
            expectEnabled({hub->rowButton(AccountSettingsVC::Accounts), hub->rowButton(AccountSettingsVC::Tour),
                           home->ui()->camerasBtn, home->ui()->libraryBtn, home->ui()->profileBtn});
            hub->dideviTourBtnAction();
            EXPECT_NE(waitForSheet<DidEviTourController>(home), nullptr) << "the tour starts again";
        };
        return scene;
    }

    // A viewer over a plain opener: the opener is told where it asks to be, and no loader is left over it.
    template <class Viewer> Scene viewer(const std::function<void(Opener*)>& present)
    {
        auto* opener = new Opener;
        Scene scene{std::unique_ptr<QWidget>(opener), nullptr, {}};
        opener->resize(1000, 700);
        opener->show();
        present(opener);
        scene.sheet = waitForSheet<Viewer>(opener);
        // Capturing present by value copies the function object. The parameter is a reference to a
        // temporary that is gone by the time this runs.
        scene.expectUsable = [opener, present] {
            // The movie player has to report its close exactly once; for the PDF and image viewers
            // the counter has to stay at 0. It is read before the viewer is presented again, so
            // only the first closing counts.
            const int told = std::is_same_v<Viewer, PlayerVC> ? 1 : 0;
            EXPECT_EQ(opener->closes, told);
            // The loader may need a moment to fade, so it gets up to three seconds to go.
            EXPECT_TRUE(TestEnvironment::waitFor([] { return !loaderShown(); }, 3000)) << "a loader stays over the opener";
            present(opener);
            EXPECT_NE(waitForSheet<Viewer>(opener), nullptr) << "the viewer opens again";
        };
        return scene;
    }

    QString picture()
    {
        const QString path = m_files.filePath(QStringLiteral("board.png"));
        // Written once into the fixture's temporary folder; a later call in the same test returns
        // the same path.
        if (!QFile::exists(path)) {
            QImage image(320, 200, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            image.save(path);
        }
        return path;
    }
    QString document()
    {
        const QString path = m_files.filePath(QStringLiteral("sheet.pdf"));
        if (!QFile::exists(path)) {
            QPdfWriter writer(path);
            writer.setPageSize(QPageSize(QPageSize::A5));
            // Declared after the writer and so destroyed before it, which ends the painting while
            // the writer still exists. Both are gone at the closing brace, so the PDF is complete
            // when its path is returned.
            QPainter painter(&writer);
            painter.drawText(QPointF(100, 100), QStringLiteral("Worksheet"));
        }
        return path;
    }


public:
    // The openers are public because the route table outside the class takes their addresses.
    Scene creationFromSignIn() { return signInScreenSheet(true); }
    Scene forgottenPasswordFromSignIn() { return signInScreenSheet(false); }
    Scene forgottenPasswordFromProfile()
    {
        Preferences::shared().setValue(PreferenceKeys::kLoginType, 3);
        auto* profile = new EditAccVC(GlobalObjects::shared(), GlobalVariables::interfaceFlags());
        Scene scene{inMainWindow(profile), nullptr, {}};
        // Called directly rather than by a click, both here and for the second opening.
        profile->forgotPasswordAction();
        scene.sheet = waitForSheet<ForgotPasswordVC>(scene.window.get());
        QWidget* window = scene.window.get();
        scene.expectUsable = [profile, window] {
            expectEnabled({profile->saveBtn(), profile->backBtn(), profile->logoutBtn()});
            profile->forgotPasswordAction();
            EXPECT_NE(waitForSheet<ForgotPasswordVC>(window), nullptr);
        };
        return scene;
    }
    Scene addAccountFromTheAccountsPage()
    {
        auto* list = new ManageAccountsVC(GlobalObjects::shared());
        Scene scene{inMainWindow(list), nullptr, {}};
        QTest::mouseClick(list->addAccountBtn(), Qt::LeftButton);
        scene.sheet = waitForSheet<SignInVC>(scene.window.get());
        EXPECT_FALSE(list->googleAccountBtn()->isEnabled()) << "the list waits for its sheet";
        QWidget* window = scene.window.get();
        // Checks all the buttons of the page, not just the one that was clicked, because opening
        // the sheet switches off others too, as the check on the Google button above shows.
        scene.expectUsable = [list, window] {
            expectEnabled({list->addAccountBtn(), list->googleAccountBtn(), list->microsoftAccountBtn(),
                           list->signOutBtn(), list->editAccBtn()});
            QTest::mouseClick(list->addAccountBtn(), Qt::LeftButton);
            EXPECT_NE(waitForSheet<SignInVC>(window), nullptr);
        };
        return scene;
    }
    Scene tourFromTheSettingsHub()
    {
        return homeWithHub([](HomeVC*, AccountSettingsVC* hub) { hub->dideviTourBtnAction(); });
    }
    Scene firstRunTourOverHome()
    {
        // Starts the tour by the segue's name from the home window, without touching the hub's
        // tour action until the second opening.
        return homeWithHub([](HomeVC* home, AccountSettingsVC*) { home->performSegue(QStringLiteral("DidEviTour")); });
    }
    // The help guide, from the Help item of the profile menu over the home window.
    Scene helpGuideFromTheProfileMenu()
    {
        auto* home = new HomeVC;
        Scene scene{std::unique_ptr<QWidget>(home), nullptr, {}};
        home->resize(1200, 800);
        home->show();
        // Used for both openings, so it captures home by value and looks the menu up afresh each
        // time. If no menu appears, the click is skipped and the wait for the guide then comes
        // back null.
        const auto open = [home] {
            QTest::mouseClick(home->ui()->profileBtn, Qt::LeftButton);
            ProfileAccVC* menu = nullptr;
            EXPECT_TRUE(TestEnvironment::waitFor([&] { return (menu = home->findChild<ProfileAccVC*>()) != nullptr; }));
            if (menu)
                QTest::mouseClick(menu->helpBtn(), Qt::LeftButton);
        };
        open();
        scene.sheet = waitForSheet<HelpGuideController>(home);
        scene.expectUsable = [home, open] {
            expectEnabled({home->ui()->camerasBtn, home->ui()->libraryBtn, home->ui()->settingsBtn,
                           home->ui()->profileBtn});
            open();
            EXPECT_NE(waitForSheet<HelpGuideController>(home), nullptr) << "the guide opens again";
        };
        return scene;
    }
    Scene moviePlayer()
    {
        // The fixture writes no lesson.mov, so the player is opened on a path with no movie behind
        // it and still has to close and report back.
        const QUrl movie = QUrl::fromLocalFile(m_files.filePath(QStringLiteral("lesson.mov")));
        return viewer<PlayerVC>([movie](Opener* o) { Coordinator::shared().presentPlayerVC<PlayerVC>(o, movie); });
    }
    Scene pdfViewer()
    {
        const QUrl pdf = QUrl::fromLocalFile(document());
        return viewer<FileViewerController>(
            [pdf](Opener* o) { Coordinator::shared().presentFileViewerController<FileViewerController>(o, pdf); });
    }
    Scene imageViewer()
    {
        // A list with a single picture is enough, since only opening and closing are tested.
        const QVariantList items{QUrl::fromLocalFile(picture())};
        return viewer<DisplayLibraryItemVC>([items](Opener* o) {
            Coordinator::shared().presentDisplayLibraryItemVC<DisplayLibraryItemVC>(o, QStringLiteral("My Drive"), items);
        });
    }

    FakeAlertDisplay alerts;
    // Removed with its contents when the fixture is destroyed, so the viewers' files last for the
    // whole test.
    QTemporaryDir m_files;
};

// One row of the test table. The opener is a pointer to a member function, since the table is
// built before any fixture object exists; the test later calls it on itself.
struct Route {
    const char* name;
    Scene (SheetHandBack::*open)();
    Way way;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Route. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const Route& route, std::ostream* out)
{
    *out << route.name << (route.way == Way::escape ? ", Escape" : ", window's close button");
}

class SheetClosed : public SheetHandBack, public ::testing::WithParamInterface<Route> {};
} // namespace

TEST_P(SheetClosed, HandsTheOpenerBack)
{
    GlobalObjects::shared().emailString = QStringLiteral("ann@school.org");
    // Opens the sheet on this fixture object; the checks that the opener is waiting run in here,
    // before anything is closed.
    Scene scene = (this->*GetParam().open)();
    ASSERT_TRUE(scene.sheet);
    close(scene.sheet, GetParam().way);
    // Deletion may be deferred to the event loop, hence the wait. A sheet that is merely hidden
    // keeps the pointer set and fails.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !scene.sheet; })) << "the sheet stays";
    scene.expectUsable();
    // expectUsable leaves the second sheet open, so the remaining windows are collected and
    // deleted before the Scene goes. The pointers are guarded because deleting one window may
    // delete another inside it; that entry then becomes null, and deleting null does nothing.
    QList<QPointer<QWidget>> reopened;
    for (QWidget* left : scene.window->findChildren<QWidget*>())
        if (left->isWindow())
            reopened.append(left);
    qDeleteAll(reopened);
}

// Pairs each sheet with both ways of closing, so the ten sheets listed below become twenty tests.
// A new sheet needs one more row there.
static std::vector<Route> everyWay(std::initializer_list<std::pair<const char*, Scene (SheetHandBack::*)()>> sheets)
{
    std::vector<Route> routes;
    for (const auto& [name, open] : sheets)
        for (const Way way : {Way::escape, Way::windowClose})
            routes.push_back({name, open, way});
    return routes;
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, SheetClosed,
    ::testing::ValuesIn(everyWay({{"SignInAccountCreation", &SheetHandBack::creationFromSignIn},
                                  {"SignInForgottenPassword", &SheetHandBack::forgottenPasswordFromSignIn},
                                  {"ProfileForgottenPassword", &SheetHandBack::forgottenPasswordFromProfile},
                                  {"AccountsPageAddAccount", &SheetHandBack::addAccountFromTheAccountsPage},
                                  {"SettingsHubTour", &SheetHandBack::tourFromTheSettingsHub},
                                  {"HomeFirstRunTour", &SheetHandBack::firstRunTourOverHome},
                                  {"ProfileMenuHelpGuide", &SheetHandBack::helpGuideFromTheProfileMenu},
                                  {"MoviePlayer", &SheetHandBack::moviePlayer},
                                  {"PdfViewer", &SheetHandBack::pdfViewer},
                                  {"ImageViewer", &SheetHandBack::imageViewer}})),
    [](const auto& info) {
        // Test names allow only letters, digits and underscores and have to be unique, so the
        // parts are joined without spaces, for example MoviePlayerEscape and
        // MoviePlayerWindowClose.
        return std::string(info.param.name) + (info.param.way == Way::escape ? "Escape" : "WindowClose");
    });

// A new account leads on to the home window, and the sheet that made it goes with the sign-in screen: after a
// sign-out, the new sign-in screen opens account creation again.
TEST_F(SheetHandBack, AfterANewAccountTheNextSignInScreenOpensAccountCreation)
{
    QMainWindow window;
    auto* logIn = new LogInVC(GlobalObjects::shared());
    window.setCentralWidget(logIn);
    window.resize(1100, 760);
    window.show();
    QTest::mouseClick(logIn->signupBtn(), Qt::LeftButton);
    SignInVC* sheet = waitForSheet<SignInVC>(&window);
    ASSERT_NE(sheet, nullptr);
    sheet->nameTextField()->setText(QStringLiteral("ann"));
    sheet->emailTextField()->setText(QStringLiteral("ann@school.org"));
    // Typed as key presses, because setText does not make a line edit emit textEdited.
    QTest::keyClicks(sheet->passwordPair()->secureField(), QStringLiteral("Secret#42x"));
    sheet->createanAccountBtnAction();
    // The sign-in screen is replaced within the same main window, so success shows as a new
    // central widget.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return qobject_cast<HomeVC*>(window.centralWidget()) != nullptr; }));
    // The first sheet has to be gone before the second is requested, or the last wait could find
    // the old one and pass for the wrong reason.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return window.findChild<SignInVC*>() == nullptr; }));

    auto* again = new LogInVC(GlobalObjects::shared());
    window.setCentralWidget(again);
    QTest::mouseClick(again->signupBtn(), Qt::LeftButton);
    EXPECT_NE(waitForSheet<SignInVC>(&window), nullptr);
}
