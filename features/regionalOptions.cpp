/*
 * Maps the currency and decimal symbol choices to printer commands, and stores them as the list
 * captions in ".rds" records. The job joins the currency command and then the decimal command.
 * Records are written as captions and read back by caption lookup into table indexes.
 */
#include "regionalOptions.h"

#include "clsKeyVal.h"
#include "modConstants.h"

#include <algorithm>

RegionalTables::RegionalTables()
{
    // Entries are added after the table's first entry, so Dollar is index 1 and Point is index 1.
    CurrencyTable.add(QStringLiteral("Dollar"), "<esc>%l0C")
        .add(QStringLiteral("Pound"), "<esc>%l1C")
        .add(QStringLiteral("Euro"), "<esc>%l2C");
    DecimalTable.add(QStringLiteral("Point"), "<esc>%l0D").add(QStringLiteral("Comma"), "<esc>%l1D");
}

QByteArray RegionalJobBody(const RegionalTables &t, const RegionalOptions &o)
{
    return ReplaceEscPlaceholder(t.CurrencyTable.command(o.currency) + t.DecimalTable.command(o.decimal));
}

QByteArray RegionalJob(const AppState &s, const RegionalTables &t, const RegionalOptions &o)
{
    return SettingsJob(s, RegionalJobBody(t, o));
}

void WriteRegionalRecords(clsKeyVal &kv, const RegionalTables &t, const RegionalOptions &o)
{
    // A list with nothing selected shows "(no change)" as well.
    const auto caption = [](const OptionPairTable &table, int k) {
        // Index -1, 0 or an index past the end writes the caption of entry 0.
        return k > 0 && k < table.count() ? table.caption(k) : table.caption(0);
    };
    kv.SetVal(regional::CurrencyKey, caption(t.CurrencyTable, o.currency));
    kv.SetVal(regional::DecimalKey, caption(t.DecimalTable, o.decimal));
}

RegionalOptions ReadRegionalRecords(const clsKeyVal &kv, const RegionalTables &t)
{
    const auto index = [&kv](const OptionPairTable &table, const QString &key) {
        // An unknown or missing caption gives -1 from indexOf and reads as 0.
        return std::max(0, table.indexOf(kv.GetValStr(key)));
    };
    RegionalOptions o;
    o.currency = index(t.CurrencyTable, regional::CurrencyKey);
    o.decimal = index(t.DecimalTable, regional::DecimalKey);
    return o;
}
