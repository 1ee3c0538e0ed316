#pragma once

#include "CaptureInput.h"

#include <QList>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class RecordingInputs;

// The Record page of the live window's settings: recording quality, still image format, recording format, the
// microphone switch and the microphone. Every choice is stored at once ("VideoQuality", "ImageFileFormat",
// "VideoFileFormat", "MicStatus", "MicComboxValue"); the page keeps no copy. The microphone list is read afresh
// (off the main thread) each time the page is shown.
class RecordVC : public QWidget {
    Q_OBJECT
public:
    explicit RecordVC(std::shared_ptr<const RecordingInputs> inputs, QWidget* parent = nullptr);

    void viewDidLoad();
    void viewWillAppear();
    void qualityControlerAction(int segment);
    void imageFileFormatComboboxAction();
    void videoFormatAction();
    void micSwitchAction();
    void microphoneComboBoxAction();

    int selectedQuality() const;
    bool micSwitchOn() const { return m_micOn; }
    QList<QPushButton*> qualitySegments() const { return m_segments; }
    QComboBox* imageFileFormatComboBox() const { return m_imageFileFormatComboBox; }
    QComboBox* fileFormatCombobox() const { return m_fileFormatCombobox; }
    QPushButton* micSwitchView() const { return m_micSwitchView; }
    QComboBox* microphoneComboBox() const { return m_microphoneComboBox; }
    QLabel* internalLbl() const { return m_internalLbl; }
    const QList<AudioInputDevice>& audioDeviceList() const { return m_audioDeviceList; }

signals:
    // The microphone list has been read and shown.
    void microphonesListed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildViews();
    void showMicrophones(const QList<AudioInputDevice>& devices);
    void showSwitch();

    std::shared_ptr<const RecordingInputs> m_inputs;
    QList<QPushButton*> m_segments;
    QComboBox* m_imageFileFormatComboBox = nullptr;
    QComboBox* m_fileFormatCombobox = nullptr;
    QPushButton* m_micSwitchView = nullptr;
    QComboBox* m_microphoneComboBox = nullptr;
    QLabel* m_microphoneSelectionLbl = nullptr;
    QWidget* m_microphoneSectionView = nullptr;
    QLabel* m_internalLbl = nullptr;
    QWidget* m_fileFormateView = nullptr;
    QWidget* m_imageFileFormateView = nullptr;
    QWidget* m_recordVideoView = nullptr;
    QScrollArea* m_scrollView = nullptr;
    QList<AudioInputDevice> m_audioDeviceList;
    bool m_micOn = true;
    int m_listing = 0;
};
