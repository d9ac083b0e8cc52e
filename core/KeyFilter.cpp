/*
 * Keeps each QLineEdit to its KeyFilterRule by catching every way text enters it. These are key
 * presses, input-method commits, paste from the keyboard, context menu or middle button, and
 * drops. Each one goes through FilterInsertion, which turns the box's text, the selection or
 * cursor and the new text into accepted text or a refusal. When the accepted text equals the new
 * text, the event goes on to the box. Otherwise the filter inserts the accepted text itself and
 * consumes the event. The filter also manages select-all on entry, and the password helpers filter
 * the whole text after each change.
 */
#include "KeyFilter.h"

#include "FocusFilter.h"
#include "modMain.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <algorithm>

namespace {

QString trimBlanks(const QString &s)
{
    qsizetype from = 0, to = s.size();
    // Only spaces are trimmed, unlike QString::trimmed, which also drops tabs and line breaks.
    while (from < to && s.at(from) == u' ')
        ++from;
    while (to > from && s.at(to - 1) == u' ')
        --to;
    return s.mid(from, to - from);
}

}  // namespace

std::optional<QString> FilterInsertion(const KeyFilterRule &rule, const QString &text, int start, int length,
                                       QString inserted, InsertKind kind)
{
    // Out-of-range positions are clamped: for "abc", start 5 becomes 3 and length becomes 0, an
    // append.
    start = std::clamp(start, 0, int(text.size()));
    length = std::clamp(length, 0, int(text.size()) - start);
    if (kind == InsertKind::Pasted && rule.trimPaste)
        inserted = trimBlanks(inserted);
    if (rule.upperCase)
        for (QChar &c : inserted)
            c = c.toUpper();
    // An empty result is accepted as an empty string, so a paste that trims to nothing still
    // deletes the selection.
    if (inserted.isEmpty())
        return inserted;  // only removes the selection
    for (qsizetype i = 0; i < inserted.size(); ++i) {
        const QChar c = inserted.at(i);
        // A firstOnly character passes only where it lands at index 0. With rule {Digits, 4, "-"},
        // "-" at start 0 passes, but "1-" pasted at 0 fails on its second character.
        if (rule.anyCharacter ? !rule.refused.contains(c)
                              : rule.accepted.contains(c) || (start + i == 0 && rule.firstOnly.contains(c)))
            continue;
        return std::nullopt;
    }
    // Nothing goes in front of a leading first-only character.
    if (start == 0 && length == 0 && !text.isEmpty() && rule.firstOnly.contains(text.at(0)) &&
        !rule.accepted.contains(text.at(0)))
        return std::nullopt;
    const qsizetype result = text.size() - length + inserted.size();
    const bool replacesSelection = kind == InsertKind::Typed && length > 0;
    // For "1234" with maxLength 4, a typed "5" over the selected "23" gives 3 and passes. Pasting
    // "567" there gives 5 and is refused. A typed character over a selection always passes, even
    // in a text already above maxLength.
    if (result > rule.maxLength && !replacesSelection)
        return std::nullopt;
    return inserted;
}

KeyFilter::KeyFilter(QLineEdit *box, KeyFilterRule rule) : QObject(box), m_box(box), m_rule(std::move(rule))
{
    setObjectName(QStringLiteral("KeyFilter"));
}

KeyFilter *KeyFilter::attach(QLineEdit *box, KeyFilterRule rule)
{
    // A second attach only replaces the rule, so a box never gets two filters.
    if (KeyFilter *f = of(box)) {
        f->setRule(std::move(rule));
        return f;
    }
    auto *f = new KeyFilter(box, std::move(rule));
    box->installEventFilter(f);
    return f;
}

KeyFilter *KeyFilter::of(const QLineEdit *box)
{
    // Finds the filter among the box's direct children by type.
    return box ? box->findChild<KeyFilter *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void KeyFilter::insertFiltered(const QString &text, InsertKind kind)
{
    const bool selected = m_box->hasSelectedText();
    const int start = selected ? m_box->selectionStart() : m_box->cursorPosition();
    const int length = selected ? m_box->selectionLength() : 0;
    if (const auto accepted = FilterInsertion(m_rule, m_box->text(), start, length, text, kind))
        m_box->insert(*accepted);
}

void KeyFilter::pasteFiltered(bool selectionClipboard)
{
    if (m_box->isReadOnly())
        return;
    const QString clip = QGuiApplication::clipboard()->text(selectionClipboard ? QClipboard::Selection
                                                                               : QClipboard::Clipboard);
    // An empty clipboard with a selection still goes through, so the selection is deleted as a
    // normal paste would.
    if (clip.isEmpty() && !m_box->hasSelectedText())
        return;
    insertFiltered(clip, InsertKind::Pasted);
}

bool KeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_box)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (m_box->isReadOnly())
            break;
        auto *key = static_cast<QKeyEvent *>(event);
        // Checked before typedTextOf, which returns nothing for Ctrl shortcuts and would let the
        // box's own unfiltered paste run.
        if (key->matches(QKeySequence::Paste)) {
            pasteFiltered(false);
            return true;
        }
        const QString typed = typedTextOf(key);
        if (typed.isEmpty())
            break;  // Return, Esc, Tab, editing keys and shortcuts
        // Several characters from one key are judged like a paste, so they cannot replace a
        // selection beyond maxLength.
        const InsertKind kind = typed.size() == 1 ? InsertKind::Typed : InsertKind::Pasted;
        const bool selected = m_box->hasSelectedText();
        const int start = selected ? m_box->selectionStart() : m_box->cursorPosition();
        const auto accepted =
            FilterInsertion(m_rule, m_box->text(), start, selected ? m_box->selectionLength() : 0, typed, kind);
        if (!accepted)
            return true;
        // Unchanged text lets the box insert it itself. Changed text, such as "a" upper-cased to
        // "A", is inserted here and the key is consumed.
        if (*accepted == typed)
            break;  // the box types it itself
        m_box->insert(*accepted);
        return true;
    }
    case QEvent::InputMethod: {
        // m_forwarding is set while the filtered copy is sent below, and that copy passes through
        // this filter again.
        if (m_forwarding || m_box->isReadOnly())
            break;
        auto *im = static_cast<QInputMethodEvent *>(event);
        const QString commit = im->commitString();
        if (commit.isEmpty())
            break;
        // The box removes the selection first, then replaces around the cursor.
        QString base = m_box->text();
        const bool selected = m_box->hasSelectedText();
        int start = selected ? m_box->selectionStart() : m_box->cursorPosition();
        int length = selected ? m_box->selectionLength() : 0;
        // replacementStart is relative to the cursor. After a selection is removed, the cursor
        // sits at the selection's start.
        if (im->replacementStart() != 0 || im->replacementLength() != 0) {
            if (selected)
                base.remove(start, length);
            start = std::max(0, start + im->replacementStart());
            length = im->replacementLength();
        }
        const auto accepted = FilterInsertion(m_rule, base, start, length, commit,
                                              commit.size() == 1 ? InsertKind::Typed : InsertKind::Pasted);
        if (accepted && *accepted == commit)
            break;
        // A refused commit is sent without commit text, so the pre-edit display stays but nothing
        // is inserted.
        QInputMethodEvent filtered(im->preeditString(), im->attributes());
        if (accepted)
            filtered.setCommitString(*accepted, im->replacementStart(), im->replacementLength());
        m_forwarding = true;
        QCoreApplication::sendEvent(m_box, &filtered);
        m_forwarding = false;
        return true;
    }
    case QEvent::ContextMenu: {
        // A custom menu policy is left alone, since the box then shows no standard menu.
        if (m_box->contextMenuPolicy() != Qt::DefaultContextMenu)
            break;
        // The box's own menu, with Paste through the filter.
        QMenu *menu = m_box->createStandardContextMenu();
        const QString pasteCaption = QLineEdit::tr("&Paste");
        for (QAction *a : menu->actions())
            if (a->text().section(u'\t', 0, 0) == pasteCaption) {
                // Cutting the action's link to the box keeps the box's own paste slot from also
                // running.
                a->disconnect(m_box);
                connect(a, &QAction::triggered, this, [this] { pasteFiltered(false); });
            }
        // The menu is shown without blocking and is deleted once it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
            !m_box->isReadOnly()) {
            // Deselecting makes the selection paste insert at the cursor instead of replacing
            // selected text. Consuming the release keeps the box's own selection paste from
            // running as well.
            m_box->deselect();
            pasteFiltered(true);
            return true;
        }
        if (mouse->button() == Qt::LeftButton && m_selectOnRelease) {
            m_selectOnRelease = false;
            // The press has placed the cursor, so the whole text is selected again on release.
            m_box->selectAll();
        }
        break;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // A drag inside the same box is a move, left to the box.
        if (m_box->isReadOnly() || !drop->mimeData()->hasText() || drop->source() == m_box)
            break;
        const QString dropped = drop->mimeData()->text();
        const int at = m_box->cursorPositionAt(drop->position().toPoint());
        const auto accepted = FilterInsertion(m_rule, m_box->text(), at, 0, dropped, InsertKind::Pasted);
        if (!accepted) {
            // A refused drop shows no drop action and changes nothing.
            drop->setDropAction(Qt::IgnoreAction);
            drop->ignore();
            return true;
        }
        if (*accepted == dropped)
            break;
        m_box->setCursorPosition(at);
        m_box->insert(*accepted);
        drop->acceptProposedAction();
        return true;
    }
    case QEvent::Show:
        // After each show, the first activation focus counts as an entry again.
        m_focusedSinceShow = false;
        break;
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // The focus a window gives its box when it is shown is an entry; the focus it gives
        // back after a message box, another window or a popup is not.
        const bool shownWithFocus = reason == Qt::ActiveWindowFocusReason && !m_focusedSinceShow;
        m_focusedSinceShow = true;
        if (m_rule.selectAllOnEntry && (IsFocusMove(reason) || shownWithFocus)) {
            m_box->selectAll();
            // The click that brought the focus places the cursor afterwards.
            m_selectOnRelease = reason == Qt::MouseFocusReason;
        } else if (!m_rule.selectAllOnEntry && !m_box->hasSelectedText() &&
                   (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                    reason == Qt::ShortcutFocusReason)) {
            // QLineEdit selects its whole text on such an entry by itself; this box keeps its cursor.
            const QPointer<QLineEdit> box = m_box;
            const int at = m_box->cursorPosition();
            // Queued, so it runs after QLineEdit's own select-all on this entry. QPointer and
            // hasFocus skip the restore if the box is gone or has lost focus by then.
            QMetaObject::invokeMethod(
                m_box, [box, at] {
                    if (box && box->hasFocus())
                        box->setCursorPosition(at);
                },
                Qt::QueuedConnection);
        }
        break;
    }
    case QEvent::FocusOut:
        // A click entry pending on release is dropped once the focus leaves.
        m_selectOnRelease = false;
        break;
    default:
        break;
    }
    // Every event not consumed above also reaches the box.
    return false;
}

QString typedTextOf(const QKeyEvent *e)
{
    // The same test the box makes before it types a key's text.
    const QString t = e->text();
    if (t.isEmpty())
        return {};
    const QChar c = t.at(0);
    // Format characters are returned even with Ctrl held, before the shortcut test below.
    if (c.category() == QChar::Other_Format)
        return t;
    const Qt::KeyboardModifiers m = e->modifiers();
    // Only Ctrl or Ctrl+Shift alone types nothing. Ctrl+Alt still types, as does Alt alone.
    if (m == Qt::ControlModifier || m == (Qt::ShiftModifier | Qt::ControlModifier))
        return {};
    if (c.isPrint() || c.category() == QChar::Other_PrivateUse)
        return t;
    // A character outside the basic plane arrives as a surrogate pair and is returned whole.
    if (c.isHighSurrogate() && t.size() > 1 && t.at(1).isLowSurrogate())
        return t;
    return {};
}

int keyAsciiOf(const QKeyEvent *e)
{
    // Backspace's own text is a control character that typedTextOf drops, so it is mapped to 8
    // here.
    if (e->key() == Qt::Key_Backspace)
        return 8;
    const QString t = typedTextOf(e);
    if (t.isEmpty())
        return -1;
    // A surrogate pair, two UTF-16 units, gives 0xFFFD instead of one code.
    return t.size() == 1 ? t.at(0).unicode() : 0xFFFD;
}

QString FilterPassword(const QString &text, const QString &passwordChars)
{
    // An empty passwordChars falls back to PasswordCharsText.
    const QString &allowed = passwordChars.isEmpty() ? PasswordCharsText : passwordChars;
    QString out;
    for (const QChar c : text) {
        // Characters are upper-cased before the check, so a lowercase letter passes when its
        // uppercase form is allowed.
        const QChar u = c.toUpper();
        if (allowed.contains(u))
            out += u;
    }
    return out;
}

QString ApplyPasswordRule(QLineEdit *box, const QString &passwordChars, QString &last)
{
    const QString text = box->text();
    QString filtered = FilterPassword(text, passwordChars);
    // The cursor position is counted over the filtered text before the cursor, so dropped
    // characters do not shift it.
    int cursor = int(FilterPassword(text.left(box->cursorPosition()), passwordChars).size());
    if (filtered.size() > PasswordRuleMaxLength) {
        // With max 8 and last "ABCDEFGH", typing "x" at the end gives "ABCDEFGHX", 9 characters.
        // The box returns to last and the cursor goes from 9 to 8. A paste of 12 allowed
        // characters is cut to 8 instead.
        if (last.size() == PasswordRuleMaxLength && filtered.size() == PasswordRuleMaxLength + 1) {
            filtered = last;  // a character typed into a full box
            cursor -= 1;
        } else {
            filtered.truncate(PasswordRuleMaxLength);
        }
    }
    if (filtered != text) {
        // Signals are blocked so that setText does not fire a change handler that calls this rule
        // again.
        const QSignalBlocker block(box);
        box->setText(filtered);
        box->setCursorPosition(std::clamp(cursor, 0, int(filtered.size())));
    }
    last = filtered;
    return filtered;
}

void MakePasswordBox(QLineEdit *box)
{
    box->setEchoMode(QLineEdit::Password);
    // 42 is the code of "*", the character the header names for this box.
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}
