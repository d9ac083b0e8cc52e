// The e-mail account file reader (".eac") on untrusted bytes: whatever it takes holds no control
// character in a value, the job built from it keeps the account file's four lines and counts
// them right, and the values written read back the same.
#include "appstate.h"
#include "emailAccount.h"
#include "modConstants.h"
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

void checkJob(const AppState &s, const EmailAccount &account)
{
    const QByteArray job = EmailAccountJob(s, account);
    if (job.isEmpty())
        return;
    const QByteArray sizeMark = " SIZE=";
    const qsizetype at = job.indexOf(sizeMark);
    const qsizetype lineEnd = job.indexOf("\r\n", at);
    if (at < 0 || lineEnd < 0)
        std::abort();
    bool ok = false;
    const qsizetype size = job.mid(at + sizeMark.size(), lineEnd - at - sizeMark.size()).toLongLong(&ok);
    const QByteArray payload = job.mid(lineEnd + 2, job.size() - lineEnd - 2 - s.JobTrailer.size());
    if (!ok || size != payload.size() || payload.count('\n') != 4 || payload.contains('\r')
        || !job.endsWith(s.JobTrailer))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static AppState *state = [] {
        InitCryptTable();
        auto *s = new AppState;
        InitConstants(*s);
        return s;
    }();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    EmailAccountFile file;
    if (ParseEmailAccountFile(bytes, &file) != ReadStatus::Ok)
        return 0;
    EmailAccount account{QStringLiteral("s"), QStringLiteral("u"), QStringLiteral("p"), emailaccount::DefaultPort};
    for (auto [value, box] : {std::pair{&file.server, &account.server}, std::pair{&file.user, &account.user},
                              std::pair{&file.password, &account.password}, std::pair{&file.port, &account.port}}) {
        if (!*value)
            continue;
        for (const QChar c : **value)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                std::abort();  // a control character got through
        *box = **value;
    }
    checkJob(*state, account);

    const NetRecords records = EmailAccountRecords(account);
    if (!NetSettingsProblem(emailaccount::FileTag, records).isEmpty())
        return 0;  // refused to be written: fine
    FixedRandom random;
    const QByteArray written = EncryptString(NetSettingsPlain(emailaccount::FileTag, records), random) + "\r\n";
    EmailAccountFile again;
    if (ParseEmailAccountFile(written, &again) != ReadStatus::Ok || again.server != account.server
        || again.user != account.user || again.password != account.password || again.port != account.port)
        std::abort();  // written, it would not read back
    return 0;
}
