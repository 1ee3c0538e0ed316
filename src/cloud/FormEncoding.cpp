/*
 * Joins the pairs as name=value with '&' between them; no items give an empty result.
 */
#include "FormEncoding.h"

#include <QUrl>

QByteArray FormEncoding::encode(const Items& items)
{
    QByteArray out;
    for (const auto& [name, value] : items) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}
