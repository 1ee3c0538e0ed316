#pragma once

#include <QImage>
#include <QWidget>

class NLSpinner;

// The picture area of a library cell: a photo or movie frame fills it (cropped to keep its shape), a kind icon
// sits centred at its own size on a pale ground. A spinner turns while a picture is being made.
class ItemImageView : public QWidget {
    Q_OBJECT
public:
    explicit ItemImageView(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    // A kind icon (folder, PDF) instead of a picture.
    void setIconImage(const QImage& icon);
    void clear();
    QImage image() const { return m_image; }
    bool isIcon() const { return m_isIcon; }

    void startLoading();
    void stopLoading();
    bool isLoading() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_image;
    bool m_isIcon = false;
    NLSpinner* m_spinner;
};
