/*
 * Holds general helpers: the toolbar items kept in the preferences, switching of widget controls,
 * small text checks and host reachability. Toolbar registration merges a property list resource
 * with the stored choices, and toolbarItems reads the result back. The reachability checks share
 * pingLater, which hands the outcome to a callback rather than returning it.
 */
#include "Utilize.h"

#include "LibraryTexts.h"
#include "PlistArrayReader.h"
#include "UtilizePresenter.h"
#include "core/HostProbe.h"
#include "core/InstallSettings.h"
#include "core/MainThread.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "core/Timing.h"

#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace {
constexpr double kPingTimeoutSeconds = 5.0;
constexpr double kToastSeconds = 1.0;

struct Host {
    QString name;
    quint16 port;
};

Host driveHost()
{
    auto& s = InstallSettings::shared();
    return {s.string(QStringLiteral("reachability/driveHost"), QStringLiteral("www.googleapis.com")),
            static_cast<quint16>(s.integer(QStringLiteral("reachability/driveHostPort"), 443))};
}

Host youTubeHost()
{
    auto& s = InstallSettings::shared();
    return {s.string(QStringLiteral("reachability/youTubeHost"), QStringLiteral("www.youtube.com")),
            static_cast<quint16>(s.integer(QStringLiteral("reachability/youTubeHostPort"), 443))};
}

// Pings after the caller's current work, as the host checks promise.
void pingLater(const Host& host, std::function<void(bool, const QString&)> done)
{
    onMain([host, done = std::move(done)]() {
        HostProbe::probe(host.name, host.port, Timing::ms(kPingTimeoutSeconds), nullptr, done);
    });
}

// Matches through Qt's meta-object, so subclasses count too: a QPushButton is found as a
// QAbstractButton.
bool isControl(const QObject* object)
{
    // The widget classes a user operates, named so this layer needs no widget header.
    static const char* const kControls[] = {"QAbstractButton", "QAbstractSlider", "QAbstractSpinBox", "QComboBox",
                                            "QLineEdit",       "QTextEdit",       "QPlainTextEdit",   "QDial",
                                            "QAbstractItemView"};
    for (const char* name : kControls)
        if (object->inherits(name))
            return true;
    return false;
}

// Gives direct child widgets only, leaving out layouts, timers and other plain objects. A null
// view gives an empty list, so the enable and disable methods do nothing for it.
QList<QObject*> subviews(QObject* view)
{
    QList<QObject*> out;
    if (!view)
        return out;
    for (QObject* child : view->children())
        if (child->isWidgetType())
            out.append(child);
    return out;
}

void setEnabled(QObject* control, bool enabled)
{
    // The enabled state is a Qt property of QWidget, so it can be set by name through a plain
    // QObject.
    control->setProperty("enabled", enabled);
}

// Walks the whole tree but stops at each control: its inner widgets are not visited, and
// containers themselves keep their own enabled state.
void setControls(QObject* view, bool enabled)
{
    for (QObject* sub : subviews(view)) {
        if (isControl(sub))
            setEnabled(sub, enabled);
        else
            setControls(sub, enabled);
    }
}

// Looks at exactly two levels, the grandchildren of the view and their children. Controls directly
// in the view or deeper than that stay as they are. Unlike setControls, it also looks inside a
// widget that is itself a control.
void setNestedControls(QObject* view, bool enabled)
{
    for (QObject* a : subviews(view)) {
        for (QObject* b : subviews(a)) {
            if (isControl(b))
                setEnabled(b, enabled);
            for (QObject* c : subviews(b))
                if (isControl(c))
                    setEnabled(c, enabled);
        }
    }
}
}

void Utilize::registerToolbarItems() const
{
    registerToolbarItems(kToolbarItemsResource);
}

// There are three outcomes: a missing resource leaves the preferences untouched, an unreadable one
// removes the stored key, and a readable one is stored. Stored choices are merged in only if the
// old value is a list; otherwise the resource's items replace it.
void Utilize::registerToolbarItems(const QString& resourcePath) const
{
    if (!PlistArrayReader::exists(resourcePath))
        return;
    Preferences& prefs = Preferences::shared();
    if (const std::optional<QVariantList> items = PlistArrayReader::read(resourcePath)) {
        const QVariant stored = prefs.objectForKey(LibraryTexts::kToolbarItems);
        prefs.setValue(LibraryTexts::kToolbarItems, stored.typeId() == QMetaType::QVariantList
                                                        ? mergedToolbarItems(*items, stored.toList())
                                                        : *items);
    } else {
        prefs.removeObjectForKey(LibraryTexts::kToolbarItems);
    }
    prefs.synchronize();
}

// Takes names, order and other fields from the resource and only Value from the stored list. With
// Pen=1, Eraser=1 in the resource and Eraser=0, Ruler=1 stored, the result is Pen=1, Eraser=0:
// Ruler is dropped because the resource no longer lists it.
QVariantList Utilize::mergedToolbarItems(const QVariantList& resource, const QVariantList& stored)
{
    static const QString kName = QStringLiteral("Name");
    static const QString kValue = QStringLiteral("Value");
    QHash<QString, QVariant> chosen;
    for (const QVariant& item : stored) {
        const QVariantMap map = item.toMap();
        // Entries lacking either key are ignored. If a name is stored twice, the later value
        // replaces the earlier one.
        if (map.contains(kName) && map.contains(kValue))
            chosen.insert(map.value(kName).toString(), map.value(kValue));
    }
    // The resource's order stays: a tool's place in the list is its tag in the live window's toolbar.
    QVariantList merged;
    merged.reserve(resource.size());
    for (const QVariant& item : resource) {
        QVariantMap map = item.toMap();
        const auto choice = chosen.constFind(map.value(kName).toString());
        // An item that is not a map is passed through unchanged, as is one with no stored choice;
        // this keeps the positions aligned with the resource.
        if (item.typeId() != QMetaType::QVariantMap || choice == chosen.cend()) {
            merged.append(item);
            continue;
        }
        map.insert(kValue, *choice);
        merged.append(map);
    }
    return merged;
}

QVariantList Utilize::toolbarItems() const
{
    const QVariant stored = Preferences::shared().objectForKey(LibraryTexts::kToolbarItems);
    // A missing value or one of another type reads as an empty list.
    return stored.typeId() == QMetaType::QVariantList ? stored.toList() : QVariantList();
}

bool Utilize::isKeyPresentInUserDefaults(const QString& key) const
{
    return Preferences::shared().contains(key);
}

QString Utilize::timeString(int seconds) const
{
    // Minutes are not folded into hours: 125 gives 02:05 and 3725 gives 62:05.
    return QString::asprintf("%02d:%02d", seconds / 60, seconds % 60);
}

void Utilize::enableControls(QObject* in) const
{
    setControls(in, true);
}

void Utilize::disableControls(QObject* in) const
{
    setControls(in, false);
}

void Utilize::enableNestedControls(QObject* in) const
{
    setNestedControls(in, true);
}

void Utilize::disableNestedControls(QObject* in) const
{
    setNestedControls(in, false);
}

bool Utilize::isValidIPAddress(const QString& text) const
{
    // ASCII digits only: the address is dialled, and other scripts' digits are not part of a dotted quad.
    static const QRegularExpression pattern(QStringLiteral(
        "\\A(?:(25[0-5]|2[0-4][0-9]|1[0-9]{2}|[0-9]{1,2})\\.){3}(25[0-5]|2[0-4][0-9]|1[0-9]{2}|[0-9]{1,2})\\z"));
    return pattern.match(text).hasMatch();
}

void Utilize::checkNetworkStatusForGoogleDrive(QObject* containerView) const
{
    // The container may be destroyed before the probe answers; the QPointer then reads null and
    // only the log line remains.
    QPointer<QObject> container(containerView);
    pingLater(driveHost(), [container](bool reachable, const QString& error) {
        if (reachable)
            return;
        VLOG_ERROR(QStringLiteral("error: ") + error);
        if (!container)
            return;
        UtilizePresenter& presenter = UtilizePresenter::shared();
        QPointer<QObject> toast = presenter.makeToast(container, LibraryTexts::localized("Slow Internet / No Internet Detected"));
        if (!toast)
            return;
        // The toast is the timer's context object, so destroying it early cancels the fade.
        QTimer::singleShot(Timing::ms(kToastSeconds), toast, [toast]() {
            if (toast)
                UtilizePresenter::shared().fadeOut(toast);
        });
    });
}

// Passes on only whether the host answered; the error text is dropped. An empty completion is
// accepted, though the probe still runs.
void Utilize::pingDriveHost(std::function<void(bool)> completion) const
{
    pingLater(driveHost(), [completion = std::move(completion)](bool reachable, const QString&) {
        if (completion)
            completion(reachable);
    });
}

void Utilize::pingYouTubeHost(std::function<void(bool)> completion) const
{
    pingLater(youTubeHost(), [completion = std::move(completion)](bool reachable, const QString&) {
        if (completion)
            completion(reachable);
    });
}
