#include "modUtilCrypt.h"

#include "random.h"

#include <array>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
    qsizetype i = 0;
#ifdef __SSE2__
    // Sixteen pairs at a time, the table's formula computed: ((b - a + 254) mod 255) + 1.
    const __m128i low = _mm_set1_epi16(0x00FF), offset = _mm_set1_epi16(254), modulus = _mm_set1_epi16(255),
                  top = _mm_set1_epi16(254), one = _mm_set1_epi16(1);
    const auto decode = [&](__m128i pairs) {
        const __m128i a = _mm_and_si128(pairs, low), b = _mm_srli_epi16(pairs, 8);
        __m128i m = _mm_add_epi16(_mm_sub_epi16(b, a), offset);  // -1 to 509
        m = _mm_add_epi16(m, _mm_and_si128(_mm_cmplt_epi16(m, _mm_setzero_si128()), modulus));
        m = _mm_sub_epi16(m, _mm_and_si128(_mm_cmpgt_epi16(m, top), modulus));
        return _mm_add_epi16(m, one);
    };
    for (; i + 32 <= size; i += 32) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i / 2), _mm_packus_epi16(decode(first), decode(second)));
    }
#endif
    for (; i + 1 < size; i += 2) {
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
