/*
 * Describes the secure seal boxes, resolution and options, and turns their values into printer
 * feature blocks and ".ssl"-style key records. Boxes() and Options() are built once and give each
 * box its letter, allowed characters, length and file key, and each option its flag bit. JobBody
 * sends the set boxes, then the company ID, the resolution and always the options block.
 * WriteRecords and ReadRecords move the same values to and from key records, and FileKeys lists
 * every key.
 */
#include "sealOptions.h"

#include "ansi.h"
#include "clsKeyVal.h"
#include "KeyFilter.h"
#include "modConstants.h"
#include "ReportForm.h"

namespace seal {

namespace {
// The operation numbers of the secure seal feature blocks.
constexpr quint8 OpFieldValue = 1, OpOptions = 2, OpCompanyId = 3;

// "Digits" are the codes 48 to 58: the colon counts as one.
const QString Digits = KeyChars::Digits + QLatin1Char(':');
const QString NameChars = KeyChars::Letters + Digits + QStringLiteral(" .-_");

// A value as it is sent: Windows-1252 bytes with every "<esc>" made the escape character.
QByteArray sentBytes(const QString &text) { return ReplaceEscPlaceholder(toAnsi(text)); }

QByteArray fieldBlock(char letter, const QString &text)
{
    // The payee "Ann" is sent as "##SEAL#P:Ann##".
    return FeatureBlock(FeatureSecureSeal, OpFieldValue, 0,
                        QByteArray("##SEAL#") + letter + ':' + sentBytes(text) + "##");
}

// A box left at NoChange or empty sends nothing.
bool isSet(const QString &text) { return !text.isEmpty() && text != NoChange; }
}  // namespace

const std::array<BoxSpec, BoxCount> &Boxes()
{
    // Built on first use and shared by every later call.
    static const std::array<BoxSpec, BoxCount> boxes = {{
        {"edtTemplate", "Template Name", 'T', NameChars, 80, "i.e. template.est", "SSTN", 280, 280, 360},
        {"edtPayee", "Payee Name", 'P', NameChars, 32, "i.e. John Smith", "SSPN", 1720, 1720, 360},
        {"edtValue", "Check Value", 'V', Digits + QStringLiteral("."), 16, "i.e. 258.62", "SSCV", 3160, 3160, 360},
        {"edtAccountNum", "Account No.", 'A', Digits, 20, "i.e. 123456789", "SSAN", 4600, 4600, 360},
        {"edtRoutingNum", "Routing No.", 'B', Digits, 20, "i.e. 987654321", "SSRN", 280, 280, 1080},
        {"edtDate", "Date", 'D', Digits + QStringLiteral("/."), 20, "i.e. 20050427, 2005/04/27, 27/04/2005", "SSCD",
         1680, 1720, 1080},
        {"edtTransaction", "Transaction No.", 'N', Digits, 11, "i.e. 12345", "SSTR", 3160, 3160, 1080},
        {"edtCheckNum", "Check No.", 'C', Digits, 11, "i.e. 158", "SSCN", 4600, 4600, 1080},
        {"edtXOffset", "X Offset (*)", 'X', Digits + QStringLiteral("-"), 11, "i.e. -720, 150", "SSXO", 280, 280, 1800},
        {"edtYOffset", "Y Offset (*)", 'Y', Digits + QStringLiteral("-"), 11, "i.e. -720, 150", "SSYO", 1720, 1720,
         1800},
        {"edtComID", "Company ID", 0, Digits + QStringLiteral(" .-_"), 32, "i.e. 12345", "SSCI", 285, 285, 2520},
    }};
    return boxes;
}

const OptionPairTable &ResolutionTable()
{
    static const OptionPairTable table = [] {
        // Entry 0 is NoChange; each resolution's command is its own caption text, so "300" sends
        // "300".
        OptionPairTable t(NoChange);
        for (const char *r : {"75", "100", "150", "200", "300", "600"})
            t.add(QLatin1String(r), QByteArray(r));
        return t;
    }();
    return table;
}

const std::array<OptionSpec, OptionCount> &Options()
{
    static const std::array<OptionSpec, OptionCount> options = {{
        {"cboxMetaData", "Use Metadata", 1, "SSUM"},
        {"cboxAutoApply", "Auto Apply Each Page", 2, "SSAA"},
        {"cboxLocation", "Use Location", 4, "SSUL"},
        {"cboxDisplayError", "Display Error", 8, "SSDE"},
    }};
    return options;
}

SealValues NewValues()
{
    SealValues v;
    // A new set of values shows NoChange in every box. Because these strings are not empty,
    // NothingSet returns false for them.
    v.boxes.fill(NoChange);
    v.resolution = NoChange;
    return v;
}

bool NothingSet(const SealValues &v)
{
    for (const QString &b : v.boxes)
        if (!b.isEmpty())
            return false;
    // True only when every box and the resolution are empty strings.
    return v.resolution.isEmpty();
}

QString ResolutionProblem(const QString &text)
{
    // Empty text or any caption, NoChange included, is accepted.
    if (text.isEmpty() || ResolutionTable().indexOf(text) >= 0)
        return {};
    QStringList offered = ResolutionTable().captions();
    offered.removeFirst();
    const QString last = offered.takeLast();
    // Names the five first values with commas and the last after "or", e.g. "Choose 75, 100, 150,
    // 200, 300 or 600, or (no change)".
    return QStringLiteral("The resolution \"%1\" is not one the printer offers.\nChoose %2 or %3, or %4 to leave it "
                          "as it is.")
        .arg(text, offered.join(QStringLiteral(", ")), last, NoChange);
}

QByteArray JobBody(const SealValues &v)
{
    QByteArray body;
    for (int b = 0; b < BoxCount; ++b)
        if (b != ComID && isSet(v.boxes[b]))
            body += fieldBlock(Boxes()[b].letter, v.boxes[b]);
    if (isSet(v.boxes[ComID]))
        body += FeatureBlock(FeatureSecureSeal, OpCompanyId, 0, sentBytes(v.boxes[ComID]));
    // Index 0 (NoChange) and unknown text both send no resolution block.
    if (const int k = ResolutionTable().indexOf(v.resolution); k > 0)
        body += fieldBlock('R', QString::fromLatin1(ResolutionTable().command(k)));
    int flags = 0;
    for (int o = 0; o < OptionCount; ++o)
        if (v.options[o])
            flags += Options()[o].flag;
    // Always sent, even with every option off, as flags 0.
    body += FeatureBlock(FeatureSecureSeal, OpOptions, quint8(flags));
    return body;
}

QByteArray Job(const AppState &s, const SealValues &v) { return SettingsJob(s, JobBody(v)); }

void WriteRecords(clsKeyVal &kv, const SealValues &v)
{
    // The boxes before the company ID come first, then the resolution, then the company ID,
    // matching the file order.
    for (int b = 0; b < ComID; ++b)
        kv.SetVal(QLatin1String(Boxes()[b].fileKey), v.boxes[b]);
    kv.SetVal(QStringLiteral("SSRE"), v.resolution);
    kv.SetVal(QLatin1String(Boxes()[ComID].fileKey), v.boxes[ComID]);
    // The options as numbers with the sign's place: " 0" or " 1".
    for (const Option o : {MetaData, Location, AutoApply, DisplayError})
        kv.SetVal(QLatin1String(Options()[o].fileKey), v.options[o] ? QStringLiteral(" 1") : QStringLiteral(" 0"));
}

SealValues ReadRecords(const clsKeyVal &kv)
{
    SealValues v;
    for (int b = 0; b < BoxCount; ++b)
        v.boxes[b] = kv.GetValStr(QLatin1String(Boxes()[b].fileKey));
    v.resolution = kv.GetValStr(QStringLiteral("SSRE"));
    for (int o = 0; o < OptionCount; ++o)
        v.options[o] = kv.GetValInt(QLatin1String(Options()[o].fileKey)) == qint16(1);
    return v;
}

QStringList FileKeys()
{
    QStringList keys;
    for (const BoxSpec &b : Boxes())
        keys << QLatin1String(b.fileKey);
    keys << QStringLiteral("SSRE");
    for (const OptionSpec &o : Options())
        keys << QLatin1String(o.fileKey);
    return keys;
}

QString ReportInfoText()
{
    return SettingsReportInfoText(QStringLiteral("Secure Seal Options"), QStringLiteral("Seal Options"));
}

}  // namespace seal
