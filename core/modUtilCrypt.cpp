#include "modUtilCrypt.h"

#include "random.h"

#include <array>

namespace {

// Entry k holds the code (k mod 255) + 1, for k = 0 to 509.
std::array<unsigned char, 510> g_table{};
bool g_tableBuilt = false;

void ensureTable()
{
    if (!g_tableBuilt)
        InitCryptTable();
}

} // namespace

void InitCryptTable()
{
    for (int k = 0; k < 510; ++k)
        g_table[size_t(k)] = static_cast<unsigned char>((k % 255) + 1);
    g_tableBuilt = true;
}

QByteArray EncryptString(const QByteArray &text, IRandom &random)
{
    ensureTable();
    random.reseed();
    QByteArray out;
    out.resize(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int c = static_cast<unsigned char>(text.at(i));
        const int r = random.bounded(CryptOffsetLow, CryptOffsetHigh);
        out[2 * i] = static_cast<char>(r);
        out[2 * i + 1] = static_cast<char>(g_table[size_t(c + r - 1)]);
    }
    return out;
}

namespace {

// Pair i of src goes to dst[i]; dst may be src itself (each pair is read before its place is written).
void decryptPairs(const char *src, qsizetype size, char *dst)
{
    ensureTable();
    for (qsizetype i = 0; i + 1 < size; i += 2) {
        const int a = static_cast<unsigned char>(src[i]);
        const int b = static_cast<unsigned char>(src[i + 1]);
        // ((b - a + 254) mod 255), without a division: the sum lies in -1 to 509.
        int m = b - a + 254;
        if (m < 0)
            m += 255;
        else if (m >= 255)
            m -= 255;
        dst[i / 2] = static_cast<char>(g_table[size_t(m)]);
    }
}

} // namespace

QByteArray DecryptString(const QByteArray &text)
{
    QByteArray out(text.size() / 2, Qt::Uninitialized);
    decryptPairs(text.constData(), text.size(), out.data());
    return out;
}

QByteArray DecryptString(QByteArray &&text)
{
    QByteArray out = std::move(text);
    const qsizetype size = out.size();
    char *d = out.data();
    decryptPairs(d, size, d);
    out.truncate(size / 2);
    return out;
}
