/*
 * Turns the ten routing slots into printer commands, captions their tabs, and reads a box's
 * number.
 */
#include "routingDiagnostics.h"

QByteArray RoutingBody(const RoutingSlots &slots)
{
    QByteArray body;
    for (const RoutingSlot &s : slots)
        if (s.inUse())
            body += "\x1b%r" + QByteArray::number(s.input) + 'i' + QByteArray::number(s.output) + 'o' +
                    QByteArray::number(s.count) + 'J';
    return body;
}

QString TabCaption(int slot, const RoutingSlot &s)
{
    // slot counts from 1; value() gives an empty tag outside 1 to 10.
    const QString tag = diagnostics::TabTags.value(slot - 1);
    return s.inUse() ? tag + QStringLiteral(" *") : tag;
}

qint16 LeadingDigitsValue(const QString &text)
{
    int v = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        v = v * 10 + (c.unicode() - '0');
        // Capping keeps the result in qint16: "99999" gives 32767.
        if (v > 32767)
            return 32767;
    }
    return qint16(v);
}
