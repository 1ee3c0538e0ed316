#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class VersionVC;
}

// The version page: the application's version and build, the date of the last update, the switch for automatic
// update checks ("isAutoUpdate") and the check-now control.
class VersionVC : public QWidget {
    Q_OBJECT
public:
    explicit VersionVC(QWidget* parent = nullptr);
    ~VersionVC() override;

    // "Version : <short version> (<build>)", localised.
    static QString versionLine(const QString& shortVersion, const QString& buildVersion);

    void checkUpdate();
    // One gesture on the switch or its label: flips the switch once and stores its new state.
    void autoUpdate();

    Ui::VersionVC* ui() const { return m_ui.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void viewDidLoad();

    std::unique_ptr<Ui::VersionVC> m_ui;
};
