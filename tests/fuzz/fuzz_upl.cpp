// The ".upl" reader on untrusted bytes. Byte 0 picks the entry maximum (1 or 20); whatever
// reads must hold only what the window takes and read back the same after writing.
#include "modMain.h"
#include "modUtilCrypt.h"
#include "random.h"
#include "usersList.h"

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

const QString Admin = QStringLiteral("ADMIN");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int maxEntries = (data[0] & 1) ? 1 : 20;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    UserList list;
    list.names << QStringLiteral("UNTOUCHED");
    const UserList before = list;
    const ReadStatus st = ReadUpl(bytes, maxEntries, Admin, PasswordCharsText, &list);
    if (st != ReadStatus::Ok) {
        if (list != before)
            std::abort();  // a refused file changed the list
        return 0;
    }
    if (list.size() < 1 || list.names.size() != list.passwords.size() || list.names.at(0) != Admin ||
        (maxEntries == 1 && list.size() != 1))
        std::abort();
    if (!UplWriteProblem(list, Admin, PasswordCharsText).isEmpty())
        std::abort();  // read a list that could not be written

    FixedRandom random(data[0]);
    UserList back;
    if (ReadUpl(UplFileBytes(list, random), maxEntries, Admin, PasswordCharsText, &back) != ReadStatus::Ok ||
        back != list)
        std::abort();  // a list that does not read back
    return 0;
}
