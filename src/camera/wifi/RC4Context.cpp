/*
 * The constructor shuffles the 256-byte state under the key, and encrypt() draws its keystream
 * from that state. The position carries over between calls, so two calls give the same bytes as
 * one call on the joined data; decrypting needs a new context with the same key.
 */
#include "RC4Context.h"

#include <utility>

RC4Context::RC4Context(const QByteArray& key)
    : m_key(key)
{
    for (int n = 0; n < 256; ++n)
        m_state[n] = std::uint8_t(n);
    if (m_key.isEmpty())
        return;
    std::uint8_t j = 0;
    for (int n = 0; n < 256; ++n) {
        // The key repeats as often as needed to cover 256 steps, and the casts keep the sum modulo
        // 256: 250 + 10 becomes 4.
        j = std::uint8_t(j + m_state[n] + std::uint8_t(m_key[n % m_key.size()]));
        std::swap(m_state[n], m_state[j]);
    }
}

RC4Context::~RC4Context()
{
    // The key holds the passcode: wipe the copy before it is released.
    m_key.fill('\0');
    m_state.fill(0);
}

QByteArray RC4Context::encrypt(const QByteArray& data)
{
    QByteArray out(data.size(), Qt::Uninitialized);
    for (qsizetype k = 0; k < data.size(); ++k) {
        m_i = std::uint8_t(m_i + 1);
        m_j = std::uint8_t(m_j + m_state[m_i]);
        std::swap(m_state[m_i], m_state[m_j]);
        out[k] = char(std::uint8_t(data[k]) ^ m_state[std::uint8_t(m_state[m_i] + m_state[m_j])]);
    }
    return out;
}
