#pragma once
// The regional options: the currency and decimal symbol tables, the job body and the ".rds"
// records. Everything here works without the window.
#include "OptionPairTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class clsKeyVal;
struct AppState;

namespace regional {
inline const QString NoChange = QStringLiteral("(no change)");
inline const QString Caption = QStringLiteral("Regional Options");
inline const QString WindowTag = QStringLiteral("Regional Options");
// The audit options file carries the same tag; the records tell the two apart.
inline const QString FileTag = QStringLiteral("[ZORVADS,v1.0]");
inline const QString Filter = QStringLiteral("Regional Options (*.rds)|*.rds|All Files (*.*)|*.*");
inline const QString FileTitle = QStringLiteral("Regional Settings");
inline const QString Confirmation = QStringLiteral("The Regional options have been sent to the selected printer.");
inline const QString HelpTopic = QStringLiteral("13");
inline const QString CurrencyKey = QStringLiteral("ROCU");
inline const QString DecimalKey = QStringLiteral("RODU");
// The record keys, in file order.
inline const QStringList Keys = {CurrencyKey, DecimalKey};
}  // namespace regional

// The two tables behind the lists.
struct RegionalTables {
    RegionalTables();
    OptionPairTable CurrencyTable, DecimalTable;
};

// What the lists hold: entry indexes (-1 = nothing selected).
struct RegionalOptions {
    int currency = 0, decimal = 0;
    bool operator==(const RegionalOptions &) const = default;
};

// The job body with every "<esc>" replaced: the currency command, then the decimal command.
QByteArray RegionalJobBody(const RegionalTables &t, const RegionalOptions &o);
// The whole job: SettingsJob around the body (sent even when the body is empty).
QByteArray RegionalJob(const AppState &s, const RegionalTables &t, const RegionalOptions &o);

// The two records in file order: the captions the lists show.
void WriteRegionalRecords(clsKeyVal &kv, const RegionalTables &t, const RegionalOptions &o);
// The options read from the records; a missing record or a text that is none of a list's
// captions reads as entry 0, "(no change)".
RegionalOptions ReadRegionalRecords(const clsKeyVal &kv, const RegionalTables &t);
