/*
 * Creates the main window with a HomeVC inside and sizes it in windowDidLoad(). The window is held
 * by a QPointer, so the methods cope with it having been destroyed elsewhere.
 */
#include "WindowController.h"

#include <QGuiApplication>
#include <QScreen>

#include "HomeVC.h"
#include "store/AppFolders.h"

WindowController::WindowController()
    : m_window(new QMainWindow)
{
    m_window->setObjectName(QStringLiteral("MainWindow"));
    m_window->setWindowTitle(QStringLiteral("Velmo"));
    m_window->setWindowIcon(QIcon(QStringLiteral(":/desktop/velmo.svg")));
    // Closing only hides the window, so m_window stays valid and it can be shown again.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->setCentralWidget(new HomeVC(m_window));
}

WindowController::~WindowController()
{
    delete m_window.data();
}

HomeVC* WindowController::homeVC() const
{
    return m_window ? qobject_cast<HomeVC*>(m_window->centralWidget()) : nullptr;
}

QRect WindowController::frameForVisibleArea(const QRect& visible)
{
    // Full height, 20 pixels narrower: a 1920 wide area gives a 1900 wide frame.
    return QRect(visible.topLeft(), QSize(visible.width() - 20, visible.height()));
}

void WindowController::windowDidLoad()
{
    if (m_window)
        m_window->setMinimumSize(kMinimumWidth, kMinimumHeight);
    createAppFolders();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (m_window && screen)
        m_window->setGeometry(frameForVisibleArea(screen->availableGeometry()));
}
