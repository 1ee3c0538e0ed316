#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class LicenseAgreementVC;
}

// The sheet that shows the end-user agreement. Accepting records the consent and closes the sheet; cancelling
// records the refusal and quits the application through its usual quit steps.
class LicenseAgreementVC : public QWidget {
    Q_OBJECT
public:
    explicit LicenseAgreementVC(QWidget* parent = nullptr);
    ~LicenseAgreementVC() override;

    void licenseDidAccept();
    void licenseDidCancel();

    // How the application is asked to quit: closing the main window, whose close runs the quit steps (or a plain
    // quit when there is no main window). Tests install their own.
    using Terminator = std::function<void()>;
    static void setTerminator(Terminator terminator);

    Ui::LicenseAgreementVC* ui() const { return m_ui.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void viewDidLoad();

    std::unique_ptr<Ui::LicenseAgreementVC> m_ui;
    bool m_answered = false;
};
