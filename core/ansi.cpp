#include "ansi.h"

#include "files.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Windows-1252 is Latin-1 but for the 32 codes 0x80 to 0x9F, so both directions are Latin-1
// with those codes looked up. The five codes the code page leaves undefined stand for the C1
// control characters of the same number, both ways.
namespace {

constexpr char16_t C1Codes[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// What a character outside the code page becomes, as the system's converter writes it.
constexpr char Substitute = 0x1A;

// The byte of c, or -1 when the code page has none.
int byteOf(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    const auto *at = std::find(std::begin(C1Codes), std::end(C1Codes), c);
    return at == std::end(C1Codes) ? -1 : int(0x80 + (at - std::begin(C1Codes)));
}

// Characters the system's converter leaves out, instead of writing the substitute, when the
// code page lacks them: the default-ignorable ones (joiners, marks of direction, variation
// selectors, tags).
bool leftOut(char32_t c)
{
    return c == 0x034F || c == 0x061C || c == 0x115F || c == 0x1160 || (c >= 0x17B4 && c <= 0x17B5) ||
           (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 ||
           (c >= 0xFFF0 && c <= 0xFFF8) || (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) ||
           (c >= 0xE0000 && c <= 0xE0FFF);
}

// Encodes src[i] (with its low surrogate, when it starts a pair) at *d; returns the next i.
qsizetype encodeOne(const char16_t *src, qsizetype i, qsizetype n, char *&d, bool &lossless)
{
    const char16_t c = src[i];
    if (const int b = byteOf(c); b >= 0) {
        *d++ = char(b);
        return i + 1;
    }
    lossless = false;
    char32_t code = c;
    qsizetype next = i + 1;
    if (QChar::isHighSurrogate(c) && next < n && QChar::isLowSurrogate(src[next]))
        code = QChar::surrogateToUcs4(c, src[next++]);
    else if (QChar::isSurrogate(c))
        code = 0xFFFD;  // alone: no character at all
    if (!leftOut(code))
        *d++ = Substitute;
    return next;
}

} // namespace

QByteArray toAnsi(const QString &text, bool *lossless)
{
    const qsizetype n = text.size();
    const char16_t *src = reinterpret_cast<const char16_t *>(text.constData());
    if (text.isNull()) {
        if (lossless)
            *lossless = true;
        return {};
    }
    QByteArray out;
    out.reserve(HugePageCapacity(n));
    AdviseHugePages(out.data(), out.capacity());
    out.resize(n);
    char *d = out.data();
    bool all = true;
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i high = _mm_set1_epi16(short(0xFF00)), c1End = _mm_set1_epi8(char(0xA0));
    while (i + 16 <= n) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i + 8));
        const __m128i wide = _mm_or_si128(_mm_and_si128(a, high), _mm_and_si128(b, high));
        const __m128i bytes = _mm_packus_epi16(_mm_andnot_si128(high, a), _mm_andnot_si128(high, b));
        // Signed, the bytes 0x80 to 0x9F are the ones below 0xA0 (-96).
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(wide, _mm_setzero_si128())) != 0xFFFF ||
            _mm_movemask_epi8(_mm_cmplt_epi8(bytes, c1End)) != 0) {
            for (const qsizetype end = i + 16; i < end;)
                i = encodeOne(src, i, n, d, all);
            continue;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d), bytes);
        d += 16;
        i += 16;
    }
#endif
    while (i < n)
        i = encodeOne(src, i, n, d, all);
    out.truncate(d - out.constData());
    if (lossless)
        *lossless = all;
    return out;
}

QString fromAnsi(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    const uchar *src = reinterpret_cast<const uchar *>(bytes.data());
    if (bytes.isNull())
        return {};
    QString out;
    out.reserve(HugePageCapacity(n * 2) / 2);
    AdviseHugePages(out.data(), out.capacity() * 2);
    out.resize(n);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), c1End = _mm_set1_epi8(char(0xA0));
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i + 8), _mm_unpackhi_epi8(v, zero));
        for (unsigned m = unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(v, c1End))); m; m &= m - 1) {
            const qsizetype k = i + __builtin_ctz(m);
            d[k] = C1Codes[src[k] - 0x80];
        }
    }
#endif
    for (; i < n; ++i)
        d[i] = src[i] >= 0x80 && src[i] < 0xA0 ? C1Codes[src[i] - 0x80] : char16_t(src[i]);
    return out;
}
