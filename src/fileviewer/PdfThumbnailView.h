#pragma once

#include <QColor>
#include <QListWidget>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QSet>
#include <QSize>

class QPdfPageRenderer;

// The page thumbnails of a PDF document view, one under the other, each fitted into a square of thumbnailSize.
// Only the thumbnails in sight (and a few around them) are drawn, on the renderer's own threads, as the list
// scrolls: a long document neither waits for thousands of pages nor keeps the PDF library busy under the window's
// thread. A click on a thumbnail turns the document view to that page, and the thumbnail of the page on show stays
// marked.
class PdfThumbnailView : public QListWidget {
    Q_OBJECT
public:
    explicit PdfThumbnailView(QWidget* parent = nullptr);
    ~PdfThumbnailView() override;

    void setPDFView(QPdfView* pdfView);
    QPdfView* pdfView() const { return m_pdfView; }
    void setThumbnailSize(const QSize& size);
    QSize thumbnailSize() const { return m_thumbnailSize; }
    void setBackgroundColor(const QColor& color);

    // While held, no further page is given to the renderer: the document view relays its pages out on every frame
    // of a slide, and each of those reads waits for a page being drawn. Released, the queued pages follow.
    void holdDrawing(bool held);

    // Thumbnails drawn so far, asked for, and given to the renderer; for tests and the loader.
    int renderedCount() const { return m_renderedCount; }
    int requestedCount() const { return static_cast<int>(m_requestedPages.size()); }
    int givenCount() const { return m_givenCount; }

signals:
    void thumbnailsRendered();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    // Asks for the thumbnails in sight that have not been asked for yet.
    void requestVisible();
    void pageRendered(int pageNumber, const QImage& image, quint64 requestId);
    void markPage(int page);

    QPointer<QPdfView> m_pdfView;
    QPointer<QPdfDocument> m_document;
    QPdfPageRenderer* m_renderer = nullptr;
    QSize m_thumbnailSize{100, 100};
    void requestMore();

    QList<quint64> m_requests;
    // Pages not yet asked of the renderer, with their thumbnail sizes; one is drawn at a time, so the viewer's
    // own reads of the document and closing the view wait for that one only.
    QList<QPair<int, QSize>> m_pending;
    int m_inFlight = 0;
    int m_givenCount = 0;
    bool m_held = false;
    // Pages asked for so far (queued or drawn): only those in sight and a few around them.
    QSet<int> m_requestedPages;
    int m_renderedCount = 0;
    // Set once the document view has laid the current document out.
    bool m_drawing = false;
};
