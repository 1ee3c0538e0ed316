/*
 * Builds a list cell and runs its check state. A click on the covering button goes to
 * btnClickAction(), which flips isChecked, swaps the image, asks for the matching look and, last,
 * reports to the delegate. The report needs a living list that still holds the cell, and a
 * delegate; without them the cell changes silently. Subclasses must call viewDidLoad() once the
 * widgets exist, since it sets the object name the style sheets select by.
 */
#include "SplitScreenCell.h"

#include "SplitIcons.h"
#include "SplitScreenCollectionView.h"
#include "SplitScreenItemDelegate.h"
#include "SplitScreenState.h"

#include "core/MainThread.h"
#include "core/Singleton.h"
#include "widgets/Alert.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SplitScreenCell::SplitScreenCell(SplitScreenCollectionView* list, QWidget* parent) : QWidget(parent), m_list(list)
{
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedHeight(96);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(3);
    auto* top = new QHBoxLayout;
    checkBoxImageView = new QLabel(this);
    checkBoxImageView->setFixedSize(18, 18);
    top->addWidget(checkBoxImageView);
    top->addStretch(1);
    layout->addLayout(top);
    iconImageView = new QLabel(this);
    iconImageView->setAlignment(Qt::AlignCenter);
    iconImageView->setMinimumHeight(40);
    layout->addWidget(iconImageView, 1);
    titleLbl = new QLabel(this);
    titleLbl->setTextFormat(Qt::PlainText);
    titleLbl->setAlignment(Qt::AlignCenter);
    titleLbl->setStyleSheet(QStringLiteral("color: white;"));
    layout->addWidget(titleLbl);
    // The click button covers the whole cell.
    btnClick = new QPushButton(this);
    btnClick->setFlat(true);
    btnClick->setCursor(Qt::PointingHandCursor);
    btnClick->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    connect(btnClick, &QPushButton::clicked, this, [this] { btnClickAction(); });
}

void SplitScreenCell::viewDidLoad()
{
    VLOG_DEBUG(QStringLiteral("viewDidLoad"));
    // applyLook() selects by this name, which keeps the background and border off the child
    // labels.
    setObjectName(QStringLiteral("splitScreenCell"));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(Qt::black);
    shadow->setOffset(0, 3);
    shadow->setBlurRadius(20.0);
    setGraphicsEffect(shadow);
    applyLook(false);
}

void SplitScreenCell::setDelegate(SplitScreenItemDelegate* delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject*>(delegate);
    // Remembers whether the delegate is a QObject. If it is, delegate() gives null after its
    // destruction; if not, the raw pointer is returned as it is, so such a delegate must outlive
    // the cell or be replaced first.
    m_delegateTracked = !m_delegateObject.isNull();
}

SplitScreenItemDelegate* SplitScreenCell::delegate() const
{
    return m_delegateTracked && m_delegateObject.isNull() ? nullptr : m_delegate;
}

void SplitScreenCell::setCheckBoxImage(const QString& imageName)
{
    m_checkBoxImageName = imageName;
    checkBoxImageView->setPixmap(SplitIcons::pixmap(imageName, 18));
}

void SplitScreenCell::highlightItem()
{
    QPointer<SplitScreenCell> self(this);
    // The look and isHighlighted() change in applyLook(), so they can lag behind isChecked.
    onMain(this, [self] { self->applyLook(true); });
}

void SplitScreenCell::unhighlightItem()
{
    QPointer<SplitScreenCell> self(this);
    onMain(this, [self] { self->applyLook(false); });
}

void SplitScreenCell::applyLook(bool highlighted)
{
    m_highlighted = highlighted;
    setStyleSheet(highlighted ? QStringLiteral("#splitScreenCell { background-color: rgb(13, 0, 51); border-radius: 5px;"
                                               " border: 5px solid rgb(0, 212, 166); }")
                              : QStringLiteral("#splitScreenCell { background-color: rgb(13, 0, 51); border-radius: 5px;"
                                               " border: none; }"));
}

void SplitScreenCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The button is in no layout, so its size has to follow the cell here; raising it keeps it
    // above the labels, which would otherwise lie over it.
    btnClick->setGeometry(rect());
    btnClick->raise();
}

void SplitScreenCell::btnClickAction()
{
    // Unchecking comes before the limit test, so a full selection can still be reduced.
    if (isChecked) {
        isChecked = false;
        setCheckBoxImage(uncheckedImage());
        unhighlightItem();
        reportChange(false);
        return;
    }
    // With 3 selected the click goes on; with 4 it stops here, leaving the check, image and look
    // untouched and reporting nothing.
    if (SplitScreenState::countOfSelectedFiles() > 3) {
        Alert::shared().showYesCancelSheet(AlertPresenter::custom, this, tr("Splitscreen Files"),
                                           tr("You can select max 4 files"), [](bool) {});
        return;
    }
    isChecked = true;
    highlightItem();
    setCheckBoxImage(checkedImage());
    // Reported last, so the delegate finds isChecked and the image already in their new state.
    reportChange(true);
}

void SplitScreenCell::reportChange(bool flag)
{
    SplitScreenCollectionView* list = m_list.data();
    if (!list)
        return;
    // Found by the item that holds the button rather than by its position, which a list not yet laid out since
    // its last reload would not tell apart.
    const std::optional<int> index = list->indexPathForItem(btnClick);
    // A cell the list dropped in a reload has no index any more, so a late click on it is not
    // reported.
    if (!index)
        return;
    if (SplitScreenItemDelegate* d = delegate())
        report(d, *index, 0, flag);
}
