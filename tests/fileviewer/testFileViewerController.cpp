#include "fileviewer/FileViewerController.h"
#include "fileviewer/PdfThumbnailView.h"

#include "core/MainThread.h"
#include "core/Timing.h"
#include "support/TestEnvironment.h"
#include "widgets/CannotOpenNotice.h"
#include "widgets/Coordinator.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPdfWriter>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

QString writePdf(const QString& path, int pages)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(48);
    painter.setFont(font);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawText(QRect(0, 0, writer.width(), writer.height()), Qt::AlignCenter,
                         QStringLiteral("Page %1").arg(page + 1));
    }
    return path;
}

class PdfViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Coordinator::resetShared();
        Timing::setScale(0.05);
        Coordinator::shared().registerScreen(QStringLiteral("FileViewer"), QStringLiteral("FileViewerController"),
                                             [] { return new FileViewerController; });
        presenter.resize(1000, 700);
        presenter.show();
    }
    void TearDown() override
    {
        delete presenter.findChild<FileViewerController*>();
        Timing::setScale(1.0);
        Coordinator::resetShared();
    }

    FileViewerController* present(const QString& path)
    {
        Coordinator::shared().presentFileViewerController<FileViewerController>(&presenter, QUrl::fromLocalFile(path));
        EXPECT_TRUE(TestEnvironment::waitFor([this] { return presenter.findChild<FileViewerController*>() != nullptr; }));
        FileViewerController* viewer = presenter.findChild<FileViewerController*>();
        // The document opens off the window's thread.
        EXPECT_TRUE(TestEnvironment::waitFor([viewer] { return !viewer || !viewer->isLoading(); }, 60000));
        return viewer;
    }

    static int page(FileViewerController* viewer) { return viewer->pdfView()->pageNavigator()->currentPage(); }
    static std::pair<bool, bool> buttons(FileViewerController* viewer)
    {
        return {viewer->previousBtn()->isEnabled(), viewer->nextBtn()->isEnabled()};
    }

    QTemporaryDir dir;
    QWidget presenter;
};

TEST_F(PdfViewerTest, ThreePagesWithThumbnailsAndPageButtonsThatFollowThePage)
{
    FileViewerController* viewer = present(writePdf(dir.filePath(QStringLiteral("Files.pdf")), 3));
    ASSERT_NE(viewer, nullptr);
    ASSERT_EQ(viewer->document()->pageCount(), 3);
    EXPECT_EQ(page(viewer), 0);
    EXPECT_EQ(buttons(viewer), std::make_pair(false, true));

    // The sidebar has one 100 by 100 thumbnail per page, drawn off the main thread.
    PdfThumbnailView* sidebar = viewer->pdfThumbnailView();
    EXPECT_EQ(sidebar->thumbnailSize(), QSize(100, 100));
    EXPECT_EQ(sidebar->count(), 3);
    EXPECT_TRUE(TestEnvironment::waitFor([sidebar] { return sidebar->renderedCount() == 3; }, 8000));
    EXPECT_EQ(sidebar->currentRow(), 0);

    viewer->nextBtn()->click();
    EXPECT_TRUE(TestEnvironment::waitFor([viewer] { return page(viewer) == 1; }));
    EXPECT_EQ(buttons(viewer), std::make_pair(true, true));
    EXPECT_EQ(sidebar->currentRow(), 1);
    viewer->nextBtn()->click();
    EXPECT_TRUE(TestEnvironment::waitFor([viewer] { return page(viewer) == 2; }));
    EXPECT_EQ(buttons(viewer), std::make_pair(true, false));

    // A click on the first thumbnail goes back to the first page.
    emit sidebar->itemClicked(sidebar->item(0));
    EXPECT_TRUE(TestEnvironment::waitFor([viewer] { return page(viewer) == 0; }));
    EXPECT_EQ(buttons(viewer), std::make_pair(false, true));

    if (qEnvironmentVariableIsSet("VELMO_GRAB_DIR"))
        viewer->grab().save(qEnvironmentVariable("VELMO_GRAB_DIR") + QStringLiteral("/pdfviewer.png"));

    // Every appearance starts again from the first page.
    viewer->nextBtn()->click();
    EXPECT_TRUE(TestEnvironment::waitFor([viewer] { return page(viewer) == 1; }));
    viewer->hide();
    viewer->show();
    EXPECT_TRUE(TestEnvironment::waitFor([viewer] { return page(viewer) == 0; }));
}

TEST_F(PdfViewerTest, SidebarCoversWithALargerPageAndResetUndoesIt)
{
    FileViewerController* viewer = present(writePdf(dir.filePath(QStringLiteral("Doc.pdf")), 3));
    ASSERT_NE(viewer, nullptr);
    TestEnvironment::waitFor([] { return false; }, 50);
    const qreal t = viewer->thumbnailViewWidth();
    ASSERT_GT(t, 0);
    const qreal w = viewer->width();
    const qreal fitted = viewer->scaleFactor();
    EXPECT_TRUE(viewer->autoScales());

    viewer->sidebarBtn()->click();
    EXPECT_DOUBLE_EQ(viewer->pdfViwerLeadingConstraint(), -t);
    EXPECT_FALSE(viewer->autoScales());
    EXPECT_NEAR(viewer->scaleFactor(), fitted * w / (w - t), 1e-6);
    // Covered, the document's edge slides to the sheet's edge.
    EXPECT_TRUE(TestEnvironment::waitFor([viewer] { return !viewer->isAnimating(); }));
    EXPECT_EQ(viewer->pdfView()->x(), 0);
    EXPECT_FALSE(viewer->sidebarBtn()->isEnabled());

    viewer->resetBtn()->click();
    EXPECT_DOUBLE_EQ(viewer->pdfViwerLeadingConstraint(), 0);
    EXPECT_TRUE(TestEnvironment::waitFor([viewer] { return !viewer->isAnimating(); }));
    EXPECT_EQ(viewer->pdfView()->x(), static_cast<int>(t));
    EXPECT_TRUE(viewer->sidebarBtn()->isEnabled());
    // The page was fitted below the initial scale, so reset fits it again.
    if (fitted * 1.0 <= viewer->resetScalefactor()) {
        EXPECT_TRUE(viewer->autoScales());
        EXPECT_NEAR(viewer->scaleFactor(), fitted, 1e-6);
    } else {
        EXPECT_NEAR(viewer->scaleFactor(), fitted, 1e-6);
    }

    // Reset while the sidebar shows: the initial scale, fitted again.
    viewer->resetBtn()->click();
    EXPECT_DOUBLE_EQ(viewer->pdfViwerLeadingConstraint(), 0);
    EXPECT_TRUE(viewer->autoScales());
    EXPECT_DOUBLE_EQ(viewer->zoomScalefactor(), viewer->resetScalefactor());
}

TEST_F(PdfViewerTest, OnePageOrAnUnreadableFileLeavesBothPageButtonsOff)
{
    FileViewerController* single = present(writePdf(dir.filePath(QStringLiteral("One.pdf")), 1));
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(buttons(single), std::make_pair(false, false));
    delete single;

    const QString broken = dir.filePath(QStringLiteral("Broken.pdf"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 but nothing else");
    f.close();
    FileViewerController* viewer = present(broken);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->pdfView()->document(), nullptr);
    EXPECT_EQ(buttons(viewer), std::make_pair(false, false));
    EXPECT_EQ(viewer->pdfThumbnailView()->count(), 0);
    EXPECT_TRUE(viewer->cannotOpenNotice()->isVisible());
    EXPECT_EQ(viewer->cannotOpenNotice()->text(), CannotOpenNotice::message(QStringLiteral("Broken.pdf")));
}

// A long document (a scanned textbook) opens without holding the window: the viewer is up under its loader before
// the document is, and what the window's thread is handed after the viewer came up runs before the document
// arrives. (How long the window's longest frame lasts is measured by the long-roads stall bench.)
TEST_F(PdfViewerTest, ALongDocumentOpensOffTheWindowsThread)
{
    const QString path = writePdf(dir.filePath(QStringLiteral("Textbook.pdf")), 3000);
    Coordinator::shared().presentFileViewerController<FileViewerController>(&presenter, QUrl::fromLocalFile(path));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return presenter.findChild<FileViewerController*>() != nullptr; }));
    FileViewerController* viewer = presenter.findChild<FileViewerController*>();
    EXPECT_TRUE(viewer->isLoading());
    EXPECT_EQ(viewer->pdfView()->document(), nullptr);
    EXPECT_TRUE(viewer->cannotOpenNotice()->isHidden());
    std::optional<bool> loadingWhenTheWindowTurned;
    onMain([&loadingWhenTheWindowTurned, viewer] { loadingWhenTheWindowTurned = viewer->isLoading(); });
    ASSERT_TRUE(TestEnvironment::waitFor([viewer] { return !viewer->isLoading(); }, 60000));
    EXPECT_EQ(loadingWhenTheWindowTurned, std::optional<bool>(true));
    ASSERT_TRUE(viewer->pdfView()->document());
    EXPECT_EQ(viewer->pdfThumbnailView()->count(), 3000);
    EXPECT_TRUE(TestEnvironment::waitFor([viewer] { return viewer->pdfThumbnailView()->renderedCount() > 0; }, 8000));
    viewer->nextBtn()->click();
    viewer->sidebarTapped();
    TestEnvironment::waitFor([] { return false; }, 300);
    // Only the thumbnails in sight are drawn, not three thousand.
    EXPECT_LT(viewer->pdfThumbnailView()->requestedCount(), 100);
    EXPECT_EQ(page(viewer), 1);
}

}  // namespace

namespace {

// The thumbnails begin drawing only after the document view has laid its pages out: a drawing thread holding the
// PDF library while the view reads every page's size makes the window wait for it. Whatever the sidebar does as
// the document arrives (its items, its scroll bar, marking the first page), nothing is asked of the renderer until
// setDocument has returned and the events it posted have run.
TEST(PdfThumbnails, NothingIsDrawnWhileTheViewLaysOutItsPages)
{
    QTemporaryDir dir;
    QWidget window;
    window.resize(800, 600);
    auto* view = new QPdfView(&window);
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setGeometry(200, 0, 600, 600);
    auto* thumbnails = new PdfThumbnailView(&window);
    thumbnails->setGeometry(0, 0, 200, 600);
    thumbnails->setPDFView(view);
    window.show();
    QPdfDocument document;
    ASSERT_EQ(document.load(writePdf(dir.filePath(QStringLiteral("Long.pdf")), 60)), QPdfDocument::Error::None);
    for (const int page : {0, 30}) {
        view->setDocument(nullptr);
        view->pageNavigator()->jump(page, QPointF(), 0);
        view->setDocument(&document);
        EXPECT_EQ(thumbnails->requestedCount(), 0) << "first page on show " << page;
        EXPECT_TRUE(TestEnvironment::waitFor([thumbnails] { return thumbnails->renderedCount() > 0; }, 20000));
    }
}

}  // namespace

namespace {

// Sliding the thumbnails out relays the document view's pages on every frame; no thumbnail starts drawing during
// the slide, so those reads never wait behind one. The thumbnails queued meanwhile are drawn once it has ended.
TEST_F(PdfViewerTest, NoThumbnailStartsDrawingWhileTheSidebarSlides)
{
    Timing::setScale(1.0);
    FileViewerController* viewer = present(writePdf(dir.filePath(QStringLiteral("Slides.pdf")), 80));
    ASSERT_NE(viewer, nullptr);
    PdfThumbnailView* sidebar = viewer->pdfThumbnailView();
    ASSERT_TRUE(TestEnvironment::waitFor([sidebar] { return sidebar->renderedCount() > 0; }, 8000));
    // The page on show moves far down, so the sidebar queues the thumbnails around it as the slide begins.
    viewer->pdfView()->pageNavigator()->jump(60, QPointF(), 0);
    viewer->sidebarTapped();
    ASSERT_TRUE(viewer->isAnimating());
    const int given = sidebar->givenCount();
    int mostGivenWhileSliding = given;
    EXPECT_TRUE(TestEnvironment::waitFor(
        [&] {
            if (viewer->isAnimating())
                mostGivenWhileSliding = std::max(mostGivenWhileSliding, sidebar->givenCount());
            return !viewer->isAnimating();
        },
        8000));
    EXPECT_EQ(mostGivenWhileSliding, given);
    EXPECT_TRUE(TestEnvironment::waitFor([sidebar, given] { return sidebar->givenCount() > given; }, 8000));
}

}  // namespace
