#pragma once
// The security options: tables per product type, which controls each product type offers,
// the option state, the job body, the ".psf" records and the rules for typed and stored values.
// Everything here works without the window.
#include "OptionPairTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QValidator>

class clsKeyVal;
struct AppState;

// The window's texts and limits.
namespace security {

inline const QString NoChange = QStringLiteral("(no change)");
inline const QString FileTag = QStringLiteral("[ZORVPSF,v1.0]");
inline const QString FileTitle = QStringLiteral("ZORV Security Options");
inline const QString Caption = QStringLiteral("Security Options");
inline const QString Filter = QStringLiteral("Printer Security File (*.psf)|*.psf|All Files (*.*)|*.*");
inline const QString SaveQuestion = QStringLiteral("Do you want to save changes to Security Options?");
inline const QString Confirmation = QStringLiteral("The Security Options have been sent to the selected printer.");
inline const QString PinRangeTitle = QStringLiteral("PCL Job Password");
inline const QString PinRangeMessage = QStringLiteral("PIN must be within range 1 to 9999, or 0 for no PIN");

inline constexpr int PinMaxLength = 11;        // room for "(no change)"
inline constexpr int PinMaxDigits = 4;
inline constexpr int PasswordMaxLength = 128;
inline constexpr int EscFirstUpValue = 127;    // the first Up from idle
inline constexpr int EscMax = 255;

}  // namespace security

// The six tables behind the lists, built for one product type.
struct SecurityTables {
    explicit SecurityTables(int productCode);
    OptionPairTable MicrModeTable, TrayRemapTable, DecryptionModeTable, LanguagesTable, AltCommandSetTable,
        TonerResponseTable;
};

// Which control groups a product type enables (the Printer Type list is always enabled).
struct SecurityGating {
    bool altEscape = false;  // udESC, lblEscapeCHR, lblAltEscape
    bool trayRemap = false;
    bool decryptionMode = false;
    bool languages = false;
    bool decryptionPassword = false;
    bool printerPin = false;
    bool micrPin = false;
    bool altCommandSet = false;
    bool tonerResponse = false;
    bool help = false;
    bool operator==(const SecurityGating &) const = default;
};
SecurityGating SecurityGatingFor(int productCode);

// What the window's controls hold: list indexes (-1 = nothing selected), the up-down value
// and the three boxes' texts.
struct SecurityOptions {
    int micrMode = 0, trayRemap = 0, decryptionMode = 0, languages = 0, altCommandSet = 0, tonerResponse = 0;
    int escValue = 0;  // 0 = no alternate escape character
    QString decryptionPassword;
    QString printerPin = security::NoChange;
    QString micrPin = security::NoChange;
    bool operator==(const SecurityOptions &) const = default;
};

// Every option at its idle value.
bool SecurityNothingSet(const SecurityOptions &o);

// The up-down's label: "(no change)" for 0, else "ASCII " and the value.
QString EscapeLabelText(int value);

// The job body with every "<esc>" replaced; each count announces the bytes that follow its "W".
QByteArray SecurityJobBody(const SecurityTables &t, const SecurityOptions &o);
// The whole job: SettingsJob around the body.
QByteArray SecurityJob(const AppState &s, const SecurityTables &t, const SecurityOptions &o);

// ---- typed and stored values ----

// A PIN box's text is acceptable when it is the idle text, empty, or 1 to 4 decimal digits.
bool IsAcceptablePinText(const QString &text);
// A PIN that goes into the job: 1 to 4 decimal digits ("0" = no PIN).
bool IsPinValue(const QString &text);
// A decryption password as the box accepts it: at most 128 characters, none above code 126.
bool IsAcceptablePassword(const QString &text);
// Why a password cannot be kept in a settings file (record marks the file cannot escape), or empty.
[[nodiscard]] QString PasswordFileProblem(const QString &password);

// The decryption password box: characters above code 126 are refused, typed or pasted.
class PasswordValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

// ---- the ".psf" records ----

// The keys of the ten records, in file order.
QStringList SecurityRecordKeys();
// The ten records in file order.
void WriteSecurityRecords(clsKeyVal &kv, const SecurityTables &t, const SecurityOptions &o);
// The options read from the records into the controls that the gating enables; disabled
// controls keep their value in current. A caption the list does not hold, a missing or
// out-of-range value, and PIN or password texts that typing could not produce read as idle.
SecurityOptions ReadSecurityRecords(const clsKeyVal &kv, const SecurityTables &t, const SecurityGating &g,
                                    const SecurityOptions &current);
