#pragma once

#include <QObject>

#include <optional>

// One network reachability watcher for the whole run, so a screen can ask at any moment whether the computer has
// a usable network connection (the sign-in screen asks before a cloud sign-in).
class NetworkConnectivity : public QObject {
    Q_OBJECT
public:
    enum class Connection { unavailable, wifi, cellular };

    static NetworkConnectivity& shared();
    // Tests: forget the instance (the platform's watcher itself stays loaded for the process).
    static void resetShared();

    // The current connection; absent when no watcher could be created, and callers then skip their test.
    std::optional<Connection> reachability() const;

public slots:
    // Callers read the state when they need it; nothing to do on a change.
    void networkStatusChanged() {}

private:
    NetworkConnectivity();
    bool m_hasNotifier = false;
};
