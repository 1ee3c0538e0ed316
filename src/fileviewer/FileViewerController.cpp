/*
 * Opens a PDF away from the window's thread and lays its pages out next to a strip of thumbnails.
 * The constructor builds the widgets and runs viewDidLoad; a later show calls loadPDFDocument,
 * whose worker hands the document to showLoadedDocument on the main thread, with m_loadGeneration
 * telling current results from outdated ones. Giving the document view a document also feeds the
 * thumbnail list, which watches that view. The sidebar and reset buttons read the scale in force,
 * set the new one and call animateLeadingConstraint, while layoutStage places both children at
 * each step of the slide.
 */
#include "FileViewerController.h"

#include "PdfThumbnailView.h"

#include "core/MainThread.h"
#include "core/Singleton.h"
#include "core/Timing.h"
#include "core/WorkerQueue.h"
#include "store/LibraryTexts.h"
#include "widgets/CannotOpenNotice.h"
#include "widgets/LoaderView.h"
#include "widgets/SheetHeaderBar.h"
#include "widgets/WidgetStyle.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// 100 for the thumbnail plus 40 around it makes 140, which is also the distance the document
// slides.
constexpr int kSidebarWidth = FileViewerController::thumbnailDimension + 40;

QPushButton* toolbarButton(const QString& objectName, const QString& iconName, const QString& toolTip, QWidget* parent)
{
    auto* button = new QPushButton(QIcon::fromTheme(iconName), QString(), parent);
    button->setObjectName(objectName);
    button->setToolTip(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(34, 34);
    button->setIconSize(QSize(20, 20));
    button->setStyleSheet(WidgetStyle::flatIconButtonSheet());
    return button;
}

// The pool is made at the first load and shared by all viewers, so it outlives the viewer that
// started a load.
QThreadPool& pdfLoadingQueue()
{
    static QThreadPool* pool = newWorkerQueue(QStringLiteral("PdfLoading"), 1);
    return *pool;
}

// A document opened on the loading queue on its way to the main thread; the last holder deletes one nobody took.
struct LoadedDocument {
    // Whoever takes the document must leave nullptr here, or the destructor deletes it under its
    // new owner. Share this struct through a pointer: a copy would delete the same document twice.
    QPdfDocument* document = nullptr;
    ~LoadedDocument() { delete document; }
};

}  // namespace

FileViewerController::FileViewerController(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FileViewerController"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("FileViewerController { background: white; }"));

    auto* toolbar = new SheetHeaderBar(QStringLiteral("pdfToolbar"), QStringLiteral("closeBtn"), tr("Close"), this);
    m_toolbar = toolbar;
    m_closeBtn = toolbar->button();
    m_sidebarBtn = toolbarButton(QStringLiteral("sidebarBtn"), QStringLiteral("sidebar-collapse"), tr("Hide thumbnails"),
                                 m_toolbar);
    m_resetBtn = toolbarButton(QStringLiteral("resetBtn"), QStringLiteral("zoom-fit-height"), tr("Reset"), m_toolbar);
    m_previousBtn = toolbarButton(QStringLiteral("previousBtn"), QStringLiteral("go-up"), tr("Previous page"), m_toolbar);
    m_nextBtn = toolbarButton(QStringLiteral("nextBtn"), QStringLiteral("go-down"), tr("Next page"), m_toolbar);
    QHBoxLayout* bar = toolbar->row();
    bar->addSpacing(12);
    bar->addWidget(m_sidebarBtn);
    bar->addWidget(m_resetBtn);
    bar->addStretch();
    bar->addWidget(m_previousBtn);
    bar->addWidget(m_nextBtn);

    m_horizontalSeparator = new QWidget(this);
    m_horizontalSeparator->setObjectName(QStringLiteral("horizontalSeparator"));
    m_horizontalSeparator->setFixedHeight(1);

    // The sidebar and the document share the stage; the document's leading edge is placed by hand so that it can
    // slide over the sidebar.
    m_stage = new QWidget(this);
    m_stage->setObjectName(QStringLiteral("pdfStage"));
    m_pdfThumbnailView = new PdfThumbnailView(m_stage);
    m_pdfView = new QPdfView(m_stage);
    m_pdfView->setObjectName(QStringLiteral("pdfView"));
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    m_pdfView->setStyleSheet(QStringLiteral("QPdfView#pdfView { background: #d9d9d9; border: none; }"));
    // The stage has no layout of its own, so its resize events are the cue to place the two
    // children again.
    m_stage->installEventFilter(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_toolbar);
    column->addWidget(m_horizontalSeparator);
    column->addWidget(m_stage, 1);
    m_cannotOpen = new CannotOpenNotice(m_stage);

    connect(m_closeBtn, &QPushButton::clicked, this, &FileViewerController::closePdfViewer);
    connect(m_previousBtn, &QPushButton::clicked, this, &FileViewerController::previousBtnAction);
    connect(m_nextBtn, &QPushButton::clicked, this, &FileViewerController::nextBtnAction);
    connect(m_sidebarBtn, &QPushButton::clicked, this, &FileViewerController::sidebarTapped);
    connect(m_resetBtn, &QPushButton::clicked, this, &FileViewerController::resetBtnAction);
    viewDidLoad();
}

FileViewerController::~FileViewerController()
{
    // The animation's handlers reach into the stage and the thumbnail list, so it must not tick
    // while those are being destroyed.
    if (m_animation)
        m_animation->stop();
}

void FileViewerController::viewDidLoad()
{
    setAutoScales(true);
    setupThumbnailView();
    connect(m_pdfView->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this,
            &FileViewerController::resetNavigationButtons);
}

void FileViewerController::setupThumbnailView()
{
    m_pdfThumbnailView->setPDFView(m_pdfView);
    m_pdfThumbnailView->setThumbnailSize(QSize(thumbnailDimension, thumbnailDimension));
    m_pdfThumbnailView->setBackgroundColor(m_sidebarBackgroundColor);
    m_pdfThumbnailView->setGeometry(0, 0, kSidebarWidth, m_stage->height());
    m_thumbnailViewWidth = m_pdfThumbnailView->width();
    // No zoom has been set yet, so this is the view's starting factor, 1 in Qt. Running this again
    // after a sidebar press would record the enlarged factor as the one to reset to.
    m_resetScalefactor = m_pdfView->zoomFactor();
}

void FileViewerController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window
    // returns. Reloading then would throw the reader back to the first page.
    if (!event->spontaneous())
        viewWillAppear();
}

void FileViewerController::viewWillAppear()
{
    m_horizontalSeparator->setAttribute(Qt::WA_StyledBackground, true);
    m_horizontalSeparator->setStyleSheet(QStringLiteral("background: %1;").arg(WidgetStyle::outlineColor().name()));
    loadPDFDocument();
}

void FileViewerController::loadPDFDocument()
{
    // Without a URL nothing is touched: a document already on show stays and no loader appears.
    if (pdfURL.isEmpty())
        return;
    // The view lets go first. Its documentChanged signal makes the thumbnail list and its renderer
    // drop the document too, so none of them still uses it when it is deleted.
    m_pdfView->setDocument(nullptr);
    if (m_document) {
        m_document->deleteLater();
        m_document = nullptr;
    }
    m_cannotOpen->hide();
    const quint64 generation = ++m_loadGeneration;
    m_loading = true;
    resetNavigationButtons();
    LoaderView::shared().showLoader(this, LibraryTexts::localized("Loading..."));
    QPointer<FileViewerController> self(this);
    QThread* mainThread = thread();
    (void)QtConcurrent::run(&pdfLoadingQueue(), [self, generation, mainThread, path = pdfURL.toLocalFile()] {
        // Shared ownership lets the callback be copied on its way to the main thread while the
        // document itself keeps a single owner.
        auto loaded = std::make_shared<LoadedDocument>();
        loaded->document = new QPdfDocument;
        const bool ok = loaded->document->load(path) == QPdfDocument::Error::None;
        // The document view lays every page out from its size on the window's thread; the PDF library reads each
        // page's box here, once, so those reads find it ready.
        for (int page = 0; ok && page < loaded->document->pageCount(); ++page)
            loaded->document->pagePointSize(page);
        // A QObject can be moved only from the thread it lives in, so the worker gives it away
        // here and leaves it alone afterwards.
        loaded->document->moveToThread(mainThread);
        // The viewer may be gone or may have begun another load by now, so both are checked on the
        // main thread. If load 1 ends after load 2 began, 1 differs from 2 and the document stays
        // with LoadedDocument, which deletes it.
        onMain([self, generation, loaded, ok] {
            if (self && generation == self->m_loadGeneration)
                self->showLoadedDocument(std::exchange(loaded->document, nullptr), ok);
        });
    });
}

void FileViewerController::showLoadedDocument(QPdfDocument* document, bool ok)
{
    m_loading = false;
    LoaderView::shared().hideLoader();
    // The viewer owns the document even when it failed to load. A failed one is never given to the
    // view, which is why the page code asks m_pdfView->document() first; the next load deletes it.
    document->setParent(this);
    m_document = document;
    if (!ok) {
        VLOG_ERROR(QStringLiteral("The PDF document cannot be opened: ") + pdfURL.toString());
        m_cannotOpen->showFor(pdfURL.fileName());
    } else {
        m_pdfView->setDocument(m_document);
        // The navigator belongs to the view and outlives a document, so it may still stand on a
        // page of the previous one.
        m_pdfView->pageNavigator()->jump(0, QPointF(), 0);
    }
    resetNavigationButtons();
}

void FileViewerController::resetNavigationButtons()
{
    // The view has no document during a load or after a failed one, which turns both buttons off.
    // Pages count from 0: of 3 pages, page 0 allows only next (1 < 3) and page 2 only previous (3
    // < 3 fails).
    const bool loaded = m_pdfView->document() && m_document && m_document->status() == QPdfDocument::Status::Ready;
    const int page = m_pdfView->pageNavigator()->currentPage();
    const int pages = loaded ? m_document->pageCount() : 0;
    m_previousBtn->setEnabled(loaded && page > 0);
    m_nextBtn->setEnabled(loaded && page + 1 < pages);
}

void FileViewerController::closePdfViewer()
{
    close();
}

void FileViewerController::previousBtnAction()
{
    const int page = m_pdfView->pageNavigator()->currentPage();
    if (page > 0)
        m_pdfView->pageNavigator()->jump(page - 1, QPointF(), 0);
}

void FileViewerController::nextBtnAction()
{
    const int page = m_pdfView->pageNavigator()->currentPage();
    // The view is only ever given m_document or nullptr, so a document in the view means that
    // m_document can be used.
    if (m_pdfView->document() && page + 1 < m_document->pageCount())
        m_pdfView->pageNavigator()->jump(page + 1, QPointF(), 0);
}

qreal FileViewerController::enlargement() const
{
    const qreal w = width();
    const qreal t = m_thumbnailViewWidth;
    // With a width of 940 and a sidebar of 140 this is 140 / 800 + 1 = 1.175, the same as 940 /
    // 800. A viewer no wider than its sidebar gets 1, which avoids a zero or negative divisor.
    return w - t > 0 ? t / (w - t) + 1 : 1;
}

bool FileViewerController::autoScales() const
{
    return m_pdfView->zoomMode() == QPdfView::ZoomMode::FitInView;
}

void FileViewerController::setAutoScales(bool on)
{
    // Switching the mode leaves the stored zoom factor as it was; it is just not used while the
    // page is fitted.
    m_pdfView->setZoomMode(on ? QPdfView::ZoomMode::FitInView : QPdfView::ZoomMode::Custom);
}

qreal FileViewerController::scaleFactor() const
{
    if (!autoScales() || !m_pdfView->document() || m_document->pageCount() == 0)
        return m_pdfView->zoomFactor();
    // What fitting the page on show into the view amounts to, measured like a zoom factor.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // At zoom 1 a point takes dpi / 72 pixels. At 96 dpi a page of 612 x 792 points is 816 x 1056
    // pixels; in a room of 800 x 528 the ratios are about 0.98 and 0.5, and the smaller one is the
    // fit.
    const qreal pointToPixel = (screen ? screen->logicalDotsPerInch() : 72.0) / 72.0;
    const QSizeF page = m_document->pagePointSize(std::max(0, m_pdfView->pageNavigator()->currentPage())) * pointToPixel;
    const QMargins margins = m_pdfView->documentMargins();
    const QSizeF room = m_pdfView->viewport()->size().shrunkBy(margins);
    if (page.isEmpty() || room.isEmpty())
        return m_pdfView->zoomFactor();
    return std::min(room.width() / page.width(), room.height() / page.height());
}

void FileViewerController::setScaleFactor(qreal factor)
{
    setAutoScales(false);
    m_pdfView->setZoomFactor(factor);
}

void FileViewerController::sidebarTapped()
{
    const qreal t = m_thumbnailViewWidth;
    const qreal r = enlargement();
    // The scale must be read before setScaleFactor ends the fit mode, since the stored zoom factor
    // does not tell how large a fitted page is drawn. A fit of 0.5 in a 940 wide viewer becomes
    // 0.5 x 1.175 = 0.5875.
    m_zoomScalefactor = scaleFactor();
    VLOG_INFO(QString::number(m_pdfViwerLeadingConstraint));
    m_zoomScalefactor *= r;
    setScaleFactor(m_zoomScalefactor);
    animateLeadingConstraint(m_pdfViwerLeadingConstraint - t);
}

void FileViewerController::resetBtnAction()
{
    scalePDFViewToFit();
}

void FileViewerController::scalePDFViewToFit()
{
    const qreal t = m_thumbnailViewWidth;
    const qreal r = enlargement();
    m_zoomScalefactor = scaleFactor();
    VLOG_INFO(QString::number(m_pdfViwerLeadingConstraint));
    // A negative constraint means that the sidebar is covered, so its enlargement is divided out
    // again: 0.5875 / 1.175 = 0.5.
    if (m_pdfViwerLeadingConstraint < 0) {
        m_zoomScalefactor /= r;
        // A reader who had zoomed in keeps that zoom: 1.41 / 1.175 = 1.2 is above a reset factor
        // of 1. The 0.5 from above is not, so the page is fitted again.
        if (m_zoomScalefactor > m_resetScalefactor) {
            setScaleFactor(m_zoomScalefactor);
        } else {
            setScaleFactor(m_resetScalefactor);
            // This has to follow setScaleFactor, which turns fitting off.
            setAutoScales(true);
        }
        animateLeadingConstraint(m_pdfViwerLeadingConstraint + t);
    } else {
        setScaleFactor(m_resetScalefactor);
        setAutoScales(true);
        m_zoomScalefactor = m_resetScalefactor;
        animateLeadingConstraint(0);
    }
}

bool FileViewerController::isAnimating() const
{
    // The animation deletes itself when it stops, which clears the QPointer, so no animation at
    // all counts as not running.
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void FileViewerController::animateLeadingConstraint(qreal to)
{
    // Stopping an animation midway does not emit finished, so the old slide neither jumps to its
    // end nor releases the thumbnails; the new slide does that when it ends.
    if (m_animation)
        m_animation->stop();
    // The constant takes its new value at once; the document's edge follows it over the animation.
    // The sidebar button only covers the sidebar: once covered, a further press would push the document itself
    // off the sheet.
    m_sidebarBtn->setEnabled(to >= 0);
    // The document view relays its pages out on every frame: no thumbnail starts drawing until the slide ends.
    m_pdfThumbnailView->holdDrawing(true);
    auto* animation = new QVariantAnimation(this);
    m_animation = animation;
    animation->setDuration(Timing::ms(animationDuration));
    // Starting from the drawn edge keeps an interrupted slide smooth: a reset pressed at -70 goes
    // from -70 to 0.
    animation->setStartValue(m_drawnLeading);
    animation->setEndValue(to);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_drawnLeading = value.toReal();
        layoutStage();
    });
    m_pdfViwerLeadingConstraint = to;
    connect(animation, &QVariantAnimation::finished, this, [this, to] {
        m_drawnLeading = to;
        layoutStage();
        m_pdfThumbnailView->holdDrawing(false);
        // The viewer is the timer's context, so the call is dropped if the viewer is destroyed
        // first.
        QTimer::singleShot(Timing::ms(animationDuration), this, [this] { runEndBlock({}); });
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void FileViewerController::runEndBlock(const std::function<void()>& completionHandler)
{
    if (completionHandler)
        completionHandler();
}

bool FileViewerController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_stage && event->type() == QEvent::Resize)
        layoutStage();
    // The resize is only observed; passing it on lets the stage handle it as usual.
    return QWidget::eventFilter(watched, event);
}

void FileViewerController::layoutStage()
{
    const int h = m_stage->height();
    const int t = static_cast<int>(m_thumbnailViewWidth);
    m_pdfThumbnailView->setGeometry(0, 0, t, h);
    // Halfway through a slide of -140 the edge is at 140 - 70 = 70, and a stage 940 wide leaves
    // the document 870. The sidebar keeps its full width and is merely covered, so its rows need
    // no new layout.
    const int left = t + static_cast<int>(std::lround(m_drawnLeading));
    m_pdfView->setGeometry(left, 0, std::max(0, m_stage->width() - left), h);
    // The document has to lie above the sidebar, or the slide would pass beneath the thumbnails.
    m_pdfView->raise();
}
