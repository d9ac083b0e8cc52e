#include "resourceJobs.h"

#include "ansi.h"
#include "appstate.h"
#include "random.h"

namespace {

QByteArray withoutBlanks(const QString &text)
{
    QByteArray b = text.toLatin1();
    b.replace(' ', QByteArray());
    return b;
}

}  // namespace

void AppendResourceBlock(QByteArray &body, ResourceKind kind, bool publicArea, const QString &idText,
                         const QByteArray &content, const QByteArray &name)
{
    const QByteArray id = withoutBlanks(idText);
    QByteArray opening, closing;
    switch (kind) {
    case ResourceKind::SoftFont:
        opening = "\x1b*c" + id + 'D';
        closing = "\x1b*c" + id + "D\x1b*c" + (publicArea ? "4F" : "5F");
        break;
    case ResourceKind::Macro:
        opening = "\x1b&f" + id + "Y\x1b&f0X";
        closing = "\x1b&f1X\x1b&f" + id + "Y\x1b&f" + (publicArea ? "9X" : "10X");
        break;
    case ResourceKind::Data:
        opening = "\x1b%v" + id + "I\x1b%v" + QByteArray::number(content.size()) + 'W';
        closing = QByteArray(publicArea ? "\x1b%v33D" : "\x1b%v32D") + "\x1b%v" + id + 'I' +
                  FeatureBlock(FeatureDataFile, 1, 0, name);
        break;
    }
    // One allocation for the block, however large the file.
    body.reserve(body.size() + opening.size() + content.size() + closing.size());
    body += opening;
    body += content;
    body += closing;
}

std::optional<QByteArray> DataFileName(const QString &listedName)
{
    bool lossless = true;
    QByteArray b = toAnsi(listedName, &lossless);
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
    const qint64 high = MaxResourceId - 1 - n;
    return high < 0 ? 0 : random.bounded(0, int(high));
}

bool IsValidResourceId(const QString &text)
{
    const QString t = QString(text).remove(QLatin1Char(' '));
    if (t.isEmpty() || t.size() > 5)
        return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return t.toInt() <= MaxResourceId;
}

qint64 ResourceIdValue(const QString &text) { return QString(text).remove(QLatin1Char(' ')).toLongLong(); }
