/*
 * Shows two sort choices as buttons with radio icons and keeps them in step with the stored sort
 * method. A click goes through applySortMethod(), which stores the choice, redraws the icons,
 * informs the callback and finally posts the notice that closes the popover. The sortMethod field
 * holds the current choice and may be empty.
 */
#include "LibraryOptionController.h"

#include "LibraryImages.h"
#include "LibrarySort.h"

#include "core/NotificationCenter.h"
#include "widgets/WidgetStyle.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The tag travels with the button as a property, and the click handlers read it back to pass it to
// the callback.
QPushButton* radioRow(const QString& text, int tag, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setProperty("tag", tag);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(18, 18));
    button->setMinimumHeight(34);
    button->setFont(WidgetStyle::font(14));
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 4px 10px; border: none;"
                                         " border-radius: 6px; color: %1; background: transparent; }"
                                         " QPushButton:hover { background: #f2f0f8; }")
                              .arg(WidgetStyle::navyColor().name()));
    return button;
}
}

LibraryOptionController::LibraryOptionController(QWidget* parent)
    : QWidget(parent)
    , m_dateAddedBtn(radioRow(tr("Date added"), LibrarySort::kDateAddedTag, this))
    , m_alphabeticBtn(radioRow(tr("Name"), LibrarySort::kAlphabeticTag, this))
{
    setObjectName(QStringLiteral("LibraryOptionController"));
    m_dateAddedBtn->setObjectName(QStringLiteral("dateAddedBtn"));
    m_alphabeticBtn->setObjectName(QStringLiteral("alphabeticBtn"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("LibraryOptionController { background: white; }"));
    auto* title = new QLabel(tr("Sort by"), this);
    title->setFont(WidgetStyle::font(13, QFont::DemiBold));
    title->setStyleSheet(QStringLiteral("color: #6b6880; padding: 2px 10px;"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(2);
    column->addWidget(title);
    column->addWidget(m_dateAddedBtn);
    column->addWidget(m_alphabeticBtn);
    setFixedWidth(190);
    connect(m_dateAddedBtn, &QPushButton::clicked, this, &LibraryOptionController::sortBasedOnDateAdded);
    connect(m_alphabeticBtn, &QPushButton::clicked, this, &LibraryOptionController::sortBasedOnAlphabetic);
    // Runs last because it sets the icons of both buttons from the stored choice.
    loadSortMethod();
}

void LibraryOptionController::loadSortMethod()
{
    sortMethod = LibrarySort::storedSortMethod();
    updateRadioButtons(sortMethod);
}

// An empty method equals neither value, so both buttons then show as off. This changes only the
// icons, not sortMethod or the stored choice.
void LibraryOptionController::updateRadioButtons(std::optional<SortMethod> method)
{
    const bool date = method == SortMethod::dateAdded;
    const bool name = method == SortMethod::alphabetic;
    const auto show = [](QPushButton* button, bool on) {
        const QString image = on ? QStringLiteral("radio_on") : QStringLiteral("radio_off");
        button->setIcon(LibraryImages::icon(image));
        // An icon does not reveal its name, so the name is kept beside it for radioImage().
        button->setProperty("imageName", image);
    };
    show(m_dateAddedBtn, date);
    show(m_alphabeticBtn, name);
}

QString LibraryOptionController::radioImage(const QPushButton* button) const
{
    return button ? button->property("imageName").toString() : QString();
}

void LibraryOptionController::sortBasedOnDateAdded()
{
    applySortMethod(SortMethod::dateAdded, m_dateAddedBtn->property("tag").toInt());
}

void LibraryOptionController::sortBasedOnAlphabetic()
{
    applySortMethod(SortMethod::alphabetic, m_alphabeticBtn->property("tag").toInt());
}

// An empty method clears the field and stops there: nothing is stored, the icons stay, and neither
// callback nor notice follows.
void LibraryOptionController::applySortMethod(std::optional<SortMethod> method, int tag)
{
    sortMethod = method;
    if (!method)
        return;
    // Stored before the callback runs, so a callback that reads the stored sort method finds the
    // new one.
    LibrarySort::storeSortMethod(*method);
    updateRadioButtons(method);
    // The callback is optional; calling an empty std::function would throw.
    if (callbackHandler)
        callbackHandler(tag);
    // The presenter closes its popovers on this notice.
    NotificationCenter::shared().post(QStringLiteral("NSPopoverWillCloseNotification"));
}
