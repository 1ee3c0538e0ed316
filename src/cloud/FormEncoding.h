#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Query strings and form bodies with every value percent-encoded, '+', '&', '=' and quotes included, so a value
// (a file name typed by the user, a Drive query) can never add or change another parameter.
class FormEncoding {
public:
    using Items = QList<QPair<QString, QString>>;
    static QByteArray encode(const Items& items);
};
