#include "TileCanvas.h"

#include "core/Timing.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
TileCanvas::Backend& defaultBackendRef()
{
    static TileCanvas::Backend backend = TileCanvas::Backend::automatic;
    return backend;
}

struct OpenGLSupport {
    bool available = false;
    bool hardware = false;
};

OpenGLSupport openGLSupport()
{
    static const OpenGLSupport support = [] {
        OpenGLSupport result;
        if (QGuiApplication::platformName() == QLatin1String("offscreen") ||
            QGuiApplication::platformName() == QLatin1String("minimal"))
            return result;
        QOpenGLContext context;
        if (!context.create())
            return result;
        result.available = true;
        QOffscreenSurface surface;
        surface.create();
        if (context.makeCurrent(&surface)) {
            const auto* renderer = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
            const QString name = QString::fromLatin1(renderer ? renderer : "").toLower();
            result.hardware = !name.isEmpty() && !name.contains(QLatin1String("llvmpipe")) &&
                              !name.contains(QLatin1String("softpipe")) && !name.contains(QLatin1String("swrast")) &&
                              !name.contains(QLatin1String("software"));
            context.doneCurrent();
        }
        return result;
    }();
    return support;
}
}

// The OpenGL child that fills the canvas; it paints through the canvas so both renderers share one drawing rule.
class TileGLSurface : public QOpenGLWidget {
public:
    explicit TileGLSurface(TileCanvas* canvas) : QOpenGLWidget(canvas), m_canvas(canvas)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintGL() override
    {
        QPainter painter(this);
        m_canvas->draw(painter);
    }

private:
    TileCanvas* m_canvas;
};

TileCanvas::TileCanvas(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_paceTimer.setSingleShot(true);
    m_paceTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_paceTimer, &QTimer::timeout, this, &TileCanvas::requestDraw);

    Backend wanted = defaultBackend();
    // Measured on 1080p30 tiles: a software OpenGL (llvmpipe) costs about three times the raster painter's CPU
    // per frame and drops frames with four tiles, so only a graphics processor's OpenGL is taken by default.
    if (wanted == Backend::automatic)
        wanted = openGLSupport().hardware ? Backend::openGL : Backend::raster;
    if (wanted == Backend::openGL && openGLSupport().available) {
        m_backend = Backend::openGL;
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_glSurface = new TileGLSurface(this);
        layout->addWidget(m_glSurface);
    }
}

TileCanvas::~TileCanvas() = default;

void TileCanvas::setDefaultBackend(Backend backend)
{
    defaultBackendRef() = backend;
}

TileCanvas::Backend TileCanvas::defaultBackend()
{
    return defaultBackendRef();
}

void TileCanvas::setPreferredFramesPerSecond(int fps)
{
    m_fps = std::max(1, fps);
}

void TileCanvas::pictureChanged()
{
    if (m_pending) {
        ++m_statistics.dropped;
        return;
    }
    m_pending = true;
    // Frames arrive with jitter around the camera's rate; a draw is due once three quarters of a frame interval
    // has passed, so a frame a little early is not held back a whole tick.
    const int interval = Timing::ms(1.0 / m_fps);
    const qint64 elapsed = m_sinceDraw.isValid() ? m_sinceDraw.elapsed() : interval;
    const qint64 due = interval * 3 / 4;
    if (elapsed >= due)
        requestDraw();
    else if (!m_paceTimer.isActive())
        m_paceTimer.start(int(due - elapsed));
}

void TileCanvas::requestDraw()
{
    if (m_glSurface)
        m_glSurface->update();
    else
        update();
}

void TileCanvas::releaseDrawables()
{
    m_lastDrawn = {};
    m_pending = false;
    m_paceTimer.stop();
}

void TileCanvas::paintEvent(QPaintEvent*)
{
    if (m_glSurface)
        return;
    QPainter painter(this);
    draw(painter);
}

void TileCanvas::draw(QPainter& painter)
{
    TilePicture picture = m_provider ? m_provider() : TilePicture();
    if (picture.isNull())
        picture = m_lastDrawn;
    if (m_pending) {
        m_pending = false;
        ++m_statistics.drawn;
    }
    m_sinceDraw.start();
    const QRectF fitted = paintPicture(painter, picture, size());
    if (!picture.isNull()) {
        m_lastDrawn = picture;
        m_resizeRect = fitted;
    }
    emit drew();
}

QRectF TileCanvas::paintPicture(QPainter& painter, const TilePicture& picture, const QSizeF& size)
{
    painter.fillRect(QRectF(QPointF(0, 0), size), Qt::black);
    if (picture.isNull())
        return {};
    const TilePicture::Fit fit = picture.fitted(size);
    const QImage& image = picture.source();
    painter.save();
    painter.setClipRect(fit.visibleRect);
    // A picture delivered at the size it is shown at (in the screen's own pixels) is copied as it is: scaling it by
    // a hair would filter every pixel for nothing. Otherwise the image is scaled (through its device pixel ratio,
    // from its logical size).
    const double ratio = image.devicePixelRatio();
    const QTransform toDevice = painter.deviceTransform();
    const QTransform pixelsToDevice =
        QTransform::fromScale(1.0 / ratio, 1.0 / ratio) * fit.sourceToDrawable * toDevice;
    const bool asIs = toDevice.type() <= QTransform::TxScale && toDevice.m11() > 0 &&
                      toDevice.m11() == toDevice.m22() && pixelsToDevice.type() <= QTransform::TxScale && pixelsToDevice.m11() > 0 &&
                      pixelsToDevice.m22() > 0 && std::abs(pixelsToDevice.m11() - 1.0) * image.width() < 1.0 &&
                      std::abs(pixelsToDevice.m22() - 1.0) * image.height() < 1.0;
    if (asIs) {
        // Placed on whole device pixels; the target's size undoes the painter's own scale (the screen's ratio).
        const QPointF deviceTopLeft(std::round(pixelsToDevice.dx()), std::round(pixelsToDevice.dy()));
        const QPointF topLeft = toDevice.inverted().map(deviceTopLeft);
        painter.drawImage(QRectF(topLeft, QSizeF(image.size()) / toDevice.m11()), image, QRectF(image.rect()));
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(fit.sourceToDrawable, true);
        painter.drawImage(0, 0, image);
    }
    painter.restore();
    return fit.visibleRect;
}
