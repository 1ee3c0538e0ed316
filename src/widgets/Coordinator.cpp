#include "Coordinator.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPalette>
#include <QPointer>
#include <QShortcut>

#include <memory>

#include "core/MainThread.h"

namespace {
std::unique_ptr<Coordinator>& instance()
{
    static std::unique_ptr<Coordinator> c;
    return c;
}
QString keyOf(const QString& storyboard, const QString& identifier)
{
    return storyboard + u'/' + identifier;
}

// A sheet lies in its presenter's window, so a presenter on its way out takes its open sheets along: that is no
// close to hand back from, and the presenter is half gone by then. A watch made a child of the presenter before
// the sheet joins the window goes first, whichever of them is the window, and tells the hand-back to stay still.
std::function<void()> whilePresenterStays(QWidget* presenter, std::function<void()> handBack)
{
    if (!handBack)
        return {};
    auto stays = std::make_shared<bool>(true);
    auto* watch = new QObject(presenter);
    QObject::connect(watch, &QObject::destroyed, [stays] { *stays = false; });
    return [stays, watch = QPointer<QObject>(watch), handBack = std::move(handBack)] {
        if (!*stays)
            return;
        delete watch.data();
        handBack();
    };
}
}

Coordinator& Coordinator::shared()
{
    auto& c = instance();
    if (!c)
        c = std::make_unique<Coordinator>();
    return *c;
}

void Coordinator::resetShared()
{
    instance().reset();
}

void Coordinator::registerScreen(const QString& storyboard, const QString& identifier, Factory factory)
{
    m_factories.insert(keyOf(storyboard, identifier), std::move(factory));
    screenWillNotArrive(storyboard, identifier);
}

void Coordinator::expectScreen(const QString& storyboard, const QString& identifier)
{
    if (!hasScreen(storyboard, identifier))
        m_awaited.insert(keyOf(storyboard, identifier), {});
}

void Coordinator::screenWillNotArrive(const QString& storyboard, const QString& identifier)
{
    for (std::function<void()>& work : m_awaited.take(keyOf(storyboard, identifier)))
        onMain(this, std::move(work));
}

bool Coordinator::hasScreen(const QString& storyboard, const QString& identifier) const
{
    return m_factories.contains(keyOf(storyboard, identifier));
}

QWidget* Coordinator::make(const QString& storyboard, const QString& identifier) const
{
    const auto it = m_factories.constFind(keyOf(storyboard, identifier));
    if (it == m_factories.cend() || !*it)
        return nullptr;
    QWidget* widget = (*it)();
    if (widget && widget->objectName().isEmpty())
        widget->setObjectName(identifier);
    return widget;
}

void Coordinator::later(const QString& storyboard, const QString& identifier, std::function<void()> work)
{
    // Asked from any thread; the expected screens are looked at on the main thread.
    onMain(this, [this, key = keyOf(storyboard, identifier), work = std::move(work)]() mutable {
        const auto awaited = m_awaited.find(key);
        if (awaited != m_awaited.end())
            awaited->append(std::move(work));
        else
            work();
    });
}

void Coordinator::closeOnEscapeAndHandBack(QWidget* screen, std::function<void()> handBack)
{
    // A plain widget shown as a window does not close on Escape by itself; a dialog rejects, which only hides it.
    if (auto* dialog = qobject_cast<QDialog*>(screen))
        QObject::connect(dialog, &QDialog::finished, dialog, &QWidget::close);
    else
        QObject::connect(new QShortcut(QKeySequence::Cancel, screen, nullptr, nullptr, Qt::WindowShortcut),
                         &QShortcut::activated, screen, &QWidget::close);
    // Every screen shown here goes when it closes (WA_DeleteOnClose), whatever closed it.
    if (handBack)
        QObject::connect(screen, &QObject::destroyed, QCoreApplication::instance(), [handBack = std::move(handBack)] { handBack(); });
}

void Coordinator::presentAsSheet(QWidget* presenter, QWidget* screen, std::function<void()> handBack)
{
    QWidget* window = presenter->window() ? presenter->window() : presenter;
    const QSize size = window->size();
    handBack = whilePresenterStays(presenter, std::move(handBack));
    screen->setParent(window, Qt::Sheet | Qt::Dialog);
    screen->setWindowModality(Qt::WindowModal);
    screen->setAttribute(Qt::WA_DeleteOnClose, true);
    screen->resize(size);
    closeOnEscapeAndHandBack(screen, std::move(handBack));
    if (auto* dialog = qobject_cast<QDialog*>(screen))
        dialog->open();
    else
        screen->show();
}

void Coordinator::presentAsDialog(QWidget* presenter, QWidget* screen, std::function<void()> handBack)
{
    QWidget* window = presenter->window() ? presenter->window() : presenter;
    handBack = whilePresenterStays(presenter, std::move(handBack));
    screen->setParent(window, Qt::Dialog);
    screen->setWindowModality(Qt::WindowModal);
    screen->setAttribute(Qt::WA_DeleteOnClose, true);
    const QSize room = window->size() * 9 / 10;
    const QSize wanted = screen->sizeHint().expandedTo(QSize(480, 0)).expandedTo(screen->minimumSize());
    // Dialogs sit on white like the rest of the application.
    if (!screen->testAttribute(Qt::WA_StyledBackground)) {
        QPalette palette = screen->palette();
        palette.setColor(QPalette::Window, Qt::white);
        screen->setPalette(palette);
        screen->setAutoFillBackground(true);
    }
    screen->resize(wanted.boundedTo(room).expandedTo(screen->minimumSize()));
    const QPoint centre = window->mapToGlobal(window->rect().center());
    screen->move(centre - QPoint(screen->width() / 2, screen->height() / 2));
    closeOnEscapeAndHandBack(screen, std::move(handBack));
    if (auto* dialog = qobject_cast<QDialog*>(screen))
        dialog->open();
    else
        screen->show();
}
