// The wizard's profile reader on untrusted bytes: no control character reaches a box, the
// sequential values are what those boxes take, and a profile written from the values reads back.
#include "clientProfiles.h"
#include "modUtilCrypt.h"
#include "random.h"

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

bool sequentialBoxTakes(const QString &v)
{
    if (v == clientprofiles::NoChange)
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
    const ProfileRead read = ParseClientProfile(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (read.status != ReadStatus::Ok)
        return 0;
    const auto &fields = ClientProfile::fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        const QString &v = read.profile.*fields[i].value;
        for (const QChar c : v)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                std::abort();  // a control character got through
        if (i < 5 && !sequentialBoxTakes(v))
            std::abort();
        (void)ProfileTruthValue(v);
    }
    const NetRecords records = ClientProfileRecords(read.profile);
    if (!NetSettingsProblem(clientprofiles::FileTag, records).isEmpty())
        return 0;  // refused to be written: fine
    FixedRandom random;
    const ProfileRead again = ParseClientProfile(EncryptString(ClientProfilePlain(read.profile), random) + "\r\n");
    if (again.status != ReadStatus::Ok)
        std::abort();
    for (const auto &[key, value] : records)
        for (const ClientProfile::Field &f : fields)
            if (key == QLatin1String(f.key) && again.profile.*f.value != value)
                std::abort();  // written, it would not read back
    return 0;
}
