/*
 * Turns command-line options into a simulated camera's state and ports, starts it and runs the
 * event loop that serves clients. The state is filled in before start(), so the first client
 * already meets the requested camera. Standard output carries the ready line and then the events;
 * errors go to standard error, with exit code 2 for an address that is not loopback and 1 when the
 * ports cannot be opened.
 */
#include "CameraSimulator.h"

#include "camera/wifi/CamUtils.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

// velmo-camsim: a camera on loopback for manual runs and end-to-end tests. Prints one ready line with the
// ports, then logs each command it receives.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmo-camsim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated Wi-Fi document camera on a loopback address"));
    parser.addHelpOption();
    const QCommandLineOption address({QStringLiteral("a"), QStringLiteral("address")},
                                     QStringLiteral("Loopback address to serve on."), QStringLiteral("address"),
                                     QStringLiteral("127.0.0.1"));
    // The default is a fixed port, so two simulators on one address need different values here.
    // The HTTP and SSDP ports default to 0 and are learned from the ready line.
    const QCommandLineOption commandPort(QStringLiteral("command-port"), QStringLiteral("Command port (0: any)."),
                                         QStringLiteral("port"), QStringLiteral("9527"));
    const QCommandLineOption httpPort(QStringLiteral("http-port"), QStringLiteral("Web server port (0: any)."),
                                      QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption ssdpPort(QStringLiteral("ssdp-port"), QStringLiteral("SSDP responder port (0: any)."),
                                      QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("Camera name."), QStringLiteral("name"),
                                  QStringLiteral("Velmo Sim"));
    const QCommandLineOption passcode(QStringLiteral("passcode"), QStringLiteral("Camera passcode (digits)."),
                                      QStringLiteral("digits"));
    const QCommandLineOption heldBy(QStringLiteral("held-by"), QStringLiteral("Address of a client holding the camera."),
                                    QStringLiteral("address"));
    const QCommandLineOption battery(QStringLiteral("battery"), QStringLiteral("Battery level."),
                                     QStringLiteral("percent"), QStringLiteral("80"));
    const QCommandLineOption mac(QStringLiteral("mac"), QStringLiteral("MAC address, 12 hex digits without colons."),
                                 QStringLiteral("hex"));
    const QCommandLineOption udn(QStringLiteral("udn"), QStringLiteral("Unique device name (uuid:…)."),
                                 QStringLiteral("udn"));
    const QCommandLineOption accessPoint(QStringLiteral("access-point"),
                                         QStringLiteral("Start as a new camera on its own access point (no SSDP "
                                                        "answers until it is switched to station mode)."));
    parser.addOptions({address, commandPort, httpPort, ssdpPort, name, passcode, heldBy, battery, mac, udn, accessPoint});
    // On --help or an unknown option this call ends the program itself, so nothing below runs.
    parser.process(app);

    // Text that is not a numeric address, such as a host name, gives a null address. That is not
    // loopback either, so it ends with the same message.
    const QHostAddress host(parser.value(address));
    if (!host.isLoopback()) {
        QTextStream(stderr) << "velmo-camsim serves on loopback addresses only\n";
        return 2;
    }
    CameraSimulator simulator;
    simulator.state().name = parser.value(name);
    simulator.state().passcode = parser.value(passcode);
    simulator.state().heldBy = parser.value(heldBy);
    simulator.state().battery = parser.value(battery).toInt();
    // The MAC address and the UDN are replaced only when given, which keeps the state's own
    // defaults. The name and passcode above are overwritten on every run.
    if (parser.isSet(mac))
        simulator.state().macAddress = parser.value(mac);
    if (parser.isSet(udn))
        simulator.state().udn = parser.value(udn);
    simulator.state().accessPointMode = parser.isSet(accessPoint);
    CameraSimulator::Config config;
    config.address = host;
    config.commandPort = quint16(parser.value(commandPort).toUInt());
    config.httpPort = quint16(parser.value(httpPort).toUInt());
    config.ssdpPort = quint16(parser.value(ssdpPort).toUInt());
    if (!simulator.start(config)) {
        QTextStream(stderr) << "velmo-camsim could not open its ports\n";
        return 1;
    }
    QTextStream out(stdout);
    // The ports are asked from the simulator, not from config, because a configured 0 stands for a
    // number known only after start(). Readers of this line cut each value at the next space, so
    // the key=value form has to stay.
    out << "velmo-camsim ready address=" << host.toString() << " command=" << simulator.commandPort()
        << " http=" << simulator.httpPort() << " ssdp=" << simulator.ssdpPort();
    if (simulator.state().accessPointMode)
        out << " access-point=" << simulator.accessPointName();
    // Qt::endl also flushes. A parent process reading through a pipe would otherwise wait for a
    // line still held in the buffer.
    out << Qt::endl;
    QObject::connect(&simulator, &CameraSimulator::switchedToStation, &app,
                     [&out] { out << "switched to station mode" << Qt::endl; });
    // The handlers write to out by reference, so it has to live as long as the event loop runs.
    // Only the size of the data is logged, not its content.
    QObject::connect(&simulator, &CameraSimulator::commandReceived, &app, [&out](quint32 command, const QByteArray& data) {
        out << "command " << CamUtils::hexWord(command).toLower() << " data-size " << data.size() << Qt::endl;
    });
    return app.exec();
}
