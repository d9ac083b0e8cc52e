/*
 * Turns the font folder's file names into a font list, stores and restores the ten capture fields
 * as quoted lines, and assembles a printer cartridge metrics file from templates. FontListEntries
 * builds the list that ReadCaptureLines and NewCaptureSettings check fonts against.
 * BuildMetricsFromFolder picks each field's template with TemplateFileName, locates it with
 * ResolveInFolder and reads it under a size limit. It then hands header and templates to
 * BuildMetricsFile, which fills the name, code and size placeholders. WriteMetricsFile puts the
 * result on disk.
 */
#include "dataCapture.h"

#include "ansi.h"
#include "settingsfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

using namespace datacapture;

namespace {

// Whether a ".dcf" line can hold the name and read it back as it was.
bool keepableName(const QString &name)
{
    // Quotes, commas and line breaks would split or end a quoted value line, and an empty name
    // would give an empty list entry.
    if (name.isEmpty() || name.contains(QLatin1Char('"')) || name.contains(QLatin1Char(',')) ||
        name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n')))
        return false;
    // Any other control character below 32 is refused as well.
    for (const QChar c : name)
        if (c.unicode() < 32)
            return false;
    bool lossless = true;
    // Only the lossless flag is used; the converted text is discarded, so a name toAnsi cannot
    // convert without loss is dropped.
    toAnsi(name, &lossless);
    return lossless;
}

QString quoted(const QString &value) { return QLatin1Char('"') + value + QLatin1Char('"'); }

// A value line without its surrounding double quotes.
QString unquoted(const QString &line)
{
    // Requires two characters, so a lone quote is not taken for a quoted empty value. Anything not
    // wrapped on both sides is returned unchanged.
    if (line.size() >= 2 && line.startsWith(QLatin1Char('"')) && line.endsWith(QLatin1Char('"')))
        return line.mid(1, line.size() - 2);
    return line;
}

void putLittleEndian32(QByteArray &out, quint32 v)
{
    // Least significant byte first: 300 (0x12C) becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        out += char(uchar((v >> (8 * i)) & 0xff));
}

}  // namespace

QStringList FontListEntries(const QStringList &fileNames)
{
    bool hasDefault = false;
    QStringList fonts;
    for (const QString &file : fileNames) {
        if (!file.endsWith(FontExtension, Qt::CaseInsensitive))
            continue;
        // The extension is matched without regard to case and stripped by length, so "Arial.PFM"
        // gives "Arial".
        const QString name = file.left(file.size() - FontExtension.size());
        if (name.compare(QLatin1String("DEFAULT"), Qt::CaseInsensitive) == 0) {
            hasDefault = true;
            continue;
        }
        // A file named after NoFont itself is dropped, so the entry prepended for DEFAULT stays
        // unique.
        if (!keepableName(name) || name == NoFont)
            continue;
        // The check is case-sensitive: "A.pfm" and "A.PFM" both give "A" and only one is kept,
        // while "a" and "A" both stay.
        if (!fonts.contains(name))
            fonts << name;
    }
    // Case-insensitive order with a code-order tie-break gives a fixed result: "b", "a", "A" sort
    // as "A", "a", "b".
    std::sort(fonts.begin(), fonts.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    // Added after sorting, so it always heads the list when a DEFAULT file exists.
    if (hasDefault)
        fonts.prepend(NoFont);
    return fonts;
}

QStringList FontListFromFolder(const QString &folder)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return {};
    // Hidden files count too; directories are left out.
    return FontListEntries(dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot));
}

void WriteCaptureLines(LineSettingsText &lines, const CaptureSettings &s)
{
    // Six lines per field (caption, font and four flags), in the layout that ReadCaptureLines
    // reads at k * 6.
    for (int k = 0; k < FieldCount; ++k) {
        lines.addValue(quoted(QLatin1String(Fields[size_t(k)].caption)));
        lines.addValue(quoted(s.fonts[size_t(k)]));
        for (int j = 0; j < AttributeCount; ++j)
            lines.addValue(quoted(s.flags[size_t(k)][size_t(j)] ? QStringLiteral("1") : QStringLiteral("0")));
    }
    // The legacy flag follows the last field, at line FieldCount * 6 = 60.
    lines.addValue(quoted(s.legacyDriver ? QStringLiteral("1") : QStringLiteral("0")));
}

std::optional<CaptureSettings> ReadCaptureLines(const LineSettingsText &lines, const QStringList &fontList)
{
    if (lines.lineCount() < FieldCount * 6)
        return std::nullopt;
    // Each field begins with its caption: lines of anything else are not the window's file.
    for (int k = 0; k < FieldCount; ++k)
        if (unquoted(lines.value(k * 6)).trimmed().compare(QLatin1String(Fields[size_t(k)].caption),
                                                           Qt::CaseInsensitive) != 0)
            return std::nullopt;
    // value(0) yields an empty string for an empty list, so unknown fonts then read as empty.
    const QString first = fontList.value(0);
    CaptureSettings s;
    for (int k = 0; k < FieldCount; ++k) {
        const int at = k * 6;  // the caption line
        const QString font = unquoted(lines.value(at + 1));
        const bool known = fontList.contains(font);
        s.fonts[size_t(k)] = known ? font : first;
        for (int j = 0; j < AttributeCount; ++j)
            s.flags[size_t(k)][size_t(j)] =
                known && font != first && unquoted(lines.value(at + 2 + j)) == QLatin1String("1");
    }
    s.legacyDriver = unquoted(lines.value(FieldCount * 6)) == QLatin1String("1");
    return s;
}

CaptureSettings NewCaptureSettings(const QStringList &fontList)
{
    CaptureSettings s;
    s.fonts.fill(fontList.value(0));
    return s;
}

int CaptureAttributeCode(const CaptureSettings &s, int field)
{
    int bits = 0;
    for (int j = 0; j < AttributeCount; ++j)
        if (s.flags[size_t(field)][size_t(j)])
            bits += CaptureAttributeBits[size_t(j)];
    // Field 1 (code 3) with the second and third flags gives 512 + 1024 + 3 = 1539. With no flag
    // the field code is not added, so the result is 0. The largest value is 5888 + 13 = 5901,
    // which still fits in four digits.
    return bits == 0 ? 0 : bits + CaptureFieldCodes[size_t(field)];
}

QString TemplateFileName(const CaptureSettings &s, int field)
{
    const QString font = s.fonts[size_t(field)];
    // An empty font or NoFont uses the "default" template; font "Arial" with the legacy box set
    // gives "Arial.met".
    return (font.isEmpty() || font == NoFont ? DefaultTemplate : font) +
           (s.legacyDriver ? LegacyExtension : FontExtension);
}

std::optional<QString> ResolveInFolder(const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    if (folder.isEmpty() || fileName.isEmpty() || !dir.exists())
        return std::nullopt;
    // Sorted by code, so of two names that differ only in case the same one is taken every time.
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // The exact-case pass covers every file before any case-insensitive match. So asking for
    // "a.pfm" takes "a.pfm" even though "A.PFM" sorts earlier.
    for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive})
        for (const QString &f : files)
            if (f.compare(fileName, cs) == 0)
                return dir.filePath(f);
    return std::nullopt;
}

std::optional<QByteArray> BuildMetricsFile(const QByteArray &header, const std::array<QByteArray, FieldCount> &templates,
                                           const CaptureSettings &s, QString *error, quint64 maxSize)
{
    QByteArray entries;
    for (int i = 0; i < FieldCount; ++i) {
        QByteArray entry = templates[size_t(i)];
        // Entry i takes its name from field CaptureTagOrder[i], so entries 1 and 2 carry the
        // amount and payee names, while its attribute code below comes from field i.
        QByteArray name = QByteArray(Fields[size_t(CaptureTagOrder[size_t(i)])].windowsFont);
        // Pads with NUL bytes to the placeholder's 29 bytes so the entry keeps its length: "Zorv -
        // Date" (11 bytes) gets 18 NULs.
        name.append(NamePlaceholder.size() - name.size(), '\0');
        entry.replace(NamePlaceholder, name);
        if (const int code = CaptureAttributeCode(s, i); code != 0)
            entry.replace(CodePlaceholder, "%m" + QByteArray::number(code).rightJustified(4, '0') + 'T');
        entries += entry;
    }
    // Counted in 64 bits so that a total above the limit is caught rather than wrapped. The
    // four-byte size placeholder is later replaced by four bytes, so the header length counted
    // here stays right.
    const quint64 size = quint64(header.size()) + quint64(entries.size());
    if (size > maxSize) {
        if (error)
            *error = QStringLiteral("the file would be %1 bytes long, more than its size field can hold").arg(size);
        return std::nullopt;
    }
    QByteArray sizeBytes;
    putLittleEndian32(sizeBytes, quint32(size));
    QByteArray out = header;
    // Every "####" in the header receives the size bytes.
    out.replace(SizePlaceholder, sizeBytes);
    out += entries;
    return out;
}

namespace {

// A template of the font folder read whole, or nothing with *error naming it and the reason.
std::optional<QByteArray> readTemplate(const QString &folder, const QString &fileName, QString *error)
{
    // Sets *error only when a pointer was given and always yields nothing, so each failure below
    // is a single return.
    const auto fail = [&](const QString &where, const QString &why) {
        if (error)
            *error = QStringLiteral("The template \"%1\" %2.").arg(QDir::toNativeSeparators(where), why);
        return std::nullopt;
    };
    const std::optional<QString> path = ResolveInFolder(folder, fileName);
    if (!path)
        return fail(folder + fileName, QStringLiteral("does not exist"));
    // The size is checked before reading, so an oversized file is rejected without being loaded;
    // the read itself gets the same limit.
    if (QFileInfo(*path).size() > MaxTemplateSize)
        return fail(*path, QStringLiteral("is too large to be a metrics template"));
    QByteArray bytes;
    if (const QString e = ReadWholeFile(*path, &bytes, MaxTemplateSize); !e.isEmpty())
        return fail(*path, QStringLiteral("could not be read: ") + e);
    // A zero-length template is a failure, so it never reaches the builder.
    if (bytes.isEmpty())
        return fail(*path, QStringLiteral("is empty"));
    return bytes;
}

}  // namespace

std::optional<QByteArray> BuildMetricsFromFolder(const QString &fontFolder, const CaptureSettings &s, QString *error)
{
    std::array<QByteArray, FieldCount> templates;
    // Stops at the first template that fails, keeping the message readTemplate wrote. The header
    // is read only after all ten field templates.
    for (int i = 0; i < FieldCount; ++i) {
        std::optional<QByteArray> t = readTemplate(fontFolder, TemplateFileName(s, i), error);
        if (!t)
            return std::nullopt;
        templates[size_t(i)] = *t;
    }
    const std::optional<QByteArray> header = readTemplate(fontFolder, HeaderTemplate, error);
    if (!header)
        return std::nullopt;
    return BuildMetricsFile(*header, templates, s, error);
}

QString WriteMetricsFile(const QString &target, const QByteArray &bytes)
{
    // The target is replaced whole, also when it is read-only.
    const QFileInfo fi(target);
    // Owner write permission is added only to an existing read-only regular file, before the bytes
    // are handed to WriteFileSafely.
    if (fi.exists() && fi.isFile() && !fi.isWritable())
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    return WriteFileSafely(target, bytes, false);
}
