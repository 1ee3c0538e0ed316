#pragma once

// A tile the split layout asks to draw its still picture again once it has its new size.
class RedrawableTile {
public:
    virtual void refreshImage() = 0;

protected:
    ~RedrawableTile() = default;
};
