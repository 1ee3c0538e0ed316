#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class SplitScreenCollectionView;
class SplitScreenItemDelegate;

// What the two split-screen list cells share: a title, an icon, a check box and a click button. A click toggles
// the check, gives or takes the selected look and reports the change with the cell's index in its list; a new
// check is refused while four tiles are shown. Subclasses name their images and their report; the list a cell
// reports its index in is given by whoever makes it (none: changes are kept but not reported).
class SplitScreenCell : public QWidget {
    Q_OBJECT
public:
    QLabel* titleLbl = nullptr;
    QPushButton* btnClick = nullptr;
    QLabel* iconImageView = nullptr;
    QLabel* checkBoxImageView = nullptr;
    bool isChecked = false;

    void setDelegate(SplitScreenItemDelegate* delegate);
    SplitScreenItemDelegate* delegate() const;

    void btnClickAction();
    // The check-box image by name, and the name shown now.
    void setCheckBoxImage(const QString& imageName);
    QString checkBoxImageName() const { return m_checkBoxImageName; }
    // The selected look (queued to the main thread, as the item styles are).
    void highlightItem();
    void unhighlightItem();
    bool isHighlighted() const { return m_highlighted; }

protected:
    SplitScreenCell(SplitScreenCollectionView* list, QWidget* parent);
    void viewDidLoad();
    void resizeEvent(QResizeEvent* event) override;

    virtual QString uncheckedImage() const = 0;
    virtual QString checkedImage() const = 0;
    virtual void report(SplitScreenItemDelegate* delegate, int item, int section, bool flag) = 0;

private:
    void applyLook(bool highlighted);
    void reportChange(bool flag);

    QPointer<SplitScreenCollectionView> m_list;
    SplitScreenItemDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateTracked = false;
    QString m_checkBoxImageName;
    bool m_highlighted = false;
};
