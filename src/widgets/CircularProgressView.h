#pragma once

#include <QTimer>
#include <QWidget>

// A spinning circular indicator: a faint ring with a bright arc chasing round it.
class CircularProgressView : public QWidget {
    Q_OBJECT
public:
    explicit CircularProgressView(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer m_timer;
    int m_angle = 0;
};
