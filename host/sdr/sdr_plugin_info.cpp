// The plug-in binding of a node group.

#include "sdr_session.h"

#include "sdr_model.h"

namespace {

// Keeps what ties a node group to a plug-in (names, width, trigger symbols and two option lists)
// and hands the texts out as C strings. Incoming pointers go through text(), which turns null into
// an empty string before anything is stored. Indices and the width are checked first; a bad one is
// reported through sdr::contract and the stored data stays as it was. Returned pointers lead into
// the object's own strings, so a caller must not hold them across a change of that string or of
// the option list it sits in.
std::string text(const char* s)
{
    return s != nullptr ? s : "";
}

}  // namespace

void SDR_TX_PLUGIN_MNEMONICS_INFO::set_plugin_name(const char* name)
{
    m_plugin_name = text(name);
}

void SDR_TX_PLUGIN_MNEMONICS_INFO::set_table_name(const char* name)
{
    m_table_name = text(name);
}

void SDR_TX_PLUGIN_MNEMONICS_INFO::set_width(int width)
{
    // Both ends are accepted, 0 and MAX_TABLE_WIDTH; a refused width leaves the previous one in
    // place.
    if (width < 0 || width > sdr::MAX_TABLE_WIDTH) {
        sdr::contract("SDR_TX_PLUGIN_MNEMONICS_INFO::set_width: bad width " + std::to_string(width));
        return;
    }
    m_width = width;
}

const char* SDR_TX_PLUGIN_MNEMONICS_INFO::get_trigger_condition_symbol(int level) const
{
    if (level < 0 || level >= SDR_MAX_TRIGGER_LEVELS) {
        sdr::contract("get_trigger_condition_symbol: bad level " + std::to_string(level));
        // The same text comes back for a level whose symbol is empty, so the result alone does not
        // tell a bad level from a blank symbol.
        return "";
    }
    return m_symbols[std::size_t(level)].c_str();
}

bool SDR_TX_PLUGIN_MNEMONICS_INFO::set_trigger_condition_symbol(int level, const char* symbol)
{
    if (level < 0 || level >= SDR_MAX_TRIGGER_LEVELS) {
        sdr::contract("set_trigger_condition_symbol: bad level " + std::to_string(level));
        return false;
    }
    m_symbols[std::size_t(level)] = text(symbol);
    return true;
}

bool SDR_TX_PLUGIN_MNEMONICS_INFO::get_user_option_at(int index, const char** name, const char** value,
                                                      SDR_DATA_MNEMONICS_PLUGIN_OPTION_TYPE* type,
                                                      const char** description) const
{
    if (index < 0 || index >= get_user_option_count()) {
        sdr::contract("get_user_option_at: bad index " + std::to_string(index));
        return false;
    }
    const USER_OPTION& o = m_user_options[std::size_t(index)];
    // A null out pointer means the caller does not want that part. After a bad index nothing has
    // been written, so the result must be checked before the outputs are read.
    if (name != nullptr)
        *name = o.name.c_str();
    if (value != nullptr)
        *value = o.value.c_str();
    if (type != nullptr)
        *type = SDR_DATA_MNEMONICS_PLUGIN_OPTION_TYPE(o.type);
    if (description != nullptr)
        *description = o.description.c_str();
    return true;
}

void SDR_TX_PLUGIN_MNEMONICS_INFO::add_user_option(const char* name, const char* value,
                                                   SDR_DATA_MNEMONICS_PLUGIN_OPTION_TYPE type,
                                                   const char* description)
{
    int t = type;
    if (t < SDR_PLUGIN_OPTION_STRING || t > SDR_PLUGIN_OPTION_FILE) {
        sdr::contract("add_user_option: bad type " + std::to_string(t));
        // A type outside the enum's range is replaced, not refused: the option is still added, as
        // a string option.
        t = SDR_PLUGIN_OPTION_STRING;
    }
    m_user_options.push_back({text(name), text(value), t, text(description)});
}

bool SDR_TX_PLUGIN_MNEMONICS_INFO::get_internal_option_at(int index, const char** name, const char** value) const
{
    if (index < 0 || index >= get_internal_option_count()) {
        sdr::contract("get_internal_option_at: bad index " + std::to_string(index));
        return false;
    }
    const auto& o = m_internal_options[std::size_t(index)];
    if (name != nullptr)
        *name = o.first.c_str();
    if (value != nullptr)
        *value = o.second.c_str();
    return true;
}

void SDR_TX_PLUGIN_MNEMONICS_INFO::add_internal_option(const char* name, const char* value)
{
    // Names are not checked for duplicates; adding one twice gives two entries, in the order they
    // were added.
    m_internal_options.emplace_back(text(name), text(value));
}

bool SDR_TX_PLUGIN_MNEMONICS_INFO::operator==(const SDR_TX_PLUGIN_MNEMONICS_INFO& o) const
{
    // The option lists compare element by element in order, so the same options added in another
    // order make two bindings unequal.
    return m_plugin_name == o.m_plugin_name && m_table_name == o.m_table_name && m_width == o.m_width
           && m_static_table_id == o.m_static_table_id && m_symbols == o.m_symbols
           && m_user_options == o.m_user_options && m_internal_options == o.m_internal_options;
}
