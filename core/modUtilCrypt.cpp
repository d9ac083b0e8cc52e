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

QByteArray DecryptString(const QByteArray &text)
{
    ensureTable();
    QByteArray out;
    out.resize(text.size() / 2);
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const int a = static_cast<unsigned char>(text.at(i));
        const int b = static_cast<unsigned char>(text.at(i + 1));
        const int m = ((b - a + 254) % 255 + 255) % 255;
        out[i / 2] = static_cast<char>(g_table[size_t(m)]);
    }
    return out;
}
