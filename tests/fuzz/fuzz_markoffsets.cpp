// The watermark pattern and offsets readers on untrusted bytes: the rows of a ".zwp" and the
// fields of a ".qmo". A ".qmo" that is taken yields only texts the boxes accept, so its job
// carries one command per filled box and the rotate command, nothing else.
#include "markPattern.h"
#include "pageOffset.h"
#include "settingsfiles.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    LineSettingsText pattern;
    if (pattern.parse(bytes, MarkPattern::FileTag) == ReadStatus::Ok) {
        PatternGrid grid;
        grid.set(255);
        ReadPatternRows(pattern, grid);
        if (pattern.lineCount() < 16 && !grid.test(255))
            std::abort();  // a row the file lacks keeps its colour
        if (PatternBytes(grid).size() != 32)
            std::abort();
    }

    LineSettingsText offsets;
    if (offsets.parse(bytes, PageOffset::FileTag) == ReadStatus::Ok) {
        const OptionPairTable rotate = RotateTable();
        OffsetTexts texts;
        int rotateIndex = -1;
        if (ReadOffsetFields(offsets, rotate, &texts, &rotateIndex)) {
            int commands = rotateIndex > 0 ? 1 : 0;
            for (const QString &t : texts) {
                if (!IsOffsetText(t) || !IsOffsetInRange(t))
                    std::abort();
                commands += t.isEmpty() ? 0 : 1;
            }
            if (OffsetJobBody(texts, rotate, rotateIndex).count('\x1b') != commands)
                std::abort();
        }
    }
    return 0;
}
