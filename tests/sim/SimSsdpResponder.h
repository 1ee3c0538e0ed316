#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

#include <functional>

// Answers SSDP searches with a unicast datagram, as a camera does, on a loopback address and port of the test's
// choosing. The answer text is built by the simulator and can be replaced to test the answer check.
class SimSsdpResponder : public QObject {
    Q_OBJECT
public:
    using AnswerBuilder = std::function<QByteArray(const QByteArray& search)>;

    explicit SimSsdpResponder(QObject* parent = nullptr);
    bool bind(const QHostAddress& address, quint16 port);
    void close();
    quint16 port() const;
    void setAnswerBuilder(AnswerBuilder builder) { m_builder = std::move(builder); }
    int searchCount() const { return m_searchCount; }
    QByteArray lastSearch() const { return m_lastSearch; }

signals:
    void searched(const QByteArray& datagram);

private:
    QUdpSocket m_socket;
    AnswerBuilder m_builder;
    int m_searchCount = 0;
    QByteArray m_lastSearch;
};
