/*
 * Drives the search screen through its text field, table and back button, and checks the rows, the
 * path title and the back button after each move. The fixture creates a small library on disk and
 * selects the local drive before it builds the screen; its helpers act like a user and then wait
 * until the screen is idle. Drive tests switch the selected drive, fill a fake server and sign in
 * before searching. The late-answer cases hold back one server listing while the user moves on,
 * then check that it changes nothing when it arrives.
 */
#include "search/SearchViewController.h"

#include "cloud/CloudTestFixture.h"
#include "cloud/DriveTestHelpers.h"

#include "core/Timing.h"
#include "store/GlobalObjects.h"
#include "widgets/Coordinator.h"
#include "widgets/LoaderView.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// Which viewer the search asked the coordinator for.
struct Opened {
    QString screen;
};

// Takes the place of a viewer and reports from its destructor, so a screen counts as opened once
// it has been dropped.
class Opener : public QWidget {
public:
    explicit Opener(QString screen, QList<Opened>* log) : m_screen(std::move(screen)), m_log(log)
    {
        setObjectName(m_screen);
    }
    void setDelegate(QObject*) {}
    // The coordinator makes the screen and, finding no viewer of the right type, drops it at once.
    ~Opener() override { m_log->append({m_screen}); }

private:
    QString m_screen;
    // Borrowed from the test; the list must outlive the widgets that append to it.
    QList<Opened>* m_log;
};

class SearchTest : public CloudTest {
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        // The coordinator and loader are shared by the whole process, so screens registered by an
        // earlier test must not carry over.
        Coordinator::resetShared();
        LoaderView::resetShared();
        // Cuts scaled delays to a fiftieth. The scale is global too, which is why TearDown sets it
        // back to 1.0.
        Timing::setScale(0.02);
        root = dir.path() + QStringLiteral("/Velmo");
        // A search for "les" must find Lessons, Files.pdf and Tales.MOV. Rules.txt matches by name
        // but is of a foreign kind, two lesson images are hidden, and the remaining names do not
        // contain the text.
        for (const char* path : {"Lessons/Week 1/Plan.png", "Lessons/Notes.pdf", "Files.pdf", "Tales.MOV", "Rules.txt",
                                 "Scan.PDF", ".hidden/lessons.png", ".Lessons.png", "Recording/Video_1.mov"})
            touch(QString::fromUtf8(path));
        GlobalObjects::shared().qorxFolderPath = QUrl::fromLocalFile(root);
        GlobalObjects::shared().userSelectedDrive = QStringLiteral("My Drive");
        search = std::make_unique<SearchViewController>(GlobalObjects::shared());
        search->resize(700, 560);
        search->show();
    }
    void TearDown() override
    {
        // The screen goes first, while the shared objects and the server it may still use exist.
        search.reset();
        Timing::setScale(1.0);
        Coordinator::resetShared();
        CloudTest::TearDown();
    }

    void touch(const QString& relative)
    {
        const QString path = root + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QStringList rows() const
    {
        QStringList out;
        for (int row = 0; row < search->tableView()->rowCount(); ++row)
            out.append(search->tableView()->item(row, 0)->text());
        return out;
    }
    // For checks where the set of rows matters and their order does not.
    QStringList sortedRows() const
    {
        QStringList out = rows();
        out.sort();
        return out;
    }
    int rowOf(const QString& name) const { return static_cast<int>(rows().indexOf(name)); }

    void type(const QString& text)
    {
        search->searchField()->setText(text);
        // setText does not emit returnPressed, so the signal that starts the search is sent by
        // hand.
        emit search->searchField()->returnPressed();
        EXPECT_TRUE(TestEnvironment::waitFor([this] { return !search->isBusy(); }, 8000));
    }
    void open(const QString& name)
    {
        const int row = rowOf(name);
        // rowOf gives -1 for a missing name, and a double-click on -1 clears the table, so a
        // missing row has to stop here.
        ASSERT_GE(row, 0) << name.toStdString();
        search->doubleClick(row);
        EXPECT_TRUE(TestEnvironment::waitFor([this] { return !search->isBusy(); }, 8000));
    }

    QTemporaryDir dir;
    QString root;
    std::unique_ptr<SearchViewController> search;
};

TEST_F(SearchTest, FindsNamesLetterCaseAndAccentsAsideButNoHiddenOrForeignKinds)
{
    for (const QString& text : {QStringLiteral("les"), QStringLiteral("lés"), QStringLiteral("LES")}) {
        type(text);
        EXPECT_EQ(sortedRows(), (QStringList{QStringLiteral("Files.pdf"), QStringLiteral("Lessons"), QStringLiteral("Tales.MOV")}))
            << text.toStdString();
        // Plain results have no path and nothing to go back to.
        EXPECT_FALSE(search->backBtn()->isVisible());
        EXPECT_EQ(search->headerTitle(), QString());
    }
    // ".PDF" is no PDF of the library's lists.
    type(QStringLiteral("scan"));
    EXPECT_TRUE(rows().isEmpty());
    // Saves a picture of the screen when the variable names a folder. Thumbnails load separately
    // from the search, so they are awaited before the grab.
    if (qEnvironmentVariableIsSet("VELMO_GRAB_DIR")) {
        type(QStringLiteral("les"));
        TestEnvironment::waitFor([this] { return search->pendingThumbnails() == 0; });
        search->grab().save(qEnvironmentVariable("VELMO_GRAB_DIR") + QStringLiteral("/search.png"));
    }
    // An empty text clears the table and runs nothing.
    type(QStringLiteral("les"));
    // No Return is sent and nothing is awaited: emptying the field must by itself clear the rows
    // and the stored results at once.
    search->searchField()->clear();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(search->oldDataArray.isEmpty());
}

TEST_F(SearchTest, FoldersOpenInTheTableWithTheirPathAndBackWalksOut)
{
    type(QStringLiteral("les"));
    // Kept unsorted, so that the comparison after the last step back also checks that the original
    // order returns.
    const QStringList results = rows();
    open(QStringLiteral("Lessons"));
    EXPECT_EQ(search->headerTitle(), QStringLiteral("/Lessons"));
    EXPECT_TRUE(search->backBtn()->isVisible());
    // An opened folder shows its contents unfiltered; neither of these names contains "les".
    EXPECT_EQ(sortedRows(), (QStringList{QStringLiteral("Notes.pdf"), QStringLiteral("Week 1")}));
    open(QStringLiteral("Week 1"));
    EXPECT_EQ(search->headerTitle(), QStringLiteral("/Lessons/Week 1"));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Plan.png")});

    // The checks follow without a wait, so going back must restore the earlier list immediately
    // instead of loading it again.
    search->backBtn()->click();
    EXPECT_EQ(search->headerTitle(), QStringLiteral("/Lessons"));
    EXPECT_EQ(sortedRows(), (QStringList{QStringLiteral("Notes.pdf"), QStringLiteral("Week 1")}));
    EXPECT_TRUE(search->backBtn()->isVisible());
    search->backBtn()->click();
    EXPECT_EQ(search->headerTitle(), QString());
    EXPECT_EQ(rows(), results);
    EXPECT_FALSE(search->backBtn()->isVisible());

    // A double-click below the rows forgets results and history.
    open(QStringLiteral("Lessons"));
    search->doubleClick(-1);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(search->oldDataArray.isEmpty());
    EXPECT_EQ(search->headerTitle(), QString());
}

TEST_F(SearchTest, FilesOpenInTheirViewers)
{
    // The factories below hold a reference to this local list, so the screens have to be made and
    // dropped before the test ends. The wait for three entries sees to that.
    QList<Opened> opened;
    auto& c = Coordinator::shared();
    // Each factory keeps its own copy of the screen name, since it runs after the loop has
    // finished.
    for (const auto& [board, screen] : {std::pair{"Main", "PlayerVC"}, std::pair{"Main", "DisplayLibraryItemVC"},
                                        std::pair{"FileViewer", "FileViewerController"}})
        c.registerScreen(QString::fromLatin1(board), QString::fromLatin1(screen),
                         [&opened, name = QString::fromLatin1(screen)] { return new Opener(name, &opened); });
    type(QStringLiteral("les"));
    open(QStringLiteral("Tales.MOV"));
    open(QStringLiteral("Files.pdf"));
    // A file puts its name in the title but adds no history, so the back button stays hidden.
    EXPECT_EQ(search->headerTitle(), QStringLiteral("/Files.pdf"));
    EXPECT_FALSE(search->backBtn()->isVisible());
    open(QStringLiteral("Lessons"));
    open(QStringLiteral("Week 1"));
    open(QStringLiteral("Plan.png"));
    // The earlier "/Files.pdf" is gone from the path: a file's name is not kept as a level, while
    // the two folders are.
    EXPECT_EQ(search->headerTitle(), QStringLiteral("/Lessons/Week 1/Plan.png"));
    EXPECT_TRUE(search->backBtn()->isVisible());
    TestEnvironment::waitFor([&opened] { return opened.size() == 3; });
    QStringList screens;
    for (const Opened& o : opened)
        screens.append(o.screen);
    // Listed in opening order: the movie, the PDF, then the image.
    EXPECT_EQ(screens, (QStringList{QStringLiteral("PlayerVC"), QStringLiteral("FileViewerController"),
                                    QStringLiteral("DisplayLibraryItemVC")}));
}

TEST_F(SearchTest, DriveSearchWithAQuoteIsEscapedAndFoldersBrowse)
{
    // The screen already exists at this point, so the selected drive has to be read when a search
    // starts.
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("G Drive");
    const QString folder = server->addFolder(QStringLiteral("Teacher's lessons"));
    FakeGoogleServer::File inside = media(QStringLiteral("Week.png"));
    // Parents are given by id, which is what addFolder returns.
    inside.parents = {folder};
    server->addFile(inside);
    server->addFile(media(QStringLiteral("Teacher's notes.pdf"), QStringLiteral("application/pdf")));
    server->addFile(media(QStringLiteral("Other.png")));
    ASSERT_TRUE(signIn(*makeClient()));

    search->searchField()->setText(QStringLiteral("Teacher's"));
    emit search->searchField()->returnPressed();
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return rows().size() == 2; }, 8000));
    EXPECT_EQ(sortedRows(), (QStringList{QStringLiteral("Teacher's lessons"), QStringLiteral("Teacher's notes.pdf")}));
    const QList<FakeGoogleServer::Request> lists = server->requestsTo("GET", QStringLiteral("/drive/v3/files"));
    bool escaped = false;
    // The query must carry 'Teacher\'s'. In Drive's query syntax a bare quote would end the string
    // after "Teacher".
    for (const FakeGoogleServer::Request& r : lists)
        escaped = escaped || r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).contains(QStringLiteral("'Teacher\\'s'"));
    EXPECT_TRUE(escaped);

    search->doubleClick(rowOf(QStringLiteral("Teacher's lessons")));
    // Week.png does not contain the search text, so its row shows that the folder's contents were
    // listed instead of another search.
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return rows() == QStringList{QStringLiteral("Week.png")}; }, 8000));
    EXPECT_EQ(search->headerTitle(), QStringLiteral("/Teacher's lessons"));
    search->backBtn()->click();
    EXPECT_EQ(sortedRows(), (QStringList{QStringLiteral("Teacher's lessons"), QStringLiteral("Teacher's notes.pdf")}));
    EXPECT_FALSE(search->backBtn()->isVisible());
}

// A Drive folder opened from the results is logged by its id, never by its name or its links.
TEST_F(SearchTest, ADriveFolderOpenedIsLoggedByItsIdOnly)
{
    // Turned on before the search, so that everything logged on the way to the folder is covered.
    ASSERT_TRUE(logEveryLevel());
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("G Drive");
    const QString folder = server->addFolder(QStringLiteral("Pupils of 4B"));
    ASSERT_TRUE(signIn(*makeClient()));

    search->searchField()->setText(QStringLiteral("Pupils"));
    emit search->searchField()->returnPressed();
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return rows().size() == 1; }, 8000));
    search->doubleClick(rowOf(QStringLiteral("Pupils of 4B")));
    // The folder has no files, so the single result giving way to an empty table marks the end of
    // its listing.
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return rows().isEmpty(); }, 8000));
    EXPECT_TRUE(loggedByIdOnly(folder, QStringLiteral("Pupils of 4B")));
}

// The user moves on while Drive still works on the last request; its answer lands afterwards and is dropped.
struct LateAnswerCase {
    // Used as the test's name suffix, so it must stay alphanumeric, and also compared in the test
    // body to choose the request that is held.
    const char* name;
    // What the user does while the answer to "Teacher" is held back.
    std::function<void(SearchViewController*)> meanwhile;
    // Compared with sorted rows, so it has to be written in sorted order.
    QStringList rowsAfter;
};
class DriveSearchLateAnswers : public SearchTest, public ::testing::WithParamInterface<LateAnswerCase> {};
TEST_P(DriveSearchLateAnswers, NeverReplaceWhatTheUserMovedOnTo)
{
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("G Drive");
    const QString folder = server->addFolder(QStringLiteral("Teacher folder"));
    FakeGoogleServer::File inside = media(QStringLiteral("Week.png"));
    inside.parents = {folder};
    server->addFile(inside);
    server->addFile(media(QStringLiteral("Teacher notes.pdf"), QStringLiteral("application/pdf")));
    server->addFile(media(QStringLiteral("Other.png")));
    ASSERT_TRUE(signIn(*makeClient()));
    search->searchField()->setText(QStringLiteral("Teacher"));
    emit search->searchField()->returnPressed();
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return rows().size() == 2; }, 8000));
    // Opening the folder once and coming back finishes before the hold is set, so none of these
    // listings is the one held.
    search->doubleClick(rowOf(QStringLiteral("Teacher folder")));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return rows() == QStringList{QStringLiteral("Week.png")}; }, 8000));
    search->backBtn()->click();

    // The next listing that names "Teacher" is answered only once the user has moved on and the screen has settled.
    const auto hold = holdFirstListing(
        *server, [&folder](const QString& q) { return q.contains(QStringLiteral("Teacher")) || q.contains(folder); },
        [this] {
            GetParam().meanwhile(search.get());
            // Lets the user's next move finish completely while the old answer is still
            // outstanding.
            TestEnvironment::waitFor([this] { return !search->isBusy(); }, 8000);
        });
    // Chooses the request to hold: opening the folder, or repeating the search for the "Teacher"
    // still in the field.
    if (QString::fromLatin1(GetParam().name) == QLatin1String("backFromAFolder"))
        search->doubleClick(rowOf(QStringLiteral("Teacher folder")));
    else
        emit search->searchField()->returnPressed();
    ASSERT_TRUE(TestEnvironment::waitFor([&hold] { return hold->held; }, 8000));
    // The condition is never true, so this simply runs the event loop for 600 ms and gives the
    // late answer time to land.
    TestEnvironment::waitFor([] { return false; }, 600);
    EXPECT_EQ(sortedRows(), GetParam().rowsAfter);
    // Dropping the answer must not leave the screen marked as busy.
    EXPECT_FALSE(search->isBusy());
}
INSTANTIATE_TEST_SUITE_P(
    Moves, DriveSearchLateAnswers,
    ::testing::Values(
        LateAnswerCase{"emptiedField",
                       [](SearchViewController* s) {
                           s->searchField()->clear();
                           // Return on the empty field must not start a search that would fill the
                           // table again.
                           emit s->searchField()->returnPressed();
                       },
                       {}},
        LateAnswerCase{"newSearch",
                       [](SearchViewController* s) {
                           // This text matches neither half of the hold's filter, so the new
                           // search is answered at once and its row must survive the older answer.
                           s->searchField()->setText(QStringLiteral("Other"));
                           emit s->searchField()->returnPressed();
                       },
                       {QStringLiteral("Other.png")}},
        LateAnswerCase{"backFromAFolder", [](SearchViewController* s) { s->backBtn()->click(); },
                       {QStringLiteral("Teacher folder"), QStringLiteral("Teacher notes.pdf")}}),
    [](const ::testing::TestParamInfo<LateAnswerCase>& info) { return std::string(info.param.name); });

}  // namespace
