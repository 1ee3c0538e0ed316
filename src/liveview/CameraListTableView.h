#pragma once

#include <QTableWidget>

class CameraListTableCellView;

// Where the table takes its rows from.
class CameraListTableDataSource {
public:
    virtual ~CameraListTableDataSource() = default;
    virtual int numberOfRows(class CameraListTableView* tableView) = 0;
    // The row's view; reusable is the view the row showed before (or nullptr). nullptr leaves the row empty.
    virtual CameraListTableCellView* viewFor(CameraListTableView* tableView, int row,
                                             CameraListTableCellView* reusable) = 0;
};

// The camera picker's one-column table. After its own press handling it tells its delegate, when that delegate is
// an NSTableViewClickableDelegate, which row the press landed on; a press below the last row reports nothing.
class CameraListTableView : public QTableWidget {
    Q_OBJECT
public:
    explicit CameraListTableView(QWidget* parent = nullptr);

    void setDataSource(CameraListTableDataSource* dataSource) { m_dataSource = dataSource; }
    // Hears of clicks on rows; not owned.
    void setClickableDelegate(class NSTableViewClickableDelegate* clickable) { m_clickable = clickable; }

    // Asks the data source for every row again.
    void reloadData();
    // Builds one row again on the view it shows now.
    void reloadRow(int row);
    CameraListTableCellView* cellView(int row) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildRow(int row);

    CameraListTableDataSource* m_dataSource = nullptr;
    NSTableViewClickableDelegate* m_clickable = nullptr;
};
