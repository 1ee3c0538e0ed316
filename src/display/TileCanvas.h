#pragma once

#include "TileGeometry.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QOpenGLWidget;

// The drawing surface of a tile: draws the picture its owner chooses, scaled to fit and centred on black, paced by
// the tile's frame rate. A picture replaced before it was drawn is counted as dropped. Draws through OpenGL (the
// picture's image is uploaded as a texture once per draw and the scaling, turning and cropping are done by the
// graphics pipeline) where a graphics processor offers it, and with the raster painter otherwise. Main thread only.
class TileCanvas : public QWidget {
    Q_OBJECT
public:
    enum class Backend { automatic, raster, openGL };

    explicit TileCanvas(QWidget* parent = nullptr);
    ~TileCanvas() override;

    // The renderer new canvases use; automatic takes OpenGL when a graphics processor drives it.
    static void setDefaultBackend(Backend backend);
    static Backend defaultBackend();
    Backend backend() const { return m_backend; }

    // Asked at every draw for the picture to show; a null picture leaves the last drawn one on screen.
    void setPictureProvider(std::function<TilePicture()> provider) { m_provider = std::move(provider); }
    // The provider has a new picture: it is drawn at the next tick of the frame clock.
    void pictureChanged();
    void setPreferredFramesPerSecond(int fps);
    int preferredFramesPerSecond() const { return m_fps; }
    // Drops what is kept for redrawing; the next picture draws afresh.
    void releaseDrawables();

    // Extent of the last fitted picture, Qt coordinates of the canvas.
    QRectF resizeRect() const { return m_resizeRect; }

    struct Statistics {
        quint64 drawn = 0;    // pictures drawn once each
        quint64 dropped = 0;  // pictures replaced before their draw
    };
    Statistics statistics() const { return m_statistics; }

    // Draws picture into a painter over a surface of the given size: black, then the fitted picture.
    static QRectF paintPicture(QPainter& painter, const TilePicture& picture, const QSizeF& size);

signals:
    void drew();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class TileGLSurface;
    void draw(QPainter& painter);
    void requestDraw();

    Backend m_backend = Backend::raster;
    QOpenGLWidget* m_glSurface = nullptr;
    std::function<TilePicture()> m_provider;
    TilePicture m_lastDrawn;
    QRectF m_resizeRect;
    bool m_pending = false;
    int m_fps = 30;
    QElapsedTimer m_sinceDraw;
    QTimer m_paceTimer;
    Statistics m_statistics;
};
