#pragma once

#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

class GlobalObjects;
class SCSelectionBorder;

// The transparent selection view laid over the live window: it draws its crop marker (a red selection border) and
// hands it the mouse. Snipping takes the marker's rectangle; the document-vision area selection uses the same view
// with its size limits on (visionOpen). Each redraw and each press publish the marker as the library session's
// crop marker (croperSize). Main thread only.
class SnippingImageView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool visionOpen MEMBER visionOpen)
    Q_PROPERTY(QString visionType MEMBER visionType)
    Q_PROPERTY(QSizeF regionSize MEMBER regionSize)
    Q_PROPERTY(double aspectRate MEMBER aspectRate)
    Q_PROPERTY(QRectF selectedRect READ selectedRect WRITE setSelectedRect)
public:
    explicit SnippingImageView(GlobalObjects& objects, QWidget* parent = nullptr);
    ~SnippingImageView() override;

    SCSelectionBorder* cropMarker() const;
    QRectF selectedRect() const;
    void setSelectedRect(const QRectF& rect);

    // The vision area selection: limits apply while open; the region size is the window's initial choice.
    bool visionOpen = false;
    QString visionType;
    QSizeF regionSize;
    // The picture's display scale, multiplied into the vision size limits.
    double aspectRate = 0;

    static constexpr QRectF kInitialRect{100, 100, 200, 200};

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void applyVisionLimits();
    void publishMarker();

    GlobalObjects& m_objects;
    QPointer<SCSelectionBorder> m_cropMarker;
};
