/*
 * Checks a set of small, mostly unrelated controls: a slider and a scroll view that can refuse
 * user input, a hover reporter, a link field, a hint view, popover backgrounds and an image
 * conversion. Most tests send synthetic mouse, wheel or hover events straight to the widget and
 * look at the result. The link test replaces the desktop's URL handlers for its duration, so
 * nothing is really opened.
 */
#include "widgets/DisableScrollView.h"
#include "widgets/DisableSlider.h"
#include "widgets/DisableSliderCell.h"
#include "widgets/HyperlinkTextField.h"
#include "widgets/ImageConversion.h"
#include "widgets/MouseoverHover.h"
#include "widgets/NeedAddFileView.h"
#include "widgets/PopoverBackground.h"
#include "widgets/ScrollableView.h"

#include "support/TestEnvironment.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(DisableSlider, IgnoresClicksAndDragsWhileInteractionIsOffButTakesValuesFromCode)
{
    DisableSlider slider;
    slider.setRange(0, 100);
    slider.resize(200, 30);
    slider.show();
    QSignalSpy moved(&slider, &QSlider::sliderMoved);
    slider.setIsUserInteractionEnabled(false);
    // Tries a click far from the handle and then a press, drag and release starting near it, since
    // a slider handles these two gestures differently.
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(180, 15));
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(2, 15));
    QTest::mouseMove(&slider, QPoint(150, 15));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(150, 15));
    EXPECT_EQ(slider.value(), 0);
    EXPECT_EQ(moved.count(), 0);
    // Only user input is blocked; the program can still move the slider to show a state.
    slider.setValue(40);
    EXPECT_EQ(slider.value(), 40);

    slider.setIsUserInteractionEnabled(true);
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(190, 15));
    // How far a click moves the handle depends on the widget style, so only the fact that the
    // value changed is checked.
    EXPECT_NE(slider.value(), 40);
}

TEST(DisableSlider, BarFillsToTheValueLessFivePoints)
{
    struct Case {
        int value;
        double filled;
    };
    DisableSlider slider;
    slider.setRange(10, 20);
    slider.resize(205, 30);
    for (const Case c : {Case{10, 0.0}, Case{15, 100.0}, Case{20, 200.0}}) {
        slider.setValue(c.value);
        // The bar uses the width less 5, here 200, scaled by the position in the range: for 15 in
        // 10 to 20 that is 200 * 5 / 10 = 100.
        EXPECT_DOUBLE_EQ(DisableSliderCell::filledWidth(slider), c.filled) << c.value;
    }
    // With equal ends the range has a length of zero, so the fraction must not be computed by
    // dividing by it.
    slider.setRange(5, 5);
    EXPECT_DOUBLE_EQ(DisableSliderCell::filledWidth(slider), 0.0) << "an empty range draws empty";
}

namespace {
void wheelDown(QWidget* target)
{
    const QPoint local = target->rect().center();
    // An angle of -120 is one notch of an ordinary wheel turned towards the user, which scrolls
    // down.
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Delivery is synchronous, and a wheel event the target ignores is passed on to its parents;
    // the enclosing view gets its turn that way.
    QCoreApplication::sendEvent(target, &event);
}

// Returns a widget without a parent; the scroll area it is given to takes ownership.
QWidget* tallContent(int height)
{
    auto* content = new QWidget();
    content->setFixedSize(200, height);
    return content;
}
}

TEST(DisableScrollView, WhileOffTheWheelScrollsTheEnclosingView)
{
    QScrollArea outer;
    outer.resize(300, 300);
    auto* page = new QWidget();
    // Much taller than the 300-pixel outer view, so that view has room to scroll if the wheel
    // event reaches it.
    page->setFixedSize(280, 1200);
    auto* inner = new ScrollableView(page);
    inner->setGeometry(0, 0, 260, 200);
    inner->setWidget(tallContent(1000));
    outer.setWidget(page);
    outer.show();
    // Lets the layouts settle so that both scroll bars have their ranges before the wheel is used.
    QCoreApplication::processEvents();

    wheelDown(inner->viewport());
    EXPECT_GT(inner->verticalScrollBar()->value(), 0);
    EXPECT_EQ(outer.verticalScrollBar()->value(), 0);

    // Back to the top, so that any movement while scrolling is off would show as a value other
    // than 0.
    inner->verticalScrollBar()->setValue(0);
    inner->setIsEnabled(false);
    EXPECT_FALSE(inner->isScrollEnabled());
    // Disabling the widget itself would also grey it out and block its contents; only scrolling is
    // switched off.
    EXPECT_TRUE(inner->isEnabled()) << "the widget itself stays enabled";
    wheelDown(inner->viewport());
    EXPECT_EQ(inner->verticalScrollBar()->value(), 0);
    EXPECT_GT(outer.verticalScrollBar()->value(), 0);
}

TEST(MouseoverHover, ReportsEnterAndLeaveOnlyWithACallback)
{
    MouseoverHover view;
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&view, &enter); // no callback: nothing happens
    QList<bool> reports;
    view.installHoverArea([&](bool inside) { reports << inside; });
    QCoreApplication::sendEvent(&view, &enter);
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_EQ(reports, (QList<bool>{true, false}));
    QList<bool> replaced;
    // A new callback takes the place of the old one instead of joining it, so the first list keeps
    // its two entries.
    view.installHoverArea([&](bool inside) { replaced << inside; });
    QCoreApplication::sendEvent(&view, &enter);
    EXPECT_EQ(reports.size(), 2);
    EXPECT_EQ(replaced, QList<bool>{true});
}

namespace {
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Has to be a slot, because QDesktopServices finds it by the name given at registration.
    void open(const QUrl& url) { opened << url; }
};
}

TEST(HyperlinkTextField, OpensOnlyWebLinks)
{
    UrlCatcher catcher;
    // Schemes that must not open are caught as well; otherwise a wrongly opened link would go to
    // the desktop and leave the count at 0.
    for (const char* scheme : {"http", "https", "file", "ftp", "mailto", "javascript", "smb"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    HyperlinkTextField field;
    field.resize(200, 20);

    struct Case {
        const char* link;
        bool opens;
    };
    // Besides other schemes, the table covers an empty link, a bare path with no scheme, and a web
    // scheme with no host; none of these may open.
    for (const Case c : {Case{"", false}, Case{"https://example.com/help", true}, Case{"http://127.0.0.1:8080/", true},
                         Case{"file:///etc/passwd", false}, Case{"/usr/bin/xterm", false}, Case{"ftp://host/f", false},
                         Case{"javascript:alert(1)", false}, Case{"mailto:a@b.c", false}, Case{"https://", false}}) {
        catcher.opened.clear();
        field.setLinkText(QString::fromLatin1(c.link));
        QTest::mouseClick(&field, Qt::LeftButton);
        EXPECT_EQ(catcher.opened.size(), c.opens ? 1 : 0) << c.link;
    }
    // The handlers refer to a local object, so they have to be removed before it is destroyed.
    for (const char* scheme : {"http", "https", "file", "ftp", "mailto", "javascript", "smb"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

TEST(NeedAddFileView, ShowsTheHint)
{
    NeedAddFileView view;
    EXPECT_EQ(view.oopsNeedAddLabel()->text(), "Oops! you need add a camera or image.");
}

TEST(PopoverBackground, EachPopoverInsertsItsOwnBackgroundOnceWhenItOpens)
{
    QWidget first, second;
    first.resize(200, 100);
    second.resize(150, 80);
    PopoverBackground::setBackgroundColor(&first, QColor(Qt::red));
    PopoverBackground::setBackgroundColor(&second, QColor(Qt::blue));
    QWidget* firstBackground = PopoverBackground::of(&first)->backgroundView();
    EXPECT_EQ(firstBackground->parentWidget(), nullptr) << "inserted only when the popover opens";
    first.show();
    EXPECT_EQ(firstBackground->parentWidget(), &first);
    // The background is inset by one pixel on each side: 200 - 2 = 198 wide and 100 - 2 = 98 high.
    EXPECT_EQ(firstBackground->geometry(), QRect(1, 1, 198, 98));
    second.show();
    first.hide();
    // Opening the popover a second time must reuse the background already inserted, not add
    // another.
    first.show();
    EXPECT_EQ(first.findChildren<QWidget*>(QStringLiteral("backgroundKey")).size(), 1);
    EXPECT_EQ(second.findChildren<QWidget*>(QStringLiteral("backgroundKey")).size(), 1);
    EXPECT_EQ(PopoverBackground::of(&first), PopoverBackground::of(&first));
}

TEST(ImageConversion, AnImageWithoutBitmapGivesNone)
{
    // A null pixmap has no pixels to convert, and the caller learns this from an empty optional
    // instead of an empty image.
    EXPECT_FALSE(ciImage(QPixmap()).has_value());
    QPixmap pixmap(4, 3);
    pixmap.fill(Qt::green);
    const auto image = ciImage(pixmap);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(4, 3));
}

#include "testSmallControls.moc"
