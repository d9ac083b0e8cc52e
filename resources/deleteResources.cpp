/*
 * Builds the printer command bytes for deleting resources: one command for a whole storage area,
 * or one command per identifier across a range. The windows wrap the result in a job before
 * sending it.
 */
#include "deleteResources.h"

QByteArray DeleteAreaBody(const AppState &s, ResourceType type, DeleteArea area)
{
    // ESC "%v" n "D": fonts 10-12, macros 13-15, data files 16-18 (public, secure, both).
    int first = 0;
    switch (type) {
    case ResourceType::SoftFonts:
        first = 10;
        break;
    case ResourceType::Macros:
        first = 13;
        break;
    case ResourceType::DataFiles:
        first = 16;
        break;
    }
    // The area sets the offset from the type's first number, which does not follow the enum's
    // order: Public adds 0, Secure 1 and both 2. So Macros with Secure gives 13 + 1 = 14 and the
    // command ESC "%v14D".
    int n = 0;
    switch (area) {
    case DeleteArea::Public:
        n = first;
        break;
    case DeleteArea::Secure:
        n = first + 1;
        break;
    case DeleteArea::SecureAndPublic:
        n = first + 2;
        break;
    case DeleteArea::None:
    case DeleteArea::Range:
        return {};
    }
    return s.ESC + "%v" + QByteArray::number(n) + 'D';
}

QByteArray DeleteIdCommand(const AppState &s, ResourceType type, int id)
{
    const QByteArray i = QByteArray::number(id);
    switch (type) {
    case ResourceType::SoftFonts:
        return s.ESC + "*c" + i + "d2F";
    case ResourceType::DataFiles:
        return s.ESC + "%v" + i + 'I' + s.ESC + "%v31D";
    case ResourceType::Macros:
        return s.ESC + "&f" + i + "y8X";
    }
    return {};
}

QByteArray DeleteRangeBody(const AppState &s, ResourceType type, int from, int to,
                           const std::function<void(int)> &progress)
{
    QByteArray body;
    if (to < from)
        return body;
    // The count is taken in 64 bits so a wide span cannot overflow int. From 10 to 13 gives 4
    // commands and progress calls of 25, 50, 75 and 100.
    const qint64 count = qint64(to) - from + 1;
    body.reserve(qsizetype(count * 16));
    for (int i = from; i <= to; ++i) {
        body += DeleteIdCommand(s, type, i);
        if (progress)
            progress(int((qint64(i) - from + 1) * 100 / count));
    }
    return body;
}
