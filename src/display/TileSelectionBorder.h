#pragma once

#include <QWidget>

// The border of a selected tile, drawn over its picture; lets every mouse event through to the tile.
class TileSelectionBorder : public QWidget {
    Q_OBJECT
public:
    explicit TileSelectionBorder(QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    static constexpr int kBorderWidth = 5;
    static constexpr int kCornerRadius = 5;
    static QColor borderColor();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_selected = false;
};
