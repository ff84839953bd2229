#include "ruru_number.h"

#include "gen_util.h"
#include "ruru_assert.h"
#include "ruru_tx_manager.h"
#include "sdr_data.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

const char* const SOURCE = "rid/evur/ruru_number";

// Decimal work runs on 64-bit limbs, least significant first: a 1024-bit value is 16 limbs,
// and a decimal text of 1024 digits (below 2^3402) fits in 54.
using LIMB = std::uint64_t;
constexpr int BUS_LIMBS = MAX_BUS_WIDTH / 64;
constexpr int TEXT_LIMBS = 56;
constexpr LIMB TEN_19 = 10000000000000000000ull;  // the largest power of ten in a limb
constexpr int TEN_19_DIGITS = 19;

using WIDE = unsigned __int128;

// Division of (high:low) by 10^19 with high < 10^19, by multiplication with a reciprocal
// (10^19 is above 2^63, so no normalising shift is needed).
constexpr LIMB TEN_19_RECIPROCAL = LIMB(~WIDE(0) / TEN_19 - (WIDE(1) << 64));

inline LIMB divide_step(LIMB high, LIMB low, LIMB* remainder)
{
    const WIDE product = WIDE(TEN_19_RECIPROCAL) * high + ((WIDE(high) + 1) << 64) + low;
    LIMB quotient = LIMB(product >> 64);
    LIMB rest = low - quotient * TEN_19;
    if (rest > LIMB(product)) {
        --quotient;
        rest += TEN_19;
    }
    if (rest >= TEN_19) {
        ++quotient;
        rest -= TEN_19;
    }
    *remainder = rest;
    return quotient;
}

constexpr char DIGIT_PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Eight decimal digits of v < 10^8.
inline void put_eight_digits(std::uint32_t v, char* out)
{
    for (int k = 6; k >= 0; k -= 2) {
        std::memcpy(out + k, DIGIT_PAIRS + 2 * (v % 100), 2);
        v /= 100;
    }
}

// Nineteen decimal digits of v < 10^19, in three independent parts.
inline void put_nineteen_digits(LIMB v, char* out)
{
    const LIMB low = v % 10000000000000000ull;
    const std::uint32_t top = std::uint32_t(v / 10000000000000000ull);
    out[0] = char('0' + top / 100);
    std::memcpy(out + 1, DIGIT_PAIRS + 2 * (top % 100), 2);
    put_eight_digits(std::uint32_t(low / 100000000u), out + 3);
    put_eight_digits(std::uint32_t(low % 100000000u), out + 11);
}

// Writes the decimal digits of the limbs (which it destroys), most significant first, with no
// leading zeros ("0" for zero) and a NUL.
void limbs_to_decimal(LIMB* limbs, int count, char* out)
{
    while (count > 0 && limbs[count - 1] == 0)
        --count;
    if (count == 0) {
        out[0] = '0';
        out[1] = '\0';
        return;
    }
    if (count == 1) {
        // Below 2^64: at most one digit above nineteen, and that digit is 1.
        LIMB value = limbs[0];
        char* p = out;
        char digits[TEN_19_DIGITS];
        int first = 0;
        if (value >= TEN_19) {
            *p++ = '1';
            value -= TEN_19;
        }
        put_nineteen_digits(value, digits);
        if (p == out)
            while (first < TEN_19_DIGITS - 1 && digits[first] == '0')
                ++first;
        std::memcpy(p, digits + first, std::size_t(TEN_19_DIGITS - first));
        p[TEN_19_DIGITS - first] = '\0';
        return;
    }
    // Chunks of 19 digits, least significant first: 2^1024 has 309 digits.
    LIMB chunks[BUS_LIMBS + 4];
    int chunk_count = 0;
    // Two divisions by 10^19 run side by side in each pass, the second on the quotient digits
    // of the first as they come out: two independent chains where one would wait on each
    // step's remainder.
    while (count > 0) {
        LIMB first = 0;
        LIMB second = 0;
        for (int i = count - 1; i >= 0; --i) {
            const LIMB quotient = divide_step(first, limbs[i], &first);
            limbs[i] = divide_step(second, quotient, &second);
        }
        chunks[chunk_count++] = first;
        chunks[chunk_count++] = second;
        while (count > 0 && limbs[count - 1] == 0)
            --count;
    }
    while (chunk_count > 1 && chunks[chunk_count - 1] == 0)
        --chunk_count;
    char top[TEN_19_DIGITS];
    put_nineteen_digits(chunks[chunk_count - 1], top);
    int first = 0;
    while (top[first] == '0')
        ++first;
    char* p = out;
    std::memcpy(p, top + first, std::size_t(TEN_19_DIGITS - first));
    p += TEN_19_DIGITS - first;
    for (int c = chunk_count - 2; c >= 0; --c, p += TEN_19_DIGITS)
        put_nineteen_digits(chunks[c], p);
    *p = '\0';
}

// The decimal value of the text as limbs; returns the limb count. Decimal text is taken to
// hold digits only: anything else, the leading "-" included, counts as the digit 0.
int decimal_to_limbs(const QChar* text, int length, LIMB* limbs)
{
    static constexpr LIMB POWERS[TEN_19_DIGITS + 1] = {
        1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull,
        100000000ull, 1000000000ull, 10000000000ull, 100000000000ull, 1000000000000ull,
        10000000000000ull, 100000000000000ull, 1000000000000000ull, 10000000000000000ull,
        100000000000000000ull, 1000000000000000000ull, TEN_19,
    };
    int count = 0;
    int position = 0;
    // The first chunk takes the odd digits so that every later one is a full 19.
    int chunk = length % TEN_19_DIGITS;
    if (chunk == 0)
        chunk = TEN_19_DIGITS;
    while (position < length) {
        LIMB value = 0;
        for (int k = 0; k < chunk; ++k) {
            const char16_t c = text[position + k].unicode();
            value = value * 10 + ((c >= u'0' && c <= u'9') ? LIMB(c - u'0') : 0);
        }
        position += chunk;
        LIMB carry = value;
        const LIMB multiplier = POWERS[chunk];
        for (int i = 0; i < count; ++i) {
            const unsigned __int128 product =
                static_cast<unsigned __int128>(limbs[i]) * multiplier + carry;
            limbs[i] = static_cast<LIMB>(product);
            carry = static_cast<LIMB>(product >> 64);
        }
        if (carry != 0)
            limbs[count++] = carry;
        chunk = TEN_19_DIGITS;
    }
    return count;
}

// Collects a result that may run longer than the buffer: only its last MAX_BUS_WIDTH
// characters, the least significant ones, are kept.
class TAIL_WRITER {
public:
    TAIL_WRITER(char* buffer, int total)
        : m_buffer(buffer), m_skip(std::max(0, total - MAX_BUS_WIDTH))
    {
    }
    void put(char c)
    {
        if (m_skip > 0)
            --m_skip;
        else
            m_buffer[m_length++] = c;
    }
    void finish() { m_buffer[m_length] = '\0'; }

private:
    char* m_buffer;
    int m_skip;
    int m_length = 0;
};

// The eight bit characters of each byte value, most significant first.
struct BYTE_BITS {
    char chars[256][8];
};

constexpr BYTE_BITS make_byte_bits()
{
    BYTE_BITS table{};
    for (int v = 0; v < 256; ++v)
        for (int j = 0; j < 8; ++j)
            table.chars[v][j] = char('0' + ((v >> (7 - j)) & 1));
    return table;
}

constexpr BYTE_BITS BYTE_BITS_TABLE = make_byte_bits();

// The bits of the limbs, most significant first, with no leading zeros ("0" for zero); of a
// longer value only the MAX_BUS_WIDTH least significant bits are kept.
void limbs_to_bits(const LIMB* limbs, int count, char* out)
{
    while (count > 0 && limbs[count - 1] == 0)
        --count;
    if (count == 0) {
        out[0] = '0';
        out[1] = '\0';
        return;
    }
    int top = 63;
    while (((limbs[count - 1] >> top) & 1) == 0)
        --top;
    const int length = std::min((count - 1) * 64 + top + 1, MAX_BUS_WIDTH);
    char* p = out;
    int b = length - 1;
    for (; (b + 1) % 8 != 0; --b)
        *p++ = char('0' + ((limbs[b >> 6] >> (b & 63)) & 1));
    for (int byte = (b + 1) / 8 - 1; byte >= 0; --byte, p += 8) {
        const unsigned value = unsigned(limbs[byte >> 3] >> (8 * (byte & 7))) & 0xFFu;
        std::memcpy(p, BYTE_BITS_TABLE.chars[value], 8);
    }
    *p = '\0';
}

// Digit value of a text character in a radix, DONT_CARE for "X" or "x", SKIP otherwise.
constexpr int SKIP = -1;
constexpr int DONT_CARE = -2;

// By table: digits of random values would defeat a branch per range.
struct HEX_DIGITS {
    signed char values[128];
};

constexpr HEX_DIGITS make_hex_digits()
{
    HEX_DIGITS table{};
    for (int c = 0; c < 128; ++c) {
        int value = SKIP;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        else if (c == 'X' || c == 'x')
            value = DONT_CARE;
        table.values[c] = static_cast<signed char>(value);
    }
    return table;
}

constexpr HEX_DIGITS HEX_DIGITS_TABLE = make_hex_digits();

int hex_digit(char16_t c)
{
    return c < 128 ? HEX_DIGITS_TABLE.values[c] : SKIP;
}

int octal_digit(char16_t c)
{
    if (c >= u'0' && c <= u'7')
        return c - u'0';
    return (c == u'X' || c == u'x') ? DONT_CARE : SKIP;
}

int ascii_digit(char16_t c)
{
    return (c >= 32 && c <= 126) ? int(c) : SKIP;
}

// Each accepted character of the text becomes its bits, most significant first; of a result
// longer than the buffer the least significant MAX_BUS_WIDTH characters are kept.
template <int (*DIGIT)(char16_t)>
void text_to_bits(const QString& text, int bits, char* out)
{
    int skip = 0;
    if (int(text.size()) * bits > MAX_BUS_WIDTH) {
        int total = 0;
        for (QChar c : text) {
            if (DIGIT(c.unicode()) != SKIP)
                total += bits;
        }
        skip = std::max(0, total - MAX_BUS_WIDTH);
    }
    char* p = out;
    for (QChar c : text) {
        const int value = DIGIT(c.unicode());
        if (value == SKIP)
            continue;
        if (skip >= bits) {
            skip -= bits;
            continue;
        }
        const char* chars =
            value == DONT_CARE ? "XXXXXXXX" : BYTE_BITS_TABLE.chars[value] + 8 - bits;
        std::memcpy(p, chars + skip, std::size_t(bits - skip));
        p += bits - skip;
        skip = 0;
    }
    *p = '\0';
}

// 0 for a zero sample byte, else 1, without a branch: captured bits are random, so a branch
// would be mispredicted half the time.
inline unsigned sample_bit(unsigned char sample)
{
    return (unsigned(sample) + 255u) >> 8;
}

// The bits of a word in reverse order.
inline LIMB reverse_bits(LIMB x)
{
    x = ((x >> 1) & 0x5555555555555555ull) | ((x & 0x5555555555555555ull) << 1);
    x = ((x >> 2) & 0x3333333333333333ull) | ((x & 0x3333333333333333ull) << 2);
    x = ((x >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((x & 0x0F0F0F0F0F0F0F0Full) << 4);
    return __builtin_bswap64(x);
}

// Bit (8r + c) of x goes to bit (8c + r): an 8 x 8 bit matrix transposed.
inline LIMB transpose8(LIMB x)
{
    LIMB t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x = x ^ t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x = x ^ t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    return x ^ t ^ (t << 28);
}

// The low nbits of a value given as words in data order (bit i = data index i) of a group of
// width bits, as limbs by weight: data index i has weight i least significant bit first,
// width - 1 - i otherwise. Returns the limb count.
int packed_to_limbs(const LIMB* packed, int width, bool lsb_to_msb, int nbits, bool invert, LIMB* limbs)
{
    const int words = (width + 63) / 64;
    const int count = (nbits + 63) / 64;
    if (lsb_to_msb) {
        std::copy_n(packed, count, limbs);
    } else {
        // Reversed, all words * 64 bits hold data index words * 64 - 1 - p at position p; the
        // weights start shift positions up.
        LIMB reversed[BUS_LIMBS + 1];
        for (int k = 0; k < words; ++k)
            reversed[k] = reverse_bits(packed[words - 1 - k]);
        reversed[words] = 0;
        const int shift = words * 64 - width;
        for (int k = 0; k < count; ++k)
            limbs[k] = shift == 0 ? reversed[k] : (reversed[k] >> shift) | (reversed[k + 1] << (64 - shift));
    }
    for (int k = 0; k < count; ++k) {
        const int bits = std::min(64, nbits - 64 * k);
        const LIMB mask = ~LIMB(0) >> (64 - bits);
        limbs[k] = (invert ? ~limbs[k] : limbs[k]) & mask;
    }
    return count;
}

// The two hexadecimal digits of each byte value, and the three octal digits of each 9-bit
// value.
struct DIGIT_TABLES {
    char hex[256][2];
    char octal[512][3];
};

constexpr DIGIT_TABLES make_digit_tables()
{
    DIGIT_TABLES t{};
    constexpr char DIGITS[] = "0123456789ABCDEF";
    for (int v = 0; v < 256; ++v) {
        t.hex[v][0] = DIGITS[v >> 4];
        t.hex[v][1] = DIGITS[v & 15];
    }
    for (int v = 0; v < 512; ++v) {
        t.octal[v][0] = DIGITS[v >> 6];
        t.octal[v][1] = DIGITS[(v >> 3) & 7];
        t.octal[v][2] = DIGITS[v & 7];
    }
    return t;
}

constexpr DIGIT_TABLES DIGIT_TABLE = make_digit_tables();

// The digits digits - 1 .. 0 of the limbs (least significant first, one zero limb past the
// value) into out[0] .. out[digits - 1], two hexadecimal digits a byte.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the hexadecimal digits are stored as words");

// The sixteen hexadecimal digits of a word, most significant first, all at once: each
// nibble spread to a byte, then made a character.
inline void put_sixteen_hex(LIMB v, char* out)
{
    auto characters = [](std::uint32_t half) {
        LIMB x = half;
        x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
        x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
        x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Full;  // byte k: nibble k
        const LIMB letters = ((x + 0x0606060606060606ull) >> 4) & 0x0101010101010101ull;
        // Most significant nibble first in memory.
        return __builtin_bswap64(x + 0x3030303030303030ull + letters * 7);
    };
    const LIMB high = characters(std::uint32_t(v >> 32));
    const LIMB low = characters(std::uint32_t(v));
    std::memcpy(out, &high, 8);
    std::memcpy(out + 8, &low, 8);
}

void limbs_to_hex(const LIMB* limbs, int digits, char* out)
{
    char* p = out + digits;
    int d = 0;
    for (; d + 16 <= digits; d += 16) {
        p -= 16;
        put_sixteen_hex(limbs[d >> 4], p);
    }
    for (; d + 2 <= digits; d += 2) {
        p -= 2;
        std::memcpy(p, DIGIT_TABLE.hex[(limbs[d >> 4] >> ((d & 15) * 4)) & 0xFF], 2);
    }
    if (d < digits)
        *--p = DIGIT_TABLE.hex[(limbs[d >> 4] >> ((d & 15) * 4)) & 0xF][1];
}

// The eight octal digits of 24 bits, most significant first: each 3-bit group spread to a
// byte, then made a character.
inline void put_eight_octal(LIMB bits, char* out)
{
    LIMB x = bits & 0xFFFFFF;
    x = (x & 0xFFF) | ((x & 0xFFF000) << 20);                     // four groups per half
    x = (x & 0x0000003F0000003Full) | ((x & 0x00000FC000000FC0ull) << 10);  // two per quarter
    x = (x & 0x0007000700070007ull) | ((x & 0x0038003800380038ull) << 5);   // one per byte
    x = __builtin_bswap64(x + 0x3030303030303030ull);
    std::memcpy(out, &x, 8);
}

// The same in octal: eight digits per 24 bits, then three per 9 bits.
void limbs_to_octal(const LIMB* limbs, int digits, char* out)
{
    // At least 24 bits from bit low on.
    auto bits_at = [limbs](int low) {
        const int word = low >> 6;
        const int shift = low & 63;
        LIMB value = limbs[word] >> shift;
        if (shift > 40)
            value |= limbs[word + 1] << (64 - shift);
        return value;
    };
    char* p = out + digits;
    int d = 0;
    for (; d + 8 <= digits; d += 8) {
        p -= 8;
        put_eight_octal(bits_at(3 * d), p);
    }
    for (; d + 3 <= digits; d += 3) {
        p -= 3;
        std::memcpy(p, DIGIT_TABLE.octal[bits_at(3 * d) & 0x1FF], 3);
    }
    for (; d < digits; ++d)
        *--p = DIGIT_TABLE.octal[bits_at(3 * d) & 7][2];
}

char to_ascii(QChar c)
{
    const char16_t u = c.unicode();
    return (u > 0 && u < 0x80) ? char(u) : '?';
}

// Upper case for ASCII letters only; the letters of patterns are ASCII.
char16_t ascii_upper(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') ? char16_t(u - (u'a' - u'A')) : u;
}

bool is_one_of(QChar c, const char* letters)
{
    const char16_t u = ascii_upper(c);
    return u < 0x80 && u != 0 && std::strchr(letters, char(u)) != nullptr;
}

// Case-insensitive tests of a text against upper-case letters.
bool contains_any(const QString& text, const char* letters)
{
    return std::any_of(text.begin(), text.end(),
                       [letters](QChar c) { return is_one_of(c, letters); });
}

bool consists_of(const QString& text, const char* letters)
{
    return std::all_of(text.begin(), text.end(),
                       [letters](QChar c) { return is_one_of(c, letters); });
}

// Copies a symbol into the buffer as UTF-8, cut to MAX_BUS_WIDTH bytes at a character
// boundary.
const char* copy_symbol(const QString& symbol, char* buffer)
{
    const QByteArray bytes = symbol.toUtf8();
    int length = std::min(int(bytes.size()), MAX_BUS_WIDTH);
    if (length < int(bytes.size())) {
        while (length > 0 && (static_cast<unsigned char>(bytes[length]) & 0xC0u) == 0x80u)
            --length;
    }
    std::memcpy(buffer, bytes.constData(), std::size_t(length));
    buffer[length] = '\0';
    return buffer;
}

// The pattern of a mnemonic name in the group's stored table; empty when the group has no
// table with entries or the name is not in it.
QString find_mnemonic_pattern(RURU_TX_MANAGER* ruru_tx_manager, int nItem, int nInstanceIndex,
                              const QString& name)
{
    // The table name is read from the list the display type came from.
    SDR_TX_SIGNAL_NODES* nodes = nInstanceIndex != -1 ? ruru_tx_manager->get_trigger_nodes(nInstanceIndex)
                                                      : nullptr;
    QString table_name;
    if (!ruru_tx_manager->get_node_mnemonics_table_name(nItem, &table_name, nodes) || table_name.isEmpty())
        return QString();
    SDR_TX_SESSION* session = ruru_tx_manager->get_tx_session();
    SDR_DATA_SESSION* data = session != nullptr ? session->get_data_session() : nullptr;
    SDR_DATA_MNEMONICS* mnemonics = data != nullptr ? data->get_mnemonics() : nullptr;
    SDR_DATA_MNEMONICS_TABLE* table =
        mnemonics != nullptr ? mnemonics->find_table(table_name.toLocal8Bit().constData()) : nullptr;
    if (table == nullptr || table->get_num_entries() < 1)
        return QString();
    const char* value = table->get_value(name.toLocal8Bit().constData());
    return value != nullptr ? QString::fromLatin1(value) : QString();
}

// Keeps the last width characters of the buffer, padding on the left with '0'.
void fit_to_width(char* buffer, int width)
{
    const int length = int(std::strlen(buffer));
    if (length > width) {
        std::memmove(buffer, buffer + length - width, std::size_t(width) + 1);
    } else if (length < width) {
        std::memmove(buffer + width - length, buffer, std::size_t(length) + 1);
        std::memset(buffer, '0', std::size_t(width - length));
    }
}

}  // namespace

char RURU_NUMBER::s_buffer[MAX_BUS_WIDTH + 2];

RURU_NUMBER::RURU_NUMBER(const QString& text) : m_width(int(text.size())), m_text(&text)
{
    if (!RURU_CHECK(this->m_width <= MAX_BUS_WIDTH, SOURCE))
        m_width = MAX_BUS_WIDTH;
}

RURU_NUMBER::RURU_NUMBER(const RURU_BUS& bus, int sample)
    : m_width(std::max(bus.m_nitems, 0)), m_index(std::max(sample, 0)), m_data(bus.m_items)
{
    if (!RURU_CHECK(this->m_width <= MAX_BUS_WIDTH, SOURCE))
        m_width = MAX_BUS_WIDTH;
}

RURU_NUMBER::RURU_NUMBER(const std::uint64_t* packed, int width)
    : m_width(std::max(width, 0)), m_packed(packed)
{
    if (!RURU_CHECK(this->m_width <= MAX_BUS_WIDTH, SOURCE))
        m_width = MAX_BUS_WIDTH;
}

RURU_NUMBER::~RURU_NUMBER() = default;

void RURU_NUMBER::pack_samples(const unsigned char* const* members, int width, int first, int count,
                               std::uint64_t* out)
{
    width = std::clamp(width, 0, MAX_BUS_WIDTH);
    if (count <= 0)
        return;
    first = std::max(first, 0);
    const int words = get_packed_words(width);
    std::fill_n(out, std::size_t(count) * std::size_t(words), LIMB(0));
    // Eight members by eight samples at a time: the members' bytes of one block, transposed,
    // give each sample's byte of those members.
    const int first_byte = first / 8;
    const int end_byte = (first + count + 7) / 8;
    for (int m = 0; m < width; m += 8) {
        const unsigned char* rows[8];
        for (int r = 0; r < 8; ++r)
            rows[r] = m + r < width ? members[m + r] : nullptr;
        const int word = m / 64;
        const int shift = m % 64;
        for (int b = first_byte; b < end_byte; ++b) {
            LIMB x = 0;
            for (int r = 0; r < 8; ++r)
                if (rows[r] != nullptr)
                    x |= LIMB(rows[r][b]) << (8 * r);
            if (x == 0)
                continue;
            x = transpose8(x);
            const int low = std::max(0, first - 8 * b);
            const int high = std::min(8, first + count - 8 * b);
            for (int c = low; c < high; ++c)
                out[std::size_t(8 * b + c - first) * std::size_t(words) + std::size_t(word)] |=
                    ((x >> (8 * c)) & 0xFF) << shift;
        }
    }
}

RURU_NUMBER& RURU_NUMBER::operator=(const RURU_NUMBER& ruru_number)
{
    m_width = ruru_number.m_width;
    m_index = ruru_number.m_index;
    m_data = ruru_number.m_data;
    m_packed = ruru_number.m_packed;
    return *this;
}

bool RURU_NUMBER::operator==(const RURU_NUMBER& ruru_number) const
{
    if (m_packed != nullptr && ruru_number.m_packed != nullptr) {
        if (!RURU_CHECK(this->m_width == ruru_number.m_width, SOURCE))
            return false;
        for (int i = 0; i < m_width; i += 64) {
            const LIMB mask = ~LIMB(0) >> (64 - std::min(64, m_width - i));
            if (((m_packed[i / 64] ^ ruru_number.m_packed[i / 64]) & mask) != 0)
                return false;
        }
        return true;
    }
    bool comparable = RURU_CHECK(this->m_width == ruru_number.m_width, SOURCE);
    if (this->m_data == nullptr) {
        RURU_REPORT("this->m_data != NULL", SOURCE);
        comparable = false;
    }
    if (ruru_number.m_data == nullptr) {
        RURU_REPORT("ruru_number.m_data != NULL", SOURCE);
        comparable = false;
    }
    if (!RURU_CHECK(this->m_data == ruru_number.m_data, SOURCE))
        comparable = false;
    if (!comparable)
        return false;
    if (m_index == ruru_number.m_index)
        return true;
    for (int i = 0; i < m_width; ++i) {
        if (m_data[i][m_index] != m_data[i][ruru_number.m_index])
            return false;
    }
    return true;
}

bool RURU_NUMBER::has_text() const
{
    if (m_text != nullptr)
        return true;
    RURU_REPORT("this->m_text != NULL", SOURCE);
    s_buffer[0] = '\0';
    return false;
}

int RURU_NUMBER::bit_at(int i) const
{
    if (m_packed != nullptr)
        return int((m_packed[i / 64] >> (i % 64)) & 1);
    if (m_data != nullptr)
        return m_data[i][m_index] != 0;
    if (m_text != nullptr)
        return i < m_text->size() && m_text->at(i).unicode() == u'1';
    return 0;
}

void RURU_NUMBER::get_weight_chars(char* out) const
{
    // Locals: the character stores could otherwise alias the members.
    const int width = m_width;
    const int index = m_index;
    const unsigned char* const* data = m_data;
    // Data index i has weight i least significant bit first, width - 1 - i otherwise.
    if (data != nullptr) {
        if (m_lsb_to_msb) {
            for (int i = 0; i < width; ++i)
                out[i] = char('0' + sample_bit(data[i][index]));
        } else {
            for (int i = 0; i < width; ++i)
                out[width - 1 - i] = char('0' + sample_bit(data[i][index]));
        }
        return;
    }
    if (m_packed != nullptr) {
        const std::uint64_t* packed = m_packed;
        const bool lsb_to_msb = m_lsb_to_msb;
        for (int i = 0; i < width; ++i)
            out[lsb_to_msb ? i : width - 1 - i] = char('0' + ((packed[i / 64] >> (i % 64)) & 1));
        return;
    }
    std::fill_n(out, width, '0');
    if (m_text != nullptr) {
        const bool lsb_to_msb = m_lsb_to_msb;
        const int length = std::min(width, int(m_text->size()));
        const QChar* text = m_text->constData();
        for (int i = 0; i < length; ++i)
            out[lsb_to_msb ? i : width - 1 - i] = to_ascii(text[i]);
    }
}

int RURU_NUMBER::get_limbs(std::uint64_t* limbs, int nbits, bool invert) const
{
    if (m_packed != nullptr)
        return packed_to_limbs(m_packed, m_width, m_lsb_to_msb, std::clamp(nbits, 0, m_width), invert, limbs);
    const int width = m_width;
    const int index = m_index;
    const unsigned char* const* data = m_data;
    const int length = m_text != nullptr ? std::min(width, int(m_text->size())) : 0;
    const QChar* text = m_text != nullptr ? m_text->constData() : nullptr;
    nbits = std::clamp(nbits, 0, width);
    const int count = (nbits + 63) / 64;
    // Data index i of the bit of weight w: w least significant bit first, width - 1 - w
    // otherwise. Each limb is gathered in a register, its most significant bit first; one
    // loop per source and order keeps the tests out of the inner loop.
    auto gather = [&](auto bit_of) {
        for (int l = 0; l < count; ++l) {
            const int low = l * 64;
            const int high = std::min(nbits, low + 64);
            // Four independent accumulators: one shift-or chain would cost its latency per bit.
            LIMB part[4] = {0, 0, 0, 0};
            int w = low;
            for (; w + 3 < high; w += 4) {
                for (int k = 0; k < 4; ++k)
                    part[k] |= bit_of(w + k) << (w + k - low);
            }
            for (; w < high; ++w)
                part[0] |= bit_of(w) << (w - low);
            const LIMB value = (part[0] | part[1]) | (part[2] | part[3]);
            limbs[l] = invert ? value ^ (~LIMB(0) >> (64 - (high - low))) : value;
        }
    };
    if (data != nullptr) {
        if (m_lsb_to_msb)
            gather([&](int w) { return LIMB(sample_bit(data[w][index])); });
        else
            gather([&](int w) { return LIMB(sample_bit(data[width - 1 - w][index])); });
    } else if (m_lsb_to_msb) {
        gather([&](int w) { return LIMB(w < length && text[w].unicode() == u'1'); });
    } else {
        gather([&](int w) {
            const int i = width - 1 - w;
            return LIMB(i < length && text[i].unicode() == u'1');
        });
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// To text

const char* RURU_NUMBER::bin_to_string(bool suffix, int width)
{
    int length = width < 0 ? m_width : std::min(width, MAX_BUS_WIDTH);
    int padding = 0;
    if (length > m_width) {
        if (m_data != nullptr || m_packed != nullptr || m_text == nullptr)
            padding = length - m_width;
        length = m_width;
    }
    char* p = s_buffer;
    p = std::fill_n(p, padding, 'X');
    if (m_packed != nullptr) {
        // Eight characters a byte, straight off the value's words.
        LIMB limbs[BUS_LIMBS];
        get_limbs(limbs, length, false);
        int w = length - 1;
        for (; w >= 0 && (w + 1) % 8 != 0; --w)
            *p++ = char('0' + ((limbs[w >> 6] >> (w & 63)) & 1));
        for (int byte = (w + 1) / 8 - 1; byte >= 0; --byte, p += 8)
            std::memcpy(p, BYTE_BITS_TABLE.chars[(limbs[byte >> 3] >> (8 * (byte & 7))) & 0xFFu], 8);
    } else {
        char chars[MAX_BUS_WIDTH];
        get_weight_chars(chars);
        for (int w = length - 1; w >= 0; --w)
            *p++ = chars[w];
    }
    if (suffix)
        *p++ = 'b';
    *p = '\0';
    return s_buffer;
}

const char* RURU_NUMBER::set_digits(int group, char suffix)
{
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    const int width = m_width;
    const int digits = (width - 1) / group + 1;
    if (m_data != nullptr || m_packed != nullptr) {
        // Captured bits hold no don't-cares: the digits are read straight off the value's
        // words, several at a time. The word above the value reads as 0.
        LIMB limbs[BUS_LIMBS + 1];
        const int count = get_limbs(limbs, width, false);
        limbs[count] = 0;
        if (group == 4)
            limbs_to_hex(limbs, digits, s_buffer);
        else
            limbs_to_octal(limbs, digits, s_buffer);
        char* end = s_buffer + digits;
        if (suffix != '\0')
            *end++ = suffix;
        *end = '\0';
        return s_buffer;
    }
    char chars[MAX_BUS_WIDTH];
    get_weight_chars(chars);
    for (int d = 0; d < digits; ++d) {
        const int low = d * group;
        int value = 0;
        for (int j = 0; j < group && low + j < width; ++j)
            value |= (chars[low + j] == '1' ? 1 : 0) << j;
        // A don't-care survives only as the least significant character of its group.
        const bool dont_care = low < width && chars[low] == 'X';
        s_buffer[digits - 1 - d] = dont_care ? 'X' : DIGITS[value];
    }
    char* end = s_buffer + digits;
    if (suffix != '\0')
        *end++ = suffix;
    *end = '\0';
    return s_buffer;
}

const char* RURU_NUMBER::hex_to_string(bool suffix)
{
    return set_digits(4, suffix ? 'h' : '\0');
}

const char* RURU_NUMBER::octal_to_string(bool suffix)
{
    return set_digits(3, suffix ? 'o' : '\0');
}

const char* RURU_NUMBER::ascii_to_string(bool quotes)
{
    const int width = m_width;
    const int count = (width - 1) / 8 + 1;
    char* p = s_buffer;
    if (quotes)
        *p++ = '"';
    if (m_data != nullptr || m_packed != nullptr) {
        // Captured bits: each character is one byte of the value's words.
        LIMB limbs[BUS_LIMBS] = {};
        get_limbs(limbs, width, false);
        for (int k = count - 1; k >= 0; --k) {
            const int value = int((limbs[k >> 3] >> (8 * (k & 7))) & 0xFF);
            *p++ = (value >= 32 && value <= 126) ? char(value) : ' ';
        }
    } else {
        char chars[MAX_BUS_WIDTH];
        get_weight_chars(chars);
        for (int k = count - 1; k >= 0; --k) {
            int value = 0;
            for (int j = 0; j < 8 && 8 * k + j < width; ++j)
                value |= (chars[8 * k + j] == '1' ? 1 : 0) << j;
            *p++ = (value >= 32 && value <= 126) ? char(value) : ' ';
        }
    }
    if (quotes)
        *p++ = '"';
    *p = '\0';
    return s_buffer;
}

const char* RURU_NUMBER::uint_to_string()
{
    LIMB limbs[BUS_LIMBS];
    const int count = get_limbs(limbs, m_width, false);
    limbs_to_decimal(limbs, count, s_buffer);
    return s_buffer;
}

const char* RURU_NUMBER::int_to_string()
{
    if (m_width <= 0 || bit_at(m_lsb_to_msb ? m_width - 1 : 0) == 0)
        return uint_to_string();
    LIMB limbs[BUS_LIMBS];
    const int count = get_limbs(limbs, m_width - 1, false);
    s_buffer[0] = '-';
    limbs_to_decimal(limbs, count, s_buffer + 1);
    return s_buffer;
}

const char* RURU_NUMBER::twos_to_string()
{
    if (m_width <= 0 || bit_at(m_lsb_to_msb ? m_width - 1 : 0) == 0)
        return uint_to_string();
    // The magnitude is the inverted rest plus one; 2^1023 at most, so one spare limb holds
    // the carry.
    LIMB limbs[BUS_LIMBS + 1];
    int count = get_limbs(limbs, m_width - 1, true);
    limbs[count++] = 0;
    for (int i = 0; i < count && ++limbs[i] == 0; ++i) {
    }
    s_buffer[0] = '-';
    limbs_to_decimal(limbs, count, s_buffer + 1);
    return s_buffer;
}

const char* RURU_NUMBER::get_display_string(SDR_DATA_GROUP_DISPLAY_TYPE type, int width,
                                            bool lsb_to_msb)
{
    Q_UNUSED(width);
    m_lsb_to_msb = lsb_to_msb;
    switch (type) {
    case SDR_GTYPE_BINARY:
        return bin_to_string(false, -1);
    case SDR_GTYPE_TWOS_COMPLEMENT:
        return twos_to_string();
    case SDR_GTYPE_SIGN_MAGNITUDE:
        return int_to_string();
    case SDR_GTYPE_UNSIGNED:
        return uint_to_string();
    case SDR_GTYPE_OCTAL:
        return octal_to_string(false);
    case SDR_GTYPE_ASCII:
        return ascii_to_string(false);
    default:
        return hex_to_string(false);
    }
}

const char* RURU_NUMBER::get_radix_string(SDR_DATA_GROUP_DISPLAY_TYPE type, bool use_radix,
                                          bool suffix, bool show_leading_zeroes)
{
    int kind = type;
    if (type == SDR_GTYPE_MNEMONICS || type == SDR_GTYPE_PLUGIN)
        kind = use_radix ? SDR_GTYPE_HEXADECIMAL : SDR_GTYPE_BINARY;
    else if (!use_radix)
        kind = SDR_GTYPE_BINARY;

    bool positional = true;  // binary, hexadecimal and octal may lose their leading zeros
    switch (kind) {
    case SDR_GTYPE_BINARY:
        bin_to_string(suffix, -1);
        break;
    case SDR_GTYPE_HEXADECIMAL:
        hex_to_string(suffix);
        break;
    case SDR_GTYPE_OCTAL:
        octal_to_string(suffix);
        break;
    case SDR_GTYPE_TWOS_COMPLEMENT:
    case 10:
    case 11:
        twos_to_string();
        positional = false;
        break;
    case SDR_GTYPE_SIGN_MAGNITUDE:
        int_to_string();
        positional = false;
        break;
    case SDR_GTYPE_ASCII:
        ascii_to_string(suffix);
        positional = false;
        break;
    default:
        uint_to_string();
        positional = false;
        break;
    }
    if (!positional || show_leading_zeroes)
        return s_buffer;

    const int minimum = suffix ? 2 : 1;
    const int length = int(std::strlen(s_buffer));
    if (length <= minimum)
        return s_buffer;
    const int first = int(std::strcspn(s_buffer, "123456789ABCDEFabcdefXLRHxlrh"));
    if (length - first >= minimum)
        return s_buffer + first;
    return s_buffer + length - minimum;
}

QString RURU_NUMBER::get_allowed_characters(SDR_DATA_GROUP_DISPLAY_TYPE type)
{
    switch (type) {
    case SDR_GTYPE_MNEMONICS:
    case SDR_GTYPE_ASCII:
    case SDR_GTYPE_PLUGIN: {
        QString printable;
        for (char c = ' '; c <= '~'; ++c)
            printable.append(QLatin1Char(c));
        return printable;
    }
    case SDR_GTYPE_BINARY:
        return QStringLiteral("01XLFRHExlfrhe");
    case SDR_GTYPE_TWOS_COMPLEMENT:
    case SDR_GTYPE_SIGN_MAGNITUDE:
        return QStringLiteral("-0123456789");
    case SDR_GTYPE_UNSIGNED:
        return QStringLiteral("0123456789");
    case SDR_GTYPE_HEXADECIMAL:
        return QStringLiteral("0123456789ABCDEFabcdefXx");
    case SDR_GTYPE_OCTAL:
        return QStringLiteral("01234567Xx");
    default:
        return QString();
    }
}

// ---------------------------------------------------------------------------------------------
// Integer values

std::uint32_t RURU_NUMBER::get_uint_value() const
{
    // Only the last 32 bits in data order survive the shifts.
    std::uint32_t value = 0;
    for (int i = std::max(0, m_width - 32); i < m_width; ++i)
        value = (value << 1) | std::uint32_t(bit_at(i));
    return value;
}

int RURU_NUMBER::get_int_value() const
{
    const std::uint32_t value = get_uint_value();
    if (m_width <= 0)
        return 0;
    const bool negative = bit_at(0) != 0;
    if (m_width <= 32) {
        const std::uint32_t sign = std::uint32_t(1) << (m_width - 1);
        if (!negative)
            return static_cast<int>(value);
        return -static_cast<int>(value & ~sign);
    }
    // Wider: the exact value when the magnitude fits, else the nearest end of the range. The
    // magnitude's bits of weight 32 and up are data bits 1 .. width - 33.
    for (int i = 1; i <= m_width - 33; ++i) {
        if (bit_at(i) != 0)
            return negative ? INT_MIN : INT_MAX;
    }
    const std::int64_t magnitude = value;
    if (negative)
        return magnitude > -std::int64_t(INT_MIN) ? INT_MIN : static_cast<int>(-magnitude);
    return magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}

int RURU_NUMBER::get_twos_value() const
{
    const std::uint32_t value = get_uint_value();
    if (m_width <= 0)
        return 0;
    if (m_width < 32) {
        const std::uint32_t sign = std::uint32_t(1) << (m_width - 1);
        if ((value & sign) == 0)
            return static_cast<int>(value);
        return static_cast<int>(std::int64_t(value) - (std::int64_t(1) << m_width));
    }
    // From 32 bits on the value fits exactly when the bits of weight 31 and up (data bits
    // 0 .. width - 32) all equal the sign; it is then the 32 bits read as signed. Otherwise
    // the nearest end of the range.
    const int sign = bit_at(0);
    for (int i = 1; i <= m_width - 32; ++i) {
        if (bit_at(i) != sign)
            return sign != 0 ? INT_MIN : INT_MAX;
    }
    return static_cast<std::int32_t>(value);
}

int RURU_NUMBER::get_value(SDR_DATA_GROUP_DISPLAY_TYPE type) const
{
    switch (type) {
    case SDR_GTYPE_TWOS_COMPLEMENT:
        return get_twos_value();
    case SDR_GTYPE_SIGN_MAGNITUDE:
        return get_int_value();
    default:
        return static_cast<std::int32_t>(get_uint_value());
    }
}

// ---------------------------------------------------------------------------------------------
// From text

const char* RURU_NUMBER::string_to_hex()
{
    if (has_text())
        text_to_bits<hex_digit>(*m_text, 4, s_buffer);
    return s_buffer;
}

const char* RURU_NUMBER::string_to_octal()
{
    if (has_text())
        text_to_bits<octal_digit>(*m_text, 3, s_buffer);
    return s_buffer;
}

const char* RURU_NUMBER::string_to_ascii()
{
    if (has_text())
        text_to_bits<ascii_digit>(*m_text, 8, s_buffer);
    return s_buffer;
}

const char* RURU_NUMBER::string_to_uint()
{
    if (!has_text())
        return s_buffer;
    LIMB limbs[TEXT_LIMBS];
    const int length = std::min(int(m_text->size()), MAX_BUS_WIDTH);
    const int count = decimal_to_limbs(m_text->constData(), length, limbs);
    limbs_to_bits(limbs, count, s_buffer);
    return s_buffer;
}

const char* RURU_NUMBER::string_to_int(int width)
{
    if (!has_text())
        return s_buffer;
    if (!m_text->startsWith(QLatin1Char('-')))
        return string_to_uint();
    width = std::clamp(width, 0, MAX_BUS_WIDTH);
    string_to_uint();
    // The magnitude keeps its first width bits; a shorter one gets the sign and zeros.
    int length = int(std::strlen(s_buffer));
    if (length > width) {
        length = width;
        s_buffer[length] = '\0';
    }
    if (length < width) {
        std::memmove(s_buffer + width - length, s_buffer, std::size_t(length) + 1);
        s_buffer[0] = '1';
        std::memset(s_buffer + 1, '0', std::size_t(width - length - 1));
    }
    return s_buffer;
}

const char* RURU_NUMBER::string_to_twos(int width)
{
    if (!has_text())
        return s_buffer;
    if (!m_text->startsWith(QLatin1Char('-')))
        return string_to_uint();
    string_to_int(width);
    const int length = int(std::strlen(s_buffer));
    for (int i = 0; i < length; ++i)
        s_buffer[i] = char('1' - (s_buffer[i] != '0'));
    int i = length - 1;
    while (i >= 0 && s_buffer[i] == '1')
        s_buffer[i--] = '0';
    if (i >= 0) {
        s_buffer[i] = '1';
    } else if (length < MAX_BUS_WIDTH) {
        // The carry ran past the most significant digit.
        std::memmove(s_buffer + 1, s_buffer, std::size_t(length) + 1);
    }
    s_buffer[0] = '1';
    return s_buffer;
}

const char* RURU_NUMBER::get_trigger_string(SDR_DATA_GROUP_DISPLAY_TYPE type, int width,
                                            bool lsb_to_msb)
{
    m_lsb_to_msb = lsb_to_msb;
    if (!has_text())
        return s_buffer;
    width = std::clamp(width, 0, MAX_BUS_WIDTH);
    switch (type) {
    case SDR_GTYPE_BINARY: {
        TAIL_WRITER writer(s_buffer, int(m_text->size()));
        for (QChar c : *m_text)
            writer.put(to_ascii(c));
        writer.finish();
        break;
    }
    case SDR_GTYPE_TWOS_COMPLEMENT:
        string_to_twos(width);
        break;
    case SDR_GTYPE_SIGN_MAGNITUDE:
        string_to_int(width);
        break;
    case SDR_GTYPE_UNSIGNED:
        string_to_uint();
        break;
    case SDR_GTYPE_HEXADECIMAL:
        string_to_hex();
        break;
    case SDR_GTYPE_OCTAL:
        string_to_octal();
        break;
    case SDR_GTYPE_ASCII:
        string_to_ascii();
        break;
    default:
        // Mnemonic entry and the other kinds have no radix: an all-zero pattern.
        s_buffer[0] = '\0';
        break;
    }
    fit_to_width(s_buffer, width);
    if (lsb_to_msb)
        gen_strrev(s_buffer);
    return s_buffer;
}

int RURU_NUMBER::get_trigger_string_width(SDR_DATA_GROUP_DISPLAY_TYPE type)
{
    if (!has_text() || m_text->isEmpty())
        return 0;
    bool skip_zeros = false;
    switch (type) {
    case SDR_GTYPE_BINARY: {
        TAIL_WRITER writer(s_buffer, int(m_text->size()));
        for (QChar c : *m_text)
            writer.put(to_ascii(c));
        writer.finish();
        skip_zeros = true;
        break;
    }
    case SDR_GTYPE_TWOS_COMPLEMENT:
    case SDR_GTYPE_SIGN_MAGNITUDE:
    case SDR_GTYPE_UNSIGNED:
        string_to_uint();
        break;
    case SDR_GTYPE_HEXADECIMAL:
        string_to_hex();
        skip_zeros = true;
        break;
    case SDR_GTYPE_OCTAL:
        string_to_octal();
        skip_zeros = true;
        break;
    case SDR_GTYPE_ASCII:
        string_to_ascii();
        break;
    default:
        s_buffer[0] = '\0';
        break;
    }
    const char* p = s_buffer;
    if (skip_zeros) {
        while (*p == '0')
            ++p;
    }
    int width = int(std::strlen(p));
    if ((type == SDR_GTYPE_TWOS_COMPLEMENT || type == SDR_GTYPE_SIGN_MAGNITUDE) &&
        m_text->startsWith(QLatin1Char('-')))
        ++width;
    return width;
}

QString RURU_NUMBER::get_set_string_pattern(SDR_DATA_GROUP_DISPLAY_TYPE type, int child_count,
                                            bool lsb_to_msb, const QString& found)
{
    if (!has_text())
        return QString();
    const QString& text = *m_text;
    QString pattern = type == SDR_GTYPE_BINARY ? found : QString();
    // Bits that reach a group of another radix as a binary pattern are padded with "X".
    bool as_binary = !pattern.isEmpty();

    int kind = type;
    switch (kind) {
    case SDR_GTYPE_TWOS_COMPLEMENT:
    case SDR_GTYPE_SIGN_MAGNITUDE:
    case SDR_GTYPE_UNSIGNED:
    case 8:
    case 9:
    case 10:
    case 11:
        as_binary = contains_any(text, "XLFRHE");
        break;
    case SDR_GTYPE_OCTAL:
        as_binary = contains_any(text, "LFRHE");
        break;
    case SDR_GTYPE_HEXADECIMAL:
        if (contains_any(text, "LRH")) {
            as_binary = true;
        } else if (consists_of(text, "01FE")) {
            // Digits that also read as conditions: hexadecimal only if the value fits.
            QString bits = QString::fromLatin1(string_to_hex());
            const int one = int(bits.indexOf(QLatin1Char('1')));
            if (one > 0)
                bits = bits.mid(one);
            as_binary = bits.size() > child_count;
        }
        break;
    default:
        break;
    }
    if (as_binary)
        kind = SDR_GTYPE_BINARY;

    switch (kind) {
    case SDR_GTYPE_BINARY:
        if (pattern.isEmpty())
            pattern = text;
        if (!consists_of(pattern, "01XLFRHE"))
            pattern.clear();
        break;
    case SDR_GTYPE_UNSIGNED:
    case 8:
    case 9:
        pattern = QString::fromLatin1(string_to_uint());
        break;
    case SDR_GTYPE_HEXADECIMAL:
        pattern = QString::fromLatin1(string_to_hex());
        break;
    case SDR_GTYPE_OCTAL:
        pattern = QString::fromLatin1(string_to_octal());
        break;
    case SDR_GTYPE_ASCII:
        pattern = QString::fromLatin1(string_to_ascii());
        break;
    case SDR_GTYPE_SIGN_MAGNITUDE:
        pattern = QString::fromLatin1(string_to_int(child_count));
        break;
    case SDR_GTYPE_TWOS_COMPLEMENT:
    case 10:
    case 11:
        pattern = QString::fromLatin1(string_to_twos(child_count));
        break;
    default:
        pattern.clear();
        break;
    }
    if (pattern.isEmpty())
        return QString();

    if (lsb_to_msb)
        std::reverse(pattern.begin(), pattern.end());
    const int count = std::max(child_count, 0);
    if (pattern.size() > count) {
        pattern = lsb_to_msb ? pattern.left(count) : pattern.right(count);
    } else if (pattern.size() < count) {
        const QChar pad = (as_binary || contains_any(pattern, "XLFRHE")) ? QLatin1Char('X')
                                                                          : QLatin1Char('0');
        const QString padding(count - int(pattern.size()), pad);
        pattern = lsb_to_msb ? pattern + padding : padding + pattern;
    }
    return pattern;
}

bool RURU_NUMBER::get_trigger_condition(QChar c, SDR_DATA_TRIGGER_CONDITION* condition)
{
    struct CONDITION_CHARACTER {
        char letter;
        SDR_DATA_TRIGGER_CONDITION condition;
    };
    static constexpr CONDITION_CHARACTER CHARACTERS[] = {
        {'0', SDR_COND_LOW},          {'L', SDR_COND_LOW},          {'1', SDR_COND_HIGH},
        {'H', SDR_COND_HIGH},         {'R', SDR_COND_RISING_EDGE},  {'F', SDR_COND_FALLING_EDGE},
        {'E', SDR_COND_EITHER_EDGE},  {'X', SDR_COND_DONT_CARE},
    };
    const char16_t u = ascii_upper(c);
    for (const CONDITION_CHARACTER& row : CHARACTERS) {
        if (u == char16_t(row.letter)) {
            *condition = row.condition;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Through the manager

const char* RURU_NUMBER::get_string(RURU_TX_MANAGER* ruru_tx_manager, int nItem)
{
    if (!ruru_tx_manager->get_node_lsb_to_msb(nItem, &this->m_lsb_to_msb))
        RURU_REPORT("ruru_tx_manager->get_node_lsb_to_msb(nItem, &this->m_lsb_to_msb)", SOURCE);
    return hex_to_string(true);
}

bool RURU_NUMBER::get_string(RURU_TX_MANAGER* ruru_tx_manager, int nItem, const char** text, bool use_radix,
                             bool suffix, QString* allowed, int level)
{
    if (!ruru_tx_manager->get_node_lsb_to_msb(nItem, &this->m_lsb_to_msb))
        RURU_REPORT("ruru_tx_manager->get_node_lsb_to_msb(nItem, &this->m_lsb_to_msb)", SOURCE);
    SDR_DATA_GROUP_DISPLAY_TYPE display_type = SDR_GTYPE_INVALID;
    if (!ruru_tx_manager->get_node_group_display_type(nItem, &display_type)) {
        RURU_REPORT("ruru_tx_manager->get_node_group_display_type(nItem, &display_type)", SOURCE);
        // A row without a radix shows its bits as they are.
        display_type = SDR_GTYPE_BINARY;
    }
    if (allowed != nullptr)
        *allowed = get_allowed_characters(display_type);

    const bool symbolic = display_type == SDR_GTYPE_MNEMONICS || display_type == SDR_GTYPE_PLUGIN;
    if (symbolic) {
        QString symbol;
        if (level != -1)
            ruru_tx_manager->get_plugin_trigger_condition_symbol(&symbol, nItem, level, -1);
        int width = 0;
        if (symbol.isEmpty() && ruru_tx_manager->get_node_mnemonics_width(nItem, &width)) {
            const QString bits = QString::fromLatin1(bin_to_string(false, width));
            ruru_tx_manager->get_node_mnemonics_symbol(nItem, bits, &symbol);
        }
        if (!symbol.isEmpty()) {
            *text = copy_symbol(symbol, s_buffer);
            return true;
        }
    }
    *text = get_radix_string(display_type, use_radix, suffix, RURU_TX_MANAGER::m_cfg_show_leading_zeroes);
    return symbolic;
}

int RURU_NUMBER::get_value(RURU_TX_MANAGER* ruru_tx_manager, int nItem) const
{
    SDR_DATA_GROUP_DISPLAY_TYPE display_type = SDR_GTYPE_INVALID;
    if (!ruru_tx_manager->get_node_group_display_type(nItem, &display_type))
        RURU_REPORT("ruru_tx_manager->get_node_group_display_type(nItem, &display_type)", SOURCE);
    return get_value(display_type);
}

bool RURU_NUMBER::set_string(RURU_TX_MANAGER* ruru_tx_manager, int nItem, int level, int nInstanceIndex)
{
    SDR_DATA_GROUP_DISPLAY_TYPE display_type = SDR_GTYPE_INVALID;
    if (!ruru_tx_manager->get_node_group_display_type(nItem, &display_type, nInstanceIndex)) {
        RURU_REPORT("ruru_tx_manager->get_node_group_display_type(nItem, &display_type, nInstanceIndex)", SOURCE);
        // No radix to read the text in: nothing is written.
        return false;
    }
    if (!has_text())
        return false;
    const QString& text = *m_text;
    QString found;
    bool plugin = false;

    if (text.isEmpty()) {
        if (display_type == SDR_GTYPE_PLUGIN)
            ruru_tx_manager->set_plugin_trigger_condition_symbol(QString(), nItem, level, nInstanceIndex);
        return false;
    }
    if (display_type == SDR_GTYPE_MNEMONICS) {
        // A name of the group's table; without a usable table, or not a name in it, a
        // hexadecimal number.
        found = find_mnemonic_pattern(ruru_tx_manager, nItem, nInstanceIndex, text);
        display_type = found.isEmpty() ? SDR_GTYPE_HEXADECIMAL : SDR_GTYPE_BINARY;
    } else if (display_type == SDR_GTYPE_PLUGIN) {
        const QByteArray symbol = text.toLocal8Bit();
        if (ruru_tx_manager->get_plugin_trigger(&found, symbol.constData(), nItem, nInstanceIndex)
            && !found.isEmpty()) {
            display_type = SDR_GTYPE_BINARY;
            plugin = true;
        } else {
            found.clear();
            ruru_tx_manager->set_plugin_trigger_condition_symbol(QString(), nItem, level, nInstanceIndex);
            display_type = SDR_GTYPE_HEXADECIMAL;
        }
    }

    const int child_count = ruru_tx_manager->get_child_item_count(nItem, nInstanceIndex);
    bool lsb_to_msb = false;
    if (!ruru_tx_manager->get_node_lsb_to_msb(nItem, &lsb_to_msb, nInstanceIndex))
        RURU_REPORT("ruru_tx_manager->get_node_lsb_to_msb(nItem, &lsb_to_msb)", SOURCE);
    const QString pattern = get_set_string_pattern(display_type, child_count, lsb_to_msb, found);
    if (pattern.isEmpty())
        return false;

    // The members are rows of the trigger's list, which set_trigger writes.
    const int count = ruru_tx_manager->get_trigger_node_count(nInstanceIndex);
    bool written = false;
    int k = 0;
    for (int row = nItem + 1; row < count && ruru_tx_manager->is_child_item(row, nInstanceIndex); ++row, ++k) {
        SDR_DATA_TRIGGER_CONDITION condition = SDR_COND_LOW;
        if (k < pattern.size() && !get_trigger_condition(pattern.at(k), &condition))
            continue;
        if (ruru_tx_manager->set_trigger(row, level, condition, nInstanceIndex))
            written = true;
    }
    // Written after the conditions: setting a member's condition clears the group's symbol.
    if (plugin)
        ruru_tx_manager->set_plugin_trigger_condition_symbol(text, nItem, level, nInstanceIndex);
    return written;
}
