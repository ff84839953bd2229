#pragma once
// Host preferences and switches, on an INI file "brimlow.ini" in the settings directory:
// preferences in group "ruru", switches in group "switches".

#include <QVariant>
#include <QString>

class CFGQ_REGISTRY_KEY {
public:
    explicit CFGQ_REGISTRY_KEY(int section = 32);
    // False when the key is absent; value is then left as it was.
    bool get_value(const char* key, QVariant& value) const;

private:
    int m_section;
};

// The only writer of preferences; false (the file as it was) when the file cannot be written.
bool cfgq_set_value(const char* key, const QVariant& value);

// A host switch by name, read from group "switches"; default when absent.
bool cfg_is_on(const char* name, bool default_value = false);

// Directory of brimlow.ini: set by the application or tests, else BRIMLOW_SETTINGS_DIR,
// else the user's application configuration folder.
QString cfgq_settings_dir();

// brimlow.ini holds a few hundred short settings at most; a file over this is not read (the
// defaults are used, and said so once) and not written over.
constexpr long long CFGQ_MAX_FILE_BYTES = 1LL * 1024 * 1024;

constexpr const char* CFGQ_RURU_SHOW_DUPLICATE_BUTTONS_STR = "ruru_show_duplicate_buttons";
constexpr const char* CFGQ_RURU_LINK_GROUPS_STR = "ruru_link_groups";
constexpr const char* CFGQ_RURU_LINK_PROPERTIES_STR = "ruru_link_properties";
constexpr const char* CFGQ_RURU_LINK_ORDER_STR = "ruru_link_order";
constexpr const char* CFGQ_RURU_LINK_MNEMONICS_STR = "ruru_link_mnemonics";
constexpr const char* CFGQ_RURU_AUTO_RECOMPILE_STR = "ruru_auto_recompile";
constexpr const char* CFGQ_RURU_SHOW_HORZ_GRID_STR = "ruru_show_horz_grid";
constexpr const char* CFGQ_RURU_INTER_LINE_SPACING_STR = "ruru_inter_line_spacing";
constexpr const char* CFGQ_RURU_ALIGN_LEFT_STR = "ruru_align_left";
constexpr const char* CFGQ_RURU_MSB_FIRST_STR = "ruru_msb_first";
constexpr const char* CFGQ_RURU_SHOW_LEADING_ZEROES_STR = "ruru_show_leading_zeroes";
constexpr const char* CFGQ_RURU_SHOW_VERT_GRID_STR = "ruru_show_vert_grid";
constexpr const char* CFGQ_RURU_SHOW_TIME_BARS_STR = "ruru_show_time_bars";
constexpr const char* CFGQ_RURU_FIT_DATA_STR = "ruru_fit_data";
constexpr const char* CFGQ_RURU_ROWPP_STR = "ruru_rowpp";
constexpr const char* CFGQ_RURU_COLUMNPP_STR = "ruru_columnpp";
constexpr const char* CFGQ_RURU_PAGES_WIDE_STR = "ruru_pages_wide";
constexpr const char* CFGQ_RURU_PAGES_TALL_STR = "ruru_pages_tall";
constexpr const char* CFGQ_RURU_NAME_WIDTH_STR = "ruru_name_width";
constexpr const char* CFGQ_RURU_SHOW_TYPE_STR = "ruru_show_type";
constexpr const char* CFGQ_RURU_SHOW_ALIAS_STR = "ruru_show_alias";
constexpr const char* CFGQ_RURU_DISPLAY_MODE_STR = "ruru_display_mode";
