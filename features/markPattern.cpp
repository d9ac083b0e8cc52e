/*
 * Turns a 16 x 16 pattern grid into printer bytes and jobs, a sample page, a thumbnail image and
 * ".zwp" rows. Each function reads only its arguments. The jobs are wrapped by SettingsJob or
 * CommandJob with the given AppState.
 */
#include "markPattern.h"

#include "appstate.h"
#include "modConstants.h"
#include "settingsfiles.h"

QByteArray PatternBytes(const PatternGrid &grid)
{
    // 256 cells give 32 bytes, and cell 8b + bit goes to byte b. For example, cell 0 is byte 0's
    // 0x80 and cell 9 is byte 1's 0x40, so row r fills bytes 2r and 2r + 1.
    QByteArray out(MarkPattern::Cells / 8, '\0');
    for (int b = 0; b < out.size(); ++b) {
        unsigned char byte = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (grid.test(8 * b + bit))
                byte |= static_cast<unsigned char>(0x80u >> bit);
        out[b] = static_cast<char>(byte);
    }
    return out;
}

QByteArray PatternCommands(int patternId, const PatternGrid &grid)
{
    const QByteArray bytes = PatternBytes(grid);
    // The length field is taken from the byte array itself, so it always matches the data that
    // follows.
    return "\x1b%w" + QByteArray::number(patternId) + "P\x1b%w" + QByteArray::number(bytes.size()) + 'W' + bytes;
}

QByteArray PatternJob(const AppState &s, int patternId, const PatternGrid &grid)
{
    return SettingsJob(s, PatternCommands(patternId, grid));
}

QByteArray SamplePageBody(const QByteArray &sampleFile, int patternId)
{
    // The file is copied first, because QByteArray::replace changes its own object in place and
    // replaces every occurrence.
    return QByteArray(sampleFile).replace(MarkPattern::PatternIdPlaceholder, QByteArray::number(patternId));
}

QByteArray SamplePageJob(const AppState &s, const QByteArray &sampleFile, int patternId)
{
    return CommandJob(s, SamplePageBody(sampleFile, patternId));
}

int StripImageIndex(const PatternGrid &grid, int strip)
{
    // For example, if cells 4k and 4k + 2 are black, v = 1 | 4 = 5.
    int v = 0;
    for (int j = 0; j < 4; ++j)
        if (grid.test(4 * strip + j))
            v |= 1 << j;
    return v;
}

QImage StripImage(int v)
{
    QImage img(8, 2, QImage::Format_RGB32);
    for (int j = 0; j < 4; ++j) {
        // Square j covers pixel columns 2j and 2j + 1 on both pixel rows.
        const QRgb colour = (v >> j) & 1 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        for (int y = 0; y < 2; ++y)
            for (int x = 2 * j; x < 2 * j + 2; ++x)
                img.setPixel(x, y, colour);
    }
    return img;
}

QImage ThumbnailImage(const PatternGrid &grid)
{
    QImage img(2 * MarkPattern::Side, 2 * MarkPattern::Side, QImage::Format_RGB32);
    for (int k = 0; k < MarkPattern::Strips; ++k) {
        const QImage strip = StripImage(StripImageIndex(grid, k));
        // Four strips make one grid row. For example, strip 5 holds cells 20 to 23 (row 1, columns
        // 4 to 7) and is drawn at left 8, top 2.
        const int left = 8 * (k % 4), top = 2 * (k / 4);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 8; ++x)
                img.setPixel(left + x, top + y, strip.pixel(x, y));
    }
    return img;
}

void WritePatternRows(LineSettingsText &lines, const PatternGrid &grid)
{
    for (int r = 0; r < MarkPattern::Side; ++r) {
        QString row(MarkPattern::Side, QLatin1Char('0'));
        for (int c = 0; c < MarkPattern::Side; ++c)
            if (grid.test(r * MarkPattern::Side + c))
                row[c] = QLatin1Char('1');
        lines.addValue(row);
    }
}

void ReadPatternRows(const LineSettingsText &lines, PatternGrid &grid)
{
    // Only as many rows as the file has are read; the rest of the grid keeps its cells.
    const int rows = std::min(lines.lineCount(), MarkPattern::Side);
    for (int r = 0; r < rows; ++r) {
        const QString line = lines.value(r);
        for (int c = 0; c < MarkPattern::Side; ++c)
            grid.set(r * MarkPattern::Side + c, c < line.size() && line.at(c) == QLatin1Char('1'));
    }
}

QString PresetFileName(const QString &caption, const QString &ext)
{
    // Every "%" is removed, not just a trailing one.
    return QString(caption).remove(QLatin1Char('%')) + ext;
}
