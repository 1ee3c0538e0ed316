/*
 * Builds a QMessageBox from an alert panel and reports the answer as a number that starts at
 * kFirstButtonReturn for the first button. makeBox stores each button's index on the button, and
 * responseOf reads it back after the box closes. runModal blocks until then, while beginSheet
 * returns at once and answers later through the callback, which may be empty in both.
 */
#include "MessageBoxAlertDisplay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {
QMessageBox::Icon iconFor(AlertStyle style)
{
    switch (style) {
    case AlertStyle::warning:
        return QMessageBox::Warning;
    case AlertStyle::critical:
        return QMessageBox::Critical;
    case AlertStyle::informational:
        break;
    }
    return QMessageBox::Information;
}
}

QMessageBox* MessageBoxAlertDisplay::makeBox(const AlertPanel& panel, QWidget* parent)
{
    auto* box = new QMessageBox(parent);
    box->setIcon(iconFor(panel.style));
    box->setWindowTitle(QApplication::applicationDisplayName());
    // Titles and messages may carry camera, network and file names: never read them as markup.
    box->setTextFormat(Qt::PlainText);
    // Without a message the informative text moves up to the main line, so the box does not open
    // with an empty heading.
    box->setText(panel.messageText.isEmpty() ? panel.informativeText : panel.messageText);
    if (!panel.messageText.isEmpty())
        box->setInformativeText(panel.informativeText);
    for (int i = 0; i < panel.buttons.size(); ++i) {
        // The first button is the default; a later one is the escape button, as on a system panel.
        QPushButton* button = box->addButton(panel.buttons[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        // The index travels with the button because Qt may arrange buttons by role, in an order
        // that differs from the panel's.
        button->setProperty("alertIndex", i);
        if (i == 0)
            box->setDefaultButton(button);
        // Only the last of several buttons answers Escape. A single button needs no call, as Qt
        // treats it as the escape button itself.
        if (i == panel.buttons.size() - 1 && i > 0)
            box->setEscapeButton(button);
    }
    return box;
}

int MessageBoxAlertDisplay::responseOf(const QMessageBox* box)
{
    const QAbstractButton* clicked = box->clickedButton();
    // When no button was clicked the last one is assumed: with three buttons the index is 2, and
    // the response kFirstButtonReturn + 2.
    const int index = clicked ? clicked->property("alertIndex").toInt() : int(box->buttons().size()) - 1;
    return kFirstButtonReturn + index;
}

void MessageBoxAlertDisplay::runModal(const AlertPanel& panel, std::function<void(int response)> done)
{
    QMessageBox* box = makeBox(panel, QApplication::activeWindow());
    box->exec();
    const int response = responseOf(box);
    box->deleteLater();
    if (done)
        done(response);
}

void MessageBoxAlertDisplay::beginSheet(const AlertPanel& panel, QWidget* window, std::function<void(int response)> done)
{
    QMessageBox* box = makeBox(panel, window);
    box->setWindowModality(Qt::WindowModal);
    QObject::connect(box, &QMessageBox::finished, box, [box, done] {
        const int response = responseOf(box);
        // Deferred, because this runs inside a signal of the box itself.
        box->deleteLater();
        if (done)
            done(response);
    });
    box->open();
}
