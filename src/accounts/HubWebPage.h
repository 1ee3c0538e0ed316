#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class QPushButton;

// A page of the settings hub that shows a document of the installation (help, terms, privacy) by its address
// and opens it in the desktop's browser.
class HubWebPage : public QWidget {
    Q_OBJECT
public:
    HubWebPage(const QString& title, const QString& objectName, QWidget* parent = nullptr);

    // An address that does not parse leaves the page as it was.
    void load(const QString& address);
    QUrl url() const { return m_url; }
    int loadCount() const { return m_loads; }

private:
    QLabel* m_address = nullptr;
    QPushButton* m_open = nullptr;
    QUrl m_url;
    int m_loads = 0;
};
