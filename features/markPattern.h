#pragma once
// The watermark pattern: a 16 x 16 black-and-white tile, its printer commands, its thumbnail,
// the sample page job and the ".zwp" rows. Everything here works without the window.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <bitset>

struct AppState;
class LineSettingsText;

namespace MarkPattern {

inline const QString Caption = QStringLiteral("ZORVmark Pattern");
inline const QString FileTag = QStringLiteral("[ZORVMRK,v1.0]");
inline const QString Filter = QStringLiteral("ZORVmark Pattern (*.zwp)|*.zwp|All Files (*.*)|*.*");
inline const QString SaveQuestion = QStringLiteral("Do you want to save changes to ZORVmark Pattern?");
inline const QString SentQuestion = QStringLiteral("The custom ZORVmark Pattern has been sent to the selected printer.\n"
                                                   "Print ZORVmark sample page for current User Pattern?");
inline const QString BadPresetMessage = QStringLiteral("Incorrect pattern or file contains corrupt information.");
inline const QString SampleFileName = QStringLiteral("ZORVmark sample.zmf");
inline const QByteArray PatternIdPlaceholder = QByteArrayLiteral("<PATTERNID>");
inline const QString HelpTopic = QStringLiteral("6");
inline const QString PatternTip = QStringLiteral("User selectable ZORVmark pattern (level of gray)");

// The Options menu's shading presets, in menu order; the file of "50%" is AppData "50.zmf".
inline const QStringList DarkShadings = {QStringLiteral("100%"), QStringLiteral("50%"), QStringLiteral("44%"),
                                         QStringLiteral("37%"),  QStringLiteral("31%"), QStringLiteral("25%"),
                                         QStringLiteral("17%"),  QStringLiteral("16%"), QStringLiteral("15%"),
                                         QStringLiteral("14%"),  QStringLiteral("13%")};
inline const QStringList LightShadings = {QStringLiteral("12%"), QStringLiteral("11%"), QStringLiteral("10%"),
                                          QStringLiteral("9%"),  QStringLiteral("8%"),  QStringLiteral("7%"),
                                          QStringLiteral("6%"),  QStringLiteral("5%"),  QStringLiteral("4%"),
                                          QStringLiteral("0%")};

inline constexpr int Side = 16;
inline constexpr int Cells = Side * Side;
inline constexpr int FirstPatternId = 4;  // "Custom 1"; "Custom 3" is 6
inline constexpr int LastPatternId = 6;
inline constexpr int Strips = Cells / 4;  // thumbnail strips of four cells
// A sample page is a printer job; anything much larger is not one.
inline constexpr qint64 MaxSampleFileSize = 64 * 1024 * 1024;

}  // namespace MarkPattern

// The tile: cell index = row x 16 + column, row 0 at the top; true = black.
using PatternGrid = std::bitset<MarkPattern::Cells>;

// The 32 pattern bytes: two per row, row 0 first, the leftmost cell of each byte in bit 7, 1 = black.
QByteArray PatternBytes(const PatternGrid &grid);
// ESC "%w" id "P" ESC "%w32W" and the 32 bytes.
QByteArray PatternCommands(int patternId, const PatternGrid &grid);
// SettingsJob around the commands, as they stand: raw pattern bytes get no "<esc>" replacement.
QByteArray PatternJob(const AppState &s, int patternId, const PatternGrid &grid);

// The sample page file with every "<PATTERNID>" (exact case) replaced by the id.
QByteArray SamplePageBody(const QByteArray &sampleFile, int patternId);
// CommandJob around the sample page.
QByteArray SamplePageJob(const AppState &s, const QByteArray &sampleFile, int patternId);

// Thumbnail strip k shows cells 4k .. 4k+3; its image number has bit j set for black cell 4k+j.
int StripImageIndex(const PatternGrid &grid, int strip);
// Image v of the strip picture set: 8 x 2 pixels, four 2 x 2 squares, square j black for bit j of v.
QImage StripImage(int v);
// The whole thumbnail as the strips draw it: 32 x 32 pixels, each cell a 2 x 2 square.
QImage ThumbnailImage(const PatternGrid &grid);

// ".zwp" rows: 16 lines of 16 "0"/"1" characters, column 0 first.
void WritePatternRows(LineSettingsText &lines, const PatternGrid &grid);
// Reads rows 0.. from the lines after the tag, as many as the file has (at most 16): "1" is black,
// anything else or a missing character white; rows the file lacks keep their colours.
void ReadPatternRows(const LineSettingsText &lines, PatternGrid &grid);
// The preset file name of a shading caption: "50%" -> "50" + ext.
QString PresetFileName(const QString &caption, const QString &ext);
