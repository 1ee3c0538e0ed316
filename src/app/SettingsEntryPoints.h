#pragma once

#include <QPointer>
#include <QWidget>

class QPushButton;
class QStackedWidget;

// The Settings tab's way to the help guide, the troubleshooting page, the version page and the tour. The help
// guide and the tour open as sheets over the home window, which takes its controls back through their
// delegate; the troubleshooting and version pages show beside the buttons.
class SettingsEntryPoints : public QWidget {
    Q_OBJECT
public:
    // home: the screen the sheets are presented over and hand back to.
    explicit SettingsEntryPoints(QWidget* home, QWidget* parent = nullptr);

    void openHelp();
    void openTroubleshooting();
    void openVersion();
    void openTour();

    QPushButton* helpButton() const { return m_help; }
    QPushButton* troubleshootingButton() const { return m_troubleshooting; }
    QPushButton* versionButton() const { return m_version; }
    QPushButton* tourButton() const { return m_tour; }
    // The page shown beside the buttons, if any.
    QWidget* currentPage() const;

private:
    QWidget* page(const QString& type);
    void showPage(QWidget* page);
    bool presentSheet(const QString& type);

    QPointer<QWidget> m_home;
    QPushButton* m_help = nullptr;
    QPushButton* m_troubleshooting = nullptr;
    QPushButton* m_version = nullptr;
    QPushButton* m_tour = nullptr;
    QStackedWidget* m_pages = nullptr;
};
