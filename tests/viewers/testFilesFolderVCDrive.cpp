/*
 * Runs FilesFolderVC against a fake Drive server, embedded and as the picker, to check what
 * differs from local folders. SetUp fills the server and signs in; each view then lists folders by
 * id, and the answers arrive later through the event loop, so nearly every step waits for the
 * expected names. The embedded view replaces its listing in place and keeps its way back in
 * googleDriveFolderPath, while the picker stacks a new view for a sub-folder and records it in
 * GlobalObjects. Other tests cover answers that come too late, an abandoned sign-in, a move by
 * drag and what is logged.
 */
#include "FolderViewFixture.h"

#include "cloud/CloudSettings.h"

namespace {

// The fake Drive: A holds B, a picture and a PDF; B holds C and a movie; C holds a picture. At the top beside A:
// a picture and a PDF.
class DriveFolderView : public FolderViewTest {
protected:
    void SetUp() override
    {
        FolderViewTest::SetUp();
        Preferences::shared().setValue(QStringLiteral("kLibrarySortKey"), 2);
        // Both settings are needed: the picker goes by defaultSelectedDrive, as the One Drive test
        // below shows by changing that one alone, while the embedded view goes by the drive the
        // user has selected.
        GlobalObjects::shared().userSelectedDrive = QStringLiteral("G Drive");
        GlobalObjects::shared().defaultSelectedDrive = QStringLiteral("G Drive");
        // The order matters: a folder's id exists only once the server has added it, and the next
        // folder needs it as its parent.
        a = server->addFolder(QStringLiteral("A"));
        b = server->addFolder(QStringLiteral("B"), {a});
        c = server->addFolder(QStringLiteral("C"), {b});
        add(QStringLiteral("inA.png"), a);
        add(QStringLiteral("Sheet.pdf"), a, QStringLiteral("application/pdf"));
        add(QStringLiteral("inB.mp4"), b, QStringLiteral("video/mp4"));
        add(QStringLiteral("inC.png"), c);
        // "root" is the alias by which Google Drive names the top folder, so these two files lie
        // beside A.
        add(QStringLiteral("Top.png"), QStringLiteral("root"));
        add(QStringLiteral("Top.pdf"), QStringLiteral("root"), QStringLiteral("application/pdf"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // sign-in.
        ASSERT_TRUE(signIn(*makeClient()));
    }
    QString add(const QString& name, const QString& parent, const QString& mimeType = QStringLiteral("image/png"))
    {
        FakeGoogleServer::File f = media(name, mimeType);
        f.parents = {parent};
        return server->addFile(f);
    }
    // Waits up to 8 seconds for exactly these names in exactly this order, then lets the view come
    // to rest. The result tells whether the names were seen, even if the view is still busy
    // afterwards.
    static bool waitForNames(FilesFolderVC* view, const QStringList& expected)
    {
        const bool shown = TestEnvironment::waitFor([view, expected] { return names(view) == expected; }, 8000);
        waitIdle(view);
        return shown;
    }
    QString a, b, c;
};

TEST_F(DriveFolderView, BrowsesAIntoBIntoCAndBackOutThenClosesAtTheFirstFolder)
{
    QPointer<FilesFolderVC> view = openEmbedded([this](FilesFolderVC* v) {
        v->folderDataSource = driveFolder(QStringLiteral("A"), a);
        // The start folder is also the first entry of the way back. Opening B and C goes deeper
        // from there, and Back at this first entry closes the view.
        v->googleDriveFolderPath.append(v->folderDataSource);
    });
    ASSERT_TRUE(waitForNames(view, (QStringList{"B", "inA.png", "Sheet.pdf"})));
    EXPECT_EQ(view->headerTitle()->text(), QStringLiteral("A"));

    open(view, QStringLiteral("B"));
    ASSERT_TRUE(waitForNames(view, (QStringList{"C", "inB.mp4"})));
    EXPECT_EQ(view->headerTitle()->text(), QStringLiteral("B"));
    EXPECT_FALSE(cellNamed(view, QStringLiteral("inB.mp4"))->playBtn()->isHidden());
    open(view, QStringLiteral("C"));
    ASSERT_TRUE(waitForNames(view, QStringList{"inC.png"}));
    EXPECT_EQ(view->headerTitle()->text(), QStringLiteral("C"));

    view->backbtn()->click();
    ASSERT_TRUE(waitForNames(view, (QStringList{"C", "inB.mp4"})));
    EXPECT_EQ(view->headerTitle()->text(), QStringLiteral("B"));
    view->backbtn()->click();
    ASSERT_TRUE(waitForNames(view, (QStringList{"B", "inA.png", "Sheet.pdf"})));
    EXPECT_EQ(view->headerTitle()->text(), QStringLiteral("A"));
    view->backbtn()->click();
    EXPECT_TRUE(TestEnvironment::waitFor([view] { return view.isNull(); }));
    EXPECT_EQ(opener.selectedCollectionViewCalls, 1);
}

// Back is pressed while B is still being listed; B's answer lands after A's listing and must not show under A.
TEST_F(DriveFolderView, AnAnswerForAFolderLeftByBackIsDropped)
{
    QPointer<FilesFolderVC> view = openEmbedded([this](FilesFolderVC* v) {
        v->folderDataSource = driveFolder(QStringLiteral("A"), a);
        v->googleDriveFolderPath.append(v->folderDataSource);
    });
    ASSERT_TRUE(waitForNames(view, (QStringList{"B", "inA.png", "Sheet.pdf"})));
    // Holds back the server's first answer to a query that contains B's id and, while it is held,
    // runs the second lambda. That one presses Back and waits until A is fully listed, so B's
    // answer is certain to come last.
    const auto hold = holdFirstListing(*server, [this](const QString& q) { return q.contains(b); }, [&view] {
        view->backbtn()->click();
        TestEnvironment::waitFor([&view] {
            return view->headerTitle()->text() == QLatin1String("A")
                && names(view) == QStringList({"B", "inA.png", "Sheet.pdf"}) && !view->isLoading();
        }, 8000);
    });
    open(view, QStringLiteral("B"));
    // Without this check the test would also pass if no answer had ever been held, and the late
    // arrival would go untested.
    ASSERT_TRUE(TestEnvironment::waitFor([&hold] { return hold->held; }, 8000));
    // Leaves 600 ms for the held answer to reach the view; the checks below then show that it
    // changed neither title, names nor loader.
    TestEnvironment::waitFor([] { return false; }, 600);
    EXPECT_EQ(view->headerTitle()->text(), QStringLiteral("A"));
    EXPECT_EQ(names(view), (QStringList{"B", "inA.png", "Sheet.pdf"}));
    EXPECT_FALSE(view->isLoading());
}

// The sign-in a listing waits for is abandoned: the request is dropped, and the loader it showed goes with it.
TEST_F(DriveFolderView, ALoadingWhoseSignInIsAbandonedEnds)
{
    QPointer<FilesFolderVC> view = openEmbedded([this](FilesFolderVC* v) {
        v->folderDataSource = driveFolder(QStringLiteral("A"), a);
        v->googleDriveFolderPath.append(v->folderDataSource);
    });
    ASSERT_TRUE(waitForNames(view, (QStringList{"B", "inA.png", "Sheet.pdf"})));
    makeClient()->signOut();
    // The next listing must find no stored sign-in, or it would go ahead without asking the user.
    // So the test waits until the entry has left the keychain.
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !keychain.contains(CloudSettings::keychainItem()); }));
    // The browser still records the page it is asked to open but does not carry the sign-in
    // through, so the listing stays waiting.
    browser.follow = false;
    const qsizetype pages = browser.opened.size();
    open(view, QStringLiteral("B"));
    // One page more than before shows that the listing has reached the point of asking for a
    // sign-in; only then is there a request to abandon.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return browser.opened.size() == pages + 1; }));
    EXPECT_TRUE(view->isLoading());
    GoogleSignIn::shared().abandon(GoogleSignIn::Service::drive);
    EXPECT_TRUE(TestEnvironment::waitFor([view] { return !view->isLoading(); }));
}

TEST_F(DriveFolderView, AFileDroppedOnAFolderMovesThereOnceTheDriveConfirms)
{
    QPointer<FilesFolderVC> view = openEmbedded([this](FilesFolderVC* v) {
        v->folderDataSource = driveFolder(QStringLiteral("A"), a);
        v->googleDriveFolderPath.append(v->folderDataSource);
    });
    ASSERT_TRUE(waitForNames(view, (QStringList{"B", "inA.png", "Sheet.pdf"})));
    LibraryCollectionView* grid = view->filesFolderCollectionView();
    // Index 1 is inA.png in the list just asserted. On Drive a drag carries the file's id, where a
    // local drag carries its name.
    const QString picture = view->nestedFolderDataSource[1].toMap().value(QStringLiteral("fileID")).toString();
    ASSERT_EQ(view->pasteboardWriterForItemAt(grid, IndexPath{0, 1}), picture);
    // Onto a file: refused. Onto the folder: the platform sees no drop, the Drive moves the file.
    EXPECT_FALSE(view->acceptDrop(grid, IndexPath{0, 2}));
    // This returns false just like the refusal above, so the result cannot tell the two apart. The
    // grid and the server's record show that the file did move.
    EXPECT_FALSE(view->acceptDrop(grid, IndexPath{0, 0}));
    EXPECT_TRUE(TestEnvironment::waitFor([view] { return names(view) == QStringList({"B", "Sheet.pdf"}); }));
    // B must be the only parent: A has been taken away, and B was not merely added beside it.
    EXPECT_EQ(server->file(picture)->parents, QStringList{b});
}

TEST_F(DriveFolderView, PickerOnDriveStacksSubFoldersAndKeepsPicturesAndMoviesOnly)
{
    QPointer<FilesFolderVC> picker = openPicker();
    // The top of the drive, without PDFs.
    ASSERT_TRUE(waitForNames(picker, (QStringList{"A", "Top.png"})));
    EXPECT_EQ(picker->headerTitle()->text(), QStringLiteral("root"));
    cellNamed(picker, QStringLiteral("Top.png"))->cellSelectionBtnAction();

    open(picker, QStringLiteral("A"));
    // Unlike on the local drive, opening a folder does not list it in the same picker. It creates
    // a second view, which is found through this shared list.
    ASSERT_TRUE(TestEnvironment::waitFor([] { return GlobalObjects::shared().subFilesFolderFromSplitScreen.size() == 1; }));
    QPointer<FilesFolderVC> stacked =
        qobject_cast<FilesFolderVC*>(GlobalObjects::shared().subFilesFolderFromSplitScreen.first().data());
    ASSERT_NE(stacked, nullptr);
    EXPECT_EQ(stacked->parentWidget(), picker.data());
    // Sheet.pdf lies in A too but is missing here, as the filter also holds in the stacked views.
    ASSERT_TRUE(waitForNames(stacked, (QStringList{"B", "inA.png"})));
    EXPECT_EQ(stacked->headerTitle()->text(), QStringLiteral("A"));
    cellNamed(stacked, QStringLiteral("inA.png"))->cellSelectionBtnAction();

    open(stacked, QStringLiteral("B"));
    ASSERT_TRUE(TestEnvironment::waitFor([] { return GlobalObjects::shared().subFilesFolderFromSplitScreen.size() == 2; }));
    QPointer<FilesFolderVC> deeper =
        qobject_cast<FilesFolderVC*>(GlobalObjects::shared().subFilesFolderFromSplitScreen.last().data());
    ASSERT_TRUE(waitForNames(deeper, (QStringList{"C", "inB.mp4"})));
    cellNamed(deeper, QStringLiteral("inB.mp4"))->cellSelectionBtnAction();

    // Back removes the top view; the one beneath lists its folder again, with its ticks.
    deeper->backbtn()->click();
    EXPECT_TRUE(TestEnvironment::waitFor([deeper] { return deeper.isNull(); }));
    ASSERT_TRUE(waitForNames(stacked, (QStringList{"B", "inA.png"})));
    TestEnvironment::waitFor([] { return false; }, 60);
    EXPECT_TRUE(cellNamed(stacked, QStringLiteral("inA.png"))->isSplitScreenItemSelected);

    // Done is pressed in the stacked view and not in the picker beneath, and still closes the
    // picker and passes on the picks of all three levels.
    stacked->doneBtn()->click();
    EXPECT_TRUE(TestEnvironment::waitFor([picker] { return picker.isNull(); }));
    EXPECT_EQ(opener.dismissals, QList<bool>{true});
    EXPECT_EQ(pickedNames(), (QStringList{"Top.png", "inA.png", "inB.mp4"}));
}

// Here the back button works at the top level too. It ends the picker without a report to the
// opener, as Cancel does, but the picks stay.
TEST_F(DriveFolderView, BackAtTheTopOfTheDriveClosesThePickerAndKeepsWhatWasPicked)
{
    QPointer<FilesFolderVC> picker = openPicker();
    ASSERT_TRUE(waitForNames(picker, (QStringList{"A", "Top.png"})));
    cellNamed(picker, QStringLiteral("Top.png"))->cellSelectionBtnAction();
    picker->backbtn()->click();
    EXPECT_TRUE(TestEnvironment::waitFor([picker] { return picker.isNull(); }));
    EXPECT_TRUE(opener.dismissals.isEmpty());
    EXPECT_EQ(pickedNames(), QStringList{"Top.png"});
}

TEST_F(DriveFolderView, OneDriveShowsAnEmptyPicker)
{
    GlobalObjects::shared().defaultSelectedDrive = QStringLiteral("One Drive");
    FilesFolderVC* picker = openPicker();
    // Gives a listing 100 ms in which to show up, so that the empty list is a result and not just
    // an early look.
    TestEnvironment::waitFor([] { return false; }, 100);
    EXPECT_TRUE(picker->nestedFolderDataSource.isEmpty());
    EXPECT_TRUE(picker->emptyFolderView()->isVisible());
    picker->close();
}
}

// Opening a Drive folder from the folder view logs which entry by its id, never its name or its links.
TEST_F(DriveFolderView, AnEntryOpenedIsLoggedByItsIdOnly)
{
    // Logging is turned up before anything is opened, so that messages of low severity are
    // searched as well.
    ASSERT_TRUE(logEveryLevel());
    // The name is plain, distinctive text that would stand out in the log if it were written
    // there, while the returned id is what the log is expected to hold.
    const QString pupils = server->addFolder(QStringLiteral("Pupils of 4B"), {a});
    QPointer<FilesFolderVC> view = openEmbedded([this](FilesFolderVC* v) {
        v->folderDataSource = driveFolder(QStringLiteral("A"), a);
        v->googleDriveFolderPath.append(v->folderDataSource);
    });
    ASSERT_TRUE(
        TestEnvironment::waitFor([&view] { return names(view).contains(QStringLiteral("Pupils of 4B")); }, 8000));
    waitIdle(view);
    open(view, QStringLiteral("Pupils of 4B"));
    ASSERT_TRUE(waitForNames(view, QStringList{}));
    EXPECT_TRUE(loggedByIdOnly(pupils, QStringLiteral("Pupils of 4B")));
}
