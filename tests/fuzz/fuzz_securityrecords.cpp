// A ".psf" file read into the Security Options window's values. Byte 0 picks the product type
// and whether the file is scrambled. Whatever is read must be a value the controls can hold,
// build a job, and read back the same from the file the window would write.
#include "clsKeyVal.h"
#include "securityOptions.h"

#include <cstdint>
#include <cstdlib>

namespace {

bool inTable(const OptionPairTable &t, int k) { return k >= 0 && k < t.count(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int productCode = data[0] % 6;
    const bool scrambled = data[0] & 0x80;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    clsKeyVal kv;
    if (kv.DepersistBytes(bytes, security::FileTag, scrambled) != ReadStatus::Ok)
        return 0;
    const SecurityTables t(productCode);
    const SecurityGating g = SecurityGatingFor(productCode);
    const SecurityOptions o = ReadSecurityRecords(kv, t, g, SecurityOptions());

    if (!inTable(t.MicrModeTable, o.micrMode) || !inTable(t.TrayRemapTable, o.trayRemap)
        || !inTable(t.DecryptionModeTable, o.decryptionMode) || !inTable(t.LanguagesTable, o.languages)
        || !inTable(t.AltCommandSetTable, o.altCommandSet) || !inTable(t.TonerResponseTable, o.tonerResponse))
        std::abort();
    if (o.escValue < 0 || o.escValue > security::EscMax)
        std::abort();
    if (!IsAcceptablePinText(o.printerPin) || !IsAcceptablePinText(o.micrPin)
        || !IsAcceptablePassword(o.decryptionPassword))
        std::abort();
    (void)SecurityJobBody(t, o);

    clsKeyVal written;
    WriteSecurityRecords(written, t, o);
    if (!written.CheckWritable().isEmpty())
        return 0;  // the window refuses to save such a password
    clsKeyVal back;
    if (back.DepersistBytes(written.KeyValText(security::FileTag), security::FileTag, false) != ReadStatus::Ok)
        std::abort();
    if (ReadSecurityRecords(back, t, g, o) != o)
        std::abort();  // a value the file does not keep
    return 0;
}
