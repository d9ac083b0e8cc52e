// The settings scrambler: unscrambling any bytes, and scrambling then unscrambling text.
#include "modUtilCrypt.h"
#include "random.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Offsets taken from the input itself, so the fuzzer steers them.
class InputRandom : public IRandom {
public:
    InputRandom(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    void reseed() override {}
    int bounded(int low, int high) override
    {
        const int v = m_size ? m_data[m_pos++ % m_size] : 0;
        return low + v % (high - low + 1);
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray in(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray plain = DecryptString(in);
    if (plain.size() != in.size() / 2)
        std::abort();

    // Text never holds the code 0, which the scramble does not keep.
    QByteArray text = in;
    text.replace('\0', '\x01');
    InputRandom random(data, size);
    const QByteArray scrambled = EncryptString(text, random);
    if (scrambled.size() != text.size() * 2 || scrambled.contains('\0'))
        std::abort();
    if (DecryptString(scrambled) != text)
        std::abort();
    return 0;
}
