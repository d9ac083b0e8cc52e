#include "ansi.h"

#include <QStringDecoder>
#include <QStringEncoder>

// Windows-1252 and Latin-1 agree on every code but 0x80 to 0x9F; texts without those go the
// fast Latin-1 way, the rest through the system's converter.
namespace {
bool latin1Agrees(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF || (c.unicode() >= 0x80 && c.unicode() < 0xA0))
            return false;
    return true;
}

bool latin1Agrees(const QByteArray &bytes)
{
    for (const char c : bytes)
        if (uchar(c) >= 0x80 && uchar(c) < 0xA0)
            return false;
    return true;
}
} // namespace

QByteArray toAnsi(const QString &text, bool *lossless)
{
    if (latin1Agrees(text)) {
        if (lossless)
            *lossless = true;
        return text.toLatin1();
    }
    QStringEncoder enc("windows-1252");
    QByteArray out = enc.encode(text);
    if (lossless)
        *lossless = !enc.hasError();
    return out;
}

QString fromAnsi(const QByteArray &bytes)
{
    if (latin1Agrees(bytes))
        return QString::fromLatin1(bytes);
    QStringDecoder dec("windows-1252");
    return dec.decode(bytes);
}
