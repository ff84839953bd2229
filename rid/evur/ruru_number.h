#pragma once
// The value of a bus of at most MAX_BUS_WIDTH bits, read at one sample of captured data or
// from a text of bit characters, and its conversions to and from the radixes the editor shows.
//
// Every conversion writes one class-wide buffer and returns a pointer into it: the next
// conversion by any RURU_NUMBER overwrites the text, so callers copy it before converting
// again. Nothing here is re-entrant.

#include "ruru_bus.h"
#include "sdr_enums.h"

#include <QString>

#include <cstdint>

class RURU_TX_MANAGER;

class RURU_NUMBER {
public:
    // Borrows the text: it must outlive the value. Width = text length, most significant bit
    // first.
    explicit RURU_NUMBER(const QString& text);
    RURU_NUMBER(const QString&& text) = delete;
    // Borrows the bus rows; a negative sample reads sample 0.
    RURU_NUMBER(const RURU_BUS& bus, int sample);
    // Borrows one sample of a group packed into words: bit i % 64 of packed[i / 64] is the
    // group's member i (row i of its RURU_BUS). Texts and values are those of the bus rows
    // holding the same bits; wide groups convert much faster. The words must outlive the value.
    RURU_NUMBER(const std::uint64_t* packed, int width);
    RURU_NUMBER(const RURU_NUMBER& ruru_number) = default;
    virtual ~RURU_NUMBER();

    // Copies width, sample index and bus data (rows or packed); the text and the bit order stay.
    RURU_NUMBER& operator=(const RURU_NUMBER& ruru_number);
    // Only samples of one bus compare (two packed samples of one width compare by their bits);
    // anything else is an internal error and unequal.
    bool operator==(const RURU_NUMBER& ruru_number) const;
    bool operator!=(const RURU_NUMBER& ruru_number) const { return !(*this == ruru_number); }

    // Words per sample of a packed group of this width.
    static int get_packed_words(int width) { return (width + 63) / 64; }
    // Packs count samples from first of a group whose members are packed eight samples to a
    // byte (bit s % 8 of members[i][s / 8] is member i at sample s, as a data log keeps its
    // wires): sample s goes to the get_packed_words(width) words at
    // out + (s - first) * get_packed_words(width). A null member reads as 0.
    static void pack_samples(const unsigned char* const* members, int width, int first, int count,
                             std::uint64_t* out);

    int get_width() const { return m_width; }
    bool is_lsb_to_msb() const { return m_lsb_to_msb; }
    void set_lsb_to_msb(bool lsb_to_msb) { m_lsb_to_msb = lsb_to_msb; }

    // --- to text (all return the shared buffer) ------------------------------------------
    // A negative width is the full width; a smaller one keeps the least significant bits; a
    // larger one pads bus data with leading "X".
    const char* bin_to_string(bool suffix, int width);
    const char* hex_to_string(bool suffix);
    const char* octal_to_string(bool suffix);
    const char* ascii_to_string(bool quotes);
    const char* uint_to_string();
    const char* int_to_string();  // sign-magnitude
    const char* twos_to_string();
    // Stores the bit order, then converts by display type without suffixes; the width is not
    // used. Mnemonic and plug-in groups show hexadecimal here (their symbols come from the
    // manager).
    const char* get_display_string(SDR_DATA_GROUP_DISPLAY_TYPE type, int width, bool lsb_to_msb);
    // The view's text for a group value without its symbol: binary unless use_radix, else the
    // group's radix (hexadecimal for mnemonic and plug-in groups), with suffixes when asked;
    // leading zeros of binary, hexadecimal and octal are cut unless show_leading_zeroes.
    const char* get_radix_string(SDR_DATA_GROUP_DISPLAY_TYPE type, bool use_radix, bool suffix,
                                 bool show_leading_zeroes);
    // The characters a user may type for a group of the display type.
    static QString get_allowed_characters(SDR_DATA_GROUP_DISPLAY_TYPE type);
    // Hexadecimal with the suffix "h", in the bit order of the group at a row of the
    // manager's shown list.
    const char* get_string(RURU_TX_MANAGER* ruru_tx_manager, int nItem);
    // The view's text for the value or trigger pattern of the group at a row of the shown
    // list: its mnemonic or plug-in symbol (UTF-8, a plug-in trigger symbol first when level
    // is not -1), else get_radix_string under the leading-zeros preference. allowed, when
    // given, receives get_allowed_characters of the group. True for mnemonic and plug-in
    // groups, symbol or not.
    bool get_string(RURU_TX_MANAGER* ruru_tx_manager, int nItem, const char** text, bool use_radix,
                    bool suffix, QString* allowed, int level);

    // --- 32-bit integer values --------------------------------------------------------------
    // Bits in data order, the first the most significant whatever the bit order; wider
    // values keep their 32 least significant bits.
    std::uint32_t get_uint_value() const;
    std::uint32_t get_unsigned_value() const { return get_uint_value(); }
    std::uint32_t get_value() const { return get_uint_value(); }
    // The first bit is the sign. A value that does not fit an int (only above 32 bits)
    // gives INT_MIN or INT_MAX by its sign.
    int get_twos_value() const;
    int get_signed_value() const { return get_twos_value(); }
    int get_int_value() const;  // sign-magnitude, saturated the same way
    // By display type: two's complement, sign-magnitude, else unsigned (as 32 bits).
    int get_value(SDR_DATA_GROUP_DISPLAY_TYPE type) const;
    // By the display type of the group at a row of the manager's shown list.
    int get_value(RURU_TX_MANAGER* ruru_tx_manager, int nItem) const;

    // --- from text (the value must be over a text) ------------------------------------------
    // Results longer than MAX_BUS_WIDTH keep their least significant characters.
    const char* string_to_hex();
    const char* string_to_octal();
    const char* string_to_uint();
    const char* string_to_int(int width);
    const char* string_to_twos(int width);
    const char* string_to_ascii();
    // The text as a bit pattern of exactly width characters (stores the bit order).
    const char* get_trigger_string(SDR_DATA_GROUP_DISPLAY_TYPE type, int width, bool lsb_to_msb);
    // How many bits the text needs.
    int get_trigger_string_width(SDR_DATA_GROUP_DISPLAY_TYPE type);
    // The conditions set_string writes into a group of child_count members, one character per
    // member row in row order; empty when nothing is to be written. type is the group's
    // display type after a mnemonic or plug-in look-up, which found gives (binary) if any.
    QString get_set_string_pattern(SDR_DATA_GROUP_DISPLAY_TYPE type, int child_count,
                                   bool lsb_to_msb, const QString& found);
    // The condition of one pattern character; false leaves the member row unchanged.
    static bool get_trigger_condition(QChar c, SDR_DATA_TRIGGER_CONDITION* condition);
    // Writes the text, read in the radix of the group at row nItem of the instance's
    // trigger list (a mnemonic name, a plug-in symbol), as the basic conditions of its
    // members at the level, through the manager's set_trigger; a plug-in symbol that gave a
    // pattern is kept as the group's symbol for the level. True when a condition was written.
    // The caller opens the undo step and sends the update hint.
    bool set_string(RURU_TX_MANAGER* ruru_tx_manager, int nItem, int level, int nInstanceIndex);

private:
    bool has_text() const;
    int bit_at(int i) const;
    // out[w] = the character of the bit of weight w ("0"/"1" over bus data).
    void get_weight_chars(char* out) const;
    // The nbits least significant bits, inverted if asked, as 64-bit limbs, least
    // significant first; returns the limb count.
    int get_limbs(std::uint64_t* limbs, int nbits, bool invert) const;
    const char* set_digits(int group, char suffix);

    int m_width = 0;
    int m_index = 0;
    const unsigned char* const* m_data = nullptr;
    const std::uint64_t* m_packed = nullptr;
    const QString* m_text = nullptr;
    bool m_lsb_to_msb = false;

    // The widest result, a 1024-bit binary text with its suffix, and the NUL.
    static char s_buffer[MAX_BUS_WIDTH + 2];
};
