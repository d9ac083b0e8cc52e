// clsKeyVal read from untrusted bytes. Byte 0 picks scrambled or plain reading and the separator;
// whatever reads back and may be written must read back the same after writing.
#include "clsKeyVal.h"
#include "modUtilCrypt.h"
#include "random.h"

#include <cstdint>
#include <cstdlib>

namespace {

class FixedRandom : public IRandom {
public:
    explicit FixedRandom(int start) : m_next(start) {}
    void reseed() override {}
    int bounded(int low, int high) override { return low + (m_next++ % (high - low + 1)); }

private:
    int m_next;
};

const QString Tag = QStringLiteral("[ZORVPSF,v1.0]");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool decrypt = data[0] & 1;
    const QString sep = (data[0] & 2) ? QStringLiteral("||") : QStringLiteral("|");
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    clsKeyVal kv;
    if (kv.DepersistBytes(bytes, Tag, decrypt, sep) != ReadStatus::Ok)
        return 0;
    for (const clsKeyVal::Item &it : kv.items()) {
        (void)kv.GetValStr(it.first);
        (void)kv.GetValInt(it.first);
    }
    if (!kv.CheckWritable(sep).isEmpty())
        return 0;

    QByteArray written = kv.KeyValText(Tag, sep);
    if (decrypt) {
        FixedRandom random(data[0]);
        written = EncryptString(written, random) + "\r\n";
    }
    clsKeyVal back;
    if (back.DepersistBytes(written, Tag, decrypt, sep) != ReadStatus::Ok || back.items() != kv.items())
        std::abort();  // a writable map that does not read back
    return 0;
}
