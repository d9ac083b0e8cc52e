#include "ansi.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray toAnsi(const QString &text, bool *lossless)
{
    QStringEncoder enc("windows-1252");
    QByteArray out = enc.encode(text);
    if (lossless)
        *lossless = !enc.hasError();
    return out;
}

QString fromAnsi(const QByteArray &bytes)
{
    QStringDecoder dec("windows-1252");
    return dec.decode(bytes);
}
