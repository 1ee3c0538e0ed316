#include "AlertDialogDisplay.h"

#include "Alert.h"
#include "AlertDialog.h"

#include <QPushButton>

#include <memory>

AlertDialogDisplay::~AlertDialogDisplay()
{
    if (m_current)
        m_current->disconnect();
}

AlertDialog* AlertDialogDisplay::current() const
{
    return m_current;
}

void AlertDialogDisplay::runModal(const AlertPanel& panel, std::function<void(int response)> done)
{
    enqueue({panel, nullptr, false, std::move(done)});
}

void AlertDialogDisplay::beginSheet(const AlertPanel& panel, QWidget* window, std::function<void(int response)> done)
{
    enqueue({panel, window, true, std::move(done)});
}

void AlertDialogDisplay::enqueue(Waiting waiting)
{
    m_waiting.push_back(std::move(waiting));
    if (!m_current)
        showNext();
}

void AlertDialogDisplay::showNext()
{
    while (!m_current && !m_waiting.empty()) {
        Waiting next = std::move(m_waiting.front());
        m_waiting.pop_front();
        const int cancel = AlertDisplay::kFirstButtonReturn + std::max(int(next.panel.buttons.size()) - 1, 0);
        QWidget* window = next.asSheet ? next.window.data() : Alert::hostWindow();
        if (next.asSheet && (!window || !window->isVisible())) {
            // The sheet's window closed while the panel waited: its caller is answered as by the cancel button.
            if (next.done)
                next.done(cancel);
            continue;
        }
        // A popup closes as soon as a window opens over it: the panel goes over the window the popup belongs to.
        if (window)
            window = window->window();
        while (window && window->windowType() == Qt::Popup && window->parentWidget())
            window = window->parentWidget()->window();
        auto* dialog = new AlertDialog(next.panel, window);
        dialog->setWindowFlag(Qt::Dialog);
        dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
        m_current = dialog;
        // Answered once: by a button, Escape or the close button (finished), or with the cancel button when the
        // window it sits on is destroyed first.
        auto answered = std::make_shared<bool>(false);
        auto finish = [this, answered, done = next.done](int response) {
            if (*answered)
                return;
            *answered = true;
            m_current = nullptr;
            if (done)
                done(response);
            showNext();
        };
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog, finish](int response) {
            dialog->deleteLater();
            finish(response);
        });
        QObject::connect(dialog, &QObject::destroyed, [finish, cancel] { finish(cancel); });
        dialog->adjustSize();
        if (QWidget* over = dialog->parentWidget()) {
            const QPoint centre = over->mapToGlobal(over->rect().center());
            dialog->move(centre - QPoint(dialog->width() / 2, dialog->height() / 2));
        }
        dialog->open();
    }
}
