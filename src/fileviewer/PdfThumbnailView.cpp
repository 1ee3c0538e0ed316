/*
 * Lists the pages of the document that a PDF view shows and draws their thumbnails on demand.
 * rebuild empties all bookkeeping and fills the list with blank icons; requestVisible then queues
 * the rows in and near sight, requestMore passes them to the renderer one at a time, and
 * pageRendered turns each result into an icon after letting the next request go. Drawing waits for
 * two gates: m_drawing, which opens once the event loop runs after a rebuild, and m_held, which
 * the owner sets through holdDrawing. A click moves the view's navigator, and its page changes
 * come back through markPage.
 */
#include "PdfThumbnailView.h"

#include "widgets/WidgetStyle.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfPageRenderer>
#include <QPdfView>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {

// Thumbnails asked for beyond the ones in sight, above and below, so a short scroll finds them drawn.
constexpr int kRowsAround = 4;
// Asked for before the list has laid out its rows.
constexpr int kFirstRows = 8;

// The page's shape fitted into box, at the screen's pixel density.
QSize fittedSize(const QSizeF& pagePoints, const QSize& box, qreal pixelRatio)
{
    if (pagePoints.isEmpty())
        return box * pixelRatio;
    // A page of 612 x 792 points in a 100 x 100 box at ratio 2 becomes about 77.3 x 100, then 155
    // x 200 pixels. The lower bound of 1 x 1 keeps a very thin page from rounding to an empty
    // image.
    return (pagePoints.scaled(QSizeF(box), Qt::KeepAspectRatio) * pixelRatio).toSize().expandedTo(QSize(1, 1));
}

}  // namespace

PdfThumbnailView::PdfThumbnailView(QWidget* parent)
    : QListWidget(parent)
{
    setObjectName(QStringLiteral("pdfThumbnailView"));
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setMovement(QListView::Static);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setSpacing(6);
    setUniformItemSizes(true);
    setIconSize(m_thumbnailSize);
    m_renderer = new QPdfPageRenderer(this);
    m_renderer->setRenderMode(QPdfPageRenderer::RenderMode::MultiThreaded);
    connect(m_renderer, &QPdfPageRenderer::pageRendered, this,
            [this](int pageNumber, QSize, const QImage& image, QPdfDocumentRenderOptions, quint64 requestId) {
                pageRendered(pageNumber, image, requestId);
            });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (m_pdfView && m_pdfView->pageNavigator())
            m_pdfView->pageNavigator()->jump(row(item), QPointF(), 0);
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { requestVisible(); });
    setBackgroundColor(QColor(0xee, 0xee, 0xee));
}

PdfThumbnailView::~PdfThumbnailView() = default;

void PdfThumbnailView::setBackgroundColor(const QColor& color)
{
    setStyleSheet(QStringLiteral("PdfThumbnailView { background: %1; outline: none; }"
                                 "PdfThumbnailView::item { border: 2px solid transparent; border-radius: 4px; padding: 4px; }"
                                 "PdfThumbnailView::item:selected { border-color: %2; background: transparent; }")
                      .arg(color.name(), WidgetStyle::primaryColor().name()));
}

void PdfThumbnailView::setPDFView(QPdfView* pdfView)
{
    if (m_pdfView)
        m_pdfView->disconnect(this);
    m_pdfView = pdfView;
    if (!m_pdfView) {
        rebuild();
        return;
    }
    connect(m_pdfView, &QPdfView::documentChanged, this, [this] { rebuild(); });
    connect(m_pdfView->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this, &PdfThumbnailView::markPage);
    rebuild();
}

void PdfThumbnailView::setThumbnailSize(const QSize& size)
{
    m_thumbnailSize = size;
    setIconSize(size);
    rebuild();
}

void PdfThumbnailView::rebuild()
{
    // The status connection is made anew below, so without this each rebuild for the same document
    // would add another one.
    if (m_document)
        m_document->disconnect(this);
    m_document = m_pdfView ? m_pdfView->document() : nullptr;
    // Forgetting the request ids makes pageRendered ignore pictures that were still being drawn
    // for the earlier contents.
    m_requests.clear();
    m_pending.clear();
    m_inFlight = 0;
    m_requestedPages.clear();
    m_renderedCount = 0;
    m_drawing = false;
    clear();
    m_renderer->setDocument(m_document);
    if (!m_document)
        return;
    // A document still loading gets its thumbnails once it is ready.
    connect(m_document, &QPdfDocument::statusChanged, this, [this](QPdfDocument::Status status) {
        if (status == QPdfDocument::Status::Ready || status == QPdfDocument::Status::Null)
            rebuild();
    });
    if (m_document->status() != QPdfDocument::Status::Ready)
        return;
    QPixmap blank(m_thumbnailSize);
    blank.fill(Qt::white);
    const QIcon placeholder(blank);
    for (int page = 0; page < m_document->pageCount(); ++page) {
        auto* item = new QListWidgetItem(placeholder, QString::number(page + 1), this);
        item->setTextAlignment(Qt::AlignHCenter);
        item->setSizeHint(QSize(m_thumbnailSize.width() + 16, m_thumbnailSize.height() + 32));
    }
    // The viewer lays its pages out as this returns and in the events already posted, reading every page's size:
    // drawing begins after them (not on this list's own scrolling meanwhile), so that layout never waits behind a
    // thumbnail.
    QTimer::singleShot(0, this, [this, document = m_document] {
        if (document != m_document)
            return;
        m_drawing = true;
        requestVisible();
    });
    setFlow(QListView::TopToBottom);
    markPage(m_pdfView->pageNavigator()->currentPage());
}

void PdfThumbnailView::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    requestVisible();
}

void PdfThumbnailView::requestVisible()
{
    if (!m_drawing || !m_document || m_document->status() != QPdfDocument::Status::Ready || count() == 0)
        return;
    const QModelIndex top = indexAt(QPoint(4, 4));
    const QModelIndex bottom = indexAt(QPoint(4, viewport()->height() - 4));
    // With rows 10 to 14 in sight, pages 6 to 18 are wanted. If neither end finds a row, first is
    // 0 and last is at most 0 + 8 + 4 = 12.
    const int first = std::max(0, (top.isValid() ? top.row() : 0) - kRowsAround);
    const int last = std::min(count() - 1, (bottom.isValid() ? bottom.row() : first + kFirstRows) + kRowsAround);
    const qreal ratio = devicePixelRatioF();
    for (int page = first; page <= last; ++page) {
        if (m_requestedPages.contains(page))
            continue;
        // A page is queued once per rebuild, and stays queued even if it scrolls out of sight
        // before its turn.
        m_requestedPages.insert(page);
        m_pending.append({page, fittedSize(m_document->pagePointSize(page), m_thumbnailSize, ratio)});
    }
    requestMore();
}

void PdfThumbnailView::holdDrawing(bool held)
{
    // A hold stops new requests only; a page already with the renderer still arrives and gets its
    // icon.
    m_held = held;
    if (!held)
        requestMore();
}

void PdfThumbnailView::requestMore()
{
    constexpr int kPagesAtOnce = 1;
    while (!m_held && m_inFlight < kPagesAtOnce && !m_pending.isEmpty()) {
        const auto [page, size] = m_pending.takeFirst();
        m_requests.append(m_renderer->requestPage(page, size));
        ++m_inFlight;
        ++m_givenCount;
    }
}

void PdfThumbnailView::pageRendered(int pageNumber, const QImage& image, quint64 requestId)
{
    // An unknown id belongs to a time before the last rebuild. It must not lower m_inFlight, which
    // rebuild has already set back to 0.
    if (!m_requests.removeOne(requestId))
        return;
    --m_inFlight;
    // The next page is requested before this one is painted, so the renderer need not wait for the
    // icon.
    requestMore();
    if (pageNumber < 0 || pageNumber >= count())
        return;
    // A page thumbnail sits on white in the middle of its square, with a hairline edge.
    const qreal ratio = devicePixelRatioF();
    QPixmap square(m_thumbnailSize * ratio);
    square.setDevicePixelRatio(ratio);
    square.fill(Qt::transparent);
    {
        QPainter painter(&square);
        QImage page = image;
        // The image arrives in device pixels; with the ratio set, 155 x 200 at ratio 2 measures
        // 77.5 x 100 and starts at 11.25 from the left.
        page.setDevicePixelRatio(ratio);
        const QSizeF shown = page.deviceIndependentSize();
        const QRectF target((m_thumbnailSize.width() - shown.width()) / 2, (m_thumbnailSize.height() - shown.height()) / 2,
                            shown.width(), shown.height());
        painter.fillRect(target, Qt::white);
        painter.drawImage(target, page);
        painter.setPen(QColor(0, 0, 0, 40));
        painter.drawRect(target.adjusted(0, 0, -1, -1));
    }
    item(pageNumber)->setIcon(QIcon(square));
    // Only rows in or near sight are requested, so for a long document the signal comes after the
    // list has been scrolled through.
    if (++m_renderedCount == count())
        emit thumbnailsRendered();
}

void PdfThumbnailView::markPage(int page)
{
    if (page < 0 || page >= count())
        return;
    // This silences the list's own signals while the row changes. The scroll bar is a separate
    // object, so scrolling to the page still requests the thumbnails around it.
    QSignalBlocker quiet(this);
    setCurrentRow(page);
    scrollToItem(item(page));
}
