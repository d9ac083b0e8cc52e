/*
 * Builds the printer commands that wrap one downloaded soft font, macro or data file, and checks
 * and converts the identifier text those commands carry. ResourceBlock picks the opening and
 * closing commands for a kind and storage area. AppendResourceBlock puts them around the file's
 * bytes. DataFileName supplies the name a data file's closing carries, and GenerateFirstId draws
 * the first identifier for a batch of files.
 */
#include "resourceJobs.h"

#include "ansi.h"
#include "appstate.h"
#include "random.h"

namespace {

QByteArray withoutBlanks(const QString &text)
{
    QByteArray b = text.toLatin1();
    // Only the space character is removed; tabs and other whitespace stay in the identifier.
    b.replace(' ', QByteArray());
    return b;
}

}  // namespace

ResourceBlockCommands ResourceBlock(ResourceKind kind, bool publicArea, const QString &idText, qsizetype contentSize,
                                    const QByteArray &name)
{
    const QByteArray id = withoutBlanks(idText);
    switch (kind) {
    case ResourceKind::SoftFont:
        return {"\x1b*c" + id + 'D', "\x1b*c" + id + "D\x1b*c" + (publicArea ? "4F" : "5F")};
    case ResourceKind::Macro:
        return {"\x1b&f" + id + "Y\x1b&f0X", "\x1b&f1X\x1b&f" + id + "Y\x1b&f" + (publicArea ? "9X" : "10X")};
    case ResourceKind::Data:
        // The opening states the byte count, so contentSize must equal the size of the content
        // placed between the commands, as AppendResourceBlock passes it.
        return {"\x1b%v" + id + "I\x1b%v" + QByteArray::number(contentSize) + 'W',
                QByteArray(publicArea ? "\x1b%v33D" : "\x1b%v32D") + "\x1b%v" + id + 'I' +
                    FeatureBlock(FeatureDataFile, 1, 0, name)};
    }
    // Reached only for a value outside the three kinds; both commands are then empty.
    return {};
}

void AppendResourceBlock(QByteArray &body, ResourceKind kind, bool publicArea, const QString &idText,
                         const QByteArray &content, const QByteArray &name)
{
    const ResourceBlockCommands c = ResourceBlock(kind, publicArea, idText, content.size(), name);
    // One allocation for the block, however large the file.
    body.reserve(body.size() + c.opening.size() + content.size() + c.closing.size());
    body += c.opening;
    body += content;
    body += c.closing;
}

std::optional<QByteArray> DataFileName(const QString &listedName)
{
    bool lossless = true;
    QByteArray b = toAnsi(listedName, &lossless);
    // A name Windows-1252 cannot write gives nothing, not a name with substitute characters.
    if (!lossless)
        return std::nullopt;
    b.replace(' ', QByteArray());
    return b;
}

JobFrame ResourceJobFrame(const AppState &s, const StorageChoice &choice)
{
    return choice.settingsJob ? SettingsJobFrame(s) : PlainJobFrame(s);
}

int GenerateFirstId(IRandom &random, qint64 n)
{
    random.reseed();
    // n = 3 gives high = 32763, so the last of the three identifiers is at most 32765; n of 32767
    // or more makes high negative.
    const qint64 high = MaxResourceId - 1 - n;
    return high < 0 ? 0 : random.bounded(0, int(high));
}

bool IsValidResourceId(const QString &text)
{
    const QString t = QString(text).remove(QLatin1Char(' '));
    // Five digits at most keeps toInt within range, and the last check then rejects 32768 to
    // 99999.
    if (t.isEmpty() || t.size() > 5)
        return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return t.toInt() <= MaxResourceId;
}

qint64 ResourceIdValue(const QString &text) { return QString(text).remove(QLatin1Char(' ')).toLongLong(); }
