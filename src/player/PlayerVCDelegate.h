#pragma once

// Told when the movie player is closed with its back button.
class PlayerVCDelegate {
public:
    virtual ~PlayerVCDelegate() = default;
    virtual void playerViewDidClose() = 0;
};
