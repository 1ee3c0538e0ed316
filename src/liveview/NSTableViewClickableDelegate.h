#pragma once

class CameraListTableView;

// Told by CameraListTableView which row a mouse press landed on, after the table's own press handling.
class NSTableViewClickableDelegate {
public:
    virtual ~NSTableViewClickableDelegate() = default;
    virtual void tableView(CameraListTableView* tableView, int didClickRow) = 0;
};
