#pragma once
// The data-capture fonts: the ten fields, the font list made from the font folder, the ".dcf"
// lines and the printer cartridge metrics (".pcm") builder. Everything here works without the window.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class LineSettingsText;

namespace datacapture {

inline const QString Caption = QStringLiteral("Data Capture Fonts");
inline const QString FileTag = QStringLiteral("[ZORVZDC,v2.0]");
inline const QString FileTitle = QStringLiteral("Data Capture Fonts");
inline const QString Filter = QStringLiteral("Data Capture Fonts (*.dcf)|*.dcf|All Files (*.*)|*.*");
inline const QString QuestionNew = QStringLiteral("Do you want to save changes to Data Capture Settings?");
inline const QString QuestionOpen = QStringLiteral("Do you want to save changes to Data Capture Fonts?");
inline const QString HelpTopic = QStringLiteral("3");
inline const QString NoFont = QStringLiteral("(no font selected)");
inline const QString NoPrintMark = QStringLiteral("(no print)");
inline const QString NoPrintWarning =
    QStringLiteral("The Zorv - Messaging font was designed for Audit / ZORVmark use only.\n"
                   "The data / text printed in this font will NOT appear on the printed document.\n"
                   "Use caution when selecting this font for the Date, Payee or Amount fields.");
inline const QString FrameTag = QStringLiteral("Settings for ");
inline const QString MetricsFileName = QStringLiteral("ZORV.pcm");
inline const QString MetricsFilter = QStringLiteral("Printer Cartridge Metrics (*.pcm)|*.pcm|All Files (*.*)|*.*");
inline const QString HeaderTemplate = QStringLiteral("header.bin");
inline const QString DefaultTemplate = QStringLiteral("default");
inline const QString FontExtension = QStringLiteral(".pfm");
inline const QString LegacyExtension = QStringLiteral(".met");

// Placeholders of the templates.
inline const QByteArray SizePlaceholder = QByteArrayLiteral("####");
inline const QByteArray NamePlaceholder = QByteArrayLiteral("12345678901234567890123456789");
inline const QByteArray CodePlaceholder = QByteArrayLiteral("%m0000T");

inline constexpr int FieldCount = 10;
inline constexpr int AttributeCount = 4;  // audit report, ZORVmark, seal, invisible
inline constexpr int ValueLines = 1 + FieldCount * 6 + 1;  // the tag, six lines per field, the legacy flag

// A template or header larger than this is not one of ours.
inline constexpr qint64 MaxTemplateSize = 4 * 1024 * 1024;

struct Field {
    const char *caption;
    const char *windowsFont;  // the Tag of its option button
    const char *tooltip;
    int code;
};
inline constexpr std::array<Field, FieldCount> Fields = {{
    {"Check Date", "Zorv - Date", "The date from the actual check document", 5},
    {"Payee Name", "Zorv - Payee", "The person to whom the check was written from the actual check document", 3},
    {"Convenience Amount", "Zorv - Amount", "The numeric check amount from the actual check document", 4},
    {"Custom 1", "Zorv - Custom 1", "User selectable data from the actual check document", 7},
    {"Custom 2", "Zorv - Custom 2", "User selectable data from the actual check document", 8},
    {"Custom 3", "Zorv - Custom 3", "User selectable data from the actual check document", 9},
    {"Account Number", "Zorv - Account Number", "Account number for document", 10},
    {"Bank Number", "Zorv - Bank Number", "Bank  number for document", 11},
    {"Check Number", "Zorv - Check Number", "Check number for document", 12},
    {"Transaction Number", "Zorv - Transaction Number", "Transaction number for document", 13},
}};
inline constexpr std::array<int, AttributeCount> CaptureAttributeBits = {256, 512, 1024, 4096};
inline constexpr std::array<int, FieldCount> CaptureFieldCodes = {5, 3, 4, 7, 8, 9, 10, 11, 12, 13};
// Which field's Windows font name names metrics entry i (the payee and amount entries cross).
inline constexpr std::array<int, FieldCount> CaptureTagOrder = {0, 2, 1, 3, 4, 5, 6, 7, 8, 9};

}  // namespace datacapture

// What the window holds for the ten fields, and the legacy-driver box.
struct CaptureSettings {
    std::array<QString, datacapture::FieldCount> fonts;  // as the font list shows them
    std::array<std::array<bool, datacapture::AttributeCount>, datacapture::FieldCount> flags{};
    bool legacyDriver = false;
    bool operator==(const CaptureSettings &) const = default;
};

// ---- the font list ----

// The list's entries from the names of the font folder's files: every name ending in ".pfm"
// (any case) without that ending; "DEFAULT" (any case) shows as "(no font selected)" and comes
// first, the others sorted without regard to case. Names a ".dcf" cannot keep (a double quote,
// a comma, a line break, a character outside Windows-1252) are left out, and so are empty names
// and a second file that shows the same name ("A.pfm" and "A.PFM").
QStringList FontListEntries(const QStringList &fileNames);
// The same from the regular files of the folder (none when it is missing).
QStringList FontListFromFolder(const QString &folder);

// ---- the ".dcf" lines ----

// The value lines after the tag: per field its caption, font and four flags, then the legacy
// flag, each in double quotes.
void WriteCaptureLines(LineSettingsText &lines, const CaptureSettings &s);
// The settings read from a file's lines (after the tag), checked against the font list: a font
// the list does not hold reads as the list's first entry with every flag clear, a flag other
// than "0" or "1" reads clear, and so does every flag of a field at the first entry; a missing
// legacy flag reads clear. Nothing when the file ends before the ten fields are complete or a
// field's first line is not its caption (quotes, blanks and letter case aside).
std::optional<CaptureSettings> ReadCaptureLines(const LineSettingsText &lines, const QStringList &fontList);
// Every field at the list's first entry (none when the list is empty), every flag clear.
CaptureSettings NewCaptureSettings(const QStringList &fontList);

// ---- the metrics file ----

// The attribute code of field i: its flags' bits plus its field code, or 0 without a flag.
int CaptureAttributeCode(const CaptureSettings &s, int field);
// The template's file name of field i: its font ("default" for "(no font selected)" or none) and the
// extension that the legacy box chooses.
QString TemplateFileName(const CaptureSettings &s, int field);
// The path of a file of the folder: the exact name first, then the name without regard to case,
// among the folder's own regular files; nothing when there is none.
std::optional<QString> ResolveInFolder(const QString &folder, const QString &fileName);

// The whole ".pcm" file from the header template and the ten fields' templates (in field order),
// or nothing with *error saying why (a total that does not fit the size field).
std::optional<QByteArray> BuildMetricsFile(const QByteArray &header, const std::array<QByteArray, datacapture::FieldCount> &templates,
                                           const CaptureSettings &s, QString *error, quint64 maxSize = 0xffffffffu);
// Reads the templates of the font folder and builds the file; nothing with *error naming the
// file and the reason (missing, empty, unreadable or too large).
std::optional<QByteArray> BuildMetricsFromFolder(const QString &fontFolder, const CaptureSettings &s, QString *error);
// Writes the file through a temporary beside the target, which takes its place only when
// complete; a read-only target is replaced too. Returns an empty text or the reason.
QString WriteMetricsFile(const QString &target, const QByteArray &bytes);
