#pragma once

#include "accounts/HubWebPage.h"

#include <QPointer>

class QLabel;

// A settings hub page made before the web views module has been loaded. It says the page is loading, remembers
// what it was asked to open, and once the module's page (or, when the module could not be loaded, the page that
// opens the document outside) arrives it puts that page in its place and opens the document there.
class ArrivingHubPage : public HubWebPage {
    Q_OBJECT
public:
    explicit ArrivingHubPage(const QString& title, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    // Takes page and shows it in place of the waiting text; only the first page counts.
    void arrive(HubWebPage* page);
    HubWebPage* page() const { return m_page; }

protected:
    void open(const QUrl& url) override;

private:
    QString m_title;
    QPointer<HubWebPage> m_page;
    QLabel* m_waiting = nullptr;
    QUrl m_pending;
};
