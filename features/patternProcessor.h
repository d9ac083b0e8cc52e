#pragma once
// The pattern processor settings: the list of (regular expression, substitution) items, the
// escape conversion of substitutions, the two "Update Printer" jobs and the printer's own list,
// the ".ppx" records and the report's texts. Everything here works without the window.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class clsKeyVal;
struct AppState;

namespace pattern {

inline const QString Caption = QStringLiteral("Pattern Processor");
inline const QString FileTag = QStringLiteral("[ZORVPPX,v1.0]");
inline const QString FileTitle = QStringLiteral("ZORV Pattern Processor Options");
inline const QString Filter = QStringLiteral("Pattern Processor list (*.ppx)|*.ppx|All Files (*.*)|*.*");
inline const QString Separator = QStringLiteral("|||");
inline const QString PairSeparator = QStringLiteral("@@@");
inline const QString SaveQuestion = QStringLiteral("Do you want to save the Pattern Processor list?");
inline const QString UnloadQuestion = QStringLiteral("Do you want to save the Pattern list?");
inline const QString HelpTopic = QStringLiteral("14");
inline const QString StatusKey = QStringLiteral("Status");
inline const QString Confirmation = QStringLiteral("The Patterns have been sent to the selected printer.\n\n"
                                                   "If the Administrator Password entered in this Printer Utility\n"
                                                   "does NOT match the current Administrator Password set in\n"
                                                   "the selected printer, the printer will NOT be updated.");
inline constexpr int MaxItems = 10;    // Add stops here; a file may bring more
inline constexpr int MaxLength = 255;  // characters of a box, bytes of a text as sent
inline const QString LimitMessage =
    QStringLiteral("Additional patterns are not supported.\nMaximum entries are: %1").arg(MaxItems);
inline const QString RegexTooLong = QStringLiteral("Lengh of regex string must be < 256 characters");
inline const QString SubTooLong = QStringLiteral("Lengh of substitution string must be < 256 characters");
inline const QString StatusEnableCaption = QStringLiteral("Enable Pattern Processor Feature");
inline const QString StatusDisableCaption = QStringLiteral("Disable Pattern Processor Feature");
inline const QString PrintInternalCaption = QStringLiteral("Print Pattern Processor Settings - Printer &Utiliity List");
inline const QString PrintExternalCaption = QStringLiteral("Print Pattern Processor Settings - &Printer Resident List");

// What a paste or drop may not bring into the two boxes, as typing cannot enter it either: the
// control characters U+0000 to U+001F and U+007F to U+009F. Control bytes are written "<0x..>".
QString BoxRefusedChars();

// One entry of the list: the texts as the list holds them (escapes of the substitution
// unconverted).
struct PatternItem {
    QString regex;
    QString sub;
    bool operator==(const PatternItem &) const = default;
};
using PatternList = QList<PatternItem>;

// The escapes "<0x" hex hex ">" of a substitution made bytes; the first digit is decimal, so
// only 00 to 9F convert, anything else stays as it stands. Works on the bytes as sent.
QByteArray RepControlInStr(const QByteArray &text);

// The text without its trailing blanks (Add keeps leading ones).
QString WithoutTrailingSpaces(const QString &text);

// Job 1: the status block and the operation 2 block.
QByteArray StatusJobBody(bool enabled);
QByteArray StatusJob(const AppState &s, bool enabled);
// One item's block, or why it cannot be sent (its number is item + 1): texts are Windows-1252
// bytes, the substitution's escapes converted, each at most 255 bytes.
[[nodiscard]] QString ItemBlock(const PatternItem &item, int index, QByteArray *block);
// Job 2's body: every item's block in list order; empty for an empty list. On a refusal the
// body is left empty and the reason returned.
[[nodiscard]] QString PatternsJobBody(const PatternList &items, QByteArray *body);
// The printer's own list: ESC "%-12440X" in a command job.
QByteArray ResidentListJob(const AppState &s);

// ---- the ".ppx" records ----

// The key of item k: a blank and k.
QString ItemKey(qsizetype k);
// Why item index (its number is index + 1) would not read back from the file as it is, or empty.
[[nodiscard]] QString ItemSaveProblem(const PatternItem &item, qsizetype index);
// Why the list cannot be saved (the first item that would not read back), or empty.
[[nodiscard]] QString SaveProblem(const PatternList &items);
// The records in file order: "Status", then " 0", " 1", ...
void WriteRecords(clsKeyVal &kv, bool enabled, const PatternList &items);
// The status and the items of a file's records: items " 0", " 1", ... up to the first missing
// key, the status enabled only for exactly "1". False (nothing set) when an item holds no "@@@"
// or a text longer than 255 characters.
[[nodiscard]] bool ReadRecords(const clsKeyVal &kv, bool *enabled, PatternList *items);
// The same with the items as the window's list lines: expression, substitution, empty spacer.
[[nodiscard]] bool ReadRecordLines(const clsKeyVal &kv, bool *enabled, QStringList *lines);

// ---- the report ----

inline const QString ReportTitle = QStringLiteral("Printer Utility Pattern Processor Options");
QString StatusText(bool enabled);  // "Enabled" / "Disabled"
// The list text: per item its number padded to five, the expression and the substitution in
// pieces of 80 characters, each line after the first indented by five.
QString ReportListText(const PatternList &items);
// The same cut to at most maxLines lines: a longer text keeps maxLines - 1 lines and ends in a
// line saying that the list continues.
QString ReportListPage(const PatternList &items, int maxLines);
QString ReportInfoText();

}  // namespace pattern
