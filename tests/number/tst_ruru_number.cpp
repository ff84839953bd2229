/*
 * Checks RURU_NUMBER's conversions between bits and binary, hexadecimal, octal, decimal and ASCII
 * text, up to the limit of 1024 bits. Tables of worked rows pin the edge cases, while random and
 * extreme values are compared with reference arithmetic on digit strings that shares nothing with
 * the module. Numbers are built over a bit text, over a sample of a bus (TEST_BUS) or over packed
 * words (PACKED_BUS), and these sources must outlive the numbers that read them. Conversions hand
 * out a shared result buffer, so results are copied into std::string before the next conversion
 * runs. Expected internal errors are announced before the call that raises them.
 */
#include "host_fixture.h"
#include "ruru_number.h"

#include <QString>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

namespace {

class RuruNumberTest : public HostFixture {};

// --- reference arithmetic on digit strings, independent of the module ------------------------

// Decimal of a bit text (most significant first), by doubling a decimal digit vector.
std::string ref_decimal(const std::string& bits)
{
    // Starting from a single 0 makes an empty or all-zero text come out as "0". For "1010" the
    // value runs 1, 2, 5, 10, and leading zero bits add no digits because doubling 0 leaves one
    // digit.
    std::vector<int> digits{0};  // least significant first
    for (char b : bits) {
        int carry = b == '1' ? 1 : 0;
        for (int& d : digits) {
            // v is at most 2 * 9 + 1 = 19, so the carry is 0 or 1 and a bit can lengthen the
            // number by one digit at most.
            const int v = 2 * d + carry;
            d = v % 10;
            carry = v / 10;
        }
        if (carry != 0)
            digits.push_back(carry);
    }
    std::string text;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it)
        text += char('0' + *it);
    return text;
}

// Bits (most significant first, no leading zeros) of a decimal text, by long division by 2.
std::string ref_bits(std::string decimal)
{
    std::string bits;
    // Removes leading zeros and turns a text of nothing but zeros into an empty one. The loop
    // below ends only through this: a quotient has as many digits as its dividend, so without
    // stripping decimal would not become empty.
    auto strip = [](std::string& s) {
        const auto first = s.find_first_not_of('0');
        s = first == std::string::npos ? std::string() : s.substr(first);
    };
    strip(decimal);
    while (!decimal.empty()) {
        std::string quotient;
        int rest = 0;
        for (char c : decimal) {
            // rest is 0 or 1, so v is at most 19 and v / 2 stays a single digit. Dividing "10"
            // writes the digits 0 and 5 and leaves rest 0, which is the lowest bit; the stripped
            // "5" is divided next.
            const int v = rest * 10 + (c - '0');
            quotient += char('0' + v / 2);
            rest = v % 2;
        }
        bits += char('0' + rest);
        strip(quotient);
        decimal = quotient;
    }
    // Remainders arrive lowest bit first: 10 leaves 0, 1, 0, 1, which reads "1010" once reversed.
    // Zero does not enter the loop at all and gets its single digit in the return.
    std::reverse(bits.begin(), bits.end());
    return bits.empty() ? "0" : bits;
}

// Hexadecimal (group 4) or octal (group 3) digits of a bit text, grouped from its end.
std::string ref_radix(const std::string& bits, int group)
{
    std::string digits;
    for (int end = int(bits.size()); end > 0; end -= group) {
        // The last group taken may be short, and begin is then held at 0. In groups of four,
        // "11010" gives A from its last four bits and 1 from the lone first bit, so the result is
        // "1A". Zero groups at the front are kept as digits: "00011010" also gives "1A", but
        // "000000011010" gives "01A".
        const int begin = std::max(0, end - group);
        int value = 0;
        for (int i = begin; i < end; ++i)
            value = value * 2 + (bits[i] == '1' ? 1 : 0);
        digits += "0123456789ABCDEF"[value];
    }
    std::reverse(digits.begin(), digits.end());
    return digits.empty() ? "0" : digits;
}

// Two's-complement negation of a bit text of fixed width.
std::string ref_negate(std::string bits)
{
    for (char& c : bits)
        c = c == '1' ? '0' : '1';
    // Adds one to the inverted bits, carrying from the last bit towards the first: "1010" inverts
    // to "0101" and becomes "0110", which is 6. For a text of zeros the carry runs off the front
    // and the result is zero again. "1000" maps to itself, which read as unsigned is the wanted
    // magnitude 8.
    for (int i = int(bits.size()) - 1; i >= 0; --i) {
        if (bits[i] == '0') {
            bits[i] = '1';
            break;
        }
        bits[i] = '0';
    }
    return bits;
}

// The first bit is only a sign and the rest is the magnitude, so "1010" gives "-2" and "1000"
// gives "-0". The minus is kept on zero because the round trips need it to restore the sign bit.
std::string ref_sign_magnitude(const std::string& bits)
{
    return bits[0] == '1' ? "-" + ref_decimal(bits.substr(1)) : ref_decimal(bits);
}

// A set first bit means the value is the negation of the bits, so "1010" gives "-6" and "1000"
// gives "-8". Negation keeps the width, so the most negative value needs no extra bit here.
std::string ref_twos(const std::string& bits)
{
    return bits[0] == '1' ? "-" + ref_decimal(ref_negate(bits)) : ref_decimal(bits);
}

std::string reversed(std::string text)
{
    std::reverse(text.begin(), text.end());
    return text;
}

std::string repeat(char c, int n)
{
    return std::string(std::size_t(n), c);
}

// --- conversions by name -----------------------------------------------------------------------

enum class TO { BIN, BIN_B, HEX, HEX_H, OCT, OCT_O, ASCII, ASCII_Q, UINT, SIGN_MAG, TWOS };

// Lets a table row name its conversion as data. The returned std::string is a copy, so it stays
// valid when the next conversion writes to the shared buffer. A binary width of -1 asks for the
// full width, without cutting or padding.
std::string to_text(RURU_NUMBER& number, TO to)
{
    switch (to) {
    case TO::BIN: return number.bin_to_string(false, -1);
    case TO::BIN_B: return number.bin_to_string(true, -1);
    case TO::HEX: return number.hex_to_string(false);
    case TO::HEX_H: return number.hex_to_string(true);
    case TO::OCT: return number.octal_to_string(false);
    case TO::OCT_O: return number.octal_to_string(true);
    case TO::ASCII: return number.ascii_to_string(false);
    case TO::ASCII_Q: return number.ascii_to_string(true);
    case TO::UINT: return number.uint_to_string();
    case TO::SIGN_MAG: return number.int_to_string();
    case TO::TWOS: return number.twos_to_string();
    }
    // Reached only for a value outside the enumerators, since every case above returns.
    return std::string();
}

// NAMES is indexed by the enumerator's value, so its entries must stay in the order of TO and a
// new enumerator needs a name at the same place. The index is not checked.
const char* name_of(TO to)
{
    static const char* const NAMES[] = {"bin", "bin+b", "hex", "hex+h", "oct", "oct+o",
                                        "ascii", "ascii+quotes", "uint", "sign-mag", "twos"};
    return NAMES[int(to)];
}

// Converts text typed in the radix of type into a pattern of width bits. The QString is a named
// local, so it lives as long as the number built over it, and the result is returned as a string
// of its own.
std::string trigger_string(SDR_DATA_GROUP_DISPLAY_TYPE type, const std::string& text, int width,
                           bool lsb_to_msb = false)
{
    const QString q = QString::fromStdString(text);
    RURU_NUMBER number(q);
    return number.get_trigger_string(type, width, lsb_to_msb);
}

// A bus over sample rows: samples[s][i] is the bit of member i at sample s.
class TEST_BUS {
public:
    // Turns rows of samples into one byte row per member. The samples "1010" and "0110" become the
    // member rows {1,0}, {0,1}, {1,1} and {0,0}. The first sample sets the width, so the others
    // must be at least as long. An empty list gives a bus of width 0.
    explicit TEST_BUS(const std::vector<std::string>& samples)
    {
        const int width = samples.empty() ? 0 : int(samples[0].size());
        m_rows.assign(std::size_t(width), std::vector<unsigned char>(samples.size()));
        for (std::size_t s = 0; s < samples.size(); ++s)
            for (int i = 0; i < width; ++i)
                m_rows[std::size_t(i)][s] = samples[s][std::size_t(i)] == '1' ? 1 : 0;
        // Addresses are taken only after m_rows has its final size and content, because resizing
        // it could move the rows. m_bus then points into m_pointers, which points into m_rows, so
        // the bus is valid only while this object lives.
        for (auto& row : m_rows)
            m_pointers.push_back(row.data());
        m_bus.m_items = m_pointers.data();
        m_bus.m_nitems = width;
    }
    const RURU_BUS& bus() const { return m_bus; }

private:
    std::vector<std::vector<unsigned char>> m_rows;
    std::vector<unsigned char*> m_pointers;
    RURU_BUS m_bus;
};

// --- worked examples and edge cases ------------------------------------------------------------

TEST_F(RuruNumberTest, WorkedExampleInEveryRadix)
{
    // The rows fix how an unknown bit shows in a grouped radix: a group that begins with X gives
    // X, as "XXXX" and "X0X" do, while "0X00" still gives the digit 0. Groups are formed from the
    // end, so "101000001" in ASCII is a lone 1, an unprintable code shown as a space, followed by
    // 01000001, which is A.
    struct ROW { const char* bits; bool lsb_to_msb; TO to; const char* expected; };
    const ROW rows[] = {
        {"1010", false, TO::BIN, "1010"},     {"1010", false, TO::BIN_B, "1010b"},
        {"1010", false, TO::HEX, "A"},        {"1010", false, TO::HEX_H, "Ah"},
        {"1010", false, TO::OCT, "12"},       {"1010", false, TO::OCT_O, "12o"},
        {"1010", false, TO::ASCII, " "},      {"1010", false, TO::UINT, "10"},
        {"1010", false, TO::SIGN_MAG, "-2"},  {"1010", false, TO::TWOS, "-6"},
        {"1010", true, TO::BIN, "0101"},      {"1010", true, TO::HEX, "5"},
        {"1010", true, TO::UINT, "5"},
        // Edge list.
        {"0000", false, TO::UINT, "0"},       {"10000", false, TO::HEX, "10"},
        {"101000001", false, TO::ASCII, " A"}, {"101000001", false, TO::ASCII_Q, "\" A\""},
        {"XXXX0000", false, TO::HEX, "X0"},   {"0X00", false, TO::HEX, "0"},
        {"00X0X", false, TO::OCT_O, "0Xo"},   {"1000", false, TO::SIGN_MAG, "-0"},
        {"1000", false, TO::TWOS, "-8"},      {"1", false, TO::TWOS, "-1"},
        {"1", false, TO::SIGN_MAG, "-0"},     {"0111", false, TO::TWOS, "7"},
        // The sign bit follows the bit order.
        {"0001", true, TO::SIGN_MAG, "-0"},   {"0011", true, TO::TWOS, "-4"},
        // Decimal sees only "1" as a set bit; binary copies the characters of a text.
        {"1X1R", false, TO::UINT, "10"},      {"1X1R", false, TO::BIN, "1X1R"},
        {"1X1R", true, TO::BIN, "R1X1"},      {"0100000101000010", false, TO::ASCII, "AB"},
        // Width 0 is never made by callers; it converts to nothing or zero.
        {"", false, TO::BIN, ""},             {"", false, TO::HEX, "0"},
        {"", false, TO::UINT, "0"},           {"", false, TO::TWOS, "0"},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(std::string(row.bits) + " " + name_of(row.to) +
                     (row.lsb_to_msb ? " lsb" : ""));
        const QString text = QString::fromLatin1(row.bits);
        RURU_NUMBER number(text);
        // The bit order is set before converting because it changes the text: "0011" read least
        // significant bit first is 1100, which is -4 in two's complement.
        number.set_lsb_to_msb(row.lsb_to_msb);
        EXPECT_EQ(to_text(number, row.to), row.expected);
    }
}

TEST_F(RuruNumberTest, TriggerStringsFromEachRadix)
{
    // Short values are filled at the most significant end, with zeros or, for negative two's
    // complement, with ones: -2 in eight bits is 11111110. Excess bits are cut from the same end,
    // so "101" in two bits is "01". With lsb set the finished pattern is reversed: A is 00001010
    // and comes out as 01010000. An unknown hexadecimal digit becomes four X, but the fill in
    // front of it stays zero.
    struct ROW {
        SDR_DATA_GROUP_DISPLAY_TYPE type; const char* text; int width; bool lsb;
        const char* expected;
    };
    const ROW rows[] = {
        {SDR_GTYPE_HEXADECIMAL, "A", 8, false, "00001010"},
        {SDR_GTYPE_UNSIGNED, "10", 8, false, "00001010"},
        {SDR_GTYPE_SIGN_MAGNITUDE, "-2", 8, false, "10000010"},
        {SDR_GTYPE_TWOS_COMPLEMENT, "-2", 8, false, "11111110"},
        {SDR_GTYPE_ASCII, "A", 8, false, "01000001"},
        {SDR_GTYPE_OCTAL, "7", 8, false, "00000111"},
        {SDR_GTYPE_HEXADECIMAL, "X", 8, false, "0000XXXX"},
        {SDR_GTYPE_BINARY, "101", 2, false, "01"},
        {SDR_GTYPE_BINARY, "101", 5, true, "10100"},
        {SDR_GTYPE_HEXADECIMAL, "A", 8, true, "01010000"},
        {SDR_GTYPE_TWOS_COMPLEMENT, "-8", 4, false, "1000"},
        {SDR_GTYPE_TWOS_COMPLEMENT, "-1", 4, false, "1111"},
        {SDR_GTYPE_TWOS_COMPLEMENT, "5", 4, false, "0101"},
        {SDR_GTYPE_SIGN_MAGNITUDE, "-0", 4, false, "1000"},
        {SDR_GTYPE_SIGN_MAGNITUDE, "-5", 2, false, "10"},  // the magnitude keeps its first bits
        {SDR_GTYPE_UNSIGNED, "-5", 4, false, "0101"},
        {SDR_GTYPE_UNSIGNED, "0005", 4, false, "0101"},
        {SDR_GTYPE_BINARY, "1R0X", 6, false, "001R0X"},
        // Foreign characters are skipped in hexadecimal, octal and ASCII.
        {SDR_GTYPE_HEXADECIMAL, "g1 z", 8, false, "00000001"},
        {SDR_GTYPE_OCTAL, "8x9", 4, false, "0XXX"},
        {SDR_GTYPE_ASCII, "\tA\n", 8, false, "01000001"},
        // Kinds without a radix give zeros.
        {SDR_GTYPE_MNEMONICS, "IDLE", 4, false, "0000"},
        {SDR_GTYPE_INVALID, "IDLE", 3, false, "000"},
        {SDR_GTYPE_HEXADECIMAL, "A", 0, false, ""},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " type " + std::to_string(row.type));
        EXPECT_EQ(trigger_string(row.type, row.text, row.width, row.lsb), row.expected);
    }
}

// The needed width leaves out leading zero bits, so "0A" needs 4 and octal "07" needs 3. A minus
// adds one bit to those of the magnitude: "-2" is 10 and a sign, hence 3, while a plain "2" needs
// 2. ASCII counts full characters, so "A" needs 8 although its code starts with a 0. X counts as a
// significant bit, which is why "0X1" needs 2. Zero needs 1 bit as unsigned text but 0 as binary
// text.
TEST_F(RuruNumberTest, TriggerStringWidthCountsNeededBits)
{
    struct ROW { SDR_DATA_GROUP_DISPLAY_TYPE type; const char* text; int width; };
    const ROW rows[] = {
        {SDR_GTYPE_HEXADECIMAL, "0A", 4},     {SDR_GTYPE_SIGN_MAGNITUDE, "-2", 3},
        {SDR_GTYPE_TWOS_COMPLEMENT, "-2", 3}, {SDR_GTYPE_TWOS_COMPLEMENT, "2", 2},
        {SDR_GTYPE_UNSIGNED, "-2", 2},        {SDR_GTYPE_UNSIGNED, "0", 1},
        {SDR_GTYPE_BINARY, "0X1", 2},         {SDR_GTYPE_BINARY, "000", 0},
        {SDR_GTYPE_OCTAL, "07", 3},           {SDR_GTYPE_HEXADECIMAL, "x", 4},
        {SDR_GTYPE_ASCII, "A", 8},            {SDR_GTYPE_ASCII, "AB", 16},
        {SDR_GTYPE_HEXADECIMAL, "", 0},       {SDR_GTYPE_INVALID, "IDLE", 0},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " type " + std::to_string(row.type));
        const QString text = QString::fromLatin1(row.text);
        RURU_NUMBER number(text);
        EXPECT_EQ(number.get_trigger_string_width(row.type), row.width);
    }
}

// With zeros off, leading zero digits are dropped but one digit stays, so "0000" shows "0b" and
// not a bare suffix. Stripping works on digits of the chosen radix: 000000011010 is 01A in
// hexadecimal and becomes "1Ah". It stops at X, so "00X0" becomes "X0".
TEST_F(RuruNumberTest, LeadingZerosFollowThePreference)
{
    struct ROW {
        const char* bits; SDR_DATA_GROUP_DISPLAY_TYPE type; bool use_radix; bool suffix;
        bool zeros; const char* expected;
    };
    const ROW rows[] = {
        {"0000", SDR_GTYPE_BINARY, true, true, false, "0b"},
        {"000", SDR_GTYPE_BINARY, true, false, false, "0"},
        {"0000", SDR_GTYPE_BINARY, true, true, true, "0000b"},
        {"0010", SDR_GTYPE_BINARY, true, true, false, "10b"},
        {"00000000", SDR_GTYPE_HEXADECIMAL, true, true, false, "0h"},
        {"00000000", SDR_GTYPE_HEXADECIMAL, true, false, false, "0"},
        {"000000011010", SDR_GTYPE_HEXADECIMAL, true, true, false, "1Ah"},
        {"000000011010", SDR_GTYPE_HEXADECIMAL, true, true, true, "01Ah"},
        {"000001", SDR_GTYPE_OCTAL, true, true, false, "1o"},
        {"00X0", SDR_GTYPE_BINARY, true, false, false, "X0"},
        // Not use_radix: binary for every radix group, hexadecimal or binary for symbol groups.
        {"0110", SDR_GTYPE_UNSIGNED, false, true, true, "0110b"},
        {"0110", SDR_GTYPE_UNSIGNED, true, true, false, "6"},
        {"0110", SDR_GTYPE_MNEMONICS, true, true, true, "6h"},
        {"0110", SDR_GTYPE_PLUGIN, false, false, true, "0110"},
        // Decimal and ASCII keep their text.
        {"1010", SDR_GTYPE_TWOS_COMPLEMENT, true, true, false, "-6"},
        {"1010", SDR_GTYPE_SIGN_MAGNITUDE, true, true, false, "-2"},
        {"0000", static_cast<SDR_DATA_GROUP_DISPLAY_TYPE>(10), true, true, false, "0"},
        {"01000001", SDR_GTYPE_ASCII, true, true, false, "\"A\""},
        {"01000001", SDR_GTYPE_ASCII, true, false, false, "A"},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(std::string(row.bits) + " type " + std::to_string(row.type));
        const QString text = QString::fromLatin1(row.bits);
        RURU_NUMBER number(text);
        EXPECT_STREQ(number.get_radix_string(row.type, row.use_radix, row.suffix, row.zeros),
                     row.expected);
    }
}

TEST_F(RuruNumberTest, AllowedCharactersPerDisplayType)
{
    // Holds the 95 characters from space to ~. The loop can count in char because ~ is 126 and the
    // step past it still fits a signed char.
    QString printable;
    for (char c = ' '; c <= '~'; ++c)
        printable += QLatin1Char(c);
    // The strings are compared as a whole, so the order of the characters counts as well as the
    // set. The minus belongs to the two signed types only, and X is accepted in binary,
    // hexadecimal and octal but not in the decimal types.
    struct ROW { SDR_DATA_GROUP_DISPLAY_TYPE type; QString allowed; };
    const ROW rows[] = {
        {SDR_GTYPE_MNEMONICS, printable},
        {SDR_GTYPE_BINARY, QStringLiteral("01XLFRHExlfrhe")},
        {SDR_GTYPE_TWOS_COMPLEMENT, QStringLiteral("-0123456789")},
        {SDR_GTYPE_SIGN_MAGNITUDE, QStringLiteral("-0123456789")},
        {SDR_GTYPE_UNSIGNED, QStringLiteral("0123456789")},
        {SDR_GTYPE_HEXADECIMAL, QStringLiteral("0123456789ABCDEFabcdefXx")},
        {SDR_GTYPE_OCTAL, QStringLiteral("01234567Xx")},
        {SDR_GTYPE_ASCII, printable},
        {SDR_GTYPE_PLUGIN, printable},
        {SDR_GTYPE_INVALID, QString()},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(RURU_NUMBER::get_allowed_characters(row.type), row.allowed);
    }
}

// 11000001 shows each reading apart: 193 unsigned, -65 from the magnitude 1000001, and -63 because
// its negation is 00111111. Reversed it is 10000011, or 83 in hexadecimal, a code that ASCII shows
// as a space. Types without a radix of their own fall back to hexadecimal. The width of 99 leaves
// the eight bits of a text unpadded.
TEST_F(RuruNumberTest, DisplayStringStoresTheBitOrderAndPicksTheRadix)
{
    struct ROW { SDR_DATA_GROUP_DISPLAY_TYPE type; bool lsb; const char* expected; };
    const ROW rows[] = {
        {SDR_GTYPE_BINARY, false, "11000001"},  {SDR_GTYPE_BINARY, true, "10000011"},
        {SDR_GTYPE_TWOS_COMPLEMENT, false, "-63"}, {SDR_GTYPE_SIGN_MAGNITUDE, false, "-65"},
        {SDR_GTYPE_UNSIGNED, false, "193"},     {SDR_GTYPE_HEXADECIMAL, false, "C1"},
        {SDR_GTYPE_OCTAL, false, "301"},        {SDR_GTYPE_ASCII, true, " "},
        {SDR_GTYPE_MNEMONICS, false, "C1"},     {SDR_GTYPE_PLUGIN, true, "83"},
        {SDR_GTYPE_INVALID, false, "C1"},
    };
    const QString text = QStringLiteral("11000001");
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.type);
        RURU_NUMBER number(text);
        EXPECT_STREQ(number.get_display_string(row.type, 99, row.lsb), row.expected);
        // The order passed to get_display_string stays in the number, so later conversions of the
        // same object follow it.
        EXPECT_EQ(number.is_lsb_to_msb(), row.lsb);
    }
}

// --- the extremes of 1024 bits -----------------------------------------------------------------

TEST_F(RuruNumberTest, ExtremeValuesInEveryRadixBothWays)
{
    const std::string ones = repeat('1', 1024);                 // 2^1024 - 1
    const std::string top = "1" + repeat('0', 1023);            // 2^1023
    const std::string ones_decimal = ref_decimal(ones);
    const std::string top_decimal = ref_decimal(top);
    // Known digits of both, so that the reference itself is checked.
    ASSERT_EQ(ones_decimal.size(), 309u);
    // The digits of 2^1024 - 1 and 2^1023 are checked at both ends, so an error in ref_decimal
    // shows up here and is not mistaken for one in the conversions below.
    EXPECT_EQ(ones_decimal.substr(0, 17), "17976931348623159");
    EXPECT_EQ(ones_decimal.substr(302), "4137215");
    ASSERT_EQ(top_decimal.size(), 308u);
    EXPECT_EQ(top_decimal.substr(0, 16), "8988465674311579");
    EXPECT_EQ(top_decimal.substr(301), "2068608");

    // The lengths follow from 1024 = 3 * 341 + 1: octal starts with a group of one bit, hence a
    // leading 1 before 341 more digits. Hexadecimal has 1024 / 4 = 256 digits and ASCII 1024 / 8 =
    // 128 characters. For 2^1023 only the sign bit is set, so sign-magnitude gives "-0" and two's
    // complement gives the most negative value.
    struct ROW { const std::string* bits; TO to; std::string expected; };
    const ROW rows[] = {
        {&ones, TO::BIN, ones},
        {&ones, TO::BIN_B, ones + "b"},
        {&ones, TO::HEX_H, repeat('F', 256) + "h"},
        {&ones, TO::OCT_O, "1" + repeat('7', 341) + "o"},
        {&ones, TO::ASCII_Q, "\"" + repeat(' ', 128) + "\""},
        {&ones, TO::UINT, ones_decimal},
        {&ones, TO::SIGN_MAG, "-" + ref_decimal(repeat('1', 1023))},
        {&ones, TO::TWOS, "-1"},
        {&top, TO::BIN_B, top + "b"},
        {&top, TO::HEX, "8" + repeat('0', 255)},
        {&top, TO::OCT, "1" + repeat('0', 341)},
        {&top, TO::UINT, top_decimal},
        {&top, TO::SIGN_MAG, "-0"},
        {&top, TO::TWOS, "-" + top_decimal},
    };
    // The wanted value is at sample 1 in one bus and at sample 0 in the other, with zeros in the
    // remaining sample, so reading the wrong sample would change the result.
    TEST_BUS ones_bus({repeat('0', 1024), ones});
    TEST_BUS top_bus({top, repeat('0', 1024)});
    for (const ROW& row : rows) {
        SCOPED_TRACE(std::string(row.bits == &ones ? "2^1024-1 " : "2^1023 ") + name_of(row.to));
        const QString text = QString::fromStdString(*row.bits);
        RURU_NUMBER over_text(text);
        EXPECT_EQ(to_text(over_text, row.to), row.expected);
        RURU_NUMBER over_bus = row.bits == &ones ? RURU_NUMBER(ones_bus.bus(), 1)
                                                 : RURU_NUMBER(top_bus.bus(), 0);
        EXPECT_EQ(to_text(over_bus, row.to), row.expected);
    }

    // needed: what get_trigger_string_width reports (the magnitude's bits and a sign).
    struct BACK {
        SDR_DATA_GROUP_DISPLAY_TYPE type; std::string text; const std::string* bits; int needed;
    };
    // The needed width may differ from the 1024 bits asked for. "-1" needs a magnitude bit and a
    // sign, 2 in all, yet fills 1024 bits with ones. -2^1023 reports 1025, its 1024 magnitude bits
    // and a sign, although the pattern itself fits in 1024. "-0" needs 2, because the zero counts
    // as one bit beside the sign.
    const BACK back[] = {
        {SDR_GTYPE_UNSIGNED, ones_decimal, &ones, 1024},
        {SDR_GTYPE_UNSIGNED, top_decimal, &top, 1024},
        {SDR_GTYPE_HEXADECIMAL, repeat('F', 256), &ones, 1024},
        {SDR_GTYPE_HEXADECIMAL, "8" + repeat('0', 255), &top, 1024},
        // 342 octal digits carry 1026 bits: the two leading zeros fall away.
        {SDR_GTYPE_OCTAL, "1" + repeat('7', 341), &ones, 1024},
        {SDR_GTYPE_OCTAL, "1" + repeat('0', 341), &top, 1024},
        {SDR_GTYPE_TWOS_COMPLEMENT, "-1", &ones, 2},
        {SDR_GTYPE_TWOS_COMPLEMENT, "-" + top_decimal, &top, 1025},
        {SDR_GTYPE_SIGN_MAGNITUDE, "-" + ref_decimal(repeat('1', 1023)), &ones, 1024},
        {SDR_GTYPE_SIGN_MAGNITUDE, "-0", &top, 2},
        {SDR_GTYPE_BINARY, ones, &ones, 1024},
    };
    for (const BACK& row : back) {
        SCOPED_TRACE("type " + std::to_string(row.type) + " " + row.text.substr(0, 20));
        EXPECT_EQ(trigger_string(row.type, row.text, 1024), *row.bits);
        const QString text = QString::fromStdString(row.text);
        RURU_NUMBER number(text);
        EXPECT_EQ(number.get_trigger_string_width(row.type), row.needed);
    }
    const QString ones_text = QString::fromStdString(ones_decimal);
    EXPECT_EQ(std::string(RURU_NUMBER(ones_text).string_to_uint()), ones);
}

// When text carries more than 1024 bits, the excess is dropped at the most significant end, and
// the zeros that this leaves in front remain. So 2^1024 + 5 gives 1021 zeros and 101, and 2^1024
// gives 1024 zeros instead of a single "0". The last hexadecimal digit 3 is 0011, hence 1022 zeros
// before "11".
TEST_F(RuruNumberTest, TextToBitsKeepsTheLeastSignificantBits)
{
    // 257 hexadecimal digits carry 1028 bits: the top digit falls away.
    EXPECT_EQ(trigger_string(SDR_GTYPE_HEXADECIMAL, "1" + repeat('F', 256), 1024),
              repeat('1', 1024));
    const QString hex = QString::fromStdString("1" + repeat('0', 255) + "3");
    EXPECT_EQ(std::string(RURU_NUMBER(hex).string_to_hex()), repeat('0', 1022) + "11");
    // 2^1024 + 5 needs 1025 bits; its top bit goes.
    const QString decimal = QString::fromStdString(ref_decimal("1" + repeat('0', 1021) + "101"));
    EXPECT_EQ(std::string(RURU_NUMBER(decimal).string_to_uint()), repeat('0', 1021) + "101");
    const QString two_to_1024 = QString::fromStdString(ref_decimal("1" + repeat('0', 1024)));
    EXPECT_EQ(std::string(RURU_NUMBER(two_to_1024).string_to_uint()), repeat('0', 1024));
}

// --- random wide values against the reference ----------------------------------------------

TEST_F(RuruNumberTest, RandomWideValuesRoundTripAgainstReference)
{
    // The fixed seed repeats the same bits on each run, so a failure can be reproduced.
    std::mt19937 random(20240611);
    // The listed widths lie around digit groups, bytes, 32-bit and 64-bit words and the upper
    // limit. The random ones added below range from 2 to 1024, so a sign-magnitude value has at
    // least one magnitude bit beside its sign.
    std::vector<int> widths = {2, 3, 7, 8, 9, 31, 32, 33, 63, 64, 65, 127, 128, 129, 1023, 1024};
    for (int i = 0; i < 60; ++i)
        widths.push_back(2 + int(random() % 1023));
    for (int width : widths) {
        // Shape 0 keeps the random bits, shape 1 forces the first bit to 1 for a negative value,
        // and shape 2 clears the first half. As width is at least 2, shape 2 clears at least the
        // first bit and is therefore not negative.
        for (int shape = 0; shape < 3; ++shape) {
            std::string bits;
            for (int b = 0; b < width; ++b)
                bits += (random() & 1) ? '1' : '0';
            if (shape == 1)
                bits[0] = '1';  // negative
            if (shape == 2)
                std::fill(bits.begin(), bits.begin() + width / 2, '0');  // leading zeros
            SCOPED_TRACE("width " + std::to_string(width) + " " + bits.substr(0, 40));

            struct EXPECTATION { SDR_DATA_GROUP_DISPLAY_TYPE type; TO to; std::string text; };
            const EXPECTATION expectations[] = {
                {SDR_GTYPE_BINARY, TO::BIN, bits},
                {SDR_GTYPE_HEXADECIMAL, TO::HEX, ref_radix(bits, 4)},
                {SDR_GTYPE_OCTAL, TO::OCT, ref_radix(bits, 3)},
                {SDR_GTYPE_UNSIGNED, TO::UINT, ref_decimal(bits)},
                {SDR_GTYPE_SIGN_MAGNITUDE, TO::SIGN_MAG, ref_sign_magnitude(bits)},
                {SDR_GTYPE_TWOS_COMPLEMENT, TO::TWOS, ref_twos(bits)},
            };
            const QString text = QString::fromStdString(bits);
            // The value under test sits between its own reverse and a sample of ones, so a slip in
            // the sample index or in the bit order would give different text.
            TEST_BUS bus({reversed(bits), bits, repeat('1', width)});
            for (const EXPECTATION& e : expectations) {
                SCOPED_TRACE(name_of(e.to));
                RURU_NUMBER over_text(text);
                ASSERT_EQ(to_text(over_text, e.to), e.text);
                RURU_NUMBER over_bus(bus.bus(), 1);
                ASSERT_EQ(to_text(over_bus, e.to), e.text);
                // The text is converted back at the original width, which must undo both widening
                // and shortening. A 9-bit value shows as three hexadecimal digits, which carry 12
                // bits, and the three extra zeros in front have to be cut; a decimal text needs
                // its leading zeros put back.
                ASSERT_EQ(trigger_string(e.type, e.text, width), bits);
            }
            // Least significant bit first: the same text read backwards.
            for (SDR_DATA_GROUP_DISPLAY_TYPE type :
                 {SDR_GTYPE_HEXADECIMAL, SDR_GTYPE_OCTAL, SDR_GTYPE_UNSIGNED}) {
                const std::string expected = type == SDR_GTYPE_UNSIGNED ? ref_decimal(reversed(bits))
                                             : type == SDR_GTYPE_OCTAL  ? ref_radix(reversed(bits), 3)
                                                                        : ref_radix(reversed(bits), 4);
                RURU_NUMBER number(text);
                // shown is a copy because the two conversions after it would otherwise overwrite
                // the text that is compared and then converted back.
                const std::string shown = number.get_display_string(type, width, true);
                ASSERT_EQ(shown, expected);
                RURU_NUMBER over_bus(bus.bus(), 1);
                ASSERT_EQ(std::string(over_bus.get_display_string(type, width, true)), expected);
                ASSERT_EQ(trigger_string(type, shown, width, true), bits);
            }
            // Decimal text to bits: no leading zeros, as the reference division gives them.
            const std::string decimal = ref_decimal(bits);
            const auto first_one = bits.find('1');
            // Checks the two references against each other before ref_bits serves as the expected
            // value. Zero has no first 1 and is written as "0", the same text that string_to_uint
            // must give.
            ASSERT_EQ(ref_bits(decimal),
                      first_one == std::string::npos ? "0" : bits.substr(first_one));
            const QString decimal_text = QString::fromStdString(decimal);
            RURU_NUMBER parsed(decimal_text);
            ASSERT_EQ(std::string(parsed.string_to_uint()), ref_bits(decimal));
        }
    }
}

// Zero runs inside a number are the hard case when digits are converted in blocks, because a block
// such as 0000 must still be written at full length. Values one below and one above a power make a
// carry run through the digits or stop just short of it.
TEST_F(RuruNumberTest, DecimalTextsAcrossDigitGroupAndWordBoundaries)
{
    // Values with runs of zero digits and just around powers of ten and of two, both ways.
    const std::string decimals[] = {
        "9999999999999999999",                     // 10^19 - 1
        "10000000000000000000",                    // 10^19
        "10000000000000000001",
        "99999999999999999999999999999999999999",  // 10^38 - 1
        "100000000000000000000000000000000000000", // 10^38
        "100000000000000000000000000000000000000000000000000000000",  // 10^56
        "18446744073709551615",                    // 2^64 - 1
        "18446744073709551616",                    // 2^64
        "340282366920938463463374607431768211456", // 2^128
        "1" + repeat('0', 300),
        "1" + repeat('0', 150) + "1" + repeat('0', 150),
        "9" + repeat('9', 306),
    };
    for (const std::string& decimal : decimals) {
        SCOPED_TRACE(decimal.substr(0, 30) + " (" + std::to_string(decimal.size()) + " digits)");
        const std::string bits = ref_bits(decimal);
        // The longest entry, 307 nines, takes 1020 bits. That leaves room for the sign bit put in
        // front below, so the signed text is within 1024 bits too.
        ASSERT_LE(bits.size(), 1024u);
        ASSERT_EQ(ref_decimal(bits), decimal);
        const QString bit_text = QString::fromStdString(bits);
        RURU_NUMBER over_bits(bit_text);
        EXPECT_EQ(std::string(over_bits.uint_to_string()), decimal);
        // A leading 1 turns the bits into a negative sign-magnitude value with the same magnitude,
        // so the digits must equal the unsigned ones after a minus.
        const QString signed_text = QString::fromStdString("1" + bits);
        RURU_NUMBER negative(signed_text);
        EXPECT_EQ(std::string(negative.int_to_string()), "-" + decimal);
        const QString decimal_text = QString::fromStdString(decimal);
        RURU_NUMBER parsed(decimal_text);
        EXPECT_EQ(std::string(parsed.string_to_uint()), bits);
    }
}

// Characters are drawn from codes 32 to 126, the printable ones, since others are shown as spaces
// or skipped and could not return unchanged. A character gives eight bits, highest first, so A
// (65) is 01000001 and 128 characters fill the 1024 bits exactly.
TEST_F(RuruNumberTest, PrintableTextRoundTripsThroughAscii)
{
    std::mt19937 random(7);
    for (int length : {1, 2, 17, 127, 128}) {
        std::string text;
        for (int i = 0; i < length; ++i)
            text += char(32 + random() % 95);
        std::string bits;
        for (unsigned char c : text)
            for (int j = 7; j >= 0; --j)
                bits += ((c >> j) & 1) ? '1' : '0';
        SCOPED_TRACE(text);
        EXPECT_EQ(trigger_string(SDR_GTYPE_ASCII, text, 8 * length), bits);
        const QString q = QString::fromStdString(bits);
        RURU_NUMBER number(q);
        EXPECT_EQ(std::string(number.ascii_to_string(false)), text);
    }
}

// --- widths and 32-bit values ------------------------------------------------------------------

TEST_F(RuruNumberTest, WidthsAroundTheLimits)
{
    // Each row gives one bit pattern and its three integer readings. For 40 bits, eight ones, a 0
    // and 31 ones, the unsigned value keeps 0x7FFFFFFF. In two's complement the pattern is -2^31 -
    // 1, one below the range of int, so it becomes INT_MIN. With nine ones, 29 zeros and 11 the
    // value is -2^31 + 3, which fits and stays exact.
    struct ROW {
        int width; std::string bits; std::uint32_t uint_value; int twos_value; int int_value;
    };
    const ROW rows[] = {
        {1, "1", 1u, -1, 0},
        {1, "0", 0u, 0, 0},
        {32, "1" + repeat('0', 30) + "1", 0x80000001u, -2147483647, -1},
        {32, repeat('1', 32), 0xFFFFFFFFu, -1, -2147483647},
        {32, "0" + repeat('1', 31), 0x7FFFFFFFu, 2147483647, 2147483647},
        // Above 32 bits the unsigned value keeps its 32 least significant bits; the signed
        // ones are exact when they fit an int and saturate by their sign otherwise.
        {33, repeat('0', 32) + "1", 1u, 1, 1},
        {33, "1" + repeat('0', 32), 0u, INT_MIN, 0},  // -2^32; sign-magnitude -0
        {33, repeat('1', 33), 0xFFFFFFFFu, -1, INT_MIN},
        {33, "11" + repeat('0', 31), 0x80000000u, INT_MIN, INT_MIN},  // both exactly -2^31
        {33, "1" + repeat('0', 31) + "1", 1u, INT_MIN, -1},
        {40, "0" + repeat('0', 7) + "1" + repeat('0', 31), 0x80000000u, INT_MAX, INT_MAX},
        {40, "01" + repeat('0', 38), 0u, INT_MAX, INT_MAX},
        {40, "0" + repeat('0', 8) + repeat('1', 31), 0x7FFFFFFFu, INT_MAX, INT_MAX},
        {40, repeat('1', 9) + repeat('0', 29) + "11", 0x80000003u, -2147483645, INT_MIN},
        {40, repeat('1', 8) + "0" + repeat('1', 31), 0x7FFFFFFFu, INT_MIN, INT_MIN},
        {64, "1" + repeat('0', 62) + "1", 1u, INT_MIN, -1},
        {64, repeat('1', 64), 0xFFFFFFFFu, -1, INT_MIN},
        {65, repeat('1', 65), 0xFFFFFFFFu, -1, INT_MIN},
        {65, "1" + repeat('0', 33) + repeat('1', 31), 0x7FFFFFFFu, INT_MIN, -2147483647},
        {1024, "1" + repeat('0', 1022) + "1", 1u, INT_MIN, -1},
        {1024, repeat('1', 1024), 0xFFFFFFFFu, -1, INT_MIN},
        {1024, "0" + repeat('1', 1023), 0xFFFFFFFFu, INT_MAX, INT_MAX},
        // 1025 members are cut to the first 1024.
        {1025, repeat('0', 1023) + "11", 1u, 1, 1},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE("width " + std::to_string(row.width));
        ASSERT_EQ(int(row.bits.size()), row.width);
        // The first characters are kept, not the last: for 1025 bits that end in 11, the final 1
        // is dropped and the value is 1.
        const std::string kept = row.bits.substr(0, std::min(row.width, 1024));
        const QString text = QString::fromStdString(row.bits);
        TEST_BUS bus({row.bits});
        if (row.width > 1024) {
            // One error is expected for each of the two numbers built below, because both are
            // longer than 1024 bits and the width is checked as they are constructed.
            host_test::expect_internal_error("this->m_width <= MAX_BUS_WIDTH");
            host_test::expect_internal_error("this->m_width <= MAX_BUS_WIDTH");
        }
        RURU_NUMBER over_text(text);
        RURU_NUMBER over_bus(bus.bus(), 0);
        for (RURU_NUMBER* number : {&over_text, &over_bus}) {
            EXPECT_EQ(number->get_width(), int(kept.size()));
            EXPECT_EQ(number->get_uint_value(), row.uint_value);
            EXPECT_EQ(number->get_twos_value(), row.twos_value);
            EXPECT_EQ(number->get_int_value(), row.int_value);
            EXPECT_EQ(number->get_value(SDR_GTYPE_TWOS_COMPLEMENT), row.twos_value);
            EXPECT_EQ(number->get_value(SDR_GTYPE_SIGN_MAGNITUDE), row.int_value);
            // Hexadecimal returns the unsigned value through an int, so patterns from 0x80000000
            // up come out negative: 0xFFFFFFFF gives -1.
            EXPECT_EQ(number->get_value(SDR_GTYPE_HEXADECIMAL), int(row.uint_value));
            EXPECT_EQ(std::string(number->bin_to_string(true, -1)), kept + "b");
            EXPECT_EQ(std::string(number->uint_to_string()), ref_decimal(kept));
            EXPECT_EQ(std::string(number->twos_to_string()), ref_twos(kept));
            EXPECT_EQ(std::string(number->int_to_string()), ref_sign_magnitude(kept));
        }
    }
}

// The bit order affects the texts but not the integers. "0011" stays 3 as an integer with the
// order reversed, while its decimal text is read as 1100 and gives "12".
TEST_F(RuruNumberTest, IntegerValuesReadTheFirstBitAsMostSignificant)
{
    const QString text = QStringLiteral("0011");
    RURU_NUMBER number(text);
    number.set_lsb_to_msb(true);
    EXPECT_EQ(number.get_uint_value(), 3u);
    EXPECT_STREQ(number.uint_to_string(), "12");
}

// The order is applied before the cut: 1011 read backwards is 1101, and its last three bits are
// 101. A width of 0 leaves nothing but the suffix, and -1 keeps the full width. A bus value is
// padded with X in front up to the asked width, while a text keeps its own length.
TEST_F(RuruNumberTest, BinaryWidthKeepsLowBitsAndPadsOnlyBusData)
{
    TEST_BUS bus({"1011"});
    const QString text = QStringLiteral("1011");
    struct ROW { bool over_bus; bool lsb; int width; bool suffix; const char* expected; };
    const ROW rows[] = {
        {true, false, 2, false, "11"},     {true, false, 7, true, "XXX1011b"},
        {true, false, 0, true, "b"},        {true, true, 3, false, "101"},
        {true, true, -1, false, "1101"},   {false, false, 7, false, "1011"},
        {false, false, 2, false, "11"},    {false, true, 3, false, "101"},
        {true, false, 2000, false, nullptr},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + (row.over_bus ? " bus" : " text"));
        RURU_NUMBER number = row.over_bus ? RURU_NUMBER(bus.bus(), 0) : RURU_NUMBER(text);
        number.set_lsb_to_msb(row.lsb);
        const std::string result = number.bin_to_string(row.suffix, row.width);
        // A null expected text marks the row with width 2000, whose result is too long for the
        // table and is built here: 1020 X and the four bits.
        if (row.expected != nullptr)
            EXPECT_EQ(result, row.expected);
        else
            EXPECT_EQ(result, repeat('X', 1020) + "1011");  // padded up to 1024 only
    }
}

// --- set_string's pattern ----------------------------------------------------------------------

TEST_F(RuruNumberTest, SetStringPatternPerRadix)
{
    // children is the number of bits the pattern must cover. Plain values are filled with 0, but
    // text holding conditions such as R, h or x is taken one character per member and filled with
    // X: "11" gives 0011 and "1R" gives XX1R. In hexadecimal, FE needs eight bits, so in four it
    // is read as the edges F and E, while in eight it is the value 11111110. An empty result means
    // that no pattern could be made.
    struct ROW {
        SDR_DATA_GROUP_DISPLAY_TYPE type; const char* text; int children; bool lsb;
        const char* found; const char* expected;
    };
    const ROW rows[] = {
        {SDR_GTYPE_BINARY, "1R", 4, false, "", "XX1R"},
        {SDR_GTYPE_BINARY, "11", 4, false, "", "0011"},
        {SDR_GTYPE_BINARY, "1R", 4, true, "", "R1XX"},
        {SDR_GTYPE_BINARY, "110101", 4, false, "", "0101"},
        {SDR_GTYPE_BINARY, "110101", 4, true, "", "1010"},
        {SDR_GTYPE_BINARY, "hl", 3, false, "", "Xhl"},
        // Hexadecimal digits that read as conditions: the value only if it fits.
        {SDR_GTYPE_HEXADECIMAL, "FE", 4, false, "", "XXFE"},
        {SDR_GTYPE_HEXADECIMAL, "00", 4, false, "", "XX00"},
        {SDR_GTYPE_HEXADECIMAL, "E", 4, false, "", "1110"},
        {SDR_GTYPE_HEXADECIMAL, "01", 4, false, "", "0001"},
        {SDR_GTYPE_HEXADECIMAL, "fe", 8, false, "", "11111110"},
        {SDR_GTYPE_HEXADECIMAL, "A", 6, false, "", "001010"},
        {SDR_GTYPE_HEXADECIMAL, "1h", 4, false, "", "XX1h"},
        {SDR_GTYPE_HEXADECIMAL, "X1", 8, false, "", "XXXX0001"},
        {SDR_GTYPE_OCTAL, "1R", 3, false, "", "X1R"},
        {SDR_GTYPE_OCTAL, "7X", 6, false, "", "111XXX"},
        {SDR_GTYPE_OCTAL, "7", 5, false, "", "00111"},
        {SDR_GTYPE_UNSIGNED, "10", 8, false, "", "00001010"},
        {SDR_GTYPE_UNSIGNED, "1x", 4, false, "", "XX1x"},
        {SDR_GTYPE_UNSIGNED, "1", 4, true, "", "1000"},
        {SDR_GTYPE_SIGN_MAGNITUDE, "-2", 8, false, "", "10000010"},
        {SDR_GTYPE_TWOS_COMPLEMENT, "-2", 8, false, "", "11111110"},
        {static_cast<SDR_DATA_GROUP_DISPLAY_TYPE>(11), "-1", 3, false, "", "111"},
        {SDR_GTYPE_ASCII, "A", 8, false, "", "01000001"},
        // A mnemonic or plug-in value arrives as a binary pattern.
        {SDR_GTYPE_BINARY, "IDLE", 4, false, "01", "XX01"},
        {SDR_GTYPE_BINARY, "IDLE", 4, false, "0Z", ""},
        // Bad characters: binary patterns are refused, other radixes skip them.
        {SDR_GTYPE_BINARY, "10Z1", 4, false, "", ""},
        {SDR_GTYPE_BINARY, "1 0", 4, false, "", ""},
        {SDR_GTYPE_BINARY, "1-", 4, false, "", ""},
        {SDR_GTYPE_HEXADECIMAL, "G1", 4, false, "", "0001"},
        {SDR_GTYPE_HEXADECIMAL, "ZZ", 4, false, "", ""},
        {SDR_GTYPE_OCTAL, "9", 3, false, "", ""},
        {SDR_GTYPE_OCTAL, "8 1", 3, false, "", "001"},
        {SDR_GTYPE_ASCII, "\tA\x7f", 8, false, "", "01000001"},
        {SDR_GTYPE_ASCII, "\t", 8, false, "", ""},
        {SDR_GTYPE_INVALID, "1", 4, false, "", ""},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " type " + std::to_string(row.type));
        const QString text = QString::fromLatin1(row.text);
        RURU_NUMBER number(text);
        // The last argument stands in for the typed text when it is not empty: IDLE with "01"
        // gives XX01. It is filled with X even though it holds no edge, unlike a typed binary
        // value.
        EXPECT_EQ(number.get_set_string_pattern(row.type, row.children, row.lsb,
                                                QString::fromLatin1(row.found)),
                  QString::fromLatin1(row.expected));
    }
}

TEST_F(RuruNumberTest, PatternCharactersMapToConditions)
{
    struct ROW { char c; bool known; SDR_DATA_TRIGGER_CONDITION condition; };
    const ROW rows[] = {
        {'0', true, SDR_COND_LOW},          {'L', true, SDR_COND_LOW},
        {'l', true, SDR_COND_LOW},          {'1', true, SDR_COND_HIGH},
        {'H', true, SDR_COND_HIGH},         {'h', true, SDR_COND_HIGH},
        {'R', true, SDR_COND_RISING_EDGE},  {'r', true, SDR_COND_RISING_EDGE},
        {'F', true, SDR_COND_FALLING_EDGE}, {'f', true, SDR_COND_FALLING_EDGE},
        {'E', true, SDR_COND_EITHER_EDGE},  {'e', true, SDR_COND_EITHER_EDGE},
        {'X', true, SDR_COND_DONT_CARE},    {'x', true, SDR_COND_DONT_CARE},
        {'2', false, SDR_COND_DISABLED},    {'Z', false, SDR_COND_DISABLED},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(std::string(1, row.c));
        // Starts from SDR_COND_DISABLED, the value the rows for unknown characters expect, so a
        // condition written for such a character would be noticed.
        SDR_DATA_TRIGGER_CONDITION condition = SDR_COND_DISABLED;
        EXPECT_EQ(RURU_NUMBER::get_trigger_condition(QLatin1Char(row.c), &condition), row.known);
        EXPECT_EQ(condition, row.condition);
    }
}

// --- values, buffer and failures -----------------------------------------------------------------

TEST_F(RuruNumberTest, ComparisonOfSamplesOfOneBus)
{
    TEST_BUS bus({"1010", "1010", "0110"});
    TEST_BUS other({"1010"});
    EXPECT_TRUE(RURU_NUMBER(bus.bus(), 0) == RURU_NUMBER(bus.bus(), 1));
    EXPECT_TRUE(RURU_NUMBER(bus.bus(), -3) == RURU_NUMBER(bus.bus(), 0));
    EXPECT_TRUE(RURU_NUMBER(bus.bus(), 0) != RURU_NUMBER(bus.bus(), 2));
    EXPECT_TRUE(host_test::internal_errors().empty());

    // The copy shares the member pointers of bus and differs in width alone, so the width check is
    // the one that fails.
    RURU_BUS narrow = bus.bus();
    narrow.m_nitems = 3;
    const QString text = QStringLiteral("1010");
    struct ROW { RURU_NUMBER left; RURU_NUMBER right; std::vector<std::string> errors; };
    const ROW rows[] = {
        {RURU_NUMBER(bus.bus(), 0), RURU_NUMBER(narrow, 0),
         {"this->m_width == ruru_number.m_width"}},
        {RURU_NUMBER(bus.bus(), 0), RURU_NUMBER(other.bus(), 0),
         {"this->m_data == ruru_number.m_data"}},
        {RURU_NUMBER(text), RURU_NUMBER(bus.bus(), 0),
         {"this->m_data != NULL", "this->m_data == ruru_number.m_data"}},
        {RURU_NUMBER(text), RURU_NUMBER(text),
         {"this->m_data != NULL", "ruru_number.m_data != NULL"}},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.errors.front());
        for (const std::string& e : row.errors)
            host_test::expect_internal_error(e);
        EXPECT_FALSE(row.left == row.right);
        // Failures are read while the row's trace is in scope, so they are reported with it, and
        // the reset keeps one row's errors out of the next.
        for (const auto& f : host_test::failures())
            ADD_FAILURE() << f;
        host_test::reset();
    }
}

// The bit order set on the target survives the assignment, while its text and width of 6 give way
// to the bus sample. The number then compares equal to a fresh one over the same sample.
TEST_F(RuruNumberTest, AssignmentCopiesWidthSampleAndDataOnly)
{
    TEST_BUS bus({"0001", "0011"});
    const QString text = QStringLiteral("111111");
    RURU_NUMBER number(text);
    number.set_lsb_to_msb(true);
    number = RURU_NUMBER(bus.bus(), 1);
    EXPECT_EQ(number.get_width(), 4);
    EXPECT_TRUE(number.is_lsb_to_msb());
    EXPECT_STREQ(number.uint_to_string(), "12");  // 0011 read least significant bit first
    EXPECT_TRUE(number == RURU_NUMBER(bus.bus(), 1));
}

// The result buffer is shared by all numbers, not held by each. Comparing the two char pointers
// compares addresses: they are equal, and the first pointer now reads "1" instead of "Ah". A
// caller that needs two results at once has to copy the first.
TEST_F(RuruNumberTest, SecondConversionOverwritesTheFirst)
{
    const QString a = QStringLiteral("1010");
    const QString b = QStringLiteral("0001");
    RURU_NUMBER first(a);
    RURU_NUMBER second(b);
    const char* kept = first.hex_to_string(true);
    EXPECT_STREQ(kept, "Ah");
    const char* again = second.uint_to_string();
    EXPECT_EQ(kept, again);
    EXPECT_STREQ(kept, "1");
}

// Parsing typed text needs a number built over text. On a bus value it reports an internal error
// and returns an empty text, or 0 for the width, instead of converting the sample.
TEST_F(RuruNumberTest, TextConversionsOfBusValueAreInternalErrors)
{
    TEST_BUS bus({"1010"});
    RURU_NUMBER number(bus.bus(), 0);
    host_test::expect_internal_error("this->m_text != NULL");
    EXPECT_STREQ(number.string_to_hex(), "");
    host_test::expect_internal_error("this->m_text != NULL");
    EXPECT_EQ(number.get_trigger_string_width(SDR_GTYPE_HEXADECIMAL), 0);
}

// Clamping keeps the first 1024 characters, so the final 1111 is gone and the last four bits are
// 0000. This is the opposite end from text parsed in a radix, where the least significant bits are
// kept.
TEST_F(RuruNumberTest, LongTextsAreClampedTo1024Bits)
{
    const QString text = QString::fromStdString("1" + repeat('0', 1023) + "1111");
    host_test::expect_internal_error("this->m_width <= MAX_BUS_WIDTH");
    RURU_NUMBER number(text);
    EXPECT_EQ(number.get_width(), 1024);
    EXPECT_EQ(std::string(number.hex_to_string(false)), "8" + repeat('0', 255));
    EXPECT_EQ(std::string(number.bin_to_string(false, 4)), "0000");
}

// --- the packed path ----------------------------------------------------------------------------

// A group's samples both ways: byte rows for RURU_NUMBER(bus, sample), and the same bits
// packed eight samples to a byte per member, then into words per sample by pack_samples.
class PACKED_BUS {
public:
    // Builds both forms from the same random bits, so a difference between their conversions
    // cannot come from the data. The containers get their final size first, because the pointers
    // taken in the loop must stay valid.
    PACKED_BUS(int width, int depth, std::mt19937_64& random)
        : m_width(width), m_words(RURU_NUMBER::get_packed_words(width))
    {
        m_rows.assign(std::size_t(width), std::vector<unsigned char>(std::size_t(depth)));
        m_bits.assign(std::size_t(width), std::vector<unsigned char>(std::size_t(depth + 7) / 8));
        for (int i = 0; i < width; ++i) {
            // Some members constant, so that leading zeros and all-ones values occur.
            const int kind = int(random() % 4);
            // Of the four kinds, 0 and 1 hold a member at that level through all samples and the
            // other two draw a new bit per sample.
            for (int s = 0; s < depth; ++s) {
                const int bit = kind == 0 ? 0 : kind == 1 ? 1 : int(random() & 1);
                m_rows[std::size_t(i)][std::size_t(s)] = static_cast<unsigned char>(bit);
                // Sample s is bit s % 8 of byte s / 8, lowest bit first: sample 10 is bit 2 of
                // byte 1. The byte count is rounded up, so 21 samples take 3 bytes.
                m_bits[std::size_t(i)][std::size_t(s / 8)] |= static_cast<unsigned char>(bit << (s % 8));
            }
            m_row_pointers.push_back(m_rows[std::size_t(i)].data());
            m_bit_pointers.push_back(m_bits[std::size_t(i)].data());
        }
        m_bus.m_items = m_row_pointers.data();
        m_bus.m_nitems = width;
    }
    const RURU_BUS& bus() const { return m_bus; }
    int words() const { return m_words; }
    // Samples first .. first + count - 1, packed.
    std::vector<std::uint64_t> pack(int first, int count) const
    {
        // The buffer has one word more than the samples need, and it is filled with a marker. The
        // marker must survive in the extra word, and within the samples it would show up as wrong
        // bits if a word were left unwritten.
        std::vector<std::uint64_t> out(std::size_t(count * m_words) + 1, 0xDEADBEEFull);
        RURU_NUMBER::pack_samples(m_bit_pointers.data(), m_width, first, count, out.data());
        return out;
    }

private:
    int m_width;
    int m_words;
    std::vector<std::vector<unsigned char>> m_rows;
    std::vector<std::vector<unsigned char>> m_bits;
    std::vector<unsigned char*> m_row_pointers;
    std::vector<const unsigned char*> m_bit_pointers;
    RURU_BUS m_bus;
};

TEST_F(RuruNumberTest, PackedSamplesGiveTheTextsAndValuesOfBusRows)
{
    std::mt19937_64 random(0x5EED);
    std::vector<int> widths = {1, 2, 3, 4, 5, 7, 8, 9, 31, 32, 33, 63, 64, 65, 127, 128, 129, 1023, 1024};
    for (int i = 0; i < 24; ++i)
        widths.push_back(1 + int(random() % 1024));
    constexpr int DEPTH = 21;
    for (int width : widths) {
        SCOPED_TRACE("width " + std::to_string(width));
        const PACKED_BUS group(width, DEPTH, random);
        // Odd starts and counts: samples are packed across byte boundaries.
        const int first = int(random() % 9);
        const int count = DEPTH - first - int(random() % 5);
        const std::vector<std::uint64_t> packed = group.pack(first, count);
        EXPECT_EQ(packed[std::size_t(count * group.words())], 0xDEADBEEFull) << "wrote past its samples";
        for (int s = first; s < first + count; ++s) {
            SCOPED_TRACE("sample " + std::to_string(s));
            // Packed samples follow each other at a distance of words() words, counted from first
            // and not from sample 0.
            const std::uint64_t* words = packed.data() + std::size_t((s - first) * group.words());
            for (bool lsb_to_msb : {false, true}) {
                SCOPED_TRACE(lsb_to_msb ? "lsb first" : "msb first");
                for (TO to : {TO::BIN, TO::BIN_B, TO::HEX, TO::HEX_H, TO::OCT, TO::OCT_O, TO::ASCII,
                              TO::ASCII_Q, TO::UINT, TO::SIGN_MAG, TO::TWOS}) {
                    RURU_NUMBER rows(group.bus(), s);
                    RURU_NUMBER bits(words, width);
                    rows.set_lsb_to_msb(lsb_to_msb);
                    bits.set_lsb_to_msb(lsb_to_msb);
                    // The text from the byte row is copied before the packed number converts. Both
                    // write to the same buffer, so comparing the raw pointers would compare that
                    // buffer with itself and pass whatever it held.
                    const std::string expected = to_text(rows, to);
                    ASSERT_EQ(to_text(bits, to), expected) << name_of(to);
                }
                for (int type = SDR_GTYPE_MNEMONICS; type <= 12; ++type) {
                    // The three low bits of flags are use_radix, suffix and leading zeros, so the
                    // eight values cover each combination.
                    for (int flags = 0; flags < 8; ++flags) {
                        RURU_NUMBER rows(group.bus(), s);
                        RURU_NUMBER bits(words, width);
                        rows.set_lsb_to_msb(lsb_to_msb);
                        bits.set_lsb_to_msb(lsb_to_msb);
                        const auto t = SDR_DATA_GROUP_DISPLAY_TYPE(type);
                        const std::string expected = rows.get_radix_string(t, flags & 1, flags & 2, flags & 4);
                        ASSERT_EQ(std::string(bits.get_radix_string(t, flags & 1, flags & 2, flags & 4)), expected)
                            << "type " << type << " flags " << flags;
                    }
                }
                // The widths ask for nothing, one bit, half, all but one bit, and three more than
                // there are, which brings in the padding with X. Packed values must pad like bus
                // samples do, not like texts.
                for (int cut : {0, 1, width / 2, width - 1, width + 3}) {
                    RURU_NUMBER rows(group.bus(), s);
                    RURU_NUMBER bits(words, width);
                    rows.set_lsb_to_msb(lsb_to_msb);
                    bits.set_lsb_to_msb(lsb_to_msb);
                    const std::string expected = rows.bin_to_string(false, cut);
                    ASSERT_EQ(std::string(bits.bin_to_string(false, cut)), expected) << "width " << cut;
                }
            }
            const RURU_NUMBER rows(group.bus(), s);
            const RURU_NUMBER bits(words, width);
            EXPECT_EQ(bits.get_uint_value(), rows.get_uint_value());
            EXPECT_EQ(bits.get_twos_value(), rows.get_twos_value());
            EXPECT_EQ(bits.get_int_value(), rows.get_int_value());
            // Packed samples compare by their bits, as samples of one bus do.
            const std::uint64_t* next =
                packed.data() + std::size_t(((s - first + 1) % count) * group.words());
            // The neighbour wraps from the last packed sample to the first, so both sides compare
            // the same pair of samples, once by packed words and once through the bus.
            const int other = first + (s - first + 1) % count;
            EXPECT_EQ(RURU_NUMBER(words, width) == RURU_NUMBER(next, width),
                      RURU_NUMBER(group.bus(), s) == RURU_NUMBER(group.bus(), other));
        }
    }
    // A matching text is not enough: an internal error in either form would also fail the test
    // here.
    EXPECT_TRUE(host_test::internal_errors().empty());
}

// Packed values of different widths report an error and are unequal, even though 0x5 reads the
// same in three and in four bits. With equal widths only the bits below the width count: 0xFF05
// equals 0x05 in 8 bits and differs in 16.
TEST_F(RuruNumberTest, PackedSamplesOfDifferentWidthsDoNotCompare)
{
    const std::uint64_t words[2] = {0x5, 0};
    host_test::expect_internal_error("this->m_width == ruru_number.m_width");
    EXPECT_FALSE(RURU_NUMBER(words, 3) == RURU_NUMBER(words, 4));
    // Bits above the width play no part.
    const std::uint64_t high[2] = {0xFF05, 0};
    EXPECT_TRUE(RURU_NUMBER(words, 8) == RURU_NUMBER(high, 8));
    EXPECT_TRUE(RURU_NUMBER(words, 16) != RURU_NUMBER(high, 16));
}

}  // namespace
