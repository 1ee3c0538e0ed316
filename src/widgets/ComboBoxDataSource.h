#pragma once

#include "WifiNetwork.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QComboBox;

// Feeds a combo box with the names of the Wi-Fi networks around, completes what the user types, and records
// whether the network the user settles on joins without a password. The list is read once, at creation.
class ComboBoxDataSource : public QObject {
    Q_OBJECT
public:
    // The current scan list of the Wi-Fi client; none when there is no client.
    using NetworkProvider = std::function<std::optional<QList<WifiNetwork>>()>;
    // Records whether the chosen network is open, where the maker keeps it; none records nothing.
    using OpenNetworkSetter = std::function<void(bool)>;

    explicit ComboBoxDataSource(const NetworkProvider& provider, OpenNetworkSetter setOpenNetwork = {},
                                QObject* parent = nullptr);

    const QList<WifiNetwork>& networks() const { return m_networks; }

    int numberOfItemsInComboBox(const QComboBox* comboBox) const;
    std::optional<QString> objectValueForItemAtIndex(const QComboBox* comboBox, int index);
    QString completedString(const QComboBox* comboBox, const QString& text);
    int indexOfItemWithStringValue(const QComboBox* comboBox, const QString& value);

    // Fills an editable combo box with the names and wires the completion and the flag to it.
    void attach(QComboBox* comboBox);

private:
    QList<WifiNetwork> m_networks;
    OpenNetworkSetter m_setOpenNetwork;
    QPointer<QComboBox> m_comboBox;
};
