#pragma once

// Told when the help guide closes, so the screen that opened it can take its controls back.
class HelpGuideControllerDelegate {
public:
    virtual ~HelpGuideControllerDelegate() = default;
    virtual void enableViewFromHelp() {}
};
