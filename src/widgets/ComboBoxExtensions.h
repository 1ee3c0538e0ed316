#pragma once

class QComboBox;

// Height of the combo box's list rows: the one set with setComboItemHeight, else the natural row height.
int comboItemHeight(const QComboBox* box);
void setComboItemHeight(QComboBox* box, int height);
// Rows 6 px taller, and the box itself as high as a row plus 6 px (same position and width).
void applyTallerItems(QComboBox* box);
