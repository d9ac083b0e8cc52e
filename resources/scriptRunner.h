#pragma once
// The run of a product's script: step by step in list order, the prefix, check point, step file
// and suffix of each checked step, the placeholders of data and firmware steps, and the jobs
// through the output routine or to each automatic switch output. No widgets: the dialogs, the
// output routine and the clock are reached through the context.
#include "productScripts.h"
#include "resourceWindow.h"

#include <array>
#include <functional>
#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QSet>

class QWidget;
struct AppContext;

namespace scripts {
inline const QString ActionTitle = QStringLiteral("Action - ");
inline const QString MessageTitle = QStringLiteral("Message - ");
inline const QString VerificationTitle = QStringLiteral("Verification");
inline const QString CheckPointText =
    QStringLiteral("Check Point has been reached within Product Script.\nCheck state of each printer.\n\n"
                   "Click YES to CONTINUE Product Script\nClick NO to STOP Product Script");
inline const QString AutoSwitch = QStringLiteral("AUTO SWITCH");
inline constexpr int FilePause = 1000;  // ms after a step sent while file output is on
// Largest text a box shows; a step sends files of up to MaxResourceFileSize.
inline constexpr qint64 MaxTextBytes = 1024 * 1024;
}  // namespace scripts

// The short date format of a locale, a lone two-digit year widened to four.
QString ShortDateFormat(const QLocale &locale);
// The long time format of a locale, without its time zone.
QString LongTimeFormat(const QLocale &locale);
// The seven placeholders replaced, each at every occurrence with exact case, in their order.
QByteArray ReplacePlaceholders(QByteArray text, const QDateTime &now, const QLocale &locale = QLocale());

// Whether the selected printer is reached through an automatic switch.
bool IsAutoSwitchPort(const QString &printerPort);

class ScriptRunner {
public:
    ScriptRunner(AppContext &ctx, const ProductScriptData &data, const Product &product, const ProductScript &script,
                 QWidget *window);

    // The switch outputs 1 to 8 that receive jobs in auto-switch mode.
    std::array<bool, 9> outputs{};
    // Runs as each step becomes the current one (the window highlights it and repaints).
    std::function<void(int step)> onStep;

    // The whole run; the step text is empty afterwards.
    void run();
    // Reads a file into the step text (empty when it is missing or cannot be read, after a message).
    void FileOpen(const QString &FileName, qint64 maxSize = MaxResourceFileSize);
    const QByteArray &stepText() const { return m_stepText; }

private:
    // False when the run ends here.
    bool runStep(const ScriptStep &step);
    void send(const QByteArray &job);

    AppContext &m_ctx;
    const ProductScriptData &m_data;
    const Product &m_product;
    const ProductScript &m_script;
    QSet<QString> m_prefixes, m_suffixes;  // the script's names, for a lookup per step
    QWidget *m_window;
    QByteArray m_stepText;
};
