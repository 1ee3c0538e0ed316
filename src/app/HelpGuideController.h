#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include "core/DelegateReceiver.h"

class QAbstractButton;
class ImageLayerView;

namespace Ui {
class HelpGuideController;
}

// The quick help guide: five topics (Connect, Library, Navigation, Split screen, Video), each one picture in the
// user's language, stepped through with previous and next. The first close of the application's life leads into
// the first-run tour.
class HelpGuideController : public QWidget, public DelegateReceiver {
    Q_OBJECT
public:
    explicit HelpGuideController(QWidget* parent = nullptr);
    ~HelpGuideController() override;

    // The picture of a page (1 Connect … 5 Video; 0 counts as 1) for the first of the preferred languages:
    // "Help_<topic>_<locale suffix>", or "Help_<topic>" for a language without pictures of its own; empty for an
    // empty language list or a page outside the guide.
    static QString helpImageName(int page, const QStringList& preferredLanguages);
    // The same for the user's languages.
    static QString helpImageName(int page);

    // Kept only when it implements enableViewFromHelp.
    void setDelegate(QObject* delegate) override;
    QObject* delegate() const { return m_delegate; }

    void connectBtnAction();
    void libraryBtnAction();
    void navigationBtnAction();
    void spliScreenBtnAction();
    void videoBtnAction();
    void doTapPreviousTab();
    void doTapNextTab();
    void closeBtnAction();

    void showPage(ImageLayerView* container, QAbstractButton* button);
    void highlightTopic(QAbstractButton* button);

    int currentIndex = 0;
    QList<QAbstractButton*> buttonsArray;

    // "DidEviTour": the first-run tour, over this guide.
    void performSegue(const QString& identifier);

    Ui::HelpGuideController* ui() const { return m_ui.get(); }

protected:
    void showEvent(QShowEvent* event) override;
    // Escape and the window's close button end the guide as its close button does.
    void closeEvent(QCloseEvent* event) override;

private:
    void viewDidLoad();
    void selectTopic(QAbstractButton* sender);
    void closeGuide();
    // Closes the window itself, with nothing more to do.
    void dismiss();
    // The first close of the application's life opens the tour over the guide, which stays; false afterwards.
    bool leadIntoTour();
    void tellDelegate();
    void setNextTitle(int index);

    std::unique_ptr<Ui::HelpGuideController> m_ui;
    QPointer<QObject> m_delegate;
    quint64 m_highlightRequest = 0;
    bool m_dismissing = false;
};
