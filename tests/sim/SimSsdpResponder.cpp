/*
 * Answers each search with whatever the installed builder returns, over one UDP socket. A search
 * is counted, stored and signalled before its answer is built, so tests also see the ones that
 * stay unanswered.
 */
#include "SimSsdpResponder.h"

#include <QNetworkDatagram>

SimSsdpResponder::SimSsdpResponder(QObject* parent)
    : QObject(parent)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, [this] {
        // One readyRead may stand for several datagrams, so the queue is drained here.
        while (m_socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = m_socket.receiveDatagram();
            const QByteArray text = datagram.data();
            if (!text.startsWith("M-SEARCH * HTTP/1.1\r\n"))
                continue;
            ++m_searchCount;
            m_lastSearch = text;
            emit searched(text);
            const QByteArray answer = m_builder ? m_builder(text) : QByteArray();
            // Only answer senders on this machine: the simulator never talks to the network.
            if (!answer.isEmpty() && datagram.senderAddress().isLoopback())
                m_socket.writeDatagram(answer, datagram.senderAddress(), quint16(datagram.senderPort()));
        }
    });
}

bool SimSsdpResponder::bind(const QHostAddress& address, quint16 port)
{
    // With port 0 the system picks one, which port() then reports.
    return m_socket.bind(address, port);
}

void SimSsdpResponder::close()
{
    m_socket.close();
}

quint16 SimSsdpResponder::port() const
{
    return m_socket.localPort();
}
