#pragma once

#include "core/SortMethod.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// The sort popover's content: two radio choices, date added (tag 101) and alphabetic (tag 102). A choice is
// stored under "kLibrarySortKey", handed to the presenter's callback as its tag, and closes the popover.
class LibraryOptionController : public QWidget {
    Q_OBJECT
public:
    explicit LibraryOptionController(QWidget* parent = nullptr);

    void loadSortMethod();
    void updateRadioButtons(std::optional<SortMethod> method);
    void sortBasedOnDateAdded();
    void sortBasedOnAlphabetic();
    void applySortMethod(std::optional<SortMethod> method, int tag);

    std::optional<SortMethod> sortMethod;
    int buttonTag = 101;
    std::function<void(int tag)> callbackHandler;

    QPushButton* dateAddedBtn() const { return m_dateAddedBtn; }
    QPushButton* alphabeticBtn() const { return m_alphabeticBtn; }
    // The radio picture each choice shows ("radio_on" / "radio_off").
    QString radioImage(const QPushButton* button) const;

private:
    QPushButton* m_dateAddedBtn;
    QPushButton* m_alphabeticBtn;
};
