/*
 * Feeds an editable combo box from one list of scanned Wi-Fi networks, taken at construction and
 * not refreshed. Choosing a row, completing typed text and finishing an edit each look up a
 * network and report through the setter whether it is open. attach() fills the box and connects
 * those three paths to the lookup methods.
 */
#include "ComboBoxDataSource.h"

#include "core/Singleton.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

ComboBoxDataSource::ComboBoxDataSource(const NetworkProvider& provider, OpenNetworkSetter setOpenNetwork, QObject* parent)
    : QObject(parent), m_setOpenNetwork(std::move(setOpenNetwork))
{
    // Both a missing provider and a scan without a result leave the list empty.
    if (provider) {
        if (std::optional<QList<WifiNetwork>> scanned = provider())
            m_networks = *scanned;
    }
    // A do-nothing setter lets the lookups call it without a check.
    if (!m_setOpenNetwork)
        m_setOpenNetwork = [](bool) {};
}

int ComboBoxDataSource::numberOfItemsInComboBox(const QComboBox*) const
{
    return int(m_networks.size());
}

// Gives no value for an index out of range, nor for a network without a name.
std::optional<QString> ComboBoxDataSource::objectValueForItemAtIndex(const QComboBox* comboBox, int index)
{
    if (index < 0 || index >= m_networks.size())
        return std::nullopt;
    const WifiNetwork& entry = m_networks[index];
    if (comboBox) {
        const QString current = comboBox->currentText();
        const bool listed = std::any_of(m_networks.cbegin(), m_networks.cend(),
                                        [&](const WifiNetwork& n) { return n.ssid && *n.ssid == current; });
        // Asking for a row's value reports its security only when that row is the current one and
        // the box shows a listed name, so reading other rows has no side effect.
        if (listed && comboBox->currentIndex() == index) {
            m_setOpenNetwork(entry.supportsNoSecurity);
            VLOG_INFO(entry.supportsNoSecurity ? QStringLiteral("true") : QStringLiteral("false"));
        }
    }
    return entry.ssid;
}

QString ComboBoxDataSource::completedString(const QComboBox*, const QString& text)
{
    const QString typed = text.toLower();
    for (const WifiNetwork& network : m_networks) {
        // A hidden network ends the walk, as the list is read in scan order.
        if (!network.ssid)
            return QString();
        const QString& ssid = *network.ssid;
        // Only longer names can complete the text; a name typed in full is left to
        // indexOfItemWithStringValue().
        if (ssid.size() <= text.size())
            continue;
        // The cut piece is as long as the typed text, so this amounts to a prefix test that
        // ignores case: "ho" matches "Home".
        if (!ssid.toLower().left(text.size()).contains(typed))
            continue;
        m_setOpenNetwork(network.supportsNoSecurity);
        VLOG_INFO(QStringLiteral("SubString Match = ") + ssid);
        return ssid;
    }
    return QString();
}

// Matches the exact name, including case; of several networks with the same name the first one
// counts. An unknown name returns -1 and leaves the setter uncalled.
int ComboBoxDataSource::indexOfItemWithStringValue(const QComboBox*, const QString& value)
{
    for (int i = 0; i < m_networks.size(); ++i) {
        const WifiNetwork& network = m_networks[i];
        if (network.ssid && *network.ssid == value) {
            m_setOpenNetwork(network.supportsNoSecurity);
            return i;
        }
    }
    return -1;
}

void ComboBoxDataSource::attach(QComboBox* comboBox)
{
    if (!comboBox)
        return;
    m_comboBox = comboBox;
    {
        // Clearing and filling the box would otherwise send index changes to listeners already
        // connected to it.
        const QSignalBlocker blocker(comboBox);
        comboBox->clear();
        comboBox->setEditable(true);
        comboBox->setInsertPolicy(QComboBox::NoInsert);
        // Qt's own completer would complete differently; this source completes.
        comboBox->setCompleter(nullptr);
        // A nameless network still gets an empty row, which keeps row numbers equal to indexes
        // into m_networks.
        for (const WifiNetwork& network : m_networks)
            comboBox->addItem(network.ssid.value_or(QString()));
        comboBox->setCurrentIndex(-1);
    }
    connect(comboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_comboBox)
            objectValueForItemAtIndex(m_comboBox, index);
    });
    // The line edit exists only because the box was made editable above.
    QLineEdit* edit = comboBox->lineEdit();
    // textEdited comes from the user's typing and not from setText(), so writing the completion
    // does not trigger this again. Typing "ho" for "Home" shows "Home" with the two characters
    // from position 2 selected.
    connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& typed) {
        if (!m_comboBox || typed.isEmpty())
            return;
        const QString completion = completedString(m_comboBox, typed);
        if (completion.isEmpty())
            return;
        edit->setText(completion);
        // The completed tail stays selected, so typing on replaces it.
        edit->setSelection(int(typed.size()), int(completion.size() - typed.size()));
    });
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
        // Called for its effect on the setter; the index it returns is not needed.
        if (m_comboBox)
            indexOfItemWithStringValue(m_comboBox, edit->text());
    });
}
