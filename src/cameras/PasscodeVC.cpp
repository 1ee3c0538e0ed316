/*
 * Builds a passcode keypad from nested frames and styles them. The constructor creates each frame
 * through one helper and stores it in its public member, placing the keys in a grid below the
 * entry strip. Only then does a second pass paint the frames, finding each one's style rule by its
 * object name. No key input is connected here.
 */
#include "PasscodeVC.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The keys' pale grey: red 0.9725, green 0.9725, blue 0.9765.
const QColor kKeyGrey(248, 248, 249);

// The parent owns the returned frame. Without text the frame gets no layout, which leaves callers
// free to install their own, as the containers and the back key do; a widget accepts only one.
QFrame* makeView(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* view = new QFrame(parent);
    // paint() uses this name as its style selector, so it must be set first and differ between
    // frames.
    view->setObjectName(QLatin1String(name));
    view->setMinimumSize(72, 52);
    if (!text.isEmpty()) {
        auto* layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(text, view);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("background: transparent; border: none; font-size: 22px;"
                                            " font-weight: 600; color: rgb(12, 0, 51);"));
        layout->addWidget(label);
    }
    return view;
}

// Each view clips to its rounded bounds and paints only its own background.
void paint(QFrame* view, const QColor& fill, int radius, bool outlined = false)
{
    view->setAttribute(Qt::WA_StyledBackground, true);
    // The fill and radius are also kept as dynamic properties, readable without parsing the style
    // sheet.
    view->setProperty("velmoFill", fill);
    view->setProperty("velmoCornerRadius", radius);
    // The id selector confines the rule to this frame; a bare rule would also reach its child
    // frames and labels. For the first key it starts with "#oneView { background: #ffffffff".
    view->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: %3px; border: %4; }")
                            .arg(view->objectName(), fill.name(QColor::HexArgb))
                            .arg(radius)
                            .arg(outlined ? QStringLiteral("1px solid rgb(221, 219, 228)") : QStringLiteral("none")));
}
}

PasscodeVC::PasscodeVC(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PasscodeVC"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    bgdView = makeView(this, "bgdView");
    root->addWidget(bgdView);
    auto* bgdLayout = new QVBoxLayout(bgdView);
    bgdLayout->setContentsMargins(12, 12, 12, 12);
    passcodeView = makeView(bgdView, "passcodeView");
    bgdLayout->addWidget(passcodeView);
    auto* keypad = new QVBoxLayout(passcodeView);
    keypad->setContentsMargins(12, 12, 12, 12);
    keypad->setSpacing(10);
    enterPassView = makeView(passcodeView, "enterPassView");
    enterPassView->setMinimumHeight(44);
    keypad->addWidget(enterPassView);

    auto* keys = new QGridLayout;
    keys->setSpacing(8);
    const char* names[] = {"oneView", "twoView", "threeView", "fourView", "fiveView",
                           "sixView", "sevenView", "eightView", "nineView"};
    // These are addresses of the members, so the loop fills the outlets themselves. With i = 4,
    // fiveView gets the text "5" and goes to row 1, column 1.
    QFrame** digits[] = {&oneView, &twoView, &threeView, &fourView, &fiveView, &sixView, &sevenView, &eightView, &nineView};
    for (int i = 0; i < 9; ++i) {
        *digits[i] = makeView(passcodeView, names[i], QString::number(i + 1));
        keys->addWidget(*digits[i], i / 3, i % 3);
    }
    blankView = makeView(passcodeView, "blankView");
    zeroView = makeView(passcodeView, "zeroView", QStringLiteral("0"));
    backView = makeView(passcodeView, "backView");
    auto* backLayout = new QVBoxLayout(backView);
    auto* back = new QLabel(QStringLiteral("\u232B"), backView);
    back->setAlignment(Qt::AlignCenter);
    back->setStyleSheet(QStringLiteral("background: transparent; font-size: 22px; color: rgb(12, 0, 51);"));
    backLayout->addWidget(back);
    keys->addWidget(blankView, 3, 0);
    keys->addWidget(zeroView, 3, 1);
    keys->addWidget(backView, 3, 2);
    keypad->addLayout(keys);
    // This must come last, because painting dereferences the frames created above.
    viewDidLoad();
}

QList<QFrame*> PasscodeVC::outlets() const
{
    // Zero comes before blank here, although the grid shows blank on the left.
    return {bgdView, passcodeView, enterPassView, oneView, twoView, threeView, fourView, fiveView,
            sixView, sevenView, eightView, nineView, zeroView, blankView, backView};
}

void PasscodeVC::viewDidLoad()
{
    paint(bgdView, QColor(240, 240, 240), 5);
    paint(passcodeView, Qt::white, 5);
    for (QFrame* view : {oneView, twoView, threeView, fourView, fiveView, sixView, sevenView, eightView, nineView,
                         zeroView})
        paint(view, Qt::white, 5, true);
    for (QFrame* view : {enterPassView, blankView, backView})
        paint(view, kKeyGrey, 5);
}
