#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class CardFaceView;
class QLabel;
class QPushButton;
class WiFiCamera;

namespace Ui {
class CameraItem;
}

// One camera card of the grid. It holds no reference to the grid's lists: its buttons carry the card's index as
// their tag and report it to the grid, which acts on the entry at that index; what it shows is set by the grid's
// data source.
class CameraItem : public QWidget {
    Q_OBJECT
public:
    explicit CameraItem(QWidget* parent = nullptr);
    ~CameraItem() override;

    CardFaceView* plainView() const;
    QLabel* labelItem() const;
    QPushButton* playBtn() const;
    QPushButton* infoBtn() const;
    QPushButton* favBtn() const;
    QPushButton* connectBtn() const;
    QLabel* connectText() const;
    QPushButton* typeBtn() const;
    QWidget* liveView() const;
    QWidget* detectedView() const;
    QLabel* detectedText() const;

    // The index carried by connectBtn, favBtn, infoBtn and playBtn.
    void setTag(int tag);
    static int tag(const QPushButton* button);

    // A button's image, by name; imageName() reads it back.
    static void setImage(QPushButton* button, const QString& imageName);
    static QString imageName(const QPushButton* button);
    // Label colour: white on the card picture, black on an empty face.
    void setLabelColour(bool white);
    bool labelIsWhite() const { return m_labelWhite; }

    void connectBtnAction();
    void playBtnAction();
    void infoBtnAction();
    void favBtnAction();
    void toggleFavourite(WiFiCamera& camera);

signals:
    // The buttons, each with the card's index.
    void connectPressed(int index);
    void playPressed(int index);
    void infoPressed(int index);
    void favouritePressed(int index);

private:
    void viewDidLoad();

    std::unique_ptr<Ui::CameraItem> m_ui;
    bool m_labelWhite = true;
};
