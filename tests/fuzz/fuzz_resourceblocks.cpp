// A data file of any content under any listed name: the block announces exactly the bytes it
// carries, the descriptor counts exactly the name bytes sent, and no blank reaches the name.
#include "resourceJobs.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    // The first line is the listed name, the rest the file.
    const qsizetype nl = input.indexOf('\n');
    const QString listed = QString::fromUtf8(nl < 0 ? QByteArray() : input.left(nl));
    const QByteArray file = nl < 0 ? input : input.mid(nl + 1);

    const QByteArray &content = file;
    const std::optional<QByteArray> name = DataFileName(listed);
    if (!name)
        return 0;
    if (name->contains(' '))
        std::abort();
    QByteArray body;
    AppendResourceBlock(body, ResourceKind::Data, true, QStringLiteral("123"), content, *name);
    const QByteArray opening = QByteArray("\x1b%v123I\x1b%v") + QByteArray::number(content.size()) + 'W';
    if (!body.startsWith(opening) || body.mid(opening.size(), content.size()) != content)
        std::abort();
    const QByteArray closing = QByteArray("\x1b%v33D\x1b%v123I\x1b%h") + QByteArray::number(8 + name->size()) + 'W';
    const QByteArray rest = body.mid(opening.size() + content.size());
    if (!rest.startsWith(closing) || rest.size() != closing.size() + 8 + name->size() || !rest.endsWith(*name))
        std::abort();
    return 0;
}
