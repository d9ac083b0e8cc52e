/*
 * Builds the audit options' printer commands and stored records from seven tables that pair
 * captions with command strings. AuditTables fills the tables once. An AuditOptions value holds
 * one index per table plus a report tray. AuditJobBody turns those indexes into command text, and
 * AuditJob wraps that text with SettingsJob. WriteAuditRecords stores each index as its caption
 * under the audit keys; ReadAuditRecords maps the captions back to indexes, falling back to 0 for
 * a list and -1 for the tray when a value cannot be placed.
 */
#include "auditOptions.h"

#include "appstate.h"
#include "clsKeyVal.h"
#include "modConstants.h"

// Every table is built with audit::NoChange before its captions are added below. Each caption
// carries the command string that AuditJobBody emits when that entry is chosen.
AuditTables::AuditTables()
    : AuditModeTable(audit::NoChange),
      DeleteTable(audit::NoChange),
      PrintTable(audit::NoChange),
      PrintRangeTable(audit::NoChange),
      SortByTable(audit::NoChange),
      SortDirectionTable(audit::NoChange),
      ReportTypeTable(audit::NoChange)
{
    AuditModeTable.add(QStringLiteral("Enable - Summary"), "<esc>%a1E")
        .add(QStringLiteral("Enable - Detailed"), "<esc>%a2E")
        .add(QStringLiteral("Disable"), "<esc>%a0E");
    DeleteTable.add(QStringLiteral("Enable"), "<esc>%a31E").add(QStringLiteral("Disable"), "<esc>%a30E");
    PrintTable.add(QStringLiteral("Enable"), "<esc>%a33E").add(QStringLiteral("Disable"), "<esc>%a32E");
    PrintRangeTable.add(QStringLiteral("Recent"), "<esc>%a11E").add(QStringLiteral("All"), "<esc>%a12E");
    SortByTable.add(QStringLiteral("Print Order"), "<esc>%a1S")
        .add(QStringLiteral("MICR Line"), "<esc>%a2S")
        .add(QStringLiteral("Amount"), "<esc>%a3S")
        .add(QStringLiteral("Payee"), "<esc>%a4S")
        .add(QStringLiteral("Check Date"), "<esc>%a5S")
        .add(QStringLiteral("User Name"), "<esc>%a6S")
        .add(QStringLiteral("Custom"), "<esc>%a7S");
    SortDirectionTable.add(QStringLiteral("Ascending"), "<esc>%a15E").add(QStringLiteral("Descending"), "<esc>%a16E");
    ReportTypeTable.add(QStringLiteral("Summary"), "<esc>%a13E").add(QStringLiteral("Detailed"), "<esc>%a14E");
}

int AuditSortByEntries(const AuditTables &t, int productCode)
{
    // Product codes 1, 2 and 5 get the whole Sort By table. Any other code gets 1, so the list and
    // ReadAuditRecords keep only index 0; for code 3, a stored "Amount" reads back as index 0.
    return productCode == 1 || productCode == 2 || productCode == 5 ? t.SortByTable.count() : 1;
}

bool AuditNothingSet(const AuditOptions &o)
{
    // Uses <= 0 rather than == 0, so a list with nothing selected (index -1) counts as unset, just
    // like one at index 0.
    return o.tray == audit::TrayNone && o.auditMode <= 0 && o.sortBy <= 0 && o.sortDirection <= 0 && o.print <= 0 &&
           o.autoDelete <= 0 && o.reportType <= 0 && o.printRange <= 0;
}

QString TrayLabelText(int tray)
{
    // Only -1 maps to the no-change caption; tray 12 gives "ID # 12", and any other number is
    // shown as given.
    return tray == audit::TrayNone ? audit::NoChange : QStringLiteral("ID # %1").arg(tray);
}

QByteArray AuditJobBody(const AuditTables &t, const AuditOptions &o)
{
    QByteArray body;
    // The commands are appended in a fixed order that differs from the record order and from the
    // window's layout; keep it when adding a table.
    body += t.AuditModeTable.command(o.auditMode);
    body += t.DeleteTable.command(o.autoDelete);
    body += t.PrintTable.command(o.print);
    body += t.PrintRangeTable.command(o.printRange);
    body += t.SortByTable.command(o.sortBy);
    body += t.SortDirectionTable.command(o.sortDirection);
    body += t.ReportTypeTable.command(o.reportType);
    // The tray goes last and only for 0 to 79: tray 12 appends "<esc>%a12T", while -1 adds
    // nothing.
    if (o.tray >= 0 && o.tray <= audit::TrayMax)
        body += "<esc>%a" + QByteArray::number(o.tray) + 'T';
    // Placeholders are replaced once, after the tray text is in, so the tray's "<esc>" is covered
    // too.
    return ReplaceEscPlaceholder(body);
}

QByteArray AuditJob(const AppState &s, const AuditTables &t, const AuditOptions &o)
{
    return SettingsJob(s, AuditJobBody(t, o));
}

namespace {

// The entry among the first `entries` whose caption is the stored text; anything else is "(no change)".
int storedEntry(const OptionPairTable &table, const QString &stored, int entries)
{
    const int k = table.indexOf(stored);
    // A caption not found (negative index), or one at or beyond entries, falls to 0. With entries
    // 1, every stored Sort By caption reads as index 0.
    return k >= 0 && k < entries ? k : 0;
}

}  // namespace

int StoredTray(const QString &stored)
{
    bool ok = false;
    // Decimal only, after trimming: " 12 " gives 12, "80" or "x" gives -1, and "-1" stays -1.
    const int v = stored.trimmed().toInt(&ok, 10);
    return ok && v >= audit::TrayNone && v <= audit::TrayMax ? v : audit::TrayNone;
}

void WriteAuditRecords(clsKeyVal &kv, const AuditTables &t, const AuditOptions &o)
{
    // Keys are used by position, so k[0] to k[7] must stay in step with the order of audit::Keys.
    const QStringList &k = audit::Keys;
    kv.SetVal(k[0], t.AuditModeTable.caption(o.auditMode));
    kv.SetVal(k[1], t.SortByTable.caption(o.sortBy));
    kv.SetVal(k[2], t.SortDirectionTable.caption(o.sortDirection));
    kv.SetVal(k[3], t.PrintTable.caption(o.print));
    kv.SetVal(k[4], t.DeleteTable.caption(o.autoDelete));
    kv.SetVal(k[5], t.PrintRangeTable.caption(o.printRange));
    kv.SetVal(k[6], t.ReportTypeTable.caption(o.reportType));
    // The tray is stored as a plain number, -1 included, and StoredTray reads it back unchanged.
    kv.SetVal(k[7], QString::number(o.tray));
}

AuditOptions ReadAuditRecords(const clsKeyVal &kv, const AuditTables &t, int sortByEntries)
{
    const QStringList &k = audit::Keys;
    const auto entry = [&kv](const OptionPairTable &table, const QString &key, int entries) {
        return storedEntry(table, kv.GetValStr(key), entries);
    };
    AuditOptions o;
    o.auditMode = entry(t.AuditModeTable, k[0], t.AuditModeTable.count());
    // Only Sort By takes its limit from the caller, so captions hidden for the product type read
    // as no change.
    o.sortBy = entry(t.SortByTable, k[1], sortByEntries);
    o.sortDirection = entry(t.SortDirectionTable, k[2], t.SortDirectionTable.count());
    o.print = entry(t.PrintTable, k[3], t.PrintTable.count());
    o.autoDelete = entry(t.DeleteTable, k[4], t.DeleteTable.count());
    o.printRange = entry(t.PrintRangeTable, k[5], t.PrintRangeTable.count());
    o.reportType = entry(t.ReportTypeTable, k[6], t.ReportTypeTable.count());
    o.tray = StoredTray(kv.GetValStr(k[7]));
    return o;
}
