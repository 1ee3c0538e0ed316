#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Lays the live window's tiles out inside its video view: one tile filling it, two halves, three or four tiles in
// one of two patterns by orientation, the empty-state hint when no tile is left. Frames are computed from the
// container's own bounds (origin (0, 0)), so the tiles cover it without gap or overlap wherever the container sits
// in its window. Stateless; one shared instance serves every caller. Main thread only.
class SplitScreenDisplay {
public:
    static SplitScreenDisplay& shared();

    // Makes views the container's only children, in order, and frames them by count and isHorizontal (true stacks
    // two tiles, false puts them side by side). count 0 shows the empty-state hint; more than 4 keeps the frames
    // the views had. Each view that can refresh its still picture does so 0.1 s later at its new size.
    void layout(int count, const QList<QWidget*>& views, QWidget* container, bool isHorizontal);

    // The frames of count tiles in a container of the given bounds, Qt coordinates (y grows downward); empty for
    // counts the layouts do not cover (0 and above 4).
    static QList<QRect> frames(int count, const QRect& bounds, bool isHorizontal);

    // The bytes of a Drive file; the completion runs once, on any thread, without bytes when the drive could not
    // deliver them.
    void download(const QString& fileId, std::function<void(std::optional<QByteArray>)> completionHandler);
};
