#include "scriptRunner.h"

#include "ansi.h"
#include "appstate.h"
#include "clock.h"
#include "dialogs.h"
#include "ending.h"
#include "files.h"
#include "modOutput.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <QRegularExpression>

QString ShortDateFormat(const QLocale &locale)
{
    QString f = locale.dateFormat(QLocale::ShortFormat);
    static const QRegularExpression loneYY(QStringLiteral("(?<!y)yy(?!y)"));
    f.replace(loneYY, QStringLiteral("yyyy"));
    return f;
}

QString LongTimeFormat(const QLocale &locale)
{
    const QString f = locale.timeFormat(QLocale::LongFormat);
    // Drop the zone letters ("t"), outside quoted text.
    QString out;
    bool quoted = false;
    for (const QChar c : f) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    return out.trimmed();
}

QByteArray ReplacePlaceholders(QByteArray text, const QDateTime &now, const QLocale &locale)
{
    auto ansi = [](QString s) {
        // Narrow and no-break spaces of the locale's formats are plain spaces in 8-bit text.
        s.replace(QChar(0x202F), QLatin1Char(' '));
        s.replace(QChar(0x00A0), QLatin1Char(' '));
        return toAnsi(s);
    };
    const QByteArray esc(1, '\x1b');
    const std::array<std::pair<QByteArray, QByteArray>, 7> table = {{
        {"<DATE>", ansi(locale.toString(now.date(), ShortDateFormat(locale)))},
        {"<TIME>", ansi(locale.toString(now.time(), LongTimeFormat(locale)))},
        {"<PRNMODEL>", esc + "%-12430X"},
        {"<SERIALNO>", esc + "%-12431X"},
        {"<FIRMWAREPN>", esc + "%-12432X"},
        {"<DATECODE>", esc + "%-12433X"},
        {"<PAGECOUNT>", esc + "%-12434X"},
    }};
    // One pass: the placeholders start with "<" and hold no other "<", and no replacement holds
    // one, so this is the same as replacing them one after the other in the table's order.
    // A "<" whose next byte starts no placeholder (most of them in binary data) is passed at once.
    std::array<bool, 256> second{};
    for (const auto &e : table)
        second[quint8(e.first.at(1))] = true;
    QByteArray out;
    const char *begin = text.constData(), *end = begin + text.size();
    const char *copied = begin;
    for (const char *p = begin; p < end;) {
        const char *lt = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)));
        if (!lt)
            break;
        if (end - lt < 2 || !second[quint8(lt[1])]) {
            p = lt + 1;
            continue;
        }
        const auto hit = std::find_if(table.begin(), table.end(), [&](const auto &e) {
            return end - lt >= e.first.size() && std::memcmp(lt, e.first.constData(), size_t(e.first.size())) == 0;
        });
        if (hit == table.end()) {
            p = lt + 1;
            continue;
        }
        if (out.isEmpty())
            ReserveLarge(out, text.size());
        out.append(copied, lt - copied);
        out.append(hit->second);
        p = copied = lt + hit->first.size();
    }
    if (copied == begin)
        return text;  // nothing to replace: no copy
    out.append(copied, end - copied);
    return out;
}

bool IsAutoSwitchPort(const QString &printerPort) { return printerPort.toUpper().contains(scripts::AutoSwitch); }

ScriptRunner::ScriptRunner(AppContext &ctx, const ProductScriptData &data, const Product &product,
                           const ProductScript &script, QWidget *window)
    : m_ctx(ctx),
      m_data(data),
      m_product(product),
      m_script(script),
      m_prefixes(script.prefixes.cbegin(), script.prefixes.cend()),
      m_suffixes(script.suffixes.cbegin(), script.suffixes.cend()),
      m_window(window)
{}

void ScriptRunner::FileOpen(const QString &FileName, qint64 maxSize)
{
    m_stepText.clear();
    QByteArray bytes;
    if (ReadResourceFile(m_ctx, m_window, FileName, &bytes, maxSize) == ResourceRead::Ok)
        m_stepText = std::move(bytes);
}

void ScriptRunner::run()
{
    // A send handles no events, so a termination request that came during one is asked for
    // before anything further starts: the send under way finishes whole, then the run ends.
    for (int i = 0; i < m_script.steps.size() && !ProgramEnding(); ++i) {
        if (onStep)
            onStep(i);
        const ScriptStep &step = m_script.steps.at(i);
        if (!step.checked)
            continue;
        if (!runStep(step))
            break;
    }
    m_stepText.clear();
}

bool ScriptRunner::runStep(const ScriptStep &step)
{
    IDialogs &dialogs = *m_ctx.platform.dialogs;
    auto box = [&](const QString &title, MsgButtons buttons) {
        return dialogs.message(m_window, {fromAnsi(m_stepText), title, MsgIcon::None, buttons, MsgResult::Ok});
    };
    if (m_prefixes.contains(step.name)) {
        FileOpen(m_data.prefixFile(m_product, step.name), scripts::MaxTextBytes);
        if (box(scripts::ActionTitle + step.name, MsgButtons::OkCancel) == MsgResult::Cancel)
            return true;  // the rest of this step is skipped
    }
    const QString upper = step.name.toUpper();
    if (upper.contains(QLatin1String("CHECK")) && upper.contains(QLatin1String("POINT")))
        if (dialogs.message(m_window, {scripts::CheckPointText, scripts::VerificationTitle, MsgIcon::Question,
                                       MsgButtons::YesNo, MsgResult::Yes}) == MsgResult::No)
            return false;
    const StepKind kind = step.kind();
    if (kind != StepKind::Operator)
        FileOpen(m_data.stepFile(m_product, step),
                 kind == StepKind::Message ? scripts::MaxTextBytes : MaxResourceFileSize);
    switch (kind) {
    case StepKind::Message:
        box(scripts::MessageTitle + step.name, MsgButtons::Ok);
        break;
    case StepKind::Operator:
        break;
    case StepKind::Data:
    case StepKind::Firmware:
        if (ProgramEnding())
            return false;
        // A request during the replacement (a large step takes a while) still stops the send:
        // the output routine begins none once the program is ending.
        send(ReplacePlaceholders(std::move(m_stepText), m_ctx.platform.clock->now()));
        m_stepText.clear();
        if (ProgramEnding())
            return false;
        break;
    }
    if (m_suffixes.contains(step.name)) {
        FileOpen(m_data.suffixFile(m_product, step.name), scripts::MaxTextBytes);
        box(scripts::ActionTitle + step.name, MsgButtons::Ok);
    }
    return true;
}

void ScriptRunner::send(const QByteArray &job)
{
    AppState &s = m_ctx.state;
    if (IsAutoSwitchPort(s.PrinterPort)) {
        for (int k = 1; k <= 8 && !ProgramEnding(); ++k) {
            if (!outputs[size_t(k)] || s.SwitchPrinter[size_t(k)] < 0)
                continue;
            s.TestPrinterIndex = s.SwitchPrinter[size_t(k)];
            QByteArray copy = job;
            (void)SendToTestPrinter(m_ctx, copy);
        }
        return;
    }
    QByteArray copy = job;
    const OutputResult r = SendOutput(m_ctx, copy);
    if (s.RedirectOutput[RedirectFile] && !r.notBegun)
        m_ctx.platform.clock->waitWithoutInput(scripts::FilePause, m_window, ClosePolicy::Drop);
}
