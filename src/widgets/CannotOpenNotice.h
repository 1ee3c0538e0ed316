#pragma once

#include <QLabel>

// What a viewer shows in place of a file it cannot open (damaged, empty, not of a kind it can show): the file's
// name and a plain sentence, over the page the viewer would have filled, so the teacher never looks at a blank page
// wondering. It lies over covered (a child of covered's parent) and follows its place and size. Hidden until
// showFor().
class CannotOpenNotice : public QLabel {
    Q_OBJECT
public:
    explicit CannotOpenNotice(QWidget* covered);

    void showFor(const QString& fileName);
    // Shows another sentence (a file that could not be fetched, say).
    void showMessage(const QString& text);
    // What it says for fileName.
    static QString message(const QString& fileName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_covered;
};
