// The ".ppx" reader on untrusted bytes: the records as Open reads them, then the items as the
// window keeps them. An item that is taken has texts of at most 255 characters; its block, when
// it can be sent, counts exactly the bytes that follow; a list that Save accepts reads back the same.
#include "clsKeyVal.h"
#include "patternProcessor.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace pattern;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    clsKeyVal kv;
    if (kv.DepersistBytes(bytes, FileTag, false, Separator) != ReadStatus::Ok)
        return 0;
    bool enabled = false;
    PatternList items;
    if (!ReadRecords(kv, &enabled, &items))
        return 0;
    for (qsizetype k = 0; k < items.size(); ++k) {
        const PatternItem &item = items.at(k);
        if (item.regex.size() > MaxLength || item.sub.size() > MaxLength || !kv.ItemExists(ItemKey(k)))
            std::abort();
        QByteArray block;
        if (!ItemBlock(item, int(k), &block).isEmpty())
            continue;
        const qsizetype w = block.indexOf('W');
        if (!block.startsWith("\x1b%h") || w < 4 || block.mid(3, w - 3).toInt() != block.size() - w - 1)
            std::abort();
        const qsizetype payload = w + 1 + 8;
        if (uchar(block.at(payload)) + uchar(block.at(payload + 1)) + 2 != block.size() - payload)
            std::abort();
    }
    if (kv.ItemExists(ItemKey(items.size())))
        std::abort();  // the items end at the first missing key only

    if (!SaveProblem(items).isEmpty())
        return 0;
    clsKeyVal out;
    WriteRecords(out, enabled, items);
    clsKeyVal back;
    bool enabledBack = !enabled;
    PatternList itemsBack;
    if (back.DepersistBytes(out.KeyValText(FileTag, Separator) + "\r\n", FileTag, false, Separator) != ReadStatus::Ok ||
        !ReadRecords(back, &enabledBack, &itemsBack) || enabledBack != enabled || itemsBack != items)
        std::abort();
    return 0;
}
