#pragma once
// The key rules of the networked line's boxes, on the core key filter: digits run from "0" to
// ":" (codes 48 to 58); a paste or drop holding anything else, a control character included, is
// refused whole.
#include "KeyFilter.h"

namespace netkeys {
inline const QString Digits = KeyChars::Digits + QLatin1Char(':');

// An address box: digits, ":" and "."; entering it keeps the cursor; a paste loses its blanks.
inline KeyFilterRule Address(int maximum)
{
    KeyFilterRule rule{Digits + QLatin1Char('.'), maximum};
    rule.selectAllOnEntry = false;
    rule.trimPaste = true;
    return rule;
}

// A user name or password box: digits, ":", letters, "_" and "-"; entering it selects its text.
inline KeyFilterRule Name(int maximum)
{
    return KeyFilterRule{Digits + KeyChars::Letters + QStringLiteral("_-"), maximum};
}
}  // namespace netkeys
