#pragma once

#include <QImage>
#include <QWidget>

class NLSpinner;

// A picture shown whole, as large as the view allows and never stretched, centred on the view's background, with
// a spinner that turns while the picture is on its way.
class FittedImageView : public QWidget {
    Q_OBJECT
public:
    explicit FittedImageView(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    QImage image() const { return m_image; }
    void startLoading();
    void stopLoading();
    bool isLoading() const { return m_loading; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_image;
    NLSpinner* m_spinner = nullptr;
    bool m_loading = false;
};
