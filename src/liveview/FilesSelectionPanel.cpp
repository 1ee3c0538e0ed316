/*
 * Builds the panel in its constructor as three stacked parts: preview row, camera list, and a
 * bottom row with the badge and Done. A press on Done only leaves as the panel's own signal;
 * nothing here changes the selection or closes the panel. The list and badge change only through
 * the two methods at the end.
 */
#include "FilesSelectionPanel.h"

#include "livehost/ToolBarView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QWidget* styledPanel(QWidget* parent, const char* name)
{
    auto* view = new QWidget(parent);
    view->setObjectName(QLatin1String(name));
    view->setAttribute(Qt::WA_StyledBackground, true);
    return view;
}
}

FilesSelectionPanel::FilesSelectionPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("filesSelectionView"));
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    auto* l = new QVBoxLayout(this);
    m_positionView = styledPanel(this, "splitscreenPositionView");
    auto* previews = new QHBoxLayout(m_positionView);
    for (const char* name : {"subImageView1", "subImageView2", "subImageView3"}) {
        auto* preview = new QLabel(m_positionView);
        preview->setObjectName(QLatin1String(name));
        previews->addWidget(preview);
        // Creation order is list order, so index 0 is subImageView1.
        m_previews << preview;
    }
    m_cameraList = new QListWidget(this);
    m_cameraList->setObjectName(QStringLiteral("splitscreenCameraCollectionView"));

    // Has no parent yet; addLayout at the end hands it to the panel's layout.
    auto* badge = new QHBoxLayout;
    auto* cameraImage = new QLabel(this);
    cameraImage->setObjectName(QStringLiteral("addCameraImageView"));
    cameraImage->setPixmap(ToolBarImageView::tinted(QStringLiteral("camera_select"), Qt::white, 24));
    m_countBackground = styledPanel(this, "addCameraCountLabelBackground");
    auto* bl = new QHBoxLayout(m_countBackground);
    bl->setContentsMargins(4, 0, 4, 0);
    m_countLabel = new QLabel(QStringLiteral("0"), m_countBackground);
    m_countLabel->setObjectName(QStringLiteral("addCameraCountLabel"));
    bl->addWidget(m_countLabel);

    m_doneBtn = new QPushButton(this);
    m_doneBtn->setObjectName(QStringLiteral("doneBtn"));
    m_doneBtn->setIcon(QIcon(ToolBarImageView::tinted(QStringLiteral("SplitDone"), Qt::white, 24)));
    m_doneBtn->setIconSize(QSize(24, 24));
    m_doneBtn->setFlat(true);
    m_doneBtn->setToolTip(tr("Done"));
    m_doneBtn->setCursor(Qt::PointingHandCursor);
    connect(m_doneBtn, &QPushButton::clicked, this, &FilesSelectionPanel::doneClicked);

    badge->addWidget(cameraImage);
    badge->addWidget(m_countBackground);
    // The stretch takes the spare width, keeping Done at the opposite end from the badge.
    badge->addStretch(1);
    badge->addWidget(m_doneBtn);
    l->addWidget(m_positionView);
    l->addWidget(m_cameraList);
    l->addLayout(badge);
}

void FilesSelectionPanel::showCameras(const QStringList& descriptions)
{
    // addItems appends, so the old entries must go first.
    m_cameraList->clear();
    m_cameraList->addItems(descriptions);
    setCameraCount(int(descriptions.size()));
    // Three descriptions give "3" with label and background shown; an empty list gives "0" with
    // both hidden.
    m_countBackground->setHidden(descriptions.isEmpty());
    m_countLabel->setHidden(descriptions.isEmpty());
}

// Changes the text only: a badge hidden by an empty showCameras stays hidden whatever count is set
// here.
void FilesSelectionPanel::setCameraCount(int count)
{
    m_countLabel->setText(QString::number(count));
}
