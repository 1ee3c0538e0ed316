/*
 * Lays a selection view and a one-button bar over the host's window and turns the selected
 * rectangle into an image file. Pressing the button fixes the rectangle, hides the window's
 * controls and, after a short delay, grabs that part of the picture and hands it to the writer.
 * The writer's answer arrives later and leads to a toast, the upload and the snipSaved signal. No
 * flag records whether snipping is on: that is read from the selection view being enabled and not
 * hidden, so those two must change together.
 */
#include "SnippingTool.h"

#include "StillWriter.h"
#include "ViewScreenshot.h"
#include "livehost/CaptureToast.h"
#include "livehost/CaptureUpload.h"
#include "livehost/SCSelectionBorder.h"
#include "livehost/SnippingImageView.h"

#include "core/Singleton.h"
#include "core/Timing.h"
#include "livehost/LiveToolHost.h"
#include "store/GlobalObjects.h"
#include "widgets/IconTable.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

SnippingTool::SnippingTool(LiveToolHost& host, const StillWriter& writer, CaptureUpload& upload, QObject* parent)
    : QObject(parent), m_host(host), m_writer(writer), m_upload(upload)
{
    QWidget* window = m_host.panelParent();
    m_selectionView = new SnippingImageView(host.globalObjects(), window);
    m_selectionView->setEnabled(false);
    m_selectionView->hide();

    m_snippingBar = new QWidget(window);
    m_snippingBar->setObjectName(QStringLiteral("snippingClickView"));
    m_snippingBar->setAttribute(Qt::WA_StyledBackground, true);
    auto* row = new QHBoxLayout(m_snippingBar);
    row->setContentsMargins(12, 6, 12, 6);
    m_confirm = new QPushButton(IconTable::icon(QStringLiteral("toolbar_snipping")), tr("Save snip"), m_snippingBar);
    m_confirm->setObjectName(QStringLiteral("snippingClickBtn"));
    m_confirm->setCursor(Qt::PointingHandCursor);
    m_confirm->setStyleSheet(QStringLiteral(
        "#snippingClickBtn { color: white; background: transparent; border: none; padding: 6px 10px; }"
        "#snippingClickBtn:hover { color: rgb(5, 218, 185); }"));
    row->addWidget(m_confirm);
    m_snippingBar->setStyleSheet(QStringLiteral(
        "#snippingClickView { background-color: rgb(12, 0, 51); border-radius: 20px; }"));
    m_snippingBar->hide();
    connect(m_confirm, &QPushButton::clicked, this, &SnippingTool::snippingClickBtnAction);
    // Escape ends snipping before the window's own Escape (which closes it) can see the key.
    window->installEventFilter(this);
}

// Qt offers a key as ShortcutOverride first; accepting that makes it arrive as an ordinary
// KeyPress instead of firing a shortcut. Only the KeyPress switches snipping off. Doing it on the
// override would make isSnipping() false by the time the KeyPress came, and Escape would go on to
// the window.
bool SnippingTool::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host.panelParent() && isSnipping()
        && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        event->accept();
        if (event->type() == QEvent::KeyPress)
            snippingAction();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

SnippingTool::~SnippingTool()
{
    // The views belong to the window; they go with the tool.
    delete m_snippingBar;
    // The members are QPointers, so if the window was destroyed first and took its children along,
    // they are null and these deletes do nothing.
    delete m_selectionView;
}

SnippingImageView* SnippingTool::selectionView() const
{
    return m_selectionView;
}

QWidget* SnippingTool::snippingBar() const
{
    return m_snippingBar;
}

QPushButton* SnippingTool::snippingClickBtn() const
{
    return m_confirm;
}

bool SnippingTool::isSnipping() const
{
    // isHidden() asks about the view itself, so snipping still counts as on while the whole window
    // is hidden.
    return m_selectionView && m_selectionView->isEnabled() && !m_selectionView->isHidden();
}

void SnippingTool::snippingAction()
{
    if (!m_selectionView || !m_snippingBar)
        return;
    if (isSnipping()) {
        m_selectionView->setEnabled(false);
        m_selectionView->hide();
        m_snippingBar->hide();
        m_host.selectToolbarItem(-1);
        return;
    }
    m_selectionView->setEnabled(true);
    // No layout manages the view, so it takes the window's current size each time snipping is
    // switched on.
    m_selectionView->setGeometry(m_host.panelParent()->rect());
    m_selectionView->show();
    m_selectionView->raise();
    m_snippingBar->show();
    m_host.placePanel(m_snippingBar, kSnippingTag);
    // Raised after the selection view, which covers the whole window and would otherwise take the
    // button's clicks.
    m_snippingBar->raise();
}

void SnippingTool::snippingClickBtnAction()
{
    snippingClicked = false;
    snipSelection(m_host.pictureArea(true));
}

QRectF SnippingTool::markerRect() const
{
    // The marker drawn or pressed last, as the window shares it; this view's own otherwise.
    if (auto* shared = qobject_cast<SCSelectionBorder*>(m_host.globalObjects().croperSize.data()))
        return shared->selectedRect;
    return m_selectionView ? m_selectionView->selectedRect() : QRectF();
}

void SnippingTool::snipSelection(QWidget* in)
{
    // Read before the delay, so moving the marker in the meantime doesn't change what is saved.
    const QRectF r = markerRect();
    m_host.setWindowControlsHidden(true);
    if (m_snippingBar)
        m_snippingBar->hide();
    // If the picture widget is destroyed during the delay this turns null, and the snip ends as
    // not saved. The timer's context drops the call if the tool itself is gone.
    QPointer<QWidget> view(in);
    QTimer::singleShot(Timing::ms(0.2), this, [this, view, r] { saveSnippedRegion(view, r); });
}

void SnippingTool::saveSnippedRegion(QWidget* of, const QRectF& rect)
{
    // The marker's rectangle is in the selection view, which covers the window: take it to the picture's
    // coordinates, leave out the border (7 points at the left and top, 9 at the right and bottom) and draw that
    // part of the picture as the window draws it.
    QImage image;
    if (of && m_selectionView && of->window() == m_selectionView->window()) {
        QWidget* window = of->window();
        // Both widgets share a window, so the point goes up to it and down again. With the
        // selection view at the window's origin and the picture at (20, 50), a marker of 200 x 120
        // at (100, 80) maps to (80, 30), and the region becomes 184 x 104 at (87, 37).
        const QPoint topLeft = of->mapFrom(window, m_selectionView->mapTo(window, rect.topLeft().toPoint()));
        const QRect region(topLeft.x() + 7, topLeft.y() + 7, qRound(rect.width()) - 16, qRound(rect.height()) - 16);
        // A marker of 16 points or less on a side has nothing inside its border. The image then
        // stays null, which the writer answers with false, so the user still gets a message.
        if (region.width() > 0 && region.height() > 0)
            image = pictureScreenshot(of, region);
    }
    const QUrl url = m_writer.nextStillURL();
    snippingClicked = false;
    VLOG_INFO(QStringLiteral("destination URL ") + url.toLocalFile());
    m_writer.write(image, url, this, [this, url](bool written) {
        if (written) {
            showSnippingSavedToast();
            m_upload.uploadCapturedFile(url);
        } else {
            VLOG_ERROR(QStringLiteral("The snip was not saved: ") + url.toLocalFile());
            CaptureToast::showNotSaved(m_host.panelParent());
        }
        emit snipSaved(written, url.toLocalFile());
    });
    // The pixels are already in the image, so the controls return without waiting for the write,
    // whether or not it succeeds.
    restoreControls();
}

void SnippingTool::restoreControls()
{
    m_host.setWindowControlsHidden(false);
    if (m_snippingBar) {
        m_snippingBar->show();
        m_snippingBar->raise();
    }
}

void SnippingTool::showSnippingSavedToast()
{
    CaptureToast::showSaved(m_host.panelParent());
}
