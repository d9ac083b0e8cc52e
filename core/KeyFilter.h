#pragma once
// The key filter of the program's text boxes, and the password rule of the main window and the
// names and passwords window.
//
//   auto *f = KeyFilter::attach(edtAccountNum, {KeyChars::Digits + u':', 20});
//   KeyFilter::attach(edtXOffset, {KeyChars::Digits, 4, QStringLiteral("-")});
//
// The filter sees everything that puts text into the box: typed keys (whatever the modifiers),
// input-method text, paste (keyboard, context menu, middle button) and drop. Deleting always
// works (Backspace, Delete, Cut, Undo), also on a text from a file that is longer than the
// maximum or holds other characters. Setting the text from code is not filtered.
#include <QObject>
#include <QString>
#include <optional>

class QKeyEvent;
class QLineEdit;

namespace KeyChars {
inline const QString Digits = QStringLiteral("0123456789");
inline const QString Letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
}  // namespace KeyChars

// What one box takes.
struct KeyFilterRule {
    QString accepted{};           // the characters the box takes
    int maxLength = 32767;        // typing limit (may be below the box's own maxLength)
    QString firstOnly{};          // characters taken only as the first character (a leading minus)
    bool upperCase = false;       // typed and pasted text is upper-cased before the check
    bool selectAllOnEntry = true; // entering the box selects its whole text, also by a mouse click
                                  // and when its window is shown with the focus in it
    bool trimPaste = false;       // a paste or drop loses its leading and trailing blanks first
    bool anyCharacter = false;    // every character is taken but those in `refused` (`accepted` unused)
    QString refused{};            // with anyCharacter: the characters the box refuses
};

enum class InsertKind {
    Typed,  // one typed character: it may replace a selection whatever the length
    Pasted  // paste, drop or a longer input-method text
};

// Decides one insertion: `inserted` replaces text.mid(start, length) (length 0: inserted at
// start). Returns what goes into the box (upper-cased, trimmed as the rule says), or nothing when
// the insertion is refused and the box must stay as it is. Refused: any inserted character
// outside `accepted` (a `firstOnly` one is allowed where it lands first), an insertion before a
// leading `firstOnly` character, and a result longer than `maxLength`, unless it is one typed
// character that replaces a selection.
std::optional<QString> FilterInsertion(const KeyFilterRule &rule, const QString &text, int start, int length,
                                       QString inserted, InsertKind kind);

// Attached to a QLineEdit as an event filter, owned by the box.
class KeyFilter : public QObject {
    Q_OBJECT
public:
    static KeyFilter *attach(QLineEdit *box, KeyFilterRule rule);
    // The filter attached to a box, or null.
    static KeyFilter *of(const QLineEdit *box);

    const KeyFilterRule &rule() const { return m_rule; }
    void setRule(KeyFilterRule rule) { m_rule = std::move(rule); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyFilter(QLineEdit *box, KeyFilterRule rule);
    // Replaces the selection (or inserts at the cursor) with `text` when the rule takes it.
    void insertFiltered(const QString &text, InsertKind kind);
    void pasteFiltered(bool selectionClipboard);

    QLineEdit *m_box;
    KeyFilterRule m_rule;
    bool m_selectOnRelease = false;  // entered by a click: select again when the button is released
    bool m_forwarding = false;       // an input-method event of our own is on its way
    bool m_focusedSinceShow = false; // the box had the focus since its window was last shown
};

// The text a key types into a box: empty for keys that type nothing (navigation, Return, Esc,
// Tab, Backspace, Delete) and for Ctrl and Ctrl+Shift shortcuts, whose control characters type
// nothing; otherwise the key's text, with Alt, Super or Ctrl+Alt held too.
QString typedTextOf(const QKeyEvent *e);

// The key code a KeyPress handler sees: 8 for Backspace, the character a key types (see
// typedTextOf), U+FFFD for a key that types several characters, -1 for keys that type nothing;
// those reach the box unfiltered, so Return, Esc, Tab and the editing shortcuts work.
int keyAsciiOf(const QKeyEvent *e);

// Makes box a password box of the program: each character shown as "*".
void MakePasswordBox(QLineEdit *box);

// ---- the password rule of the main window and the names and passwords window ----

inline constexpr int PasswordRuleMaxLength = 8;

// The text upper-cased, with every character outside passwordChars dropped.
QString FilterPassword(const QString &text, const QString &passwordChars);

// Applies the password rule to the box's whole text after a change, so typing, paste and drop
// are covered alike: upper case, passwordChars only, at most PasswordRuleMaxLength. The cursor stays
// after the characters kept; a character typed into a full box is refused (the box shows `last`
// again), a longer paste is cut. `last` is the box's text before the change and becomes the text
// the box holds afterwards, which is also returned.
QString ApplyPasswordRule(QLineEdit *box, const QString &passwordChars, QString &last);
