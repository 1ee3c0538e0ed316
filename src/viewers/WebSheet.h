#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

class WebKitVCDelegate;

// A sheet that shows the web page of a Drive file: the page it opens and whom it tells when it closes. The web
// viewer (WebKitVC) fills it; it comes with the web views, which are loaded after the first paint.
class WebSheet : public QWidget {
    Q_OBJECT
public:
    explicit WebSheet(QWidget* parent = nullptr);

    // The presenter; kept only when it implements WebKitVCDelegate.
    void setDelegate(QObject* delegate);
    WebKitVCDelegate* delegate() const;

    QUrl playerURL;

private:
    QPointer<QObject> m_delegateObject;
    WebKitVCDelegate* m_delegate = nullptr;
};
