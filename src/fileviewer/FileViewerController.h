#pragma once

#include <QColor>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class CannotOpenNotice;
class PdfThumbnailView;
class QPdfDocument;
class QPdfView;
class QPushButton;
class QVariantAnimation;

// The sheet that shows one PDF document of the local library: the pages in a document view, their thumbnails in
// a sidebar on the left, previous and next page buttons that follow the page on show, a sidebar button that slides
// the document over the sidebar and enlarges the page to match, and a reset button that undoes one such step (or
// brings the sidebar back and fits the page again). Every appearance reloads the document from its first page: it
// is opened and its pages measured on the "PdfLoading" queue under a loader, so a long document never holds the
// window; one that cannot be opened is named in a notice in place of the pages.
class FileViewerController : public QWidget {
    Q_OBJECT
public:
    static constexpr int thumbnailDimension = 100;
    static constexpr double animationDuration = 0.25;

    explicit FileViewerController(QWidget* parent = nullptr);
    ~FileViewerController() override;

    QUrl pdfURL;

    void viewDidLoad();
    void viewWillAppear();
    void closePdfViewer();
    void previousBtnAction();
    void nextBtnAction();
    void sidebarTapped();
    void resetBtnAction();
    void resetNavigationButtons();
    void runEndBlock(const std::function<void()>& completionHandler);
    void setupThumbnailView();
    void loadPDFDocument();
    void scalePDFViewToFit();

    // The document view's scale: its zoom factor, or while it fits the page to the view, the factor that fit
    // amounts to.
    qreal scaleFactor() const;
    bool autoScales() const;

    QPdfView* pdfView() const { return m_pdfView; }
    // The document on show; nullptr until the first has been opened.
    QPdfDocument* document() const { return m_document; }
    // A document is being opened; for tests and the loader.
    bool isLoading() const { return m_loading; }
    CannotOpenNotice* cannotOpenNotice() const { return m_cannotOpen; }
    PdfThumbnailView* pdfThumbnailView() const { return m_pdfThumbnailView; }
    QPushButton* previousBtn() const { return m_previousBtn; }
    QPushButton* nextBtn() const { return m_nextBtn; }
    QPushButton* sidebarBtn() const { return m_sidebarBtn; }
    QPushButton* resetBtn() const { return m_resetBtn; }
    QPushButton* closeBtn() const { return m_closeBtn; }
    QWidget* horizontalSeparator() const { return m_horizontalSeparator; }
    // The document view's leading edge against the sidebar's trailing edge: 0 while the sidebar shows, negative
    // while the document covers it.
    qreal pdfViwerLeadingConstraint() const { return m_pdfViwerLeadingConstraint; }
    QColor sidebarBackgroundColor() const { return m_sidebarBackgroundColor; }
    qreal resetScalefactor() const { return m_resetScalefactor; }
    qreal zoomScalefactor() const { return m_zoomScalefactor; }
    qreal thumbnailViewWidth() const { return m_thumbnailViewWidth; }
    bool isAnimating() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // W / (W - t): how much wider the document gets when it covers the sidebar.
    qreal enlargement() const;
    void setScaleFactor(qreal factor);
    void setAutoScales(bool on);
    void animateLeadingConstraint(qreal to);
    void layoutStage();
    // The document opened on the loading queue (ok: it could be read), now this viewer's.
    void showLoadedDocument(QPdfDocument* document, bool ok);

    PdfThumbnailView* m_pdfThumbnailView = nullptr;
    QPdfView* m_pdfView = nullptr;
    QPdfDocument* m_document = nullptr;
    QWidget* m_toolbar = nullptr;
    QWidget* m_stage = nullptr;
    QPushButton* m_closeBtn = nullptr;
    QPushButton* m_sidebarBtn = nullptr;
    QPushButton* m_resetBtn = nullptr;
    QPushButton* m_previousBtn = nullptr;
    QPushButton* m_nextBtn = nullptr;
    QWidget* m_horizontalSeparator = nullptr;
    CannotOpenNotice* m_cannotOpen = nullptr;
    // Raised with every load: a document opened for an earlier appearance is dropped.
    quint64 m_loadGeneration = 0;
    bool m_loading = false;
    QPointer<QVariantAnimation> m_animation;
    QColor m_sidebarBackgroundColor{0xe8, 0xe8, 0xe8};
    qreal m_pdfViwerLeadingConstraint = 0;
    // Where the document's leading edge is drawn now; reaches the constant when its animation ends.
    qreal m_drawnLeading = 0;
    qreal m_resetScalefactor = 0;
    qreal m_zoomScalefactor = 0;
    qreal m_thumbnailViewWidth = 0;
};
