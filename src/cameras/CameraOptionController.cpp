/*
 * Shows the two filter choices as radio buttons and turns a click into a saved preference and a
 * report to the delegate. On construction the radios are set from the saved preference, then the
 * location permission is checked and an alert shown if it is refused. A click goes through
 * applyFilter(), which saves first, redraws the radios and tells the delegate last.
 */
#include "CameraOptionController.h"

#include "ui_CameraOptionController.h"

#include "GridIcons.h"
#include "PermissionTexts.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "platform/LocationPermission.h"
#include "store/Utilize.h"
#include "widgets/Alert.h"

namespace {
constexpr char kImageNameProperty[] = "velmoImageName";

// Icon and name change together, so radioImageName() tells which state is on screen.
void setRadio(QPushButton* button, bool on)
{
    const QString name = on ? QStringLiteral("radio_on") : QStringLiteral("radio_off");
    button->setProperty(kImageNameProperty, name);
    button->setIcon(GridIcons::icon(name));
}
}

CameraOptionController::CameraOptionController(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::CameraOptionController>())
{
    m_ui->setupUi(this);
    // White like the popover that holds it, never the desktop's grey.
    QPalette white = palette();
    // The window colour of the palette is painted only because auto-fill is switched on below; one
    // without the other leaves the background as it was.
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    connect(m_ui->classroomBtn, &QPushButton::clicked, this, &CameraOptionController::filterBasedOnClassroom);
    connect(m_ui->allCamerasBtn, &QPushButton::clicked, this, &CameraOptionController::filterBasedOnAllCameras);
    viewDidLoad();
}

CameraOptionController::~CameraOptionController() = default;

void CameraOptionController::setDelegate(QObject* object)
{
    // A cast from QObject to an unrelated interface, settled at run time: an object that does not
    // implement the interface gives null, and choices are then saved without being reported.
    delegate = dynamic_cast<CameraOptionControllerDelegate*>(object);
}

QPushButton* CameraOptionController::classroomBtn() const
{
    return m_ui->classroomBtn;
}

QPushButton* CameraOptionController::allCamerasBtn() const
{
    return m_ui->allCamerasBtn;
}

QString CameraOptionController::radioImageName(const QPushButton* button)
{
    return button->property(kImageNameProperty).toString();
}

void CameraOptionController::viewDidLoad()
{
    const QString key = QString::fromLatin1(PreferenceKeys::kCameraFilter);
    // A missing key means no choice was made yet and falls back to all cameras. The grid removes
    // this key when it is built, so a new grid starts from that fallback.
    if (Utilize::shared().isKeyPresentInUserDefaults(key))
        filterMethod = filterMethodFromRawValue(Preferences::shared().integerForKey(key));
    else
        filterMethod = FilterMethod::allCameras;
    updateRadioButtons(filterMethod);
    deniedLocation();
}

void CameraOptionController::updateRadioButtons(std::optional<FilterMethod> method)
{
    // An empty optional equals neither value, so passing one switches both radios off.
    setRadio(m_ui->classroomBtn, method == FilterMethod::classroom);
    setRadio(m_ui->allCamerasBtn, method == FilterMethod::allCameras);
}

void CameraOptionController::filterBasedOnClassroom()
{
    applyFilter(FilterMethod::classroom);
}

void CameraOptionController::filterBasedOnAllCameras()
{
    applyFilter(FilterMethod::allCameras);
}

void CameraOptionController::applyFilter(FilterMethod method)
{
    // The text holds the same number the delegate receives: classroom is saved as "1" and reported
    // as 1. viewDidLoad() reads it back as an integer.
    const QString raw = method == FilterMethod::classroom ? QStringLiteral("1") : QStringLiteral("2");
    Preferences::shared().setValue(QString::fromLatin1(PreferenceKeys::kCameraFilter), raw);
    Preferences::shared().synchronize();
    updateRadioButtons(method);
    // The preference is already saved at this point, so a delegate that reads it from
    // selectFilter() finds the new choice. The choice is reported before the popover is told to
    // close.
    if (CameraOptionControllerDelegate* d = delegate.get()) {
        d->selectFilter(static_cast<int>(method));
        d->filterPopoverWillClose();
    }
}

// Informs the user and blocks nothing: the radios work the same with location refused. It runs
// once for each controller built, from viewDidLoad().
void CameraOptionController::deniedLocation()
{
    LocationPermission& location = LocationPermission::shared();
    const LocationPermission::Status status = location.authorizationStatus();
    if (!location.locationServicesEnabled() || status == LocationPermission::Status::restricted
        || status == LocationPermission::Status::denied) {
        Alert::shared().showAlert(AlertPresenter::custom, AlertStyle::warning, QString(),
                                  PermissionTexts::localized(PermissionTexts::kLocation));
        return;
    }
    VLOG_DEBUG(QStringLiteral("Invalid AuthorizationStatus"));
}
