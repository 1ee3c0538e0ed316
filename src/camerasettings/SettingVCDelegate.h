#pragma once

// Who shows the settings popover (the live window): told when a page closed the popover for a change after which
// the live picture reconnects.
class SettingVCDelegate {
public:
    virtual ~SettingVCDelegate() = default;
    virtual void dismissFromSettingsView() {}
};
