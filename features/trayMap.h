#pragma once
// The paper tray map: the 75 map values, the change rule of a box, the paging states, the job,
// the ".tml" lines and the report's columns. Everything here works without the window.
#include <optional>
#include <QByteArray>
#include <QString>
#include <QStringList>

struct AppState;
class LineSettingsText;

namespace traymap {

inline const QString Caption = QStringLiteral("Tray Mapping");
inline const QString FileTag = QStringLiteral("[ZORVTML,v1.0]");
inline const QString Filter = QStringLiteral("Tray Map List (*.tml)|*.tml|All Files (*.*)|*.*");
inline const QString FileTitle = QStringLiteral("Tray Map List");
inline const QString SaveQuestion = QStringLiteral("Do you want to save changes to Tray Map List?");
inline const QString Confirmation = QStringLiteral("The Tray Map list has been sent to the selected printer.");
inline const QString Note =
    QStringLiteral("Note: The tray ID numbers may not represent the actual physical tray numbers.");
inline const QString HelpTopic = QStringLiteral("9");
inline const QString ReportTitle = QStringLiteral("Printer Utility Paper Tray Map");

inline constexpr int TrayCount = 75;  // tray IDs 1 to 75
inline constexpr int Positions = 25;  // shown at a time, five columns of five
inline constexpr int Rows = 5;
inline constexpr int Step = 5;                                   // one column
inline constexpr int LastFirstTray = TrayCount - Positions + 1;  // 51
inline constexpr int MaxDigits = 2;
inline constexpr int MaxValue = 99;

// The paging buttons' captions: up (first page), left, right, down (last page).
inline const QString HomeCaption = QStringLiteral("\u2191");
inline const QString ReverseCaption = QStringLiteral("\u2190");
inline const QString ForwardCaption = QStringLiteral("\u2192");
inline const QString EndCaption = QStringLiteral("\u2193");

}  // namespace traymap

// The map as the window keeps it: entry 0 the header line, entries 1 to 75 the map values of the
// tray IDs 1 to 75 in decimal; entries after 75 are never used.
using TrayMapList = QStringList;

// After New: the header, then every tray mapped to its own ID.
TrayMapList NewTrayMap(const QString &header = traymap::FileTag);

// The change rule of a box: the decimal form of the number at the text's start, "0" when it
// starts with no digit ("07" gives "7", "" gives "0").
QString MapBoxText(const QString &text);

// Which paging buttons can be used with this tray in the first position.
struct PagingState {
    bool homeAndReverse = false;  // not on the first page
    bool forwardAndEnd = false;   // not on the last page
    bool operator==(const PagingState &) const = default;
};
PagingState PagingFor(int firstTray);

// A value line of a ".tml": the number at its start after any blanks; a line without one gives
// 0. Nothing when that number is not a whole number from 0 to 99 (negative, fractional, larger).
std::optional<int> ReadMapValue(const QString &line);
// The map of a ".tml" read by LineSettingsText: its first line, then its first 75 value lines.
// Nothing when it has fewer than 75 of them or one of those is refused by ReadMapValue.
[[nodiscard]] std::optional<TrayMapList> ReadTrayMapLines(const LineSettingsText &lines);
// The value lines of a ".tml": entries 1 to 75.
void WriteTrayMapLines(LineSettingsText &lines, const TrayMapList &map);

// The job body: ESC "%i76W", a zero byte and one byte per tray ID 1 to 75 holding its value.
QByteArray TrayMapJobBody(const TrayMapList &map);
// SettingsJob around the body.
QByteArray TrayMapJob(const AppState &s, const TrayMapList &map);

// The report's columns: column c (0 to 2) lists the trays 25c + 1 to 25c + 25, one per line, as
// a blank and the ID, beside their values.
QString ReportTrayColumn(int column);
QString ReportMapColumn(const TrayMapList &map, int column);
