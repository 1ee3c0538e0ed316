/*
 * Checks that a popover opened from an item's menu button stays wholly on the screen, leaves the
 * button uncovered and opens on the expected side. Each case places a small button in a window the
 * size of the free screen area, opens fixed-size content from it and compares the two rectangles
 * in screen coordinates.
 */
#include "files/FilePopover.h"
#include "support/CaseName.h"

#include "support/TestEnvironment.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Where an item's menu button sits on the screen, as fractions of the screen's free area.
struct PlaceCase {
    const char* where;
    double x;
    double y;
    bool opensAbove;
};
class FilePopoverPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(FilePopoverPlace, OpensWhereItCanBeSeenWhole)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setGeometry(screen);
    auto* anchor = new QPushButton(QStringLiteral("⋮"), &window);
    anchor->resize(26, 26);
    const QPoint at(int(screen.width() * GetParam().x), int(screen.height() * GetParam().y));
    // A fraction of 1.0 would put the button just outside the window, so the position is held 26
    // pixels short of the edge: on a width of 1000 it becomes 974.
    anchor->move(std::clamp(at.x(), 0, screen.width() - 26), std::clamp(at.y(), 0, screen.height() - 26));
    window.show();
    ASSERT_TRUE(TestEnvironment::waitFor([&window] { return window.isVisible(); }));

    auto* content = new QLabel(QStringLiteral("Rename\nMove\nDelete"));
    content->setFixedSize(170, 110);
    QPointer<FilePopover> popover = FilePopover::show(content, anchor);
    const QRect shown = popover->frameGeometry();
    // The button's position is relative to its window, so it is mapped to the screen before being
    // compared with the popover's frame.
    const QRect button(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    EXPECT_TRUE(screen.contains(shown)) << GetParam().where;
    EXPECT_FALSE(shown.intersects(button)) << GetParam().where;
    // QRect's bottom is its last row inside, so a strict comparison means the popover ends above
    // the button's first row.
    EXPECT_EQ(shown.bottom() < button.top(), GetParam().opensAbove) << GetParam().where;
    popover->close();
}
INSTANTIATE_TEST_SUITE_P(Anchors, FilePopoverPlace,
                         ::testing::Values(PlaceCase{"top left", 0.1, 0.1, false},
                                           PlaceCase{"last row", 0.4, 1.0, true},
                                           PlaceCase{"last row, right edge", 1.0, 1.0, true},
                                           PlaceCase{"right edge", 1.0, 0.3, false}),
                         CaseName::by([](const PlaceCase& c) { return c.where; }));

}  // namespace
