#pragma once
// The settings of one logic object of an advanced trigger condition: 6 string and 24 integer
// properties, each kept twice, for the normal and for the power-up trigger view.

#include <QString>

class RURU_OBJECT;

// Which copy of a property is read or written.
enum RURU_IS_POWERUP_TRIGGER {
    RURU_POWERUP_COPY = 0,
    RURU_NORMAL_COPY = 1,
    // The power-up copy when the property has one of its own and the object is in a power-up
    // trigger, else the normal copy.
    RURU_AUTOMATIC_COPY = 2,
};

enum RURU_STRING_PROPERTY {
    RURU_STRING_NAME,
    RURU_STRING_ALIAS,
    RURU_STRING_PATTERN,
    RURU_STRING_BUS_NAME,
    RURU_STRING_BUS_VALUE,
    RURU_STRING_MNEMONIC_TABLE,
    RURU_STRING_PROPERTY_COUNT
};

enum RURU_INT_PROPERTY {
    RURU_INT_SELECTED,
    RURU_INT_EXPANDED,
    RURU_INT_FIRST_PORT_EMPTY,
    RURU_INT_TOP,
    RURU_INT_LEFT,
    RURU_INT_CONFIGURABLE,  // 0 runtime configurable (a variable), else a constant
    RURU_INT_TYPE,
    RURU_INT_DISPLAY_FORMAT,
    RURU_INT_BIT_ORDER,
    RURU_INT_BIT_VALUE,
    RURU_INT_COMPARISON,
    RURU_INT_SIGNED_COMPARISON,
    RURU_INT_BITWISE,
    RURU_INT_LOGICAL,
    RURU_INT_REDUCTION,
    RURU_INT_SHIFT_DISTANCE,
    RURU_INT_SHIFT_DIRECTION,
    RURU_INT_SHIFT_TYPE,
    RURU_INT_PIPELINE_LENGTH,
    RURU_INT_DATA_DELAY,
    RURU_INT_COUNTER_VALUE,
    RURU_INT_MAX_COUNTER_VALUE,
    RURU_INT_COUNTER_TYPE,
    RURU_INT_COUNTER_HOLD,
    RURU_INT_PROPERTY_COUNT
};

struct RURU_INT_DATA {
    int m_value = 0;
    bool m_blank = false;  // shown and stored as empty
    bool m_set = true;     // false only where merging found differing values
};

struct RURU_STRING_DATA {
    QString m_value;
    bool m_set = false;
};

struct RURU_PROPERTY_ROW {
    int id;
    const char* key;    // attribute key in the setup file
    const char* label;  // parameter label, empty for rows the dialog does not list
    int default_value;  // integer rows only
    bool runtime_configurable;
    bool configurable_choice;  // runtime configurable or not is chosen per object
};

class RURU_PROPERTY {
public:
    static const RURU_PROPERTY_ROW STRING_TABLE[RURU_STRING_PROPERTY_COUNT];
    static const RURU_PROPERTY_ROW INT_TABLE[RURU_INT_PROPERTY_COUNT];

    RURU_PROPERTY();
    RURU_PROPERTY(const RURU_PROPERTY& other) = delete;
    virtual ~RURU_PROPERTY() = default;

    // Copies only the entries set in the source; the union state and the parent stay.
    RURU_PROPERTY& operator=(const RURU_PROPERTY& other);

    RURU_INT_DATA& get_int_data(int id, RURU_IS_POWERUP_TRIGGER copy);
    const RURU_INT_DATA& get_int_data(int id, RURU_IS_POWERUP_TRIGGER copy) const;
    RURU_STRING_DATA& get_string_data(int id, RURU_IS_POWERUP_TRIGGER copy);
    const RURU_STRING_DATA& get_string_data(int id, RURU_IS_POWERUP_TRIGGER copy) const;

    QString operator[](RURU_STRING_PROPERTY id) const;
    int operator[](RURU_INT_PROPERTY id) const;

    void set(RURU_STRING_PROPERTY id, const QString& value, RURU_IS_POWERUP_TRIGGER copy);
    void set(RURU_INT_PROPERTY id, int value, RURU_IS_POWERUP_TRIGGER copy);
    bool set_configurable(RURU_STRING_PROPERTY id, bool configurable);
    bool set_configurable(RURU_INT_PROPERTY id, bool configurable);
    bool set_setting_text(RURU_INT_PROPERTY id, const QString& text, RURU_IS_POWERUP_TRIGGER copy);
    bool set_setting_text(RURU_STRING_PROPERTY id, const QString& text, RURU_IS_POWERUP_TRIGGER copy);
    // Loads one stored attribute; the prefix "powerup_" selects the power-up copy.
    void set(const char* key, const char* value);
    void set_parent(RURU_OBJECT* parent) { m_parent = parent; }
    RURU_OBJECT* get_parent() const { return m_parent; }

    bool get(RURU_INT_PROPERTY id, int* value) const;
    // False for an unset or empty text.
    bool get(RURU_STRING_PROPERTY id, QString* value, RURU_IS_POWERUP_TRIGGER copy) const;
    // False for what is not worth storing: unset, blank, or the default.
    bool get(RURU_INT_PROPERTY id, QString* value, RURU_IS_POWERUP_TRIGGER copy) const;
    bool get_setting_text(RURU_STRING_PROPERTY id, QString* text, RURU_IS_POWERUP_TRIGGER copy) const;
    bool get_setting_text(RURU_INT_PROPERTY id, QString* text, RURU_IS_POWERUP_TRIGGER copy) const;
    bool get_configurable(RURU_STRING_PROPERTY id, bool* configurable, bool* choice) const;
    bool get_configurable(RURU_INT_PROPERTY id, bool* configurable, bool* choice) const;
    bool get_configurable_text(RURU_STRING_PROPERTY id, QString* text) const;
    bool get_configurable_text(RURU_INT_PROPERTY id, QString* text) const;
    bool is_used(RURU_STRING_PROPERTY id) const;
    bool is_used(RURU_INT_PROPERTY id) const;

    // Merges another object's bag into this working bag of a multiple selection.
    void union_property(const RURU_PROPERTY& other);
    // Copies the runtime-configurable entries from the normal to the power-up copy, or back.
    bool duplicate_trigger(bool to_powerup);

    RURU_INT_DATA m_powerup_int_data[RURU_INT_PROPERTY_COUNT];
    RURU_INT_DATA m_int_data[RURU_INT_PROPERTY_COUNT];
    RURU_STRING_DATA m_powerup_string_data[RURU_STRING_PROPERTY_COUNT];
    RURU_STRING_DATA m_string_data[RURU_STRING_PROPERTY_COUNT];
    unsigned int m_used_mask = 0;
    bool m_union_started = false;
    RURU_OBJECT* m_parent = nullptr;

private:
    bool is_powerup_copy(const RURU_PROPERTY_ROW& row) const;
    bool get_configurable(const RURU_PROPERTY_ROW& row, bool* configurable, bool* choice) const;
    bool get_configurable_text(const RURU_PROPERTY_ROW& row, QString* text) const;
    bool is_used(int bit) const;
};
