#pragma once

// The opener of the search sheet, told when the sheet closes so that it enables its controls again.
class SearchViewControllerDelegate {
public:
    virtual ~SearchViewControllerDelegate() = default;
    virtual void enableViewFromProfile() {}
};
