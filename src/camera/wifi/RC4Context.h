#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

// The published RC4 stream cipher, unchanged: the cameras' passcode check speaks it. No keystream is dropped.
class RC4Context {
public:
    explicit RC4Context(const QByteArray& key);
    ~RC4Context();
    RC4Context(const RC4Context&) = delete;
    RC4Context& operator=(const RC4Context&) = delete;

    // XORs data with the next keystream bytes.
    QByteArray encrypt(const QByteArray& data);

private:
    QByteArray m_key;
    std::array<std::uint8_t, 256> m_state{};
    std::uint8_t m_i = 0;
    std::uint8_t m_j = 0;
};
