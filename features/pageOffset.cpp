/*
 * Checks and converts the four offset box texts, builds the printer job from them with the rotate
 * choice, and keeps the preview outlines in step with the boxes. A box text is checked first
 * against the box rule (IsOffsetText), then against the range (IsOffsetInRange), and its value
 * comes from LeadingNumber. OffsetJobBody turns the non-empty texts into commands in box order,
 * and OffsetJob wraps that body. OffsetPreview keeps its two rectangles across calls; follow
 * recomputes them from every box each time. The ".qmo" field line is written and read back in the
 * same order as the boxes.
 */
#include "pageOffset.h"

#include "ansi.h"
#include "appstate.h"
#include "modConstants.h"
#include "settingsfiles.h"

OptionPairTable RotateTable()
{
    OptionPairTable t;
    t.add(QStringLiteral("Enable"), "<esc>%o1R");
    t.add(QStringLiteral("Disable"), "<esc>%o0R");
    return t;
}

char OffsetLetter(OffsetBox box)
{
    // Indexed by the enum value, so the letters follow the OffsetBox order ImageY, ImageX, MicrY,
    // MicrX.
    static constexpr char letters[] = {'J', 'I', 'N', 'M'};
    return letters[int(box)];
}

bool IsOffsetText(const QString &text)
{
    if (text.size() > PageOffset::MaxLength)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // An empty text and a lone "-" both pass here; the range check rejects the "-".
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && !(i == 0 && c == QLatin1Char('-')))
            return false;
    }
    return true;
}

int LeadingNumber(const QString &text)
{
    qsizetype i = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        ++i;
    long long v = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        v = v * 10 + (text.at(i).unicode() - '0');
        // The loop stops soon after passing a million, so at most about one more digit is taken
        // and the result always fits in an int, which still falls outside ±720.
        if (v > 1000000)  // far outside any range; stop before it overflows
            break;
    }
    return int(negative ? -v : v);
}

bool IsOffsetInRange(const QString &text)
{
    if (text.isEmpty())
        return true;
    if (!IsOffsetText(text) || text == QLatin1String("-"))
        return false;
    const int v = LeadingNumber(text);
    // For example "-720" passes and "721" fails.
    return v >= PageOffset::MinValue && v <= PageOffset::MaxValue;
}

QByteArray OffsetJobBody(const OffsetTexts &texts, const OptionPairTable &rotate, int rotateIndex)
{
    QByteArray body;
    for (int b = 0; b < int(texts.size()); ++b)
        if (!texts[b].isEmpty())
            body += "\x1b%o" + toAnsi(texts[b]) + OffsetLetter(OffsetBox(b));
    body += rotate.command(rotateIndex);
    // The box commands already hold a real escape, so only the "<esc>" in the rotate command is
    // replaced.
    return ReplaceEscPlaceholder(body);
}

QByteArray OffsetJob(const AppState &s, const OffsetTexts &texts, const OptionPairTable &rotate, int rotateIndex)
{
    return SettingsJob(s, OffsetJobBody(texts, rotate, rotateIndex));
}

int PreviewShift(int n)
{
    // Rounds toward minus infinity, e.g. 5 → 1, -4 → -1, -5 → -((5+3)/4) = -2.
    return n >= 0 ? n / 4 : -((-n + 3) / 4);
}

void OffsetPreview::reset()
{
    m_page = PageOffset::StaticPage;
    m_micr = PageOffset::StaticMICR;
}

void OffsetPreview::follow(OffsetBox box, const OffsetTexts &texts)
{
    const auto n = [&texts](OffsetBox b) { return PreviewShift(LeadingNumber(texts[int(b)])); };
    switch (box) {
    case OffsetBox::ImageY:
    case OffsetBox::MicrY:
        if (box == OffsetBox::ImageY)
            m_page.moveTop(PageOffset::StaticPage.top() + n(OffsetBox::ImageY));
        // The MICR outline moves with the page: ImageY "40" and MicrY "-8" give 2400 + 10 - 2 =
        // 2408. A MicrY change leaves the page where it is.
        m_micr.moveTop(PageOffset::StaticMICR.top() + n(OffsetBox::ImageY) + n(OffsetBox::MicrY));
        break;
    case OffsetBox::ImageX:
    case OffsetBox::MicrX:
        if (box == OffsetBox::ImageX)
            m_page.moveLeft(PageOffset::StaticPage.left() + n(OffsetBox::ImageX));
        m_micr.moveLeft(PageOffset::StaticMICR.left() + n(OffsetBox::ImageX) + n(OffsetBox::MicrX));
        break;
    }
}

void WriteOffsetFields(LineSettingsText &lines, const OffsetTexts &texts, const QString &rotateCaption)
{
    lines.addList({texts[0], texts[1], texts[2], texts[3], rotateCaption});
}

bool ReadOffsetFields(const LineSettingsText &lines, const OptionPairTable &rotate, OffsetTexts *texts,
                      int *rotateIndex)
{
    if (lines.lineCount() < 1)
        return false;
    const QStringList fields = lines.list(0);
    if (fields.size() < 5)
        return false;
    OffsetTexts read;
    for (int b = 0; b < int(read.size()); ++b) {
        if (!IsOffsetText(fields.at(b)) || !IsOffsetInRange(fields.at(b)))
            return false;
        read[b] = fields.at(b);
    }
    *texts = read;
    *rotateIndex = std::max(0, rotate.indexOf(fields.at(4)));
    return true;
}
