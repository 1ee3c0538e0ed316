/*
 * Builds a camera card from its form, styles it and turns clicks on its connect, play, info and
 * favourite buttons into signals. Each signal carries the tag read from the pressed button, so
 * setTag() must have run before a press means anything to the grid. Tags and image names live as
 * dynamic properties on the buttons themselves, which is why the static readers need nothing but a
 * button. Toggling a favourite writes the new state to the camera store and then swaps the star
 * picture to match.
 */
#include "CameraItem.h"

#include "ui_CameraItem.h"

#include "GridIcons.h"
#include "camera/wifi/WiFiCamera.h"
#include "core/Singleton.h"
#include "store/CameraManagedObject.h"

#include <QCoreApplication>

namespace {
// A button that was never tagged has no such property, and tag() then reads 0, which is also the
// index of the first card.
constexpr char kTagProperty[] = "velmoTag";
constexpr char kImageProperty[] = "velmoImageName";

// Looks the text up in the "Localizable" context; Qt hands back the text itself when no
// translation is loaded.
QString loc(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

}

CameraItem::CameraItem(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::CameraItem>())
{
    // Creates the child widgets, so it has to come before the connections and viewDidLoad(), which
    // dereference them.
    m_ui->setupUi(this);
    // Camera names and the names of cameras' own networks come from the cameras.
    m_ui->labelItem->setTextFormat(Qt::PlainText);
    connect(m_ui->connectBtn, &QPushButton::clicked, this, &CameraItem::connectBtnAction);
    connect(m_ui->playBtn, &QPushButton::clicked, this, &CameraItem::playBtnAction);
    connect(m_ui->infoBtn, &QPushButton::clicked, this, &CameraItem::infoBtnAction);
    connect(m_ui->favBtn, &QPushButton::clicked, this, &CameraItem::favBtnAction);
    viewDidLoad();
}

CameraItem::~CameraItem() = default;

CardFaceView* CameraItem::plainView() const { return m_ui->plainView; }
QLabel* CameraItem::labelItem() const { return m_ui->labelItem; }
QPushButton* CameraItem::playBtn() const { return m_ui->playBtn; }
QPushButton* CameraItem::infoBtn() const { return m_ui->infoBtn; }
QPushButton* CameraItem::favBtn() const { return m_ui->favBtn; }
QPushButton* CameraItem::connectBtn() const { return m_ui->connectBtn; }
QLabel* CameraItem::connectText() const { return m_ui->connectText; }
QPushButton* CameraItem::typeBtn() const { return m_ui->typeBtn; }
QWidget* CameraItem::liveView() const { return m_ui->liveView; }
QWidget* CameraItem::detectedView() const { return m_ui->detectedView; }
QLabel* CameraItem::detectedText() const { return m_ui->detectedText; }

void CameraItem::viewDidLoad()
{
    // A QWidget subclass does not paint the background and border of its style sheet without this
    // attribute, and the card's frame would be missing.
    setAttribute(Qt::WA_StyledBackground, true);
    setObjectName(QStringLiteral("CameraItem"));
    // The brand frame around the card; the round buttons and badges sit on the card face.
    setStyleSheet(QStringLiteral(
        "CameraItem { border: 2px solid rgb(60,38,140); border-radius: 10px; background: white; }"
        "QWidget#overlayView { background: transparent; }"
        "QLabel#labelItem { font-size: 16px; font-weight: 600; }"
        "QWidget#detectedView { background: rgb(253,198,94); border-radius: 5px; }"
        "QLabel#detectedText { color: rgb(40,30,60); font-size: 11px; font-weight: 600; }"
        "QWidget#liveView { background: rgb(71,199,150); border-radius: 2px; }"
        "QPushButton#playBtn, QPushButton#infoBtn, QPushButton#connectBtn {"
        "  background: white; border: 1px solid rgb(173,189,204); border-radius: 18px; }"
        "QPushButton#playBtn:hover, QPushButton#infoBtn:hover, QPushButton#connectBtn:hover {"
        "  background: rgb(236,232,250); }"
        "QPushButton#typeBtn, QPushButton#favBtn { background: rgba(255,255,255,40); border: none;"
        "  border-radius: 15px; }"
        "QLabel#connectText { color: rgb(60,38,140); font-weight: 600; }"));
    m_ui->detectedView->setAttribute(Qt::WA_StyledBackground, true);
    m_ui->liveView->setAttribute(Qt::WA_StyledBackground, true);
    // The card face takes no mouse events, so it cannot swallow clicks meant for what lies around
    // or beneath it.
    m_ui->plainView->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    for (QPushButton* button : {m_ui->playBtn, m_ui->infoBtn, m_ui->connectBtn, m_ui->favBtn})
        button->setCursor(Qt::PointingHandCursor);
    setImage(m_ui->playBtn, QStringLiteral("play"));
    setImage(m_ui->infoBtn, QStringLiteral("info"));
    setImage(m_ui->connectBtn, QStringLiteral("connect"));
    m_ui->detectedText->setText(loc("Detected"));
    m_ui->connectText->setText(tr("Connect"));
}

// Leaves typeBtn out: it is a badge whose clicks are not connected here, so it needs no index.
void CameraItem::setTag(int tag)
{
    for (QPushButton* button : {m_ui->connectBtn, m_ui->favBtn, m_ui->infoBtn, m_ui->playBtn})
        button->setProperty(kTagProperty, tag);
}

int CameraItem::tag(const QPushButton* button)
{
    return button->property(kTagProperty).toInt();
}

// The name is stored next to the icon because a QIcon cannot be asked which picture it was made
// from; imageName() depends on both being set together here.
void CameraItem::setImage(QPushButton* button, const QString& imageName)
{
    button->setProperty(kImageProperty, imageName);
    button->setIcon(GridIcons::icon(imageName));
}

QString CameraItem::imageName(const QPushButton* button)
{
    return button->property(kImageProperty).toString();
}

void CameraItem::setLabelColour(bool white)
{
    m_labelWhite = white;
    // The palette is copied, changed in one role and set back, which keeps the label's other
    // colours. The label's style rule names no colour; one added there would win over this
    // palette.
    QPalette palette = m_ui->labelItem->palette();
    palette.setColor(QPalette::WindowText, white ? Qt::white : Qt::black);
    m_ui->labelItem->setPalette(palette);
}

void CameraItem::connectBtnAction()
{
    // The tag is read at the moment of the click, so a card that was given a new index reports the
    // new one.
    emit connectPressed(tag(m_ui->connectBtn));
}

void CameraItem::playBtnAction()
{
    emit playPressed(tag(m_ui->playBtn));
}

void CameraItem::infoBtnAction()
{
    emit infoPressed(tag(m_ui->infoBtn));
}

void CameraItem::favBtnAction()
{
    emit favouritePressed(tag(m_ui->favBtn));
}

// Reads the stored state, stores its opposite and picks the star from the state before the change.
// For a camera that was no favourite, wasFavourite is false, the store gets true and the star
// becomes "CameraFavstar".
void CameraItem::toggleFavourite(WiFiCamera& camera)
{
    // The store knows favourites by udn, so a camera without one has nothing to be filed under.
    if (!camera.udn)
        return;
    auto& store = CameraManagedObject::shared();
    const bool wasFavourite = store.isFavouriteCamera(*camera.udn);
    store.makeCameraFovouriteUnFavourite(*camera.udn, !wasFavourite);
    setImage(m_ui->favBtn, wasFavourite ? QStringLiteral("Camera_Star") : QStringLiteral("CameraFavstar"));
}
