/*
 * Builds the 4600 series job and file from the window's values. SeriesTables fills the two option
 * tables; SeriesJobBody joins the counter command, the pages command and the warning command, then
 * replaces each "<esc>", and SeriesJob wraps that body in SettingsJob. For the file,
 * SeriesPlainText writes the tag and three {{key|value}} records as ANSI text and SeriesFileBytes
 * scrambles it. ReadSeriesFile reverses this and checks the tag before it takes any record.
 */
#include "seriesOptions.h"

#include "ansi.h"
#include "modConstants.h"
#include "modUtilCrypt.h"

#include <cmath>

SeriesTables::SeriesTables()
{
    // Only "Yes" is added here, after the idle "No" that the constructor argument supplies, so
    // index 1 is the reset that SeriesPending looks for.
    PageCounterTable.add(QStringLiteral("Yes"), "<esc>%-12402X");
    TonerLowTable.add(QStringLiteral("Enable"), "<esc>%-12411X").add(QStringLiteral("Disable"), "<esc>%-12410X");
}

namespace {

bool showsPages(const QString &pagesText) { return !pagesText.isEmpty() && pagesText != series::NoChange; }

}  // namespace

bool SeriesPending(const SeriesOptions &o)
{
    return o.pageCounter == 1 || o.tonerLow == 1 || o.tonerLow == 2 || showsPages(o.pagesText);
}

int LeadingPages(const QString &text)
{
    int value = 0;
    // Reading stops at the first non-digit, so "12ab" gives 12. The clamp applies at every step,
    // so "123456" gives 9999 and the value never grows past 99999.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        value = std::min(value * 10 + (c.unicode() - u'0'), series::MaxPages);
    }
    return value;
}

std::optional<int> StoredPages(const QString &stored)
{
    bool ok = false;
    const double d = stored.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    const double whole = std::floor(d);
    if (whole < 0 || whole > series::MaxPages)
        return std::nullopt;
    return int(whole);
}

QByteArray SeriesJobBody(const SeriesTables &t, const SeriesOptions &o)
{
    QByteArray body = t.PageCounterTable.command(o.pageCounter);
    // The command carries pagesValue, not the text; the text only decides whether the command is
    // sent at all.
    if (showsPages(o.pagesText))
        body += "<esc>%t" + QByteArray::number(o.pagesValue) + 'L';
    body += t.TonerLowTable.command(o.tonerLow);
    // The replacement runs once, over the whole joined body.
    return ReplaceEscPlaceholder(body);
}

QByteArray SeriesJob(const AppState &s, const SeriesTables &t, const SeriesOptions &o)
{
    return SettingsJob(s, SeriesJobBody(t, o));
}

QByteArray SeriesPlainText(const SeriesTables &t, const SeriesOptions &o)
{
    const auto record = [](const QString &key, const QString &value) {
        return QStringLiteral("{{") + key + QLatin1Char('|') + value + QStringLiteral("}}");
    };
    // The three records follow the tag's CR LF with no separator between them. The counter and the
    // warning are stored as captions, not indexes, and the pages as the box's text.
    return toAnsi(series::FileTag + QStringLiteral("\r\n") +
                  record(series::PageCounterKey, t.PageCounterTable.caption(o.pageCounter)) +
                  record(series::TonerLowKey, t.TonerLowTable.caption(o.tonerLow)) +
                  record(series::PagesKey, o.pagesText));
}

QByteArray SeriesFileBytes(const SeriesTables &t, const SeriesOptions &o, IRandom &random)
{
    return EncryptString(SeriesPlainText(t, o), random) + "\r\n";
}

ReadStatus ReadSeriesFile(QByteArray bytes, SeriesFileValues *out)
{
    // Everything is unscrambled, the trailing CR LF included. A missing tag gives WrongFile and
    // leaves *out untouched, and a missing record stays empty.
    const QString text = fromAnsi(DecryptString(std::move(bytes)));
    if (!text.contains(series::FileTag))
        return ReadStatus::WrongFile;
    SeriesFileValues v;
    v.tonerLow = ReadTaggedValue(text, series::TonerLowKey);
    v.pageCounter = ReadTaggedValue(text, series::PageCounterKey);
    if (const std::optional<QString> pages = ReadTaggedValue(text, series::PagesKey))
        v.pages = StoredPages(*pages);
    *out = std::move(v);
    return ReadStatus::Ok;
}
