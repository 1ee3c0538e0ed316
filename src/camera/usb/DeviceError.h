/*
 * Carries a failed USB operation as an exception with a kind to branch on and a text to log. The
 * constructor is private, so errors are built through the named factories, which pair kind and
 * text.
 */
#pragma once

#include <QString>

#include <exception>
#include <string>

// Raised by the reading USB control operations.
class DeviceError : public std::exception {
public:
    enum class Kind { InvalidData, RequestError, DeviceInterfaceNotFound };

    static DeviceError InvalidData(const QString& desc) { return DeviceError(Kind::InvalidData, desc); }
    static DeviceError RequestError(const QString& desc) { return DeviceError(Kind::RequestError, desc); }
    static DeviceError DeviceInterfaceNotFound() { return DeviceError(Kind::DeviceInterfaceNotFound, {}); }

    Kind kind() const { return m_kind; }
    const QString& desc() const { return m_desc; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    DeviceError(Kind kind, const QString& desc)
        : m_kind(kind), m_desc(desc),
          m_what(kind == Kind::DeviceInterfaceNotFound ? std::string("DeviceInterfaceNotFound") : desc.toStdString())
    {
    }

    Kind m_kind;
    QString m_desc;
    // Kept as a member because what() returns a pointer into it, which must stay valid as long as
    // the exception.
    std::string m_what;
};
