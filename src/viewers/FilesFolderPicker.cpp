/*
 * Opens the folder view as a sheet for picking split screen files and reports back when it is
 * done. Relay carries the view's answer to the caller's callback.
 */
#include "FilesFolderPicker.h"

#include "FilesFolderVC.h"
#include "FilesFolderVCDelegate.h"

#include "store/GlobalObjects.h"
#include "widgets/Coordinator.h"

#include <algorithm>

// Turns the view's delegate call into a plain callback, which may be empty.
class FilesFolderPicker::Relay : public FilesFolderVCDelegate {
public:
    explicit Relay(std::function<void(bool)> closed) : m_closed(std::move(closed)) {}
    void dismissControlerWithIsDone(bool isDone) override
    {
        if (m_closed)
            m_closed(isDone);
    }

private:
    std::function<void(bool)> m_closed;
};

FilesFolderPicker::FilesFolderPicker(GlobalObjects& objects, InterfaceFlags& flags) : m_objects(objects), m_flags(flags) {}

FilesFolderPicker::~FilesFolderPicker() = default;

bool FilesFolderPicker::open(QWidget* window, std::function<void(bool done)> closed)
{
    // Files of OneDrive are not picked for the split screen.
    if (m_objects.defaultSelectedDrive == QLatin1String("One Drive"))
        return false;
    auto* picker = new FilesFolderVC(m_objects, m_flags);
    picker->setObjectName(QStringLiteral("FilesFolderVC"));
    m_relay = std::make_unique<Relay>(std::move(closed));
    picker->setDelegate(m_relay.get());
    picker->isFromSplitScreen = true;
    // The session state must be set before the sheet is shown: the view reads this flag as it
    // appears to decide whether it is a picker.
    m_objects.isFromSplitScreen = true;
    m_objects.filesFolderFromSplitScreen = picker;
    Coordinator::presentAsSheet(window, picker);
    // A 1000 by 700 window gives 800 by 400; a 600 by 500 one gets the minimum, 480 by 360.
    picker->resize(std::max(window->width() - 200, 480), std::max(window->height() - 300, 360));
    return true;
}
