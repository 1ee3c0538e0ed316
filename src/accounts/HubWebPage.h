#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

// A page of the settings hub that shows a document of the installation (help, terms, privacy) by its address.
// The hub counts and parses the loads; how the document is shown is the page's own.
class HubWebPage : public QWidget {
    Q_OBJECT
public:
    // Makes the page of a row, given the row's title; the hub takes ownership.
    using Factory = std::function<HubWebPage*(const QString& title)>;

    explicit HubWebPage(QWidget* parent = nullptr);

    // An address that does not parse leaves the page as it was.
    void load(const QString& address);
    QUrl url() const { return m_url; }
    int loadCount() const { return m_loads; }

signals:
    void navigationStarted();
    // The page's load ended, shown or not.
    void navigationEnded(bool shown);

protected:
    virtual void open(const QUrl& url) = 0;

private:
    QUrl m_url;
    int m_loads = 0;
};
