#pragma once

#include <QStringList>

// Holds a secret (a camera passcode) while it is in use and keeps it, with the hex form of its bytes, registered
// with the logger, so no log line, buffer or debug trace can carry it. Setting another value or destroying the
// holder releases the registration.
class RegisteredSecret {
public:
    RegisteredSecret() = default;
    explicit RegisteredSecret(const QString& value) { set(value); }
    ~RegisteredSecret() { release(); }
    RegisteredSecret(const RegisteredSecret&) = delete;
    RegisteredSecret& operator=(const RegisteredSecret&) = delete;

    void set(const QString& value);
    const QString& value() const { return m_value; }
    bool isEmpty() const { return m_value.isEmpty(); }

private:
    void release();

    QString m_value;
    QStringList m_registered;
};
