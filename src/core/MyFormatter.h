#pragma once

#include <QValidator>
#include <QVariant>

#include <limits>
#include <optional>

// Length limit of an entry field (the camera passcode fields use 8). An edit that would leave more than maxLength
// user-perceived characters is refused outright: no replacement text, no message.
class MyFormatter : public QValidator {
    Q_OBJECT
    Q_PROPERTY(qint64 maxLength READ maxLength WRITE setMaxLength)
public:
    explicit MyFormatter(QObject* parent = nullptr);

    qint64 maxLength() const { return m_maxLength; }
    void setMaxLength(qint64 maxLength) { m_maxLength = maxLength; }

    // Text values are shown as they are; anything else shows nothing.
    std::optional<QString> stringForObjectValue(const QVariant& value) const;
    // The text itself; never fails.
    QVariant objectValueForString(const QString& text) const;
    bool isPartialStringValid(const QString& partial) const;

    State validate(QString& input, int& pos) const override;

private:
    qint64 m_maxLength = std::numeric_limits<qint64>::max();
};
