// The value dialog: the radix it opens in, the characters each radix takes, the value kept
// across radix changes, the checks on OK in every use, and find mode.

#include "dialogs_fixture.h"
#include "typing.h"

#include "ruru_layout_widget.h"
#include "ruru_trigger_value_dlg.h"
#include "ruru_view.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The notice for the 8-bit dialogs; the test that runs over several widths builds the same
// sentence from its own width.
const std::string OVER_8 = "Value exceeds 8 bit(s) long when converted to binary";

class TriggerValueDlgTest : public DialogsFrameFixture {
protected:
    // Types into the value field as a user would: the validator decides.
    static bool accepts(RURU_TRIGGER_VALUE_DLG& dialog, const QString& text)
    {
        // validate() takes a non-const reference and may alter the text, hence the copy. Only
        // Acceptable counts, so text that is merely Intermediate is reported as not accepted.
        QString copy = text;
        int position = 0;
        return dialog.get_value_edit()->validator()->validate(copy, position) == QValidator::Acceptable;
    }
};

// type is what the constructor is given and display_type what the dialog reports afterwards; the
// two differ where a type has no radix of its own.
struct OpenCase {
    int type;
    int index;
    int display_type;
    const char* title;
    bool mnemonic;
    const char* shown;  // the pattern 00101010 in the opening radix
};

// 00101010 is 2A in hexadecimal, 42 in decimal, 052 in octal and the character *. Its top bit is
// clear, so both signed radixes show 42 as well. Types 0 and 12 fall back to hexadecimal and
// report 5; type 13 opens the mnemonic form in unsigned decimal and reports 4.
const OpenCase kOpenCases[] = {
    {0, 0, 5, "Insert Value", false, "2A"},
    {1, 5, 1, "Insert Value", false, "00101010"},
    {2, 2, 2, "Insert Value", false, "42"},
    {3, 3, 3, "Insert Value", false, "42"},
    {4, 1, 4, "Insert Value", false, "42"},
    {5, 0, 5, "Insert Value", false, "2A"},
    {6, 4, 6, "Insert Value", false, "052"},
    {7, 6, 7, "Insert Value", false, "*"},
    {12, 0, 5, "Insert Value", false, "2A"},
    {13, 1, 4, "Add Entry", true, "42"},
};

TEST_F(TriggerValueDlgTest, OpensInTheRadixOfTheDisplayTypeWithTheValueShown)
{
    for (const OpenCase& c : kOpenCases) {
        SCOPED_TRACE(c.type);
        RURU_TRIGGER_VALUE_DLG dialog(QStringLiteral("00101010"), 8, nullptr, SDR_DATA_GROUP_DISPLAY_TYPE(c.type));
        EXPECT_EQ(dialog.get_radix_combo()->currentIndex(), c.index);
        EXPECT_EQ(int(dialog.get_display_type()), c.display_type);
        EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(c.title));
        EXPECT_EQ(dialog.is_mnemonic_mode(), c.mnemonic);
        EXPECT_EQ(dialog.get_mnemonic_edit()->isHidden(), !c.mnemonic);
        EXPECT_EQ(dialog.get_value_edit()->text(), QString::fromLatin1(c.shown));
        EXPECT_TRUE(dialog.get_find_previous_button()->isHidden());
        EXPECT_EQ(dialog.get_ok_button()->text(), "OK");
    }
    QStringList items;
    RURU_TRIGGER_VALUE_DLG dialog(QString(), 8, nullptr, SDR_GTYPE_HEXADECIMAL);
    for (int i = 0; i < dialog.get_radix_combo()->count(); ++i)
        items << dialog.get_radix_combo()->itemText(i);
    // The order matters as much as the names, because the tests choose a radix by its index in
    // this list.
    EXPECT_EQ(items, (QStringList{"Hexadecimal", "Unsigned Decimal", "Signed Decimal in Two's Complement",
                                  "Signed Decimal in Sign Magnitude", "Octal", "Binary", "8-bit ASCII"}));
}

TEST_F(TriggerValueDlgTest, ARadixRoundTripKeepsTheValue)
{
    // 0x5C41 is "\A" in ASCII: the backslash survives the trip.
    struct Step {
        int index;
        const char* shown;
    };
    // The steps run on one dialog, so each text is converted from the one before it. 0x5C41 is 92
    // * 256 + 65 = 23617, and the top bit is clear, so the signed radixes agree. Octal keeps its
    // leading zero, since 16 bits fill six digits.
    const Step steps[] = {{5, "0101110001000001"}, {6, "\\A"}, {1, "23617"}, {4, "056101"},
                          {2, "23617"},            {3, "23617"}, {0, "5C41"}};
    RURU_TRIGGER_VALUE_DLG dialog(QStringLiteral("0101110001000001"), 16, nullptr, SDR_GTYPE_HEXADECIMAL);
    EXPECT_EQ(dialog.get_value_edit()->text(), "5C41");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.index);
        dialog.get_radix_combo()->setCurrentIndex(s.index);
        EXPECT_EQ(dialog.get_value_edit()->text(), QString::fromLatin1(s.shown));
    }
    // A value typed in one radix and read back after OK in another.
    dialog.get_radix_combo()->setCurrentIndex(6);
    // The two characters are 0x5D and 0x5C, so hexadecimal must show 5D5C. A backslash treated as
    // an escape would lose the second byte.
    dialog.get_value_edit()->setText(QStringLiteral("]\\"));
    dialog.get_radix_combo()->setCurrentIndex(0);
    EXPECT_EQ(dialog.get_value_edit()->text(), "5D5C");
    dialog.get_ok_button()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Accepting replaces the field's text with the binary pattern at full bus width, whatever
    // radix is selected, so callers read bits here and not the typed text.
    EXPECT_EQ(dialog.get_value_edit()->text(), "0101110101011100");
}

struct CharacterCase {
    int index;
    bool find_mode;
    const char* text;
    bool accepted;
};

// Index 0 to 6 follows the order of the radix combo. X is a don't-care digit only in hexadecimal
// and octal, and only when finding; unsigned decimal refuses it even then. Binary takes its state
// letters in plain entry too. The last row is a single non-ASCII character in UTF-8.
const CharacterCase kCharacterCases[] = {
    {0, false, "09afAF", true}, {0, false, "1X", false}, {0, true, "1Xx", true}, {0, false, "g", false},
    {1, false, "0123456789", true}, {1, false, "-1", false}, {1, true, "x", false},
    {2, false, "-12", true}, {3, false, "-12", true}, {2, false, "1a", false},
    {4, false, "017", true}, {4, false, "8", false}, {4, false, "7x", false}, {4, true, "7X", true},
    {5, false, "01XLFRHExlfrhe", true}, {5, false, "2", false},
    {6, false, "\\", true}, {6, false, "]^-[", true}, {6, false, " ~", true}, {6, false, "\t", false},
    {6, false, "\xC3\xA9", false},
};

TEST_F(TriggerValueDlgTest, EachRadixTakesItsCharactersAndDontCareOnlyWhenFinding)
{
    for (const CharacterCase& c : kCharacterCases) {
        SCOPED_TRACE(std::to_string(c.index) + (c.find_mode ? " find " : " entry ") + c.text);
        // The two modes need different constructor arguments: finding is given a view and a final
        // false. The pointer lets one variable hold either dialog, new for each row.
        std::unique_ptr<RURU_TRIGGER_VALUE_DLG> dialog =
            c.find_mode ? std::make_unique<RURU_TRIGGER_VALUE_DLG>(QString(), 8, layout()->get_view(),
                                                                   SDR_GTYPE_HEXADECIMAL, false)
                        : std::make_unique<RURU_TRIGGER_VALUE_DLG>(QString(), 8, nullptr, SDR_GTYPE_HEXADECIMAL);
        // The radix is set before the check because the accepted characters depend on it.
        dialog->get_radix_combo()->setCurrentIndex(c.index);
        EXPECT_EQ(accepts(*dialog, QString::fromUtf8(c.text)), c.accepted);
    }
    // All 95 printable characters, backslash included, in one value.
    RURU_TRIGGER_VALUE_DLG ascii(QString(), 760, nullptr, SDR_GTYPE_ASCII);
    // The width of 760 is 95 characters of eight bits, so the value just fits the bus.
    QString printable;
    // ch stops at 0x7F, which still fits a signed char, so the loop ends without overflow.
    for (char ch = 0x20; ch <= 0x7E; ++ch)
        printable += QLatin1Char(ch);
    EXPECT_TRUE(accepts(ascii, printable));
}

// Shared by the Add Entry and Insert Value tests; Insert Value has no name to check and leaves
// mnemonic empty.
struct CheckCase {
    const char* value;
    const char* mnemonic;
    std::string message;  // "" accepted
};

TEST_F(TriggerValueDlgTest, AddEntryChecksWidthThenValueThenName)
{
    // Rows that break two rules at once fix the order of the checks: 300 without a name reports
    // the width, and an empty value without a name reports the value. The form opens in unsigned
    // decimal, where 255 is the largest 8-bit value.
    const CheckCase cases[] = {
        {"300", "", OVER_8},
        {"300", "big", OVER_8},
        {"", "", "Mnemonic entry must contain a value"},
        {"", "zero", "Mnemonic entry must contain a value"},
        {"5", "", "Mnemonic table entry must contain mnemonic name"},
        {"255", "full", ""},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(std::string(c.value) + "/" + c.mnemonic);
        host_test::reset();
        RURU_TRIGGER_VALUE_DLG dialog(QStringLiteral("00000000"), 8, nullptr, SDR_GTYPE_INVALID);
        dialog.get_value_edit()->setText(QString::fromLatin1(c.value));
        dialog.get_mnemonic_edit()->setText(QString::fromLatin1(c.mnemonic));
        dialog.get_ok_button()->click();
        if (c.message.empty()) {
            EXPECT_TRUE(notices().empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            // The pattern and the name are those of the single accepted row; another accepted row
            // would need its own expected values here.
            EXPECT_EQ(dialog.get_value_edit()->text(), "11111111");
            EXPECT_EQ(dialog.get_mnemonic_edit()->text(), "full");
        } else {
            EXPECT_EQ(notices(), std::vector<std::string>{c.message});
            EXPECT_EQ(dialog.result(), 0);
            // A refusal leaves the typed text in place, not converted to binary, so the user can
            // correct it.
            EXPECT_EQ(dialog.get_value_edit()->text(), QString::fromLatin1(c.value));
        }
    }
    // Another radix chosen: the checks stay those of a mnemonic entry.
    RURU_TRIGGER_VALUE_DLG dialog(QString(), 8, nullptr, SDR_GTYPE_INVALID);
    dialog.get_radix_combo()->setCurrentIndex(0);
    EXPECT_EQ(dialog.get_display_type(), SDR_GTYPE_HEXADECIMAL);
    dialog.get_value_edit()->setText(QStringLiteral("1FF"));
    dialog.get_ok_button()->click();
    // There is no reset before this dialog. The list holds one notice only because the last row
    // above is accepted without any, so a refused row at the end would break this check.
    EXPECT_EQ(notices(), std::vector<std::string>{OVER_8});
}

// pattern has three states: bits mean the entry is added, null means the field stayed empty and OK
// reports a missing value, and an empty string means the text is unfinished and OK is disabled.
struct TypedEntryCase {
    int radix;
    const char* typed;
    const char* shown;    // what the field took
    const char* pattern;  // the entry's pattern; null: refused with "no value", "": OK disabled
};

// A user types the value of a 16-bit entry in a radix and presses OK: only a number of the
// radix is added (zero too); the keys of anything else are refused as they are typed.
TEST_F(TriggerValueDlgTest, AddEntryTakesOnlyANumberOfTheRadixAsTyped)
{
    // Refused keys vanish and the rest joins up: 2e1 becomes 21, and 0x10 becomes 010, which is 10
    // in decimal but 16 in hexadecimal. A minus is taken only in the signed radixes and only in
    // front, so 1-1 becomes 11. A lone minus stays in the field as the start of a number.
    const TypedEntryCase cases[] = {
        {1, "1,000", "1000", "0000001111101000"},
        {1, "1.000", "1000", "0000001111101000"},
        {1, " 20", "20", "0000000000010100"},
        {1, "+20", "20", "0000000000010100"},
        {1, "2e1", "21", "0000000000010101"},
        {1, "0x10", "010", "0000000000001010"},
        {1, "\u0661\u0662", "", nullptr},
        {1, "-5", "5", "0000000000000101"},
        {1, "0", "0", "0000000000000000"},
        {2, "-0", "-0", "0000000000000000"},
        {2, "-5", "-5", "1111111111111011"},
        {2, "1-1", "11", "0000000000001011"},
        {2, "--5", "-5", "1111111111111011"},
        {2, "-", "-", ""},
        {3, "-", "-", ""},
        {0, "G", "", nullptr},
        {0, "0x10", "010", "0000000000010000"},
        {4, "9", "", nullptr},
        {5, "-0", "0", "0000000000000000"},
        {5, "+0", "0", "0000000000000000"},
        {5, " 0", "0", "0000000000000000"},
        {5, "1-1", "11", "0000000000000011"},
        {5, "Z", "", nullptr},
        {5, "2", "", nullptr},
    };
    for (const TypedEntryCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.radix) + " " + c.typed);
        host_test::reset();
        RURU_TRIGGER_VALUE_DLG dialog(QString(), 16, nullptr, SDR_GTYPE_INVALID);
        dialog.get_radix_combo()->setCurrentIndex(c.radix);
        // The text is typed because setText() would put the refused characters into the field as
        // well.
        retype_text(dialog.get_value_edit(), QString::fromUtf8(c.typed));
        type_text(dialog.get_mnemonic_edit(), QStringLiteral("M"));
        EXPECT_EQ(dialog.get_value_edit()->text(), QString::fromUtf8(c.shown));
        // OK stays enabled for an empty field, where pressing it gives the notice; only a lone
        // minus disables it.
        EXPECT_EQ(dialog.get_ok_button()->isEnabled(), c.pattern == nullptr || *c.pattern != '\0');
        // For a lone minus this click does nothing, which is why no notice is expected and the
        // result stays 0.
        dialog.get_ok_button()->click();
        if (c.pattern != nullptr && *c.pattern != '\0') {
            EXPECT_TRUE(notices().empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.get_value_edit()->text(), QString::fromLatin1(c.pattern));
        } else {
            EXPECT_EQ(notices(), c.pattern == nullptr ? std::vector<std::string>{"Mnemonic entry must contain a value"}
                                                      : std::vector<std::string>{});
            EXPECT_EQ(dialog.result(), 0);
        }
    }
}

TEST_F(TriggerValueDlgTest, InsertValueRefusesAValueWiderThanTheBus)
{
    // Unlike Add Entry, this form accepts an empty field. 256 is the first value that needs a
    // ninth bit.
    const CheckCase cases[] = {
        {"300", "", OVER_8},  // would have been cut to 44
        {"256", "", OVER_8},
        {"255", "", ""},
        {"", "", ""},  // no value: all zeros, as before
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.value);
        host_test::reset();
        RURU_TRIGGER_VALUE_DLG dialog(QStringLiteral("00000000"), 8, nullptr, SDR_GTYPE_UNSIGNED);
        dialog.get_value_edit()->setText(QString::fromLatin1(c.value));
        dialog.get_ok_button()->click();
        EXPECT_EQ(notices(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        EXPECT_EQ(dialog.result(), c.message.empty() ? QDialog::Accepted : 0);
    }
    RURU_TRIGGER_VALUE_DLG dialog(QStringLiteral("00000000"), 8, nullptr, SDR_GTYPE_UNSIGNED);
    dialog.get_value_edit()->setText(QStringLiteral("200"));
    dialog.get_ok_button()->click();
    EXPECT_EQ(dialog.get_value_edit()->text(), "11001000");
}

TEST_F(TriggerValueDlgTest, FindModeSearchesWithoutClosingAndKeepsTheLastValue)
{
    // The view and the final false select find mode. The view becomes the parent, and the octal
    // type still decides the opening radix.
    RURU_TRIGGER_VALUE_DLG dialog(QStringLiteral("1010"), 8, layout()->get_view(), SDR_GTYPE_OCTAL, false);
    EXPECT_EQ(dialog.windowTitle(), "Find Bus Value");
    EXPECT_EQ(dialog.parentWidget(), layout()->get_view());
    EXPECT_TRUE(dialog.is_find_mode());
    EXPECT_EQ(dialog.get_ok_button()->text(), "Find &Next");
    EXPECT_FALSE(dialog.get_find_previous_button()->isHidden());
    EXPECT_TRUE(dialog.get_mnemonic_edit()->isHidden());
    EXPECT_EQ(dialog.get_value_edit()->text(), "");  // the caller's text is not shown
    EXPECT_EQ(dialog.get_radix_combo()->currentIndex(), 4);

    dialog.get_radix_combo()->setCurrentIndex(0);
    dialog.get_value_edit()->setText(QStringLiteral("2x"));
    dialog.get_ok_button()->click();
    // The result text is the text as typed, don't-care digits included, and not a binary pattern
    // as in the entry forms.
    EXPECT_EQ(dialog.get_result_text(), "2x");
    dialog.get_value_edit()->setText(QStringLiteral("7F"));
    dialog.get_find_previous_button()->click();
    EXPECT_EQ(dialog.get_result_text(), "7F");
    EXPECT_EQ(dialog.result(), 0);  // still open
    EXPECT_EQ(dialog.get_display_type(), SDR_GTYPE_HEXADECIMAL);
    // Both searches reached the view, which has no bus to search.
    const std::vector<std::string> searched(2, "Bus data not found.");
    EXPECT_EQ(notices(), searched);

    // Too wide for the bus: no search, the last value stays.
    dialog.get_value_edit()->setText(QStringLiteral("1FF"));
    // 1FF needs nine bits, so the width check comes before the result text is replaced, and 7F
    // remains.
    dialog.get_ok_button()->click();
    EXPECT_EQ(notices(), std::vector<std::string>({searched[0], searched[1], OVER_8}));
    EXPECT_EQ(dialog.get_result_text(), "7F");

    dialog.get_button_box()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// The decimal text of 2^k + add (add -1, 0 or 1).
std::string power_of_two(int k, int add)
{
    // The number is kept as decimal digits because 2^1024 fits no built-in integer type.
    std::string digits = "1";  // least significant first
    for (int i = 0; i < k; ++i) {
        int carry = 0;
        // Each round doubles the number digit by digit. For k = 4, the step from 8 gives 16: the
        // digit becomes 6 and the carry 1. The carry is never above 1, since 9 * 2 + 1 = 19.
        for (char& d : digits) {
            const int v = (d - '0') * 2 + carry;
            d = char('0' + v % 10);
            carry = v / 10;
        }
        // The new top digit is added after the loop over the digits, because growing the string
        // inside it would invalidate the iterators.
        if (carry != 0)
            digits += char('0' + carry);
    }
    // A power of two ends in 1, 2, 4, 6 or 8: adding or taking 1 never carries.
    digits[0] = char(digits[0] + add);
    // Turns the digits into reading order: 2^4 is held as 61 and returned as 16, or as 15 with add
    // -1. For k = 0 and add -1 the result is 0, which the width of 1 relies on.
    std::reverse(digits.begin(), digits.end());
    return digits;
}

std::string repeat(const std::string& text, int count)
{
    // A count of zero gives an empty string, which edge_cases() needs where a width has no full
    // digit or character.
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

// An empty pattern marks a refusal, so a row that is accepted must always give its bits.
struct EdgeCase {
    int radix;        // index in the radix combo
    std::string text;
    std::string pattern;  // "" refused with the over-bounds message
};

// Every radix at the edges of a width: the largest value that fits and the smallest that does
// not, at both ends for the signed radixes.
std::vector<EdgeCase> edge_cases(int w)
{
    // w must be at least 1. For w = 8 the three patterns are 11111111, 10000000 and 01111111.
    const std::string ones = repeat("1", w);
    const std::string top = "1" + repeat("0", w - 1);   // the sign bit alone
    const std::string low_ones = "0" + repeat("1", w - 1);
    // For w = 8 the rows pair FF with 100, 255 with 256, and octal 377 with 400. Two's complement
    // runs from -128 to 127 and sign-magnitude from -127 to 127. For w = 1 the lowest
    // sign-magnitude text is -0, expected as 0 and not as the ones pattern, hence the special
    // case.
    std::vector<EdgeCase> cases = {
        // Hexadecimal: the leading digit holds w % 4 bits.
        {0, (w % 4 != 0 ? std::to_string((1 << (w % 4)) - 1) : "") + repeat("F", w / 4), ones},
        {0, std::to_string(1 << (w % 4)) + repeat("0", w / 4), ""},
        {1, power_of_two(w, -1), ones},
        {1, power_of_two(w, 0), ""},
        // Two's complement: -2^(w-1) .. 2^(w-1) - 1.
        {2, "-" + power_of_two(w - 1, 0), top},
        {2, "-" + power_of_two(w - 1, 1), ""},
        {2, power_of_two(w - 1, -1), low_ones},
        {2, power_of_two(w - 1, 0), ""},
        // Sign-magnitude: -(2^(w-1) - 1) .. 2^(w-1) - 1.
        {3, "-" + power_of_two(w - 1, -1), w == 1 ? "0" : ones},
        {3, "-" + power_of_two(w - 1, 0), ""},
        {3, power_of_two(w - 1, -1), low_ones},
        {3, power_of_two(w - 1, 0), ""},
        // Octal: the leading digit holds w % 3 bits.
        {4, (w % 3 != 0 ? std::to_string((1 << (w % 3)) - 1) : "") + repeat("7", w / 3), ones},
        {4, std::to_string(1 << (w % 3)) + repeat("0", w / 3), ""},
        {5, ones, ones},
        {5, "1" + repeat("0", w), ""},
        // ASCII: eight bits a character.
        {6, repeat("~", w / 8 + 1), ""},
    };
    // ~ is 0x7E, or 01111110. Below eight bits no character fits, and this row would have an empty
    // pattern, which the test would read as a refusal.
    if (w >= 8)
        cases.push_back({6, repeat("~", w / 8), repeat("01111110", w / 8)});
    return cases;
}

TEST_F(TriggerValueDlgTest, EveryRadixTakesExactlyTheRangeOfTheBusInEveryUse)
{
    // Width 1 is the smallest bus, 8 fills whole hexadecimal digits but not octal ones, 64 is the
    // edge of the widest standard integers, and 1024 lies far beyond them.
    for (const int w : {1, 8, 64, 1024}) {
        const std::string over = "Value exceeds " + std::to_string(w) + " bit(s) long when converted to binary";
        std::vector<EdgeCase> cases = edge_cases(w);
        if (w == 8) {
            // Zero, signed: -0 is 0 in two's complement and the negative zero in sign-magnitude.
            cases.push_back({2, "-0", "00000000"});
            // In eight bits sign-magnitude keeps the sign apart from the value, so -0 sets the top
            // bit alone.
            cases.push_back({3, "-0", "10000000"});
            cases.push_back({2, "-1", "11111111"});
            // Leading zeros count for nothing, however many there are.
            cases.push_back({1, std::string(1100, '0') + "255", "11111111"});
            // Counted at four bits each, the zeros alone would make 1200 bits; only FF may count
            // against the width of 8.
            cases.push_back({0, std::string(300, '0') + "FF", "11111111"});
        }
        for (const EdgeCase& c : cases) {
            const QString text = QString::fromStdString(c.text);
            const bool fits = !c.pattern.empty();
            // Texts are cut to 40 characters in the trace, since a binary row for the widest bus
            // has up to 1025 digits.
            SCOPED_TRACE("width " + std::to_string(w) + ", radix " + std::to_string(c.radix) + ": "
                         + c.text.substr(0, 40) + (c.text.size() > 40 ? "..." : ""));
            {
                // Each use has its own block, so its trace label and dialog are gone before the
                // next begins, and the reset gives it an empty list of notices.
                SCOPED_TRACE("Insert Value");
                host_test::reset();
                RURU_TRIGGER_VALUE_DLG dialog(QString(), w, nullptr, SDR_GTYPE_HEXADECIMAL);
                // The radix is chosen before the text is set, because changing it converts what
                // the field already holds.
                dialog.get_radix_combo()->setCurrentIndex(c.radix);
                dialog.get_value_edit()->setText(text);
                dialog.get_ok_button()->click();
                EXPECT_EQ(notices(), fits ? std::vector<std::string>{} : std::vector<std::string>{over});
                EXPECT_EQ(dialog.result(), fits ? QDialog::Accepted : 0);
                EXPECT_EQ(dialog.get_value_edit()->text().toStdString(), fits ? c.pattern : c.text);
            }
            {
                SCOPED_TRACE("Add Entry");
                host_test::reset();
                RURU_TRIGGER_VALUE_DLG dialog(QString(), w, nullptr, SDR_GTYPE_INVALID);
                dialog.get_radix_combo()->setCurrentIndex(c.radix);
                dialog.get_value_edit()->setText(text);
                // The name is filled in so that only the width can cause a refusal.
                dialog.get_mnemonic_edit()->setText(QStringLiteral("EDGE"));
                dialog.get_ok_button()->click();
                EXPECT_EQ(notices(), fits ? std::vector<std::string>{} : std::vector<std::string>{over});
                EXPECT_EQ(dialog.get_value_edit()->text().toStdString(), fits ? c.pattern : c.text);
            }
            {
                SCOPED_TRACE("Find Bus Value");
                host_test::reset();
                RURU_TRIGGER_VALUE_DLG dialog(QString(), w, layout()->get_view(), SDR_GTYPE_HEXADECIMAL, false);
                dialog.get_radix_combo()->setCurrentIndex(c.radix);
                dialog.get_value_edit()->setText(text);
                dialog.get_ok_button()->click();
                // Find mode stays open after the first search, so both buttons can be pressed on
                // one dialog, and each gives its own notice.
                dialog.get_find_previous_button()->click();
                // A value that fits reaches the view, which has no captured bus to search.
                EXPECT_EQ(notices(), std::vector<std::string>(2, fits ? "Bus data not found." : over));
                // A value that fits is kept as typed, with no conversion to bits. One too wide
                // never becomes the result, so the text is still empty after both clicks.
                EXPECT_EQ(dialog.get_result_text().toStdString(), fits ? c.text : "");
            }
        }
    }
}

TEST_F(TriggerValueDlgTest, HelpGoesToTheHostDialog)
{
    RURU_TRIGGER_VALUE_DLG dialog(QString(), 8, nullptr, SDR_GTYPE_HEXADECIMAL);
    dialog.get_button_box()->button(QDialogButtonBox::Help)->click();
    const auto& trace = host_test::trace();
    // Help shows up as an entry in the host's trace that carries the dialog's class name.
    EXPECT_NE(std::find(trace.begin(), trace.end(), "help RURU_TRIGGER_VALUE_DLG"), trace.end());
    // The address goes through QObject first, so qobject_cast looks up the base class at run time
    // from the object's own meta data.
    EXPECT_NE(qobject_cast<AFCQ_DIALOG*>(static_cast<QObject*>(&dialog)), nullptr);
}

}  // namespace
