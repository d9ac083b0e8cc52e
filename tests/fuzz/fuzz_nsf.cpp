// The networked line's settings reader (".nsf" and its siblings) on untrusted bytes: whatever it
// takes holds no control character in a value, and the values read write and read back the same.
#include "modUtilCrypt.h"
#include "netSettingsText.h"
#include "networkServices.h"
#include "random.h"

#include <cstdint>
#include <cstdlib>

namespace {

class FixedRandom : public IRandom {
public:
    void reseed() override {}
    int bounded(int low, int high) override { return low + (m_next++ % (high - low + 1)); }

private:
    int m_next = 3;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool init = (InitCryptTable(), true);
    (void)init;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    NetSettingsText file;
    if (file.parse(bytes, netservices::FileTag) != ReadStatus::Ok)
        return 0;
    NetRecords records;
    for (const QString &key : {netservices::KeyAddress, netservices::KeyUser, netservices::KeyPassword,
                               netservices::KeyDisable, netservices::KeyEnable}) {
        const std::optional<QString> v = file.value(key);
        if (!v)
            continue;
        for (const QChar c : *v)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                std::abort();  // a control character got through
        (void)NetServicesOptionValue(*v);
        records.append({key, *v});
    }
    if (!NetSettingsProblem(netservices::FileTag, records).isEmpty())
        return 0;  // refused to be written: fine
    FixedRandom random;
    QByteArray plain = NetSettingsPlain(netservices::FileTag, records);
    NetSettingsText again;
    if (again.parse(EncryptString(plain, random) + "\r\n", netservices::FileTag) != ReadStatus::Ok && !records.isEmpty())
        std::abort();
    for (const auto &[key, value] : records)
        if (again.value(key) != value)
            std::abort();  // written, it would not read back
    return 0;
}
