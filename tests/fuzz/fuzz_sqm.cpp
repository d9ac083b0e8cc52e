// The ".sqm" and default-file reader on untrusted bytes: every value it gives is the idle text,
// the empty text or digits and ":", and the values read write and read back the same.
#include "modUtilCrypt.h"
#include "random.h"
#include "sequentialMicr.h"

#include <cstdint>
#include <cstdlib>

namespace {

class FixedRandom : public IRandom {
public:
    void reseed() override {}
    int bounded(int low, int high) override { return low + (m_next++ % (high - low + 1)); }

private:
    int m_next = 5;
};

const QString NoChange = QStringLiteral("(no change)");

bool boxText(const QString &v)
{
    if (v == NoChange)
        return true;
    for (const QChar c : v)
        if (c < QLatin1Char('0') || c > QLatin1Char(':'))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool init = (InitCryptTable(), true);
    (void)init;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    SequentialValues v;
    if (ParseSequentialFile(bytes, NoChange, &v) != ReadStatus::Ok)
        return 0;
    for (const QString *s : {&v.field, &v.position, &v.length, &v.prevCheckNum, &v.savePeriod})
        if (!boxText(*s))
            std::abort();  // a text no box may take got through
    const NetRecords records = SequentialRecords(v);
    if (!NetSettingsProblem(seqmicr::FileTag, records).isEmpty())
        std::abort();  // box texts always write
    FixedRandom random;
    SequentialValues again;
    if (ParseSequentialFile(EncryptString(NetSettingsPlain(seqmicr::FileTag, records), random) + "\r\n", NoChange,
                            &again) != ReadStatus::Ok ||
        !(again == v))
        std::abort();  // written, it would not read back
    (void)SequentialBody(v, NoChange);
    return 0;
}
