#pragma once

#include "core/SplitScreenFilePicker.h"

#include <memory>

class GlobalObjects;
class InterfaceFlags;

// The split screen's file picker on the library session: the folder view in its picking mode, shown as a sheet.
class FilesFolderPicker : public SplitScreenFilePicker {
public:
    FilesFolderPicker(GlobalObjects& objects, InterfaceFlags& flags);
    ~FilesFolderPicker() override;

    bool open(QWidget* window, std::function<void(bool done)> closed) override;

private:
    class Relay;

    GlobalObjects& m_objects;
    InterfaceFlags& m_flags;
    // Answers for the picker shown last; a picker opened again replaces it.
    std::unique_ptr<Relay> m_relay;
};
