#pragma once

#include "HubWebPage.h"

class QLabel;
class QPushButton;

// The hub's page where no embedded browser is given: the document's address and a button that opens it in the
// desktop's browser.
class HubLinkPage : public HubWebPage {
    Q_OBJECT
public:
    explicit HubLinkPage(const QString& title, QWidget* parent = nullptr);

protected:
    void open(const QUrl& url) override;

private:
    QLabel* m_address = nullptr;
    QPushButton* m_open = nullptr;
};
