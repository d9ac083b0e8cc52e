#pragma once
// The image and MICR-line offsets: the rule for an offset text, the job, the page preview in
// twips and the ".qmo" fields. Everything here works without the window.
#include "OptionPairTable.h"

#include <QByteArray>
#include <QRect>
#include <QString>
#include <array>

struct AppState;
class LineSettingsText;

namespace PageOffset {

inline const QString Caption = QStringLiteral("QuMB Offsets");
inline const QString FileTag = QStringLiteral("[ZORVQMO,v1.0]");
inline const QString Filter = QStringLiteral("QuMB Offset Values (*.qmo)|*.qmo|All Files (*.*)|*.*");
inline const QString SaveQuestion = QStringLiteral("Do you want to save changes to QuMB Offset Values?");
inline const QString SentQuestion = QStringLiteral("The QuMB Offset Values have been sent to the selected printer.\n"
                                                   "Print Quality Document to verify adjustments?");
inline const QString RangeMessage = QStringLiteral("Incorrect value entered.  Valid range is -720 to 720.");
inline const QString RangeNote = QStringLiteral("Valid offset values +/- 720 decipoints");
inline const QString HelpTopic = QStringLiteral("7");

inline constexpr int MaxLength = 4;
inline constexpr int MinValue = -720;
inline constexpr int MaxValue = 720;

// The preview's fixed shapes, in twips on the window.
inline constexpr QRect Paper(300, 120, 2295, 2775);
inline constexpr QRect StaticPage(540, 360, 1815, 2295);
inline constexpr QRect StaticMICR(660, 2400, 1575, 135);

}  // namespace PageOffset

// The four offset boxes, in job and file order.
enum class OffsetBox { ImageY = 0, ImageX = 1, MicrY = 2, MicrX = 3 };
using OffsetTexts = std::array<QString, 4>;

// The rotate list's table: "(no change)", "Enable" ("<esc>%o1R"), "Disable" ("<esc>%o0R").
OptionPairTable RotateTable();
// The letter of a box in the job: J, I, N, M.
char OffsetLetter(OffsetBox box);

// What a box accepts: at most four characters, digits, a minus sign only in the first place.
bool IsOffsetText(const QString &text);
// The check on leaving a box: empty (the idle value), or a number from -720 to 720. A lone "-"
// fails.
bool IsOffsetInRange(const QString &text);
// The box's leading number: an optional minus sign and the digits after it; no digits = 0.
int LeadingNumber(const QString &text);

// The job body: ESC "%o" text letter for each box that is not empty, then the rotate command,
// with every "<esc>" replaced.
QByteArray OffsetJobBody(const OffsetTexts &texts, const OptionPairTable &rotate, int rotateIndex);
// SettingsJob around the body.
QByteArray OffsetJob(const AppState &s, const OffsetTexts &texts, const OptionPairTable &rotate, int rotateIndex);

// n / 4 rounded toward minus infinity: how far an offset moves the preview, in twips.
int PreviewShift(int n);

// The preview: where the blue outlines stand, in twips.
class OffsetPreview {
public:
    QRect shiftPage() const { return m_page; }
    QRect shiftMICR() const { return m_micr; }
    // Both blue outlines back on the black ones.
    void reset();
    // A box was left with its text in range: move the outlines it drives, from every box's
    // leading number.
    void follow(OffsetBox box, const OffsetTexts &texts);

private:
    QRect m_page = PageOffset::StaticPage;
    QRect m_micr = PageOffset::StaticMICR;
};

// ".qmo" line 2: the four texts and the rotate caption, each in double quotes.
void WriteOffsetFields(LineSettingsText &lines, const OffsetTexts &texts, const QString &rotateCaption);
// Reads line 2: false when it is missing, has fewer than five fields, or a text breaks the box
// rule or the range. A fifth field that is no rotate caption reads as "(no change)".
[[nodiscard]] bool ReadOffsetFields(const LineSettingsText &lines, const OptionPairTable &rotate, OffsetTexts *texts,
                                    int *rotateIndex);
