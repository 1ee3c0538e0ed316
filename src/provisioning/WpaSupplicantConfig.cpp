/*
 * Turns a network name and passphrase into the text of a wpa_supplicant file. text() calls
 * validate() first and passes its message on, so lines are built only from input that was
 * accepted. Both rely on isRawKey() to tell a raw key from a passphrase, which keeps the length
 * check and the quoting in step. ssidValue() also works alone, but checks no length.
 */
#include "WpaSupplicantConfig.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
bool isPrintableAscii(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() <= 0x7E;
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// An empty name passes here; validate() is what refuses it.
bool quotable(const QString& ssid)
{
    for (QChar c : ssid) {
        if (!isPrintableAscii(c) || c == u'"' || c == u'\\')
            return false;
    }
    return true;
}

// 64 hex digits are the raw pre-shared key, which the format writes without quotes.
bool isRawKey(const QString& passphrase)
{
    return passphrase.size() == 64 && std::all_of(passphrase.begin(), passphrase.end(), isHexDigit);
}

QString tr(const char* text)
{
    return QCoreApplication::translate("WpaSupplicantConfig", text);
}
}

QString WpaSupplicantConfig::validate(const QString& ssid, const QString& passphrase, bool isOpen)
{
    // The limit counts UTF-8 bytes, not characters: eleven characters of three bytes each make 33
    // and are refused.
    const qsizetype ssidBytes = ssid.toUtf8().size();
    if (ssidBytes < 1 || ssidBytes > kMaxSsidBytes)
        return tr("The network name must be 1 to 32 bytes long.");
    if (isOpen)
        return {};
    if (isRawKey(passphrase))
        return {};
    if (passphrase.size() < kMinPassphrase || passphrase.size() > kMaxPassphrase
        || !std::all_of(passphrase.begin(), passphrase.end(), isPrintableAscii))
        return tr("The password must be 8 to 63 printable ASCII characters, or 64 hexadecimal digits.");
    return {};
}

QByteArray WpaSupplicantConfig::ssidValue(const QString& ssid)
{
    // quotable() admits only ASCII, so toLatin1() loses nothing.
    if (quotable(ssid))
        return '"' + ssid.toLatin1() + '"';
    // The name é becomes c3a9, without quotes.
    return ssid.toUtf8().toHex();
}

WpaSupplicantConfig::Result WpaSupplicantConfig::text(const QString& ssid, const QString& passphrase, bool isOpen)
{
    if (const QString error = validate(ssid, passphrase, isOpen); !error.isEmpty())
        return {{}, error};
    QList<QByteArray> lines{"ctrl_interface=/var/run/wpa_supplicant", "eapol_version=1", "ap_scan=1",
                            "fast_reauth=1", "network={", "    ssid=" + ssidValue(ssid)};
    if (isOpen) {
        lines << "    key_mgmt=NONE";
    } else {
        const QByteArray psk = isRawKey(passphrase) ? passphrase.toLatin1() : '"' + passphrase.toLatin1() + '"';
        lines << "    key_mgmt=WPA-PSK" << "    psk=" + psk;
    }
    lines << "}";
    return {lines.join('\n'), {}};
}
