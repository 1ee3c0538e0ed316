/*
 * Computes tile rectangles and applies them to widgets. layout clears other children out of the
 * container, adopts the given tiles, asks frames for one rectangle per tile, shows the tiles and
 * schedules a redraw of those that can refresh themselves. frames is plain arithmetic on the
 * bounds and needs no widget, so it can be called on its own. Fetching a cloud file is handed
 * straight to TileCloudSource and shares nothing with the layout.
 */
#include "SplitScreenDisplay.h"

#include "SplitView.h"
#include "TileCloudSource.h"
#include "core/Singleton.h"
#include "core/Timing.h"
#include "widgets/NeedAddFileView.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

SplitScreenDisplay& SplitScreenDisplay::shared()
{
    static SplitScreenDisplay instance;
    return instance;
}

QList<QRect> SplitScreenDisplay::frames(int count, const QRect& bounds, bool isHorizontal)
{
    const int x0 = bounds.x();
    const int y0 = bounds.y();
    const int w = bounds.width();
    const int h = bounds.height();
    // Cuts go through shared edges so odd sizes leave no seam between neighbours.
    const int midX = x0 + w / 2;
    const int midY = y0 + h / 2;
    const int thirdX = x0 + w / 3;
    // Multiplied before dividing, and the last tile takes the remainder: a width of 100 is cut at
    // 33 and 66, giving tiles 33, 33 and 34 wide.
    const int twoThirdsX = x0 + (2 * w) / 3;
    const int right = x0 + w;
    const int bottom = y0 + h;
    // QRect's two-point constructor counts both corners as inside, so the far edges are pulled
    // back by one. A container 101 wide is cut at 50 and gives tiles 50 and 51 wide.
    auto span = [](int left, int top, int rightEdge, int bottomEdge) {
        return QRect(QPoint(left, top), QPoint(rightEdge - 1, bottomEdge - 1));
    };
    const QRect whole = span(x0, y0, right, bottom);
    const QRect upper = span(x0, y0, right, midY);
    const QRect lower = span(x0, midY, right, bottom);
    const QRect upperLeft = span(x0, y0, midX, midY);
    const QRect upperRight = span(midX, y0, right, midY);
    const QRect lowerLeft = span(x0, midY, midX, bottom);
    const QRect lowerRight = span(midX, midY, right, bottom);

    switch (count) {
    case 1:
        return {whole};
    case 2:
        if (isHorizontal)
            return {upper, lower};
        return {span(x0, y0, midX, bottom), span(midX, y0, right, bottom)};
    case 3:
        if (isHorizontal)
            return {upper, lowerLeft, lowerRight};
        // List order is tile order: the first tile takes the whole right half, the second the
        // lower left quarter, the third the upper left.
        return {span(midX, y0, right, bottom), lowerLeft, upperLeft};
    case 4:
        if (isHorizontal)
            return {upperLeft, upperRight, lowerLeft, lowerRight};
        return {upper, span(x0, midY, thirdX, bottom), span(thirdX, midY, twoThirdsX, bottom),
                span(twoThirdsX, midY, right, bottom)};
    default:
        return {};
    }
}

void SplitScreenDisplay::layout(int count, const QList<QWidget*>& views, QWidget* container, bool isHorizontal)
{
    if (!container)
        return;
    // Everything else leaves the container; an earlier hint is ours to delete, tiles belong to the window.
    const auto children = container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (views.contains(child))
            continue;
        child->hide();
        child->setParent(nullptr);
        if (qobject_cast<NeedAddFileView*>(child))
            child->deleteLater();
    }
    const QRect bounds = container->rect();
    // Decided by count alone, without looking at views. The hint becomes a child of the container,
    // so the next layout call finds it in the loop above and removes it.
    if (count == 0) {
        auto* hint = new NeedAddFileView(container);
        hint->setGeometry(bounds);
        hint->show();
        return;
    }
    for (QWidget* view : views) {
        if (!view)
            continue;
        if (view->parentWidget() != container)
            view->setParent(container);
        view->raise();
    }
    const QList<QRect> rects = frames(count, bounds, isHorizontal);
    // Bounded by both lists, so a count that differs from the number of views leaves the surplus
    // rectangles or views untouched.
    for (int i = 0; i < rects.size() && i < views.size(); ++i) {
        if (views[i])
            views[i]->setGeometry(rects[i]);
    }
    // setParent hides a widget, so a tile adopted above stays invisible until it is shown here,
    // after it has its frame.
    for (QWidget* view : views) {
        if (!view)
            continue;
        view->show();
        // A still picture is drawn again once the tile has its new size.
        QPointer<QWidget> guarded(view);
        // The view is also the timer's context, so a tile destroyed within the delay gets no call.
        QTimer::singleShot(Timing::ms(0.1), view, [guarded] {
            if (auto* tile = dynamic_cast<RedrawableTile*>(guarded.data()))
                tile->refreshImage();
        });
    }
}

void SplitScreenDisplay::download(const QString& fileId,
                                  std::function<void(std::optional<QByteArray>)> completionHandler)
{
    TileCloudSource::shared().download(fileId, std::move(completionHandler));
    VLOG_INFO(QStringLiteral("query") + QStringLiteral("files/%1?alt=media").arg(fileId));
}
