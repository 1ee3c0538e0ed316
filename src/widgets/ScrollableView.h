#pragma once

#include "DisableScrollView.h"

// The library's scroll view that can be switched off, with the same wheel hand-over as DisableScrollView.
class ScrollableView : public DisableScrollView {
    Q_OBJECT
public:
    using DisableScrollView::DisableScrollView;
};
