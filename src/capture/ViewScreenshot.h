#pragma once

#include <QImage>
#include <QRect>

class QWidget;

// The picture as this application draws it, taken from its own widgets rather than from the desktop: a desktop
// that refuses screen grabs (a Wayland session) gives the same picture, and nothing that lies over the picture
// (the snipping veil, the window's pills and panels, other applications' windows) is in it.
//
// container: the view holding the picture and the drawing over it; region: the part wanted, in the container's
// coordinates. Parts of region outside the container are black. A null image when the container is not shown or
// region is empty.
QImage pictureScreenshot(QWidget* container, const QRect& region);
// The whole of view, drawn from container (view itself or one of its descendants), so that the drawing over the
// container shows in it too.
QImage viewScreenshot(QWidget* container, const QWidget* view);
