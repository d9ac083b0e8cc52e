/*
 * Builds the pattern processor's printer data from the list of regular expression and substitution
 * items, and moves that list to and from ".ppx" records and the report. ItemBlock turns one item
 * into bytes, and PatternsJobBody chains the blocks, stopping at the first refusal. The status job
 * sends the status block followed by the list-end block. ItemSaveProblem checks before a save that
 * a record as WriteRecords writes it comes back equal through the same parse as Open uses.
 * ReadRecordLines walks the keys " 0", " 1", ... until one is missing, and ReadRecords regroups
 * its lines into items. ReportListText and ReportListPage lay out the list, counting with the same
 * line rule as itemText.
 */
#include "patternProcessor.h"

#include "ansi.h"
#include "appstate.h"
#include "clsKeyVal.h"
#include "modConstants.h"
#include "ReportForm.h"

#include <utility>
#include <vector>

namespace pattern {

namespace {
// The operation numbers carried in each pattern processor feature block.
constexpr quint8 OpItem = 1, OpListEnd = 2, OpStatus = 4;
// Width of one report line piece; a 170-character text takes three pieces.
constexpr qsizetype ReportPiece = 80;
const QString Indent = QStringLiteral("     ");

bool isDecimal(char c) { return c >= '0' && c <= '9'; }
int hexValue(char c)
{
    if (isDecimal(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // -1 marks a character that is not a hex digit.
    return -1;
}

// Lines the report gives an item: its pieces, the blank after the expression and the one after
// the substitution (an empty expression leaves the number alone on the first of them).
qsizetype pieces(const QString &text) { return (text.size() + ReportPiece - 1) / ReportPiece; }
// Must match what itemText emits: a one-piece regex and a one-piece substitution give 1 + 1 + 2 =
// 4 lines, and an empty regex gives 0 + 1 + 2.
qsizetype reportLines(const PatternItem &item) { return pieces(item.regex) + pieces(item.sub) + 2; }
}  // namespace

QByteArray RepControlInStr(const QByteArray &text)
{
    QByteArray result;
    result.reserve(text.size());
    qsizetype p = 0;
    for (;;) {
        const qsizetype q = text.indexOf("<0x", p);
        if (q < 0)
            break;
        result += QByteArrayView(text).sliced(p, q - p);
        // q + 5 < size makes sure all six characters of "<0x", digit, hex, ">" exist before they
        // are read.
        if (q + 5 < text.size() && isDecimal(text.at(q + 3)) && hexValue(text.at(q + 4)) >= 0 &&
            text.at(q + 5) == '>') {
            // "<0x1B>" becomes the single byte 0x1B. "<0xA0>" does not match, because its first
            // digit must be decimal.
            result += char((text.at(q + 3) - '0') * 16 + hexValue(text.at(q + 4)));
            p = q + 6;
        } else {
            result += "<0x";
            // Resumes just after "<0x", so in "<0x<0x41>" the second escape still converts.
            p = q + 3;
        }
    }
    result += QByteArrayView(text).sliced(p);
    return result;
}

QString BoxRefusedChars()
{
    QString controls;
    for (char16_t c = 0; c <= 0x9f; ++c)
        if (c < 0x20 || c >= 0x7f)
            controls += QChar(c);
    return controls;
}

QString WithoutTrailingSpaces(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    return text.left(n);
}

QByteArray StatusJobBody(bool enabled)
{
    // The status block carries 1 or 0; the list-end block follows with value 0.
    return FeatureBlock(FeaturePatternProcessor, OpStatus, enabled ? 1 : 0) +
           FeatureBlock(FeaturePatternProcessor, OpListEnd, 0);
}

QByteArray StatusJob(const AppState &s, bool enabled) { return SettingsJob(s, StatusJobBody(enabled)); }

QString ItemBlock(const PatternItem &item, int index, QByteArray *block)
{
    const auto refuse = [index](const QString &why) {
        return QStringLiteral("Pattern item %1 cannot be sent: %2").arg(index + 1).arg(why);
    };
    bool regexOk = true, subOk = true;
    const QByteArray r = toAnsi(item.regex, &regexOk);
    // The substitution is measured after its escapes are converted, so "<0x1B>" counts as one byte
    // against MaxLength.
    const QByteArray s = RepControlInStr(toAnsi(item.sub, &subOk));
    const QString unrepresentable =
        QStringLiteral("its %1 holds a character that the printer's code page (Windows-1252) cannot represent.");
    // Checks run in this order and only the first failure is reported: regex code page,
    // substitution code page, regex length, substitution length.
    if (!regexOk)
        return refuse(unrepresentable.arg(QStringLiteral("regular expression")));
    if (!subOk)
        return refuse(unrepresentable.arg(QStringLiteral("substitution pattern")));
    if (r.size() > MaxLength)
        return refuse(QStringLiteral("its regular expression is %1 bytes long; at most %2 can be sent.")
                          .arg(r.size())
                          .arg(MaxLength));
    if (s.size() > MaxLength)
        return refuse(QStringLiteral("its substitution pattern is %1 bytes long with its escapes converted; at "
                                     "most %2 can be sent.")
                          .arg(s.size())
                          .arg(MaxLength));
    QByteArray payload;
    payload.reserve(2 + r.size() + s.size());
    // Both lengths are at most 255 after the checks above, so each fits its single length byte.
    payload += char(quint8(r.size()));
    payload += char(quint8(s.size()));
    payload += r;
    payload += s;
    *block = FeatureBlock(FeaturePatternProcessor, OpItem, 0, payload);
    return {};
}

QString PatternsJobBody(const PatternList &items, QByteArray *body)
{
    QByteArray out;
    for (qsizetype k = 0; k < items.size(); ++k) {
        QByteArray block;
        if (QString e = ItemBlock(items.at(k), int(k), &block); !e.isEmpty()) {
            // On a refusal the body is cleared, so a partial job is never left behind.
            body->clear();
            return e;
        }
        out += block;
    }
    *body = std::move(out);
    return {};
}

QByteArray ResidentListJob(const AppState &s) { return CommandJob(s, s.ESC + "%-12440X"); }

// ---- the ".ppx" records ----

QString ItemKey(qsizetype k) { return QLatin1Char(' ') + QString::number(k); }

QString ItemSaveProblem(const PatternItem &item, qsizetype index)
{
    const auto refuse = [index](const QString &why) {
        return QStringLiteral("Pattern item %1 cannot be saved: %2").arg(index + 1).arg(why);
    };
    bool lossless = true;
    // One conversion of both texts joined together tells whether either loses characters.
    toAnsi(item.regex + item.sub, &lossless);
    if (!lossless || item.regex.contains(QChar(0)) || item.sub.contains(QChar(0)))
        return refuse(QStringLiteral("it holds characters that the settings file cannot keep."));
    // The record as Save writes it, read again as Open reads it.
    clsPairStr pair;
    pair.SetExplicit(item.regex, item.sub);
    const QString packed = pair.Stringize(PairSeparator);
    const QString key = ItemKey(index);
    clsKeyVal one;
    one.SetVal(key, packed);
    clsKeyVal back;
    // The record is written and read back through the same file text form; a mismatch here means
    // the key-value layer altered the value.
    if (back.DepersistBytes(one.KeyValText(FileTag, Separator), FileTag, false, Separator) != ReadStatus::Ok ||
        back.GetValStr(key) != packed)
        return refuse(QStringLiteral("its substitution pattern holds \"}}\" or ends with \"}\", or its regular "
                                     "expression holds \"}}\", which the settings file cannot keep."));
    clsPairStr read;
    // A second failure point: the pair splits back on the wrong "@@@", so the texts come back
    // different.
    if (!read.DeStringize(back.GetValStr(key), PairSeparator) || read.GetStr1() != item.regex ||
        read.GetStr2() != item.sub)
        return refuse(QStringLiteral("its regular expression holds \"@@@\" or ends with \"@\", which the settings "
                                     "file cannot keep apart from the substitution pattern."));
    return {};
}

QString SaveProblem(const PatternList &items)
{
    for (qsizetype k = 0; k < items.size(); ++k)
        if (QString e = ItemSaveProblem(items.at(k), k); !e.isEmpty())
            return e;
    return {};
}

void WriteRecords(clsKeyVal &kv, bool enabled, const PatternList &items)
{
    // Reading treats only "1" as enabled, which matches what is written here.
    kv.SetVal(StatusKey, enabled ? QStringLiteral("1") : QStringLiteral("0"));
    clsPairStr pair;
    for (qsizetype k = 0; k < items.size(); ++k) {
        pair.SetExplicit(items.at(k).regex, items.at(k).sub);
        // Keys are numbered from 0 without gaps, which is what reading needs, since it stops at
        // the first missing number.
        kv.SetVal(ItemKey(k), pair.Stringize(PairSeparator));
    }
}

namespace {
// The first "@@@" of a value, or -1; a search for '@' runs much faster than one for the three.
qsizetype pairSeparatorAt(QStringView value)
{
    for (qsizetype at = value.indexOf(QChar(u'@')); at >= 0; at = value.indexOf(QChar(u'@'), at + 1)) {
        // In "a@@@@b" the separator is found at 1, so the regex is "a" and the substitution "@b".
        if (value.mid(at).startsWith(u"@@@"))
            return at;
    }
    return -1;
}
}  // namespace

bool ReadRecordLines(const clsKeyVal &kv, bool *enabled, QStringList *lines)
{
    // One lookup per item without copies, then each text copied once into a list of the right
    // size: a hand-made file may hold many thousands.
    std::vector<std::pair<QStringView, QStringView>> texts;
    // The key is built in place as UTF-16; 24 places leave room for any qsizetype number after the
    // blank.
    char16_t key[24] = {u' ', u'0'};
    qsizetype keyLength = 2;
    for (qsizetype k = 0;; ++k) {
        if (k > 0) {
            // The next number in place: " 9" becomes " 10".
            qsizetype d = keyLength - 1;
            while (d > 0 && key[d] == u'9')
                key[d--] = u'0';
            if (d > 0) {
                ++key[d];
            } else {
                key[1] = u'1';
                // All digits were 9: " 99" becomes " 100", with a 1 at the front and one more 0.
                key[keyLength++] = u'0';
            }
        }
        const std::optional<QStringView> value = kv.ValueView(QStringView(key, keyLength));
        if (!value)
            break;
        const qsizetype at = pairSeparatorAt(*value);
        // Rejects a value with no separator or with either text longer than 255; the outputs are
        // then left unchanged.
        if (at < 0 || at > MaxLength || value->size() - at - PairSeparator.size() > MaxLength)
            return false;
        texts.emplace_back(value->left(at), value->mid(at + PairSeparator.size()));
    }
    // Each item takes three lines: regex, substitution and an empty spacer.
    QStringList read(3 * qsizetype(texts.size()));  // the spacers stay empty
    QString *line = read.data();
    for (const auto &[regex, sub] : texts) {
        line[0] = regex.toString();
        line[1] = sub.toString();
        line += 3;
    }
    *enabled = kv.GetValStr(StatusKey) == QLatin1String("1");
    *lines = std::move(read);
    return true;
}

bool ReadRecords(const clsKeyVal &kv, bool *enabled, PatternList *items)
{
    QStringList lines;
    if (!ReadRecordLines(kv, enabled, &lines))
        return false;
    PatternList read;
    read.reserve(lines.size() / 3);
    // Steps by three over the regex and substitution lines, skipping the spacers.
    for (qsizetype i = 0; i + 1 < lines.size(); i += 3)
        read.append({lines.at(i), lines.at(i + 1)});
    *items = std::move(read);
    return true;
}

// ---- the report ----

QString StatusText(bool enabled) { return enabled ? QStringLiteral("Enabled") : QStringLiteral("Disabled"); }

namespace {
// One item's lines: its number padded to five, the pieces of each text, each followed by a line
// end and the indent, and a line end after each text.
QString itemText(const PatternItem &item, qsizetype number)
{
    // " 1" is padded to " 1   ". A number with five or more characters is not cut.
    QString text = (QLatin1Char(' ') + QString::number(number)).leftJustified(5, QLatin1Char(' '));
    const auto appendPieces = [&text](const QString &t) {
        for (qsizetype i = 0; i < t.size(); i += ReportPiece) {
            text += QStringView(t).mid(i, ReportPiece);
            text += u"\r\n";
            text += Indent;
        }
    };
    appendPieces(item.regex);
    // The line end after the regex, so an empty regex leaves the number alone on its line.
    text += u"\r\n";
    text += Indent;
    appendPieces(item.sub);
    text += u"\r\n";
    return text;
}
}  // namespace

QString ReportListText(const PatternList &items)
{
    QString text;
    for (qsizetype k = 0; k < items.size(); ++k)
        text += itemText(items.at(k), k + 1);
    return text;
}

QString ReportListPage(const PatternList &items, int maxLines)
{
    // Clamps maxLines to at least 1, so the arithmetic below never has a negative line budget.
    maxLines = std::max(1, maxLines);
    qsizetype total = 0;
    for (const PatternItem &item : items)
        total += reportLines(item);
    if (total <= maxLines)
        return ReportListText(items);
    // The item of the first line left out, and the text up to it.
    qsizetype lines = 0, first = 0;
    // Keeps whole items while they fit in maxLines - 1 lines, saving the last line for the note.
    for (; first < items.size() && lines + reportLines(items.at(first)) <= maxLines - 1; ++first)
        lines += reportLines(items.at(first));
    QString text = ReportListText(items.first(first));
    // With maxLines 10 and three 4-line items, two whole items use 8 lines, so 1 line of item 3 is
    // added and item 3 is named in the note.
    if (lines < maxLines - 1) {
        // Part of the next item: its first lines.
        const QStringList partial = itemText(items.at(first), first + 1).split(QStringLiteral("\r\n"));
        // Fewer lines are taken than the item has, because the loop above stopped on it, so the
        // split always holds enough entries.
        for (qsizetype i = 0; i < maxLines - 1 - lines; ++i)
            text += partial.at(i) + QStringLiteral("\r\n");
    }
    // The total is above maxLines here, so first is a valid item and the note always names at
    // least one.
    const qsizetype last = items.size();
    text +=
        Indent +
        (first + 1 == last
             ? QStringLiteral("(The list continues: item %1 is not shown in full.)").arg(first + 1)
             : QStringLiteral("(The list continues: items %1 to %2 are not shown in full.)").arg(first + 1).arg(last));
    text += u"\r\n";
    return text;
}

QString ReportInfoText()
{
    // Joined with the shared administrator password note.
    return JoinReportParagraphs({
        QStringLiteral("The Pattern Processor Options printed were generated from the current settings "
                       "loaded into the ZORV Printer Utility, not from within a ZORV Printer.  "
                       "To update the Pattern Processor Options within a ZORV Printer, click the "
                       "Update Printer button located on the ZORV Pattern Processor window.  "),
        ReportAdminPasswordNote(),
    });
}

}  // namespace pattern
