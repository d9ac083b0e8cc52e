/*
 * Builds the command tables and control gating for a product code, and turns the option state into
 * a printer job and into ten key-value records and back. Only the MICR table varies by product;
 * the gating then enables most groups for 1, 2 and 5, a subset for 3 and none for other codes. The
 * job body takes each list's command text with its "<esc>" placeholders replaced, and adds counted
 * commands for the password and PINs. The records keep list captions rather than indexes, and
 * reading matches them back by caption, falling back to the idle value.
 */
#include "securityOptions.h"

#include "ansi.h"
#include "appstate.h"
#include "clsKeyVal.h"
#include "modConstants.h"

// Each table starts from the "(no change)" entry at index 0, so index 0 selects it. The entries
// added below follow in order, and their commands still hold the "<esc>" placeholder.
SecurityTables::SecurityTables(int productCode)
    : MicrModeTable(security::NoChange),
      TrayRemapTable(security::NoChange),
      DecryptionModeTable(security::NoChange),
      LanguagesTable(security::NoChange),
      AltCommandSetTable(security::NoChange),
      TonerResponseTable(security::NoChange)
{
    // Codes 1, 2 and 5 get five MICR modes and 3 gets three. Any other code keeps only the idle
    // entry.
    switch (productCode) {
    case 1:
    case 2:
    case 5:
        MicrModeTable.add(QStringLiteral("MICR Off"), "<esc>%t1X")
            .add(QStringLiteral("MICR Off (timeout)"), "<esc>%t3X")
            .add(QStringLiteral("MICR On"), "<esc>%t2X")
            .add(QStringLiteral("MICR Always"), "<esc>%t4X")
            .add(QStringLiteral("Hardware Settings"), "<esc>%t0X");
        break;
    case 3:
        MicrModeTable.add(QStringLiteral("MICR On"), "<esc>%t2X")
            .add(QStringLiteral("MICR Always"), "<esc>%t4X")
            .add(QStringLiteral("Hardware Settings"), "<esc>%t0X");
        break;
    default:  // 0, 4: only "(no change)"
        break;
    }
    TrayRemapTable.add(QStringLiteral("Enable"), "<esc>%i1T").add(QStringLiteral("Disable"), "<esc>%i0T");
    DecryptionModeTable.add(QStringLiteral("Job By Job"), "<esc>%c0M").add(QStringLiteral("Always"), "<esc>%c1M");
    LanguagesTable.add(QStringLiteral("All"), "<esc>%l0T").add(QStringLiteral("PCL5"), "<esc>%l1T");
    AltCommandSetTable.add(QStringLiteral("Enable"), "<esc>%i1E").add(QStringLiteral("Disable"), "<esc>%i0E");
    TonerResponseTable.add(QStringLiteral("Halt"), "<esc>%t0E")
        .add(QStringLiteral("Warn"), "<esc>%t1E")
        .add(QStringLiteral("Ignore"), "<esc>%t2E")
        .add(QStringLiteral("Flush"), "<esc>%t3E");
}

SecurityGating SecurityGatingFor(int productCode)
{
    SecurityGating g;
    // Example: product 1 enables every group except toner response; 3 enables alternate escape,
    // alternate command set, toner response and help; 0 or 4 enables nothing.
    const bool full = productCode == 1 || productCode == 2 || productCode == 5;
    const bool type3 = productCode == 3;
    g.altEscape = full || type3;
    g.trayRemap = g.decryptionMode = g.languages = g.decryptionPassword = g.printerPin = g.micrPin = full;
    g.altCommandSet = full || type3;
    g.tonerResponse = productCode == 2 || productCode == 3 || productCode == 5;
    g.help = full || type3;
    return g;
}

namespace {

bool pinIdle(const QString &pin)
{
    return pin.isEmpty() || pin == security::NoChange;
}

bool allDigits(const QString &text)
{
    // An empty text passes, so callers that need at least one digit check the size themselves.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// A typed or stored value enters the job as Windows-1252 with its placeholders replaced.
QByteArray sentText(const QString &text)
{
    return ReplaceEscPlaceholder(toAnsi(text));
}

}  // namespace

bool SecurityNothingSet(const SecurityOptions &o)
{
    // A list index is idle at 0 or -1 (nothing selected). A PIN is idle when empty or "(no
    // change)", and the password only when empty.
    return o.escValue == 0 && o.micrMode <= 0 && o.trayRemap <= 0 && o.decryptionMode <= 0 && o.languages <= 0 &&
           o.altCommandSet <= 0 && o.tonerResponse <= 0 && o.decryptionPassword.isEmpty() && pinIdle(o.printerPin) &&
           pinIdle(o.micrPin);
}

QString EscapeLabelText(int value)
{
    return value == 0 ? security::NoChange : QStringLiteral("ASCII %1").arg(value);
}

QByteArray SecurityJobBody(const SecurityTables &t, const SecurityOptions &o)
{
    // Each piece is replaced on its own, so every count is taken over the bytes as sent.
    QByteArray body;
    body += ReplaceEscPlaceholder(t.MicrModeTable.command(o.micrMode));
    // An escape value from 1 to 255 is sent as ESC "%e1W" followed by one raw byte; e.g. 27 adds
    // ESC, '%', 'e', '1', 'W' and the byte 0x1B. A value of 0 sends nothing.
    if (o.escValue > 0 && o.escValue <= security::EscMax)
        body += QByteArray("\x1b%e1W") + char(uchar(o.escValue));
    body += ReplaceEscPlaceholder(t.TrayRemapTable.command(o.trayRemap));
    body += ReplaceEscPlaceholder(t.DecryptionModeTable.command(o.decryptionMode));
    body += ReplaceEscPlaceholder(t.LanguagesTable.command(o.languages));
    if (!o.decryptionPassword.isEmpty())
        body += CountedCommand("%c", sentText(o.decryptionPassword));
    // "(no change)" or an empty box is not a PIN value and sends nothing, while "0" is sent.
    if (IsPinValue(o.printerPin))
        body += CountedCommand("%l", sentText(o.printerPin));
    if (IsPinValue(o.micrPin))
        body += CountedCommand("%m", sentText(o.micrPin));
    body += ReplaceEscPlaceholder(t.AltCommandSetTable.command(o.altCommandSet));
    body += ReplaceEscPlaceholder(t.TonerResponseTable.command(o.tonerResponse));
    return body;
}

QByteArray SecurityJob(const AppState &s, const SecurityTables &t, const SecurityOptions &o)
{
    return SettingsJob(s, SecurityJobBody(t, o));
}

bool IsPinValue(const QString &text)
{
    // Up to 4 ASCII digits, with leading zeros allowed: "0042" passes, while "12345" fails on its
    // length.
    return !text.isEmpty() && text.size() <= security::PinMaxDigits && allDigits(text);
}

bool IsAcceptablePinText(const QString &text)
{
    return pinIdle(text) || IsPinValue(text);
}

bool IsAcceptablePassword(const QString &text)
{
    // Only the count of UTF-16 units and their codes are checked, so an empty password is
    // acceptable.
    if (text.size() > security::PasswordMaxLength)
        return false;
    for (const QChar c : text)
        if (c.unicode() > 126)
            return false;
    return true;
}

QValidator::State PasswordValidator::validate(QString &input, int &) const
{
    // The result is Invalid, never Intermediate, so any edit that breaks the rule is refused
    // outright.
    return IsAcceptablePassword(input) ? Acceptable : Invalid;
}

namespace {

const QString kMicrMode = QStringLiteral("SCMM"), kTrayRemap = QStringLiteral("SCTR"),
              kEscape = QStringLiteral("SCEC"), kPassword = QStringLiteral("STDP"),
              kDecryptionMode = QStringLiteral("SCDM"), kLanguages = QStringLiteral("SCLS"),
              kPrinterPin = QStringLiteral("SCPP"), kMicrPin = QStringLiteral("SCMP"),
              kAltCommandSet = QStringLiteral("SCAC"), kTonerResponse = QStringLiteral("SCSE");

// The entry whose caption is the stored text; anything else selects "(no change)".
int storedEntry(const OptionPairTable &table, const QString &stored)
{
    const int k = table.indexOf(stored);
    return k >= 0 ? k : 0;
}

int storedEscape(const QString &stored)
{
    // At most three digits are handed to toInt, so the number cannot overflow. For example, "300"
    // passes here but exceeds 255 below and reads as 0, as do "-1" and an empty text.
    if (stored.isEmpty() || stored.size() > 3 || !allDigits(stored))
        return 0;
    const int v = stored.toInt();
    return v <= security::EscMax ? v : 0;
}

QString storedPin(const QString &stored)
{
    // An empty stored PIN reads as "(no change)", even though the box accepts empty.
    return IsPinValue(stored) || stored == security::NoChange ? stored : security::NoChange;
}

}  // namespace

QStringList SecurityRecordKeys()
{
    return {kMicrMode, kTrayRemap, kEscape, kPassword, kDecryptionMode, kLanguages, kPrinterPin, kMicrPin,
            kAltCommandSet, kTonerResponse};
}

QString PasswordFileProblem(const QString &password)
{
    // The file's own rule: refused is only what would not read back.
    if (!clsKeyVal::RecordProblem(kPassword, password).isEmpty())
        return QStringLiteral("The decryption password cannot be kept in a settings file while it holds \"}}\" or "
                              "ends with \"}\". Change the password and save again.");
    return {};
}

void WriteSecurityRecords(clsKeyVal &kv, const SecurityTables &t, const SecurityOptions &o)
{
    // Captions, not indexes, are written, so a file reads back by caption. All ten records are
    // written whatever the gating.
    kv.SetVal(kMicrMode, t.MicrModeTable.caption(o.micrMode));
    kv.SetVal(kTrayRemap, t.TrayRemapTable.caption(o.trayRemap));
    // Written as decimal text, e.g. "27", which storedEscape reads back.
    kv.SetVal(kEscape, QString::number(o.escValue));
    kv.SetVal(kPassword, o.decryptionPassword);
    kv.SetVal(kDecryptionMode, t.DecryptionModeTable.caption(o.decryptionMode));
    kv.SetVal(kLanguages, t.LanguagesTable.caption(o.languages));
    kv.SetVal(kPrinterPin, o.printerPin);
    kv.SetVal(kMicrPin, o.micrPin);
    kv.SetVal(kAltCommandSet, t.AltCommandSetTable.caption(o.altCommandSet));
    kv.SetVal(kTonerResponse, t.TonerResponseTable.caption(o.tonerResponse));
}

SecurityOptions ReadSecurityRecords(const clsKeyVal &kv, const SecurityTables &t, const SecurityGating &g,
                                    const SecurityOptions &current)
{
    SecurityOptions o = current;
    // Read whatever the gating. For codes whose MICR table holds only the idle entry, any other
    // stored caption falls back to 0.
    o.micrMode = storedEntry(t.MicrModeTable, kv.GetValStr(kMicrMode));
    if (g.trayRemap)
        o.trayRemap = storedEntry(t.TrayRemapTable, kv.GetValStr(kTrayRemap));
    if (g.altEscape)
        o.escValue = storedEscape(kv.GetValStr(kEscape));
    if (g.decryptionPassword) {
        const QString p = kv.GetValStr(kPassword);
        o.decryptionPassword = IsAcceptablePassword(p) ? p : QString();
    }
    if (g.decryptionMode)
        o.decryptionMode = storedEntry(t.DecryptionModeTable, kv.GetValStr(kDecryptionMode));
    if (g.languages)
        o.languages = storedEntry(t.LanguagesTable, kv.GetValStr(kLanguages));
    if (g.printerPin)
        o.printerPin = storedPin(kv.GetValStr(kPrinterPin));
    if (g.micrPin)
        o.micrPin = storedPin(kv.GetValStr(kMicrPin));
    if (g.altCommandSet)
        o.altCommandSet = storedEntry(t.AltCommandSetTable, kv.GetValStr(kAltCommandSet));
    if (g.tonerResponse)
        o.tonerResponse = storedEntry(t.TonerResponseTable, kv.GetValStr(kTonerResponse));
    return o;
}
