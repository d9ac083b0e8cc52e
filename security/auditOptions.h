#pragma once
// The audit options: the seven tables, the option state, the job body, the ".ads" records and
// the rules for stored values. Everything here works without the window.
#include "OptionPairTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class clsKeyVal;
struct AppState;

namespace audit {
inline const QString NoChange = QStringLiteral("(no change)");
inline const QString FileTag = QStringLiteral("[ZORVADS,v1.0]");
inline const QString FileTitle = QStringLiteral("ZORV Audit");
inline const QString Caption = QStringLiteral("Audit Options");
inline const QString Filter = QStringLiteral("Audit Data Options (*.ads)|*.ads|All Files (*.*)|*.*");
inline const QString SaveQuestion = QStringLiteral("Do you want to save changes to Audit Options?");
inline const QString Confirmation = QStringLiteral("The Audit options have been sent to the selected printer.");
inline const QString HelpTopic = QStringLiteral("8");

inline constexpr int TrayNone = -1;  // the report tray left unchanged
inline constexpr int TrayMax = 79;

// The record keys, in file order.
inline const QStringList Keys = {QStringLiteral("AOAM"), QStringLiteral("AOSB"), QStringLiteral("AOSO"),
                                 QStringLiteral("AOAP"), QStringLiteral("AOAD"), QStringLiteral("AOPR"),
                                 QStringLiteral("AORT"), QStringLiteral("AOPT")};
}  // namespace audit

// The seven tables behind the lists; the same for every product type.
struct AuditTables {
    AuditTables();
    OptionPairTable AuditModeTable, DeleteTable, PrintTable, PrintRangeTable, SortByTable, SortDirectionTable,
        ReportTypeTable;
};

// How many Sort By entries the list shows: all of them for product types 1, 2 and 5, else
// only "(no change)".
int AuditSortByEntries(const AuditTables &t, int productCode);

// What the window's controls hold: list indexes (-1 = nothing selected) and the report tray.
struct AuditOptions {
    int auditMode = 0, sortBy = 0, sortDirection = 0, print = 0, autoDelete = 0, reportType = 0, printRange = 0;
    int tray = audit::TrayNone;
    bool operator==(const AuditOptions &) const = default;
};

// Every list at "(no change)" (or nothing selected) and the tray unchanged.
bool AuditNothingSet(const AuditOptions &o);

// The tray label: "(no change)" for -1, else "ID # " and the number.
QString TrayLabelText(int tray);

// The job body with every "<esc>" replaced: the chosen commands in the printer's order, then the tray.
QByteArray AuditJobBody(const AuditTables &t, const AuditOptions &o);
// The whole job: SettingsJob around the body.
QByteArray AuditJob(const AppState &s, const AuditTables &t, const AuditOptions &o);

// ---- the ".ads" records ----

// The eight records in file order: the seven list captions, then the tray number.
void WriteAuditRecords(clsKeyVal &kv, const AuditTables &t, const AuditOptions &o);
// The options read from the records. A caption the list does not show (sortByEntries limits
// Sort By) reads as "(no change)"; a tray that is missing, no number or outside -1 to 79 reads -1.
AuditOptions ReadAuditRecords(const clsKeyVal &kv, const AuditTables &t, int sortByEntries);
// A stored tray value: -1 to 79 in decimal, else -1.
int StoredTray(const QString &stored);
