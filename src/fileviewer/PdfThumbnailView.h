#pragma once

#include <QColor>
#include <QListWidget>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QSize>

class QPdfPageRenderer;

// The page thumbnails of a PDF document view, one under the other, each fitted into a square of thumbnailSize.
// The pages are drawn on the renderer's own threads and arrive one by one; a click on a thumbnail turns the
// document view to that page, and the thumbnail of the page on show stays marked.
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

    // Thumbnails drawn so far; for tests and the loader.
    int renderedCount() const { return m_renderedCount; }

signals:
    void thumbnailsRendered();

private:
    void rebuild();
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
    int m_renderedCount = 0;
};
