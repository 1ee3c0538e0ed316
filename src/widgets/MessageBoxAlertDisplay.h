#pragma once

#include "AlertDisplay.h"

class QMessageBox;

// System alert panels as Qt message boxes: modal to the application, or modal to one window for a sheet.
class MessageBoxAlertDisplay : public AlertDisplay {
public:
    void runModal(const AlertPanel& panel, std::function<void(int response)> done) override;
    void beginSheet(const AlertPanel& panel, QWidget* window, std::function<void(int response)> done) override;

private:
    static QMessageBox* makeBox(const AlertPanel& panel, QWidget* parent);
    static int responseOf(const QMessageBox* box);
};
