#pragma once
// The 4600 series options: the page counter reset, the pages per cartridge and the toner-low
// warning, their job and the scrambled ".4so" file. Everything here works without the window.
#include "OptionPairTable.h"
#include "settingsfiles.h"

#include <optional>
#include <QByteArray>
#include <QString>

class IRandom;
struct AppState;

namespace series {
inline const QString NoChange = QStringLiteral("(no change)");
inline const QString Caption = QStringLiteral("4600 Series Options");
inline const QString WindowTag = QStringLiteral("4400 Series Options");
inline const QString FileTag = QStringLiteral("[ZORV4SO,v1.0]");
inline const QString Filter = QStringLiteral("4600 Series Options (*.4so)|*.4so|All Files (*.*)|*.*");
inline const QString FileTitle = QStringLiteral("4600 Series Options");
inline const QString SaveQuestion = QStringLiteral("Do you want to save changes to 4600 Series Options?");
inline const QString Confirmation = QStringLiteral("The 4600 Series Options have been sent to the selected printer.");
inline const QString HelpTopic = QStringLiteral("11");
inline const QString PageCounterKey = QStringLiteral("4SPC");
inline const QString TonerLowKey = QStringLiteral("4STW");
inline const QString PagesKey = QStringLiteral("4SCP");

inline constexpr int PagesMaxLength = 4;
inline constexpr int MaxPages = 9999;
}  // namespace series

// The two tables behind the lists: the page counter's idle entry is "No".
struct SeriesTables {
    SeriesTables();
    OptionPairTable PageCounterTable{QStringLiteral("No")};
    OptionPairTable TonerLowTable;
};

// What the window holds: list indexes (-1 = nothing selected), the pages box's text and the
// number last taken from it or from a file (the job sends the number).
struct SeriesOptions {
    int pageCounter = 0, tonerLow = 0;
    QString pagesText = series::NoChange;
    int pagesValue = 0;
    bool operator==(const SeriesOptions &) const = default;
};

// Something to send: the counter at "Yes", the warning set, or a pages text other than empty
// and "(no change)".
bool SeriesPending(const SeriesOptions &o);

// The box's leading digits as a number (empty or none: 0), at most MaxPages.
int LeadingPages(const QString &text);
// A pages value stored in a file: a number that rounds down to 0 to 9999 gives that whole
// number; anything else (no number, out of range, "(no change)") gives nothing.
std::optional<int> StoredPages(const QString &stored);

// The job body with every "<esc>" replaced: the counter reset, ESC "%t" pages "L" while the box
// shows pages, then the warning.
QByteArray SeriesJobBody(const SeriesTables &t, const SeriesOptions &o);
// The whole job: SettingsJob around the body.
QByteArray SeriesJob(const AppState &s, const SeriesTables &t, const SeriesOptions &o);

// The file's text before scrambling: the tag, CR LF, then the three records on one line.
QByteArray SeriesPlainText(const SeriesTables &t, const SeriesOptions &o);
// The file's bytes: the plain text scrambled, then a plain CR LF.
QByteArray SeriesFileBytes(const SeriesTables &t, const SeriesOptions &o, IRandom &random);

// What a file holds; a value that is missing stays empty.
struct SeriesFileValues {
    std::optional<QString> tonerLow, pageCounter;
    // The pages value; nothing when the record is missing or holds no value that fits.
    std::optional<int> pages;
};
// Unscrambles the whole file (its closing CR LF too) and takes the records; WrongFile when the
// tag occurs nowhere in the unscrambled text.
[[nodiscard]] ReadStatus ReadSeriesFile(QByteArray bytes, SeriesFileValues *out);
