#pragma once

#include <QWidget>

class QLabel;

// The hint laid over an empty display area: white, with the request to add a camera or an image.
class NeedAddFileView : public QWidget {
    Q_OBJECT
public:
    explicit NeedAddFileView(QWidget* parent = nullptr);

    QLabel* oopsNeedAddLabel() const { return m_oopsNeedAddLabel; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_oopsNeedAddLabel;
};
