#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class TroubleShootConnection;
class TroubleShootDiscovery;
class TroubleShootWalk;

namespace Ui {
class TroubleShootVC;
}

// The troubleshooting page. Shown with troubleshooting logging on, it searches for cameras, tries each one and
// shows the growing log; the log can be mailed to support through the desktop's mail composer. Leaving the page
// switches logging off and stops everything it started.
class TroubleShootVC : public QWidget {
    Q_OBJECT
public:
    // Without a discovery and connection the page works on the shared ones.
    explicit TroubleShootVC(QWidget* parent = nullptr);
    TroubleShootVC(std::unique_ptr<TroubleShootDiscovery> discovery, std::unique_ptr<TroubleShootConnection> connection,
                   QWidget* parent = nullptr);
    ~TroubleShootVC() override;

    void viewWillAppear();
    void viewWillDisappear();
    void sendMailBtnAction();

    // Starts a program detached with an argument list (never a shell); false when it could not be started.
    using MailComposer = std::function<bool(const QString& program, const QStringList& arguments)>;
    static void setMailComposer(MailComposer composer);
    // The composer's arguments for mailing that log file.
    static QStringList mailArguments(const QString& logPath, const QString& supportAddress);
    // The support address of the installation, or empty when it is not a plain address.
    static QString supportAddress();

    TroubleShootWalk* walk() const { return m_walk; }
    Ui::TroubleShootVC* ui() const { return m_ui.get(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void viewDidLoad();

    std::unique_ptr<Ui::TroubleShootVC> m_ui;
    std::unique_ptr<TroubleShootDiscovery> m_discovery;
    std::unique_ptr<TroubleShootConnection> m_connection;
    TroubleShootWalk* m_walk = nullptr;
    bool m_appeared = false;
};
