/*
 * Queries and edits toolbar lists whose entries are dictionaries, working on copies so that the
 * caller's list stays untouched. cover and uncover share one walk and differ only in the rule they
 * pass to it. The caller must keep the two flags from one call to the other, because they alone
 * record which entries were taken out.
 */
#include "ToolbarItemList.h"

#include <functional>
#include "store/PlistArrayReader.h"

namespace ToolbarItemList {

namespace {
const QString kName = QStringLiteral("Name");
const QString kValue = QStringLiteral("Value");

// One walk for cover and uncover: flips the "Value" of the named entries the rule picks.
std::optional<QVariantList> walk(const QVariantList& saved,
                                 const std::function<bool(const QString& name, QVariantMap& entry)>& rule)
{
    QVariantList list = saved;
    for (auto& item : list) {
        if (item.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        QVariantMap entry = item.toMap();
        // toMap returns a copy, so a changed entry has to be written back into the list.
        if (rule(entry.value(kName).toString(), entry))
            item = entry;
    }
    return list;
}
} // namespace

bool isShown(const QVariant& entry)
{
    if (entry.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariant value = entry.toMap().value(kValue);
    // The type is checked as well as the value, because QVariant would also convert a number 1 or
    // the text "true" to true. Such entries count as hidden.
    return value.typeId() == QMetaType::Bool && value.toBool();
}

bool isShown(const QVariantList& list, int position)
{
    return position >= 0 && position < list.size() && isShown(list.at(position));
}

int shownCount(const QVariantList& list)
{
    int count = 0;
    for (const auto& entry : list)
        count += isShown(entry) ? 1 : 0;
    return count;
}

std::optional<QString> text(const QVariant& entry, const QString& key)
{
    if (entry.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    // A missing key gives an invalid variant and so none, while an empty string that is present is
    // returned as text.
    const QVariant value = entry.toMap().value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// A failed read is kept as an empty list for the rest of the run and not tried again.
QVariantList splitViewItems()
{
    // The list is built into the program: parsed once, not on every rebuild of the toolbar.
    static const QVariantList items =
        PlistArrayReader::read(QStringLiteral(":/SplitViewItems.plist")).value_or(QVariantList());
    return items;
}

std::optional<QVariantList> cover(const QVariantList& saved, bool& rotateCovered, bool& divideCovered)
{
    return walk(saved, [&](const QString& name, QVariantMap& entry) {
        // An entry that is already hidden must not set its flag, or uncover would show it later.
        if (!isShown(entry))
            return false;
        if (name == QLatin1String("Rotate"))
            rotateCovered = true;
        else if (name == QLatin1String("Splitscreen"))
            divideCovered = true;
        else
            return false;
        entry.insert(kValue, false);
        return true;
    });
}

// With "Rotate" shown and "Splitscreen" hidden, cover sets only rotateCovered, so this shows
// "Rotate" again, clears that flag and leaves "Splitscreen" hidden.
std::optional<QVariantList> uncover(const QVariantList& saved, bool& rotateCovered, bool& divideCovered)
{
    return walk(saved, [&](const QString& name, QVariantMap& entry) {
        if (isShown(entry))
            return false;
        bool* flag = name == QLatin1String("Rotate")        ? &rotateCovered
                     : name == QLatin1String("Splitscreen") ? &divideCovered
                                                            : nullptr;
        if (!flag || !*flag)
            return false;
        *flag = false;
        entry.insert(kValue, true);
        return true;
    });
}

} // namespace ToolbarItemList
