/*
 * Keeps the tray map as a string list: entry 0 is the header and entries 1 to 75 hold the values.
 * The functions here convert that list to and from the ".tml" value lines, the printer job and the
 * report columns. The box rule and the file reader reduce text to a decimal from 0 to 99, which
 * lets TrayMapJobBody turn each entry into one byte. PagingFor gives the button states for
 * whichever tray is shown first.
 */
#include "trayMap.h"

#include "modConstants.h"
#include "settingsfiles.h"

using namespace traymap;

TrayMapList NewTrayMap(const QString &header)
{
    TrayMapList map;
    map.reserve(TrayCount + 1);
    map << header;
    for (int id = 1; id <= TrayCount; ++id)
        map << QString::number(id);
    return map;
}

QString MapBoxText(const QString &text)
{
    qsizetype end = 0;
    // Only ASCII digits count; any other Unicode digit ends the number.
    while (end < text.size() && text.at(end).isDigit() && text.at(end).unicode() < 128)
        ++end;
    // Leading zeros go; what is left is short (the box holds two characters), but a longer text
    // keeps its digits rather than overflowing.
    qsizetype first = 0;
    // The loop stops one short of end, so "00" keeps a final "0". Likewise "007x" has end 3 and
    // first 2, which gives "7".
    while (first + 1 < end && text.at(first) == QLatin1Char('0'))
        ++first;
    return end == 0 ? QStringLiteral("0") : text.mid(first, end - first);
}

// With 25 positions, the first tray runs from 1 to 51. At tray 1 home and reverse are off, and at
// tray 51 forward and end are off.
PagingState PagingFor(int firstTray) { return {firstTray > 1, firstTray < LastFirstTray}; }

std::optional<int> ReadMapValue(const QString &line)
{
    qsizetype pos = 0;
    while (pos < line.size() && (line.at(pos) == QLatin1Char(' ') || line.at(pos) == QLatin1Char('\t')))
        ++pos;
    bool negative = false;
    if (pos < line.size() && (line.at(pos) == QLatin1Char('-') || line.at(pos) == QLatin1Char('+'))) {
        negative = line.at(pos) == QLatin1Char('-');
        ++pos;
    }
    const auto isDigit = [&line](qsizetype i) {
        return i < line.size() && line.at(i) >= QLatin1Char('0') && line.at(i) <= QLatin1Char('9');
    };
    int value = 0;
    bool digits = false, tooLarge = false;
    for (; isDigit(pos); ++pos) {
        digits = true;
        // Once the value passes 99 it is held at 100. Further digits therefore stay well within
        // int, and the number is refused.
        value = value * 10 + (line.at(pos).unicode() - '0');
        if (value > MaxValue)
            tooLarge = true, value = MaxValue + 1;  // keeps reading without overflowing
    }
    bool fraction = false;
    // A fraction made only of zeros is accepted, so "5.00" gives 5, while "5.5" is refused. ".5"
    // counts as having digits and is refused too. "-0" gives 0, and "-3" is refused.
    if (pos < line.size() && line.at(pos) == QLatin1Char('.')) {
        for (++pos; isDigit(pos); ++pos) {
            digits = true;
            fraction = fraction || line.at(pos) != QLatin1Char('0');
        }
    }
    if (!digits)
        return 0;  // no leading number
    if (tooLarge || fraction || (negative && value != 0))
        return std::nullopt;
    return value;
}

std::optional<TrayMapList> ReadTrayMapLines(const LineSettingsText &lines)
{
    // Fewer than 75 value lines refuse the whole file, and lines after the 75th are ignored.
    if (lines.lineCount() < TrayCount)
        return std::nullopt;
    TrayMapList map;
    map.reserve(TrayCount + 1);
    map << lines.tagLine();
    for (int n = 0; n < TrayCount; ++n) {
        const std::optional<int> v = ReadMapValue(lines.value(n));
        if (!v)
            return std::nullopt;
        // Values are stored in normalized decimal, so " 07" becomes "7".
        map << QString::number(*v);
    }
    return map;
}

void WriteTrayMapLines(LineSettingsText &lines, const TrayMapList &map)
{
    for (int id = 1; id <= TrayCount; ++id)
        lines.addValue(map.value(id));
}

QByteArray TrayMapJobBody(const TrayMapList &map)
{
    // A zero byte comes before the 75 value bytes, which makes 76 data bytes for CountedCommand.
    QByteArray data(1, '\0');
    for (int id = 1; id <= TrayCount; ++id) {
        // The window keeps every entry at 0 to 99; anything else would be a fault of ours.
        bool ok = false;
        const int v = map.value(id).toInt(&ok);
        Q_ASSERT(ok && v >= 0 && v <= MaxValue);
        // Each value is at most 99 and fits one byte. An entry that does not parse sends 0 once
        // the assertion is compiled out.
        data += char(quint8(ok ? v : 0));
    }
    return CountedCommand(QByteArrayLiteral("%i"), data);
}

QByteArray TrayMapJob(const AppState &s, const TrayMapList &map) { return SettingsJob(s, TrayMapJobBody(map)); }

QString ReportTrayColumn(int column)
{
    QString text;
    // Column 1, for example, lists IDs 26 to 50, each as a blank, the ID and CR LF.
    for (int id = column * Positions + 1; id <= (column + 1) * Positions; ++id)
        text += QLatin1Char(' ') + QString::number(id) + QStringLiteral("\r\n");
    return text;
}

QString ReportMapColumn(const TrayMapList &map, int column)
{
    QString text;
    for (int id = column * Positions + 1; id <= (column + 1) * Positions; ++id)
        text += map.value(id) + QStringLiteral("\r\n");
    return text;
}
