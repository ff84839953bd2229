// Bus values through the editor manager: the text of a group's value or pattern, its integer
// value, and writing a text into a group's basic trigger conditions.

#include "editor_fixture.h"
#include "chi_control.h"
#include "ruru_control_cmd.h"
#include "ruru_number.h"
#include "sdr_data.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The one hint a written text may send. It can come more than once for a text, so tests compare by
// kind and not by number.
constexpr unsigned MODIFIED_HINT = 0x80000020u;

// A bus over one sample: bits[i] is the bit of the member in row i after the group.
class ONE_SAMPLE_BUS {
public:
    // Both vectors get their full size before any address is taken, so the pointers in m_rows and
    // the bus stay valid. They point into this very object: a copy would still refer to the
    // storage of the first one, so use it in place.
    explicit ONE_SAMPLE_BUS(const std::string& bits) : m_bytes(bits.size()), m_rows(bits.size())
    {
        for (std::size_t i = 0; i < bits.size(); ++i) {
            m_bytes[i] = bits[i] == '1' ? 1 : 0;
            m_rows[i] = &m_bytes[i];
        }
        m_bus.m_items = m_rows.data();
        m_bus.m_nitems = int(bits.size());
    }
    // The bus owns nothing. This object has to outlive whatever reads through the reference.
    const RURU_BUS& bus() const { return m_bus; }

private:
    // One byte per member, 0 or 1. With a single sample, the row pointer of a member is simply the
    // address of its byte.
    std::vector<unsigned char> m_bytes;
    std::vector<unsigned char*> m_rows;
    RURU_BUS m_bus;
};

// The pattern character of a condition, as the view passes a group's pattern.
char letter(SDR_DATA_TRIGGER_CONDITION condition)
{
    // A condition outside this list turns into '?', which appears in no expected text and so makes
    // the comparison fail visibly.
    switch (condition) {
    case SDR_COND_HIGH: return '1';
    case SDR_COND_LOW: return '0';
    case SDR_COND_RISING_EDGE: return 'R';
    case SDR_COND_FALLING_EDGE: return 'F';
    case SDR_COND_EITHER_EDGE: return 'E';
    case SDR_COND_DONT_CARE: return 'X';
    default: return '?';
    }
}

// A frame with a new setup whose trigger list is b{b[3] b[2] b[1] b[0]} x; the test
// plug-in "alpha" is installed for plug-in groups.
class NumberManagerTest : public EditorFixture {
protected:
    // Row 0 is the group's own row and its members b[3] to b[0] take rows 1 to 4, which leaves row
    // 5 for x. Tests use x as a neighbour that must stay untouched and as a row without a group
    // display type.
    static constexpr int BUS = 0;
    static constexpr int X_ROW = 5;

    void SetUp() override
    {
        EditorFixture::SetUp();
        host_test::set_module_path(RURU_NUMBER_MODULES);
        // The setting is static and outlives the fixture. It is saved here, put into a known state
        // for the test and restored in TearDown.
        m_saved_zeroes = RURU_TX_MANAGER::m_cfg_show_leading_zeroes;
        RURU_TX_MANAGER::m_cfg_show_leading_zeroes = false;
        open_frame();
        ASSERT_TRUE(manager()->new_document(nullptr));
        // Insertion order is row order, so b[3] comes first. Grouping rows 0 to 3 then puts a
        // header above them, which makes six rows out of five nodes.
        for (const char* name : {"b[3]", "b[2]", "b[1]", "b[0]", "x"})
            ASSERT_GE(trigger()->insert(name, SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false), 0) << name;
        ASSERT_TRUE(trigger()->group_node(0, 3, 0));
        ASSERT_EQ(trigger()->get_node_count(), 6);
        // Building the setup may have sent hints. They are dropped so that tests can expect an
        // empty list.
        take_hints();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the frame is closed while the plug-in path is still set, and
        // the base fixture goes last.
        close_frame();
        host_test::set_module_path("");
        RURU_TX_MANAGER::m_cfg_show_leading_zeroes = m_saved_zeroes;
        EditorFixture::TearDown();
    }

    SDR_TX_TRIGGER* trigger() const { return manager()->get_trigger_nodes(-1); }
    SDR_DATA_MNEMONICS* tables() const
    {
        return manager()->get_tx_session()->get_data_session()->get_mnemonics();
    }

    // Sets how the group's bits are read. With lsb_to_msb false the first member is the most
    // significant bit, with true the least significant one.
    void set_group(int row, SDR_DATA_GROUP_DISPLAY_TYPE type, bool lsb_to_msb)
    {
        ASSERT_TRUE(trigger()->set_node_group_display_type(row, type));
        ASSERT_TRUE(trigger()->set_node_lsb_to_msb(row, lsb_to_msb));
    }

    // The members' conditions at a level, in row order.
    std::string conditions(int group, int level) const
    {
        std::string text;
        // Starts below the group's row and ends at the first row that is no member, so x or a
        // following group never gets into the text.
        for (int row = group + 1; row < trigger()->get_node_count(); ++row) {
            const SDR_DATA_NODE_DISPLAY_TYPE kind = trigger()->get_node_display_type(row);
            if (kind != SDR_NODE_GROUP_MEMBER && kind != SDR_NODE_LAST_GROUP_MEMBER)
                break;
            // Negative levels mean the storage qualifier: -3, -2 and -1 become its conditions 0, 1
            // and 2. Levels from 0 up are trigger levels.
            text += letter(level < 0 ? trigger()->get_storage_qualifier_condition(row, level + 3)
                                     : trigger()->get_trigger_condition(row, level));
        }
        return text;
    }
    char condition_of(int row, int level) const { return letter(trigger()->get_trigger_condition(row, level)); }
    // Both ends are included. The level is mapped as in conditions(), so a test can fill and read
    // back with the same number.
    void fill(int first, int last, int level, SDR_DATA_TRIGGER_CONDITION condition)
    {
        for (int row = first; row <= last; ++row) {
            if (level < 0)
                ASSERT_TRUE(trigger()->set_storage_qualifier_condition(row, level + 3, condition));
            else
                ASSERT_TRUE(trigger()->set_trigger_condition(row, level, condition));
        }
    }

    // Writes a text as the view's cell editor does (without its undo step).
    bool write(const char* text, int group, int level = 0, int instance = -1)
    {
        // The text is held in a named variable so that it exists for the whole call and not just
        // while the number is built.
        const QString value = QString::fromUtf8(text);
        return RURU_NUMBER(value).set_string(manager(), group, level, instance);
    }

    // Appends p{p[2] p[1] p[0]} (rows 6 to 9) as a group of the plug-in's table and opens it.
    int add_plugin_group(const char* plugin = "alpha")
    {
        // The row count before inserting is the row of the first new node, and grouping puts the
        // header there. After the standard setup that is 6, with members in 7 to 9.
        const int first = trigger()->get_node_count();
        for (const char* name : {"p[2]", "p[1]", "p[0]"})
            EXPECT_GE(trigger()->insert(name, SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false), 0) << name;
        EXPECT_TRUE(trigger()->group_node(first, first + 2, 0));
        EXPECT_TRUE(trigger()->set_node_group_display_type(first, SDR_GTYPE_PLUGIN));
        SDR_TX_PLUGIN_MNEMONICS_INFO* info = trigger()->get_mnemonics_plugin_info(first);
        EXPECT_NE(info, nullptr);
        // gtest's ASSERT macros need a function returning void, so a missing info is reported by
        // EXPECT above and guarded against here.
        if (info != nullptr) {
            info->set_plugin_name(plugin);
            info->set_table_name("tbl");
            info->set_width(3);
        }
        // Comes last because plug-in name, table name and width must be in place when the tables
        // are opened.
        EXPECT_TRUE(manager()->open_plugin_mnemonic_tables());
        return first;
    }
    std::string symbol_of(int group, int level)
    {
        // Starts with a text no case expects, which tells an untouched output apart from one that
        // was set to empty.
        QString symbol = QStringLiteral("?");
        EXPECT_TRUE(manager()->get_plugin_trigger_condition_symbol(&symbol, group, level, -1));
        return symbol.toStdString();
    }

    static bool only_modified_hints(const std::vector<unsigned>& hints)
    {
        for (unsigned hint : hints) {
            if (hint != MODIFIED_HINT)
                return false;
        }
        // An empty list counts as failure: a written text must send at least one hint.
        return !hints.empty();
    }

    bool m_saved_zeroes = false;
};

// ---- text of a group's value --------------------------------------------------------------

TEST_F(NumberManagerTest, GroupValueTextFollowsTheGroupsRadixAndBitOrder)
{
    struct TextCase {
        SDR_DATA_GROUP_DISPLAY_TYPE type;
        bool lsb_to_msb;
        const char* bits;  // in row order, first member first
        bool use_radix;
        bool suffix;
        bool zeroes;
        const char* expected;
    };
    // Bits "0011" are 3, or 1100 = 12 = Ch when the first member is least significant. Bits "1011"
    // give sign 1 and 011 = -3 in sign-magnitude, and 11 - 16 = -5 in two's complement; reversed
    // to 1101 they give -5 and 13 - 16 = -3. Four bits take two octal digits, so leading zeroes
    // turn 3o into 03o. As a character, 3 is not printable and shows as a blank.
    const TextCase cases[] = {
        {SDR_GTYPE_BINARY, false, "0011", true, true, false, "11b"},
        {SDR_GTYPE_BINARY, true, "0011", true, true, false, "1100b"},
        {SDR_GTYPE_BINARY, false, "0011", true, true, true, "0011b"},
        {SDR_GTYPE_BINARY, false, "0000", true, false, false, "0"},
        {SDR_GTYPE_HEXADECIMAL, false, "0011", true, true, false, "3h"},
        {SDR_GTYPE_HEXADECIMAL, true, "0011", true, true, false, "Ch"},
        {SDR_GTYPE_HEXADECIMAL, false, "0000", true, true, false, "0h"},
        {SDR_GTYPE_OCTAL, false, "0011", true, true, true, "03o"},
        {SDR_GTYPE_OCTAL, false, "0011", true, true, false, "3o"},
        {SDR_GTYPE_OCTAL, true, "0011", true, true, false, "14o"},
        {SDR_GTYPE_UNSIGNED, false, "0011", true, true, false, "3"},
        {SDR_GTYPE_UNSIGNED, true, "0011", true, true, false, "12"},
        {SDR_GTYPE_SIGN_MAGNITUDE, false, "1011", true, true, false, "-3"},
        {SDR_GTYPE_SIGN_MAGNITUDE, true, "1011", true, true, false, "-5"},
        {SDR_GTYPE_TWOS_COMPLEMENT, false, "1011", true, true, false, "-5"},
        {SDR_GTYPE_TWOS_COMPLEMENT, true, "1011", true, true, false, "-3"},
        {SDR_GTYPE_ASCII, false, "0011", true, true, false, "\" \""},
        {SDR_GTYPE_ASCII, false, "0011", true, false, false, " "},
        // A pattern that is not a number: its bits, most significant first.
        {SDR_GTYPE_UNSIGNED, false, "0011", false, true, true, "0011b"},
        {SDR_GTYPE_TWOS_COMPLEMENT, true, "1011", false, false, false, "1101"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(std::string(c.bits) + " type " + std::to_string(c.type) + (c.lsb_to_msb ? " lsb" : " msb")
                     + (c.use_radix ? " radix" : ""));
        set_group(BUS, c.type, c.lsb_to_msb);
        // Set anew in each case, as the previous one may have left it on. TearDown restores the
        // value found before the test.
        RURU_TX_MANAGER::m_cfg_show_leading_zeroes = c.zeroes;

        // A pattern text and a captured sample read the members alike.
        const QString text = QString::fromLatin1(c.bits);
        RURU_NUMBER from_text(text);
        const char* shown = nullptr;
        // False means that the group shows numbers and not symbols. The symbol tests below get
        // true from the same call.
        EXPECT_FALSE(from_text.get_string(manager(), BUS, &shown, c.use_radix, c.suffix, nullptr, 0));
        EXPECT_STREQ(shown, c.expected);

        const ONE_SAMPLE_BUS bus(c.bits);
        // The second argument picks the sample, and 0 is the only one this bus has. Level -1 marks
        // the text as a captured value, where the pattern above used trigger level 0.
        RURU_NUMBER from_bus(bus.bus(), 0);
        shown = nullptr;
        EXPECT_FALSE(from_bus.get_string(manager(), BUS, &shown, c.use_radix, c.suffix, nullptr, -1));
        EXPECT_STREQ(shown, c.expected);
    }
    // Neither setting the display type on the trigger nor reading texts may send a hint, in any of
    // the cases.
    EXPECT_TRUE(take_hints().empty());
}

TEST_F(NumberManagerTest, AllowedCharactersAreTheGroupsOwnEvenForABinaryText)
{
    set_group(BUS, SDR_GTYPE_UNSIGNED, false);
    // R and X have no numeric value, so the text can only be shown bit by bit with the binary
    // suffix. What may be typed is still decided by the group's unsigned type, which takes decimal
    // digits.
    const QString text = QStringLiteral("1R0X");
    RURU_NUMBER number(text);
    const char* shown = nullptr;
    QString allowed;
    number.get_string(manager(), BUS, &shown, false, true, &allowed, 0);
    EXPECT_STREQ(shown, "1R0Xb");
    EXPECT_EQ(allowed, QStringLiteral("0123456789"));
}

TEST_F(NumberManagerTest, PlainHexadecimalTextFollowsTheBitOrder)
{
    const ONE_SAMPLE_BUS bus("0011");
    // This short form of get_string gives hexadecimal with its suffix even though the group is
    // unsigned. The same number object is read twice: the bit order is taken from the group at
    // each call, so 0011 is first 3 and then 1100 = C.
    RURU_NUMBER number(bus.bus(), 0);
    set_group(BUS, SDR_GTYPE_UNSIGNED, false);
    EXPECT_STREQ(number.get_string(manager(), BUS), "3h");
    set_group(BUS, SDR_GTYPE_UNSIGNED, true);
    EXPECT_STREQ(number.get_string(manager(), BUS), "Ch");
}

TEST_F(NumberManagerTest, SymbolGroupsShowTheirSymbolElseANumber)
{
    // The table is created for the bus row, which is what makes the group show symbols; the test
    // sets no display type itself.
    manager()->create_mnemonic_table(BUS, QStringLiteral("st"), {"IDLE", "RUN"}, {"0011", "1100"});
    struct SymbolCase {
        bool lsb_to_msb;
        const char* bits;
        bool use_radix;
        int level;
        const char* expected;
    };
    // In the second case "1100" is reversed to 0011 before the lookup and so finds IDLE. "0101" is
    // in no entry and falls back to a number: 5h with the radix, else its bits, where the leading
    // zero is dropped because the fixture turned that setting off.
    const SymbolCase cases[] = {
        {false, "0011", true, -1, "IDLE"},
        {true, "1100", true, -1, "IDLE"},  // the table holds values most significant first
        {false, "1100", false, 0, "RUN"},
        {false, "0101", true, -1, "5h"},
        {false, "0101", false, -1, "101b"},
    };
    for (const SymbolCase& c : cases) {
        SCOPED_TRACE(std::string(c.bits) + (c.lsb_to_msb ? " lsb" : " msb"));
        ASSERT_TRUE(trigger()->set_node_lsb_to_msb(BUS, c.lsb_to_msb));
        const QString text = QString::fromLatin1(c.bits);
        RURU_NUMBER number(text);
        const char* shown = nullptr;
        QString allowed;
        // True even where a number is shown, because the result tells the kind of group and not
        // whether a symbol was found.
        EXPECT_TRUE(number.get_string(manager(), BUS, &shown, c.use_radix, true, &allowed, c.level));
        EXPECT_STREQ(shown, c.expected);
        // Printable ASCII runs from 0x20 to 0x7E, which makes 95 characters.
        EXPECT_EQ(allowed.size(), 95);  // every printable character
    }
}

TEST_F(NumberManagerTest, PluginGroupsShowTheTriggerSymbolOfTheLevel)
{
    const int group = add_plugin_group();
    // Two levels are needed, one with a symbol and one without.
    ASSERT_TRUE(trigger()->set_trigger_level(2));
    ASSERT_TRUE(trigger()->get_mnemonics_plugin_info(group)->set_trigger_condition_symbol(0, "sym_1R"));
    const QString pattern = QStringLiteral("X1R");
    RURU_NUMBER number(pattern);
    const char* shown = nullptr;
    // The symbol is taken by level. The pattern in the number matters only when that level has
    // none, as the next call shows.
    EXPECT_TRUE(number.get_string(manager(), group, &shown, false, true, nullptr, 0));
    EXPECT_STREQ(shown, "sym_1R");
    // Level 1 has no symbol, and no capture has recorded symbols of the group's values.
    EXPECT_TRUE(number.get_string(manager(), group, &shown, false, true, nullptr, 1));
    EXPECT_STREQ(shown, "X1Rb");
    const QString value = QStringLiteral("101");
    RURU_NUMBER captured(value);
    EXPECT_TRUE(captured.get_string(manager(), group, &shown, true, true, nullptr, -1));
    EXPECT_STREQ(shown, "5h");

    // A symbol longer than the buffer is cut.
    const std::string long_symbol(1100, 'y');
    ASSERT_TRUE(trigger()->get_mnemonics_plugin_info(group)->set_trigger_condition_symbol(1, long_symbol.c_str()));
    EXPECT_TRUE(number.get_string(manager(), group, &shown, false, true, nullptr, 1));
    // Exactly MAX_BUS_WIDTH characters must be left. The test needs a symbol longer than that, so
    // its length has to grow if the constant ever reaches 1100.
    EXPECT_EQ(std::string(shown), std::string(MAX_BUS_WIDTH, 'y'));
}

TEST_F(NumberManagerTest, ARowWithoutADisplayTypeIsAnInternalErrorAndShowsItsBits)
{
    const QString text = QStringLiteral("1");
    RURU_NUMBER number(text);
    const char* shown = nullptr;
    // The text must match the failing expression in the manager's code character for character.
    // Each expectation covers one call, so it is set again before get_value.
    host_test::expect_internal_error("ruru_tx_manager->get_node_group_display_type(nItem, &display_type)");
    EXPECT_FALSE(number.get_string(manager(), X_ROW, &shown, true, true, nullptr, -1));
    EXPECT_STREQ(shown, "1b");
    host_test::expect_internal_error("ruru_tx_manager->get_node_group_display_type(nItem, &display_type)");
    EXPECT_EQ(number.get_value(manager(), X_ROW), 1);
}

// ---- integer value ----------------------------------------------------------------------

TEST_F(NumberManagerTest, IntegerValueFollowsTheGroupsSignedness)
{
    struct ValueCase {
        SDR_DATA_GROUP_DISPLAY_TYPE type;
        bool lsb_to_msb;
        int expected;
    };
    // The first member is the most significant bit of the integer whatever the bit order.
    const ValueCase cases[] = {
        {SDR_GTYPE_HEXADECIMAL, false, 11}, {SDR_GTYPE_UNSIGNED, false, 11},
        {SDR_GTYPE_BINARY, true, 11},       {SDR_GTYPE_SIGN_MAGNITUDE, false, -3},
        {SDR_GTYPE_TWOS_COMPLEMENT, false, -5}, {SDR_GTYPE_TWOS_COMPLEMENT, true, -5},
    };
    const ONE_SAMPLE_BUS bus("1011");
    const RURU_NUMBER number(bus.bus(), 0);
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.lsb_to_msb ? " lsb" : " msb"));
        set_group(BUS, c.type, c.lsb_to_msb);
        EXPECT_EQ(number.get_value(manager(), BUS), c.expected);
    }
}

// ---- writing a text into a group's conditions ---------------------------------------------

TEST_F(NumberManagerTest, TextBecomesOneConditionPerMember)
{
    struct WriteCase {
        SDR_DATA_GROUP_DISPLAY_TYPE type;
        bool lsb_to_msb;
        const char* text;
        const char* expected;  // members in row order; all were F
        bool written;
    };
    // A short number is filled with 0 and a short pattern with X: binary "11" gives 0011, "1R"
    // gives XX1R. Too long a text keeps its last bits, so 110101 becomes 0101. In a hexadecimal
    // group, "FE" and "00" consist of condition letters and are taken as patterns, while a single
    // "E" is the digit 1110. "-2" is 1010 with a sign bit and 1110 in two's complement, or 0111
    // with the order turned. "A" is 0x41, whose low four bits are 0001.
    const WriteCase cases[] = {
        {SDR_GTYPE_BINARY, false, "1R", "XX1R", true},
        {SDR_GTYPE_BINARY, false, "11", "0011", true},
        {SDR_GTYPE_BINARY, true, "1R", "R1XX", true},
        {SDR_GTYPE_BINARY, false, "hlre", "10RE", true},
        {SDR_GTYPE_BINARY, false, "110101", "0101", true},
        {SDR_GTYPE_HEXADECIMAL, false, "FE", "XXFE", true},
        {SDR_GTYPE_HEXADECIMAL, false, "00", "XX00", true},
        {SDR_GTYPE_HEXADECIMAL, false, "E", "1110", true},
        {SDR_GTYPE_HEXADECIMAL, false, "x", "XXXX", true},
        {SDR_GTYPE_HEXADECIMAL, true, "1", "1000", true},
        {SDR_GTYPE_OCTAL, false, "7", "0111", true},
        {SDR_GTYPE_UNSIGNED, false, "10", "1010", true},
        {SDR_GTYPE_UNSIGNED, false, "1R", "XX1R", true},
        {SDR_GTYPE_SIGN_MAGNITUDE, false, "-2", "1010", true},
        {SDR_GTYPE_TWOS_COMPLEMENT, false, "-2", "1110", true},
        {SDR_GTYPE_TWOS_COMPLEMENT, true, "-2", "0111", true},
        {SDR_GTYPE_ASCII, false, "A", "0001", true},
        // Refused: nothing is written.
        {SDR_GTYPE_BINARY, false, "10Z1", "FFFF", false},
        {SDR_GTYPE_BINARY, false, "1 0", "FFFF", false},
        {SDR_GTYPE_BINARY, false, "", "FFFF", false},
        {SDR_GTYPE_OCTAL, false, "9", "FFFF", false},
        {SDR_GTYPE_HEXADECIMAL, false, "ZZ", "FFFF", false},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" type " + std::to_string(c.type)
                     + (c.lsb_to_msb ? " lsb" : " msb"));
        set_group(BUS, c.type, c.lsb_to_msb);
        // Falling edge is the mark of an untouched row: no accepted case ends in FFFF, so a
        // refused text and a written one can be told apart. The row of x is filled too, to catch a
        // write past the group.
        fill(1, X_ROW, 0, SDR_COND_FALLING_EDGE);
        // Must stand between fill and write, or hints from filling would be taken for hints of the
        // text.
        take_hints();
        EXPECT_EQ(write(c.text, BUS), c.written);
        EXPECT_EQ(conditions(BUS, 0), c.expected);
        EXPECT_EQ(condition_of(X_ROW, 0), 'F');  // the row after the group is no member
        // Taken once into a variable, since taking the hints also empties the list.
        const std::vector<unsigned> hints = take_hints();
        if (c.written)
            EXPECT_TRUE(only_modified_hints(hints)) << hints.size();
        else
            EXPECT_TRUE(hints.empty());
    }
}

TEST_F(NumberManagerTest, OnlyTheGivenLevelOfTheGivenInstanceIsWritten)
{
    // Three trigger levels make 0, 1 and 2 valid. Together with the three storage qualifier
    // conditions at -3 to -1 that gives the six places compared below.
    ASSERT_TRUE(trigger()->set_trigger_level(3));
    set_group(BUS, SDR_GTYPE_HEXADECIMAL, false);
    const int levels[] = {-3, -2, -1, 0, 1, 2};
    struct LevelCase {
        int level;
        int instance;
    };
    // The cases mix both kinds of level with instance -1 and 0. The setup is read back through
    // instance -1 each time, so both numbers must lead to the same instance here.
    const LevelCase cases[] = {{0, -1}, {2, 0}, {-1, -1}, {-3, 0}};
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " of instance " + std::to_string(c.instance));
        // Clears all six levels first, as the case before has left 1010 in one of them. After the
        // write, that value may stand in the given level and nowhere else.
        for (int level : levels)
            fill(1, 4, level, SDR_COND_DONT_CARE);
        EXPECT_TRUE(write("A", BUS, c.level, c.instance));
        for (int level : levels)
            EXPECT_EQ(conditions(BUS, level), level == c.level ? "1010" : "XXXX") << "level " << level;
    }
}

TEST_F(NumberManagerTest, MnemonicNamesWriteTheirTablesPattern)
{
    // Four tables situations are covered: a pattern as wide as the bus that includes a don't-care
    // bit, a pattern of half the width, a table without entries, and the name "nowhere", for which
    // no table is created.
    SDR_DATA_MNEMONICS_TABLE* full = tables()->create_table("st", 4);
    ASSERT_NE(full, nullptr);
    ASSERT_TRUE(full->add_entry("IDLE", "0X10"));
    SDR_DATA_MNEMONICS_TABLE* half = tables()->create_table("half", 2);
    ASSERT_NE(half, nullptr);
    ASSERT_TRUE(half->add_entry("ONE", "11"));
    ASSERT_NE(tables()->create_table("empty", 4), nullptr);

    struct MnemonicCase {
        const char* table;
        const char* text;
        const char* expected;  // all were F
    };
    const MnemonicCase cases[] = {
        {"st", "IDLE", "0X10"},
        {"half", "ONE", "XX11"},  // a pattern from the table is padded as a binary one
        // Not a name of the table, or no usable table: a hexadecimal number.
        {"st", "C", "1100"},
        {"empty", "C", "1100"},
        {"nowhere", "C", "1100"},
        {"nowhere", "IDLE", "FFFF"},
    };
    for (const MnemonicCase& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.text);
        // Display type and table name are both needed, and the name changes from case to case. "C"
        // is no entry in any of these tables, so it becomes the digit 1100; "IDLE" without its
        // table is no hexadecimal number either and is refused.
        set_group(BUS, SDR_GTYPE_MNEMONICS, false);
        ASSERT_TRUE(trigger()->set_node_mnemonics_table_name(BUS, c.table));
        fill(1, 4, 0, SDR_COND_FALLING_EDGE);
        // The expected return value comes from the expected conditions: FFFF is what the fill
        // left, so it stands for a refused text.
        EXPECT_EQ(write(c.text, BUS), std::string(c.expected) != "FFFF");
        EXPECT_EQ(conditions(BUS, 0), c.expected);
    }
}

TEST_F(NumberManagerTest, PluginSymbolsWriteTheirPatternAndAreKept)
{
    const int group = add_plugin_group();
    ASSERT_EQ(group, 6);
    struct PluginCase {
        const char* text;
        bool written;
        const char* conditions;  // carried from case to case
        const char* symbol;
        const char* box;  // the plug-in's complaint, if any
    };
    // The plug-in turns "sym_" plus a pattern into that pattern, and a short one is filled with X,
    // so sym_0 gives XX0. "5" is unknown to it and is read as 101. The empty text writes no
    // condition, but it does remove the symbol, which leaves XX0 without a name.
    const PluginCase cases[] = {
        {"sym_1R", true, "X1R", "sym_1R", nullptr},
        // A pattern of characters that are no conditions: nothing changes.
        {"sym_10Z", false, "X1R", "sym_1R", nullptr},
        // No pattern for the symbol: the symbol goes and the text is read as hexadecimal.
        {"5", true, "101", "", "no pattern for 5"},
        {"sym_0", true, "XX0", "sym_0", nullptr},
        {"", false, "XX0", "", nullptr},
    };
    for (const PluginCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Clears the messages of the case before while the setup itself stays, which is why
        // conditions and symbols carry on from case to case.
        host_test::reset();
        if (c.box != nullptr)
            host_test::push_answers({1});
        EXPECT_EQ(write(c.text, group), c.written);
        EXPECT_EQ(conditions(group, 0), c.conditions);
        EXPECT_EQ(symbol_of(group, 0), c.symbol);
        // Only real message boxes are collected, so other messages do not disturb the comparison.
        // An expected complaint needs the answer pushed above to close its box.
        std::vector<std::string> boxes;
        for (const auto& m : host_test::messages())
            if (m.kind == "QMessageBox")
                boxes.push_back(m.text);
        EXPECT_EQ(boxes, c.box != nullptr ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        // Problems noted by the test host are turned into test failures here, while the trace
        // still names the case.
        for (const auto& f : host_test::failures())
            ADD_FAILURE() << f;
    }
    // The bus before the plug-in group was never touched.
    EXPECT_EQ(conditions(BUS, 0), "XXXX");
}

TEST_F(NumberManagerTest, MissingPluginClearsTheSymbolAndReadsHexadecimal)
{
    // No symbol table can be reached through this name, so the text has to be read as hexadecimal:
    // 6 gives 110. The symbol "old" is set first because it would no longer fit the new conditions
    // and must go.
    const int group = add_plugin_group("gamma");
    ASSERT_TRUE(trigger()->get_mnemonics_plugin_info(group)->set_trigger_condition_symbol(0, "old"));
    EXPECT_TRUE(write("6", group));
    EXPECT_EQ(conditions(group, 0), "110");
    EXPECT_EQ(symbol_of(group, 0), "");
}

TEST_F(NumberManagerTest, RowWithoutADisplayTypeIsAnInternalErrorAndNothingIsWritten)
{
    // The expression differs from the one expected when reading: writing also passes the instance,
    // and the text has to match exactly.
    host_test::expect_internal_error(
        "ruru_tx_manager->get_node_group_display_type(nItem, &display_type, nInstanceIndex)");
    EXPECT_FALSE(write("1", X_ROW));
    EXPECT_EQ(condition_of(X_ROW, 0), 'X');
    EXPECT_TRUE(take_hints().empty());
}

TEST_F(NumberManagerTest, UndoTakesBackAWholeTextEdit)
{
    const int group = add_plugin_group();
    // Gives the plug-in group a known symbol and conditions before the first snapshot, so that
    // undo has something to bring back.
    ASSERT_TRUE(write("sym_0", group));
    set_group(BUS, SDR_GTYPE_HEXADECIMAL, false);
    struct UndoCase {
        int row;
        const char* text;
    };
    const UndoCase cases[] = {{BUS, "A"}, {group, "sym_1R"}};
    for (const UndoCase& c : cases) {
        SCOPED_TRACE(c.text);
        SDR_TX_SESSION* session = manager()->get_tx_session();
        // The canonical text covers the whole session. Conditions and symbol are compared as well,
        // so a failure shows which part was not restored.
        const std::string before = host_test::canonical_text(session);
        const std::string bus_before = conditions(BUS, 0);
        const std::string group_before = conditions(group, 0);
        const int depth = host_test::undo_depth(manager()->get_tx_instance());
        // As the node list's cell edit opens it: a step of trigger conditions.
        manager()->begin_action(-1, RURU_EDIT_RUNTIME);
        // Must run between begin_action and end_action. A write changes several conditions and
        // maybe a symbol, and the bracket makes a single undo step of them.
        EXPECT_TRUE(write(c.text, c.row));
        manager()->end_action(RURU_CHECK, -1);
        EXPECT_NE(host_test::canonical_text(session), before);
        // One step more, however many rows were written. If it were more, the single undo below
        // would take back only a part.
        EXPECT_EQ(host_test::undo_depth(manager()->get_tx_instance()), depth + 1);

        manager()->on_edit_undo();
        EXPECT_EQ(host_test::canonical_text(session), before);
        EXPECT_EQ(conditions(BUS, 0), bus_before);
        EXPECT_EQ(conditions(group, 0), group_before);
        // In the first case the symbol was never touched. In the second the edit replaced it by
        // sym_1R, and undo must bring back the old name together with its conditions.
        EXPECT_EQ(symbol_of(group, 0), "sym_0");
    }
}

// ---- a run re-applies the plug-in symbols ---------------------------------------------------

// The demo design loaded, an editor frame that is not the main window, and the test plug-in.
class NumberRunTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // The plug-in path is set before the frame exists, as in the other fixture, and is cleared
        // only after the frame is closed.
        host_test::set_module_path(RURU_NUMBER_MODULES);
        ASSERT_NO_FATAL_FAILURE(load_design_stepped(RURU_DEMO_DESIGN));
        open_frame_beside_main();
        ASSERT_TRUE(manager()->new_document(nullptr));
        m_saved_auto_recompile = RURU_TX_MANAGER::m_cfg_auto_recompile;
        // A static setting, held at off so that the run does not depend on what was stored before.
        // TearDown puts the old value back.
        RURU_TX_MANAGER::m_cfg_auto_recompile = false;
    }
    void TearDown() override
    {
        RURU_TX_MANAGER::m_cfg_auto_recompile = m_saved_auto_recompile;
        close_frame();
        host_test::unload_design();
        host_test::set_module_path("");
        EditorFixture::TearDown();
    }

    bool m_saved_auto_recompile = false;
};

TEST_F(NumberRunTest, RunWritesEachPluginSymbolsPatternInAnUndoStepOfItsOwn)
{
    SDR_TX_SESSION* session = manager()->get_tx_session();
    SDR_TX_TRIGGER* trigger = session->get_trigger_at(0, false);
    // The setup needs a clock that the demo design has before it can be run.
    session->get_signal_set_at(0, false)->set_clock_name("clk", false);
    for (const char* name : {"data[2]", "data[1]", "data[0]"})
        ASSERT_GE(trigger->insert(name, SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false), 0) << name;
    // Groups data[2] to data[0], so the header takes row 0 and the members move to rows 1 to 3,
    // the rows read after the run.
    ASSERT_TRUE(trigger->group_node(0, 2, 0));
    ASSERT_TRUE(trigger->set_node_group_display_type(0, SDR_GTYPE_PLUGIN));
    ASSERT_TRUE(trigger->set_trigger_level(2));
    SDR_TX_PLUGIN_MNEMONICS_INFO* info = trigger->get_mnemonics_plugin_info(0);
    ASSERT_NE(info, nullptr);
    info->set_plugin_name("alpha");
    info->set_table_name("tbl");
    info->set_width(3);
    ASSERT_TRUE(manager()->open_plugin_mnemonic_tables());
    // Symbols chosen earlier; the conditions do not show them (yet).
    ASSERT_TRUE(info->set_trigger_condition_symbol(0, "sym_10"));
    ASSERT_TRUE(info->set_trigger_condition_symbol(1, "sym_RF1"));
    // Taken after all preparation, so that the difference at the end counts the steps of the run
    // alone.
    const int depth = host_test::undo_depth(manager()->get_tx_instance());

    // The device does not hold the setup: the question is cancelled after the symbols ran.
    host_test::push_answers({2});
    // The parameters keep just a pointer to the receiver, so it is declared first and stays alive
    // until the run has returned.
    RURU_CONTROL_CMD_ELA_INT receiver(m_frame.get(), 0);
    CHI_CONTROL::ACQ_PARAMETER_VECTOR params(1);
    params[0].receiver = &receiver;
    manager()->run(&params);
    // No answer left means the question really came up. No acquisition running means that
    // cancelling it ended the run before anything started.
    EXPECT_EQ(host_test::pending_answers(), 0);
    EXPECT_EQ(host_test::acq().running(), 0);

    std::string level_0, level_1;
    // Builds both levels in row order, most significant member first. sym_10 has one character
    // less than the group has members and gets an X in front, giving X10; sym_RF1 fills all three.
    for (int row = 1; row <= 3; ++row) {
        level_0 += letter(trigger->get_trigger_condition(row, 0));
        level_1 += letter(trigger->get_trigger_condition(row, 1));
    }
    EXPECT_EQ(level_0, "X10");
    EXPECT_EQ(level_1, "RF1");
    EXPECT_STREQ(info->get_trigger_condition_symbol(0), "sym_10");
    EXPECT_STREQ(info->get_trigger_condition_symbol(1), "sym_RF1");
    // Two symbols, one per level, make two steps. Cancelling the run does not take them back.
    EXPECT_EQ(host_test::undo_depth(manager()->get_tx_instance()), depth + 2);
}

}  // namespace
