/*
 * Holds one factory for the whole process; make returns null while none is set.
 */
#include "LiveSplitScreen.h"

namespace {
LiveSplitScreen::Factory& factory()
{
    static LiveSplitScreen::Factory f;
    return f;
}
}

void LiveSplitScreen::setFactory(Factory f)
{
    factory() = std::move(f);
}

std::unique_ptr<LiveSplitScreen> LiveSplitScreen::make(CameraFullScreenVC& window)
{
    return factory() ? factory()(window) : nullptr;
}
