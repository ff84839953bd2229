// Writes setup files. Values at their defaults are left out, so that the text of a setup is
// the same however it was reached (the tests compare these texts).

#include "lmx_schema.h"
#include "sdr_model.h"

#include <QBuffer>
#include <QXmlStreamWriter>

namespace sdr {

namespace {

// A log is written only when it holds a capture: not while an acquisition fills it, nor when a
// run left it without samples.
bool holds_capture(const SDR_LOG_DATA& log)
{
    return log.get_sample_depth() > 0 && !log.is_acquiring_data();
}

// The active log as the file names it: the instance's own when it is written; in place of a
// named log in the making, the last capture of the active trigger.
const SDR_LOG_DATA* written_active_log(const SDR_INSTANCE_DATA& inst)
{
    const SDR_LOG_DATA* active = inst.m_active_log;
    // Null passes straight through, and the caller then names no active log at all.
    if (active == nullptr || holds_capture(*active))
        return active;
    if (active->is_global_temp() || inst.m_active_trigger == nullptr)
        return nullptr;
    // The loop does not stop at the first hit, so the result is the last log in list order that
    // holds a capture, or null when none does.
    const SDR_LOG_DATA* last = nullptr;
    for (const auto& l : inst.m_active_trigger->logs())
        if (holds_capture(*l))
            last = l.get();
    return last;
}

// Streams the model straight to the device in one pass. Each element method opens its element,
// writes the attributes, then the children, and closes it. The XML writer accepts attributes only
// until the first child or text is written, so an attribute added later must go before any call
// that writes content.
class WRITER {
public:
    explicit WRITER(QIODevice* device) : m_w(device)
    {
        m_w.setAutoFormatting(true);
        m_w.setAutoFormattingIndent(1);
    }

    bool session(SDR_SESSION_DATA& s);
    void signal_set(const SDR_SIGNAL_SET_DATA& set);
    void trigger(const SDR_TRIGGER_DATA& t);
    bool failed() const { return m_w.hasError() || m_raw_failed; }
    QXmlStreamWriter& xml() { return m_w; }

private:
    void text(const char* name, const std::string& value) { m_w.writeAttribute(QLatin1String(name), QString::fromStdString(value)); }
    // Keeps two states apart: no value leaves the attribute out, while an empty string is written
    // as an empty attribute. A bare const char* converts to either overload and would be
    // ambiguous, which is why callers such as plugin() wrap it in std::string.
    void text(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            text(name, *value);
    }
    // For texts where empty and absent mean the same; after this the file cannot tell them apart.
    void text_if(const char* name, const std::string& value)
    {
        if (!value.empty())
            text(name, value);
    }
    void number(const char* name, long long value) { m_w.writeAttribute(QLatin1String(name), QString::number(value)); }
    // The omitted value is part of the file format: a reader has to assume the same number when
    // the attribute is absent. Changing it here alters the meaning of files already written.
    void number_if(const char* name, long long value, long long omitted)
    {
        if (value != omitted)
            number(name, value);
    }
    // Absent means false, so only "1" ever appears.
    void flag(const char* name, bool value)
    {
        if (value)
            m_w.writeAttribute(QLatin1String(name), QStringLiteral("1"));
    }
    // Flags whose default is true: only "0" is written.
    void unset_flag(const char* name, bool value)
    {
        if (!value)
            m_w.writeAttribute(QLatin1String(name), QStringLiteral("0"));
    }
    void condition(const char* name, int value, int omitted)
    {
        if (value != omitted)
            m_w.writeAttribute(QLatin1String(name), QString(QChar(condition_letter(value))));
    }
    // Writes one letter per entry and cuts the Don't Care entries off the end. Four entries High,
    // Don't Care, R, Don't Care bring n from 4 to 3 and give "1XR". The inner X stays, because the
    // place of a letter in the text is its level.
    void conditions(const char* name, const std::uint8_t* c, int count)
    {
        int n = count;
        while (n > 0 && c[n - 1] == SDR_COND_DONT_CARE)
            --n;
        // With nothing but Don't Care the attribute is left out, not written empty.
        if (n == 0)
            return;
        QString letters(n, QChar(' '));
        for (int i = 0; i < n; ++i)
            letters[i] = QChar(condition_letter(c[i]));
        m_w.writeAttribute(QLatin1String(name), letters);
    }
    // Base64 text goes to the file as it stands: it holds nothing to escape, and the XML
    // writer would widen it to UTF-16, scan it and narrow it again, a pass over most of the
    // bytes of a setup with captured data. The empty text closes the open start tag as any
    // text would.
    void base64_characters(const char* data, std::size_t size)
    {
        // fromRawData does not copy, so data must stay valid until toBase64 has made its own
        // array, which happens within this statement.
        const QByteArray text = QByteArray::fromRawData(data, qsizetype(size)).toBase64();
        m_w.writeCharacters(QString());
        if (!text.isEmpty() && !m_w.hasError() && m_w.device()->write(text) != text.size())
            m_raw_failed = true;
    }
    void values(const NAMED_VALUES& v);
    void rows(const NODE_ROWS& rows);
    void plugin(const SDR_TX_PLUGIN_MNEMONICS_INFO& info);
    void tree(const TREE_RECORD& record);
    void log(const SDR_LOG_DATA& log, const char* element);

    QXmlStreamWriter m_w;
    bool m_raw_failed = false;
};

// Single spaces between numbers and none at the ends: {3, 0, 7} gives "3 0 7". An empty list gives
// an empty text.
QString int_list(const std::vector<int>& values)
{
    QString out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            out += QLatin1Char(' ');
        out += QString::number(values[i]);
    }
    return out;
}

// Adds value elements to whatever element is open, so the caller must have written its last
// attribute before. An entry with an empty list still appears, with its name and no numbers.
void WRITER::values(const NAMED_VALUES& v)
{
    for (const auto& e : v) {
        m_w.writeStartElement(QLatin1String(lmx::E_VALUE));
        text(lmx::A_NAME, e.first);
        m_w.writeCharacters(int_list(e.second));
        m_w.writeEndElement();
    }
}

// Shared by the data rows of a signal set and the rows of a trigger. Row order is kept, and a row
// with every property at its default shrinks to its name.
void WRITER::rows(const NODE_ROWS& rows)
{
    for (const NODE_ROW& r : rows) {
        m_w.writeStartElement(QLatin1String(lmx::E_ROW));
        text(lmx::A_NAME, r.name);
        number_if(lmx::A_KIND, r.kind, SDR_NODE_STANDALONE);
        number_if(lmx::A_TYPE, r.signal_type, SDR_STYPE_UNKNOWN);
        number_if(lmx::A_TAP, r.tap, SDR_TAP_PRE_SYNTHESIS);
        number_if(lmx::A_CAPTURE, r.capture, SDR_CAPTURE_DATA_AND_TRIGGER);
        text_if(lmx::A_ALIAS, r.alias);
        flag(lmx::A_INVALID, r.invalid);
        number_if(lmx::A_GTYPE, r.gtype, SDR_GTYPE_INVALID);
        flag(lmx::A_LSB_TO_MSB, r.lsb_to_msb);
        text_if(lmx::A_MNEMONIC_TABLE, r.table);
        number_if(lmx::A_LINK, r.link, 0);
        text_if(lmx::A_DEBUG_PORT, r.debug_port);
        flag(lmx::A_INVERTED, r.inverted);
        flag(lmx::A_SQ_INPUT, r.sq_input);
        flag(lmx::A_TRANSITIONAL, r.transitional);
        conditions(lmx::A_COND, r.cond.data(), SDR_MAX_TRIGGER_LEVELS);
        conditions(lmx::A_P_COND, r.pcond.data(), SDR_MAX_TRIGGER_LEVELS);
        // The condition arrays hold the trigger levels first and the SQ conditions right behind
        // them, so the second part starts at SDR_MAX_TRIGGER_LEVELS. Each part is trimmed on its
        // own, which is why they need separate attributes.
        conditions(lmx::A_SQ_COND, r.cond.data() + SDR_MAX_TRIGGER_LEVELS, SDR_NUM_SQ_CONDITIONS);
        conditions(lmx::A_P_SQ_COND, r.pcond.data() + SDR_MAX_TRIGGER_LEVELS, SDR_NUM_SQ_CONDITIONS);
        // Has to follow the last row attribute, since the child element closes the start tag of
        // the row.
        if (r.plugin)
            plugin(*r.plugin.get());
        m_w.writeEndElement();
    }
}

void WRITER::plugin(const SDR_TX_PLUGIN_MNEMONICS_INFO& info)
{
    m_w.writeStartElement(QLatin1String(lmx::E_PLUGIN));
    text(lmx::A_NAME, std::string(info.get_plugin_name()));
    text(lmx::A_MNEMONIC_TABLE, std::string(info.get_table_name()));
    number(lmx::A_WIDTH, info.get_width());
    number_if(lmx::A_STATIC_TABLE, info.get_static_plugin_mnemonics_table_id(), -1);
    // Levels without a symbol are skipped. Symbols at levels 0 and 2 give two elements with the
    // indexes 0 and 2, so the index is needed to place them again.
    for (int level = 0; level < SDR_MAX_TRIGGER_LEVELS; ++level) {
        const std::string symbol = info.get_trigger_condition_symbol(level);
        if (symbol.empty())
            continue;
        m_w.writeStartElement(QLatin1String(lmx::E_PLUGIN_SYMBOL));
        number(lmx::A_INDEX, level);
        text(lmx::A_V, symbol);
        m_w.writeEndElement();
    }
    for (int i = 0; i < info.get_user_option_count(); ++i) {
        // Starting from empty strings keeps the std::string conversions below valid if the call
        // leaves a pointer unset; building a std::string from null is undefined.
        const char* name = "";
        const char* value = "";
        const char* description = "";
        SDR_DATA_MNEMONICS_PLUGIN_OPTION_TYPE type = SDR_PLUGIN_OPTION_STRING;
        info.get_user_option_at(i, &name, &value, &type, &description);
        m_w.writeStartElement(QLatin1String(lmx::E_PLUGIN_OPTION));
        text(lmx::A_NAME, std::string(name));
        text(lmx::A_V, std::string(value));
        number_if(lmx::A_TYPE, type, SDR_PLUGIN_OPTION_STRING);
        text_if(lmx::A_DESCRIPTION, std::string(description));
        m_w.writeEndElement();
    }
    // Internal options have only a name and a value. Both are written even when empty.
    for (int i = 0; i < info.get_internal_option_count(); ++i) {
        const char* name = "";
        const char* value = "";
        info.get_internal_option_at(i, &name, &value);
        m_w.writeStartElement(QLatin1String(lmx::E_PLUGIN_INTERNAL));
        text(lmx::A_NAME, std::string(name));
        text(lmx::A_V, std::string(value));
        m_w.writeEndElement();
    }
    m_w.writeEndElement();
}

// Writes into the element that is open and makes none of its own, so the caller opens and closes
// it; an empty record adds nothing. Keys go into attr elements as values, so a key need not be a
// valid XML attribute name. The recursion is as deep as the record is nested.
void WRITER::tree(const TREE_RECORD& record)
{
    for (const auto& a : record.attrs) {
        m_w.writeStartElement(QLatin1String(lmx::E_ATTR));
        text(lmx::A_K, a.first);
        text(lmx::A_V, a.second);
        m_w.writeEndElement();
    }
    for (const TREE_RECORD& child : record.children) {
        m_w.writeStartElement(QLatin1String(lmx::E_OBJECT));
        tree(child);
        m_w.writeEndElement();
    }
}

// Writes a named log or the temporary one; the caller picks the element to match. It does not test
// whether the log holds a capture, so callers check holds_capture first.
void WRITER::log(const SDR_LOG_DATA& l, const char* element)
{
    m_w.writeStartElement(QLatin1String(element));
    if (!l.is_global_temp())
        text(lmx::A_NAME, std::string(l.get_name()));
    number(lmx::A_DEPTH, l.get_sample_depth());
    number_if(lmx::A_SEGMENT, l.get_segment_size(), 0);
    // Since -1 is the omitted value, a trigger at sample 0 is still written.
    number_if(lmx::A_TRIGGER, l.get_data_trigger_position(), -1);
    number_if(lmx::A_STATE, l.get_state_value(), 0);
    flag(lmx::A_POWER_UP, l.is_power_up_trigger());
    if (!l.flag_values().empty())
        m_w.writeAttribute(QLatin1String(lmx::A_FLAG_VALUES), int_list(l.flag_values()));
    if (!l.counter_values().empty()) {
        // Same form as int_list: a space goes before every number but the first.
        QString counters;
        for (std::size_t i = 0; i < l.counter_values().size(); ++i)
            counters += (i ? QStringLiteral(" ") : QString()) + QString::number(l.counter_values()[i]);
        m_w.writeAttribute(QLatin1String(lmx::A_COUNTER_VALUES), counters);
    }
    for (const SDR_LOG_DATA::WIRE& wire : l.wires()) {
        m_w.writeStartElement(QLatin1String(lmx::E_WIRE));
        text(lmx::A_NAME, wire.name);
        base64_characters(reinterpret_cast<const char*>(wire.bits.data()), wire.bits.size());
        m_w.writeEndElement();
    }
    // Validity is stored only when at least one sample is not valid, which spares a full log a
    // block of set bits.
    if (!l.all_valid()) {
        m_w.writeStartElement(QLatin1String(lmx::E_VALID));
        base64_characters(reinterpret_cast<const char*>(l.valid_bits().data()), l.valid_bits().size());
        m_w.writeEndElement();
    }
    // Tests all three lists first so that no empty marks element appears. A new kind of mark must
    // join this test, or it is lost in logs that have no other marks.
    if (!l.get_trigger_marks().empty() || !l.get_break_marks().empty() || !l.get_cycles_left_out().empty()) {
        m_w.writeStartElement(QLatin1String(lmx::E_MARKS));
        if (!l.get_trigger_marks().empty())
            m_w.writeAttribute(QLatin1String(lmx::A_TRIGGER), int_list(l.get_trigger_marks()));
        if (!l.get_break_marks().empty())
            m_w.writeAttribute(QLatin1String(lmx::A_BREAK), int_list(l.get_break_marks()));
        if (!l.get_cycles_left_out().empty()) {
            // Flattened so that int_list can write them: sample 5 with 3 cycles and sample 9 with
            // 12 become "5 3 9 12". The number count is therefore always even.
            std::vector<int> pairs;
            for (const auto& [sample, cycles] : l.get_cycles_left_out()) {
                pairs.push_back(sample);
                pairs.push_back(cycles);
            }
            m_w.writeAttribute(QLatin1String(lmx::A_LEFT_OUT), int_list(pairs));
        }
        m_w.writeEndElement();
    }
    m_w.writeEndElement();
}

// The order is attributes, rows, conditions that differ from their defaults, flow, then logs. It
// is public because trigger_xml writes a single trigger without a session around it.
void WRITER::trigger(const SDR_TRIGGER_DATA& t)
{
    const TRIGGER_STATE& s = t.state();
    m_w.writeStartElement(QLatin1String(lmx::E_TRIGGER));
    text(lmx::A_NAME, std::string(t.get_name()));
    number(lmx::A_LEVELS, s.levels);
    number(lmx::A_POSITION, s.position);
    number(lmx::A_SQ, s.sq_type);
    number(lmx::A_FLOW, s.state_based ? 1 : 0);
    flag(lmx::A_SEGMENTED, s.segmented);
    // A segment size of 128 is the default and stays out, whether or not the trigger is segmented.
    number_if(lmx::A_SEGMENT_SIZE, s.segment_size, 128);
    text(lmx::A_SQ_PORT, s.sq_port);
    flag(lmx::A_SQ_PORT_POST_FITTING, s.sq_port_post_fitting);
    flag(lmx::A_SQ_PORT_INVALID, s.sq_port_invalid);
    flag(lmx::A_SQ_DISABLED, s.sq_disabled);
    flag(lmx::A_GAP_RECORD, s.gap_record);
    // Entry 0 of each pair goes to the plain attribute and entry 1 to the one with the p prefix.
    // The defaults differ: Don't Care for in, active high for out.
    condition(lmx::A_IN_COND, s.in_cond[0], SDR_COND_DONT_CARE);
    condition(lmx::A_OUT_COND, s.out_cond[0], SDR_COND_ACTIVE_HIGH);
    condition(lmx::A_P_IN_COND, s.in_cond[1], SDR_COND_DONT_CARE);
    condition(lmx::A_P_OUT_COND, s.out_cond[1], SDR_COND_ACTIVE_HIGH);
    number_if(lmx::A_CONFIGURABLE, s.configurable, 0);
    // The test is for presence, so a CRC of zero is still written. The value is padded to eight
    // digits: 0x1A2B gives "00001A2B".
    if (t.m_compiled_crc)
        m_w.writeAttribute(QLatin1String(lmx::A_CRC_COMPILED),
                           QStringLiteral("%1").arg(*t.m_compiled_crc, 8, 16, QLatin1Char('0')).toUpper());
    flag(lmx::A_INCREMENTAL, t.m_incremental_route);
    number_if(lmx::A_OUT_LATENCY, t.m_out_latency, -1);
    flag(lmx::A_EXPANDED, t.is_expanded());
    // From here on only child elements may follow, as the first row closes the start tag of the
    // trigger.
    rows(s.rows);

    // One index runs over both kinds of condition: the trigger levels come first, then the SQ
    // conditions. Each half has its own state arrays and its own element.
    for (int i = 0; i < NUM_CONDITIONS; ++i) {
        const bool sq = i >= SDR_MAX_TRIGGER_LEVELS;
        // A kept expression is written as read, without the objects an editor showed for it.
        const TREE_RECORD record = t.is_expression_kept(i) ? TREE_RECORD() : t.condition_tree(i);
        if (sq) {
            const auto& b = s.sq_basic[std::size_t(i - SDR_MAX_TRIGGER_LEVELS)];
            const std::string& expression = s.sq_expression[std::size_t(i - SDR_MAX_TRIGGER_LEVELS)];
            if (b[0] && b[1] && expression.empty() && record.empty())
                continue;
            m_w.writeStartElement(QLatin1String(lmx::E_SQ_LEVEL));
            // The SQ index starts again from 0, so i equal to SDR_MAX_TRIGGER_LEVELS is written as
            // 0.
            number(lmx::A_INDEX, i - SDR_MAX_TRIGGER_LEVELS);
            unset_flag(lmx::A_BASIC, b[0]);
            unset_flag(lmx::A_P_BASIC, b[1]);
            text_if(lmx::A_EXPRESSION, expression);
        } else {
            const LEVEL_STATE& l = s.level[std::size_t(i)];
            // Default names count from 1 while the index counts from 0: level 0 is called
            // "condition1". A level with that name gets no name attribute.
            const bool default_name = l.name == "condition" + std::to_string(i + 1);
            // A level is skipped only when everything it could store is at its default. A new
            // level property must be added to this test, or it is dropped for levels that are
            // otherwise untouched.
            if (default_name && l.basic[0] && l.basic[1] && l.enabled[0] && l.enabled[1]
                && l.expression.empty() && record.empty())
                continue;
            m_w.writeStartElement(QLatin1String(lmx::E_LEVEL));
            number(lmx::A_INDEX, i);
            if (!default_name)
                text(lmx::A_NAME, l.name);
            unset_flag(lmx::A_BASIC, l.basic[0]);
            unset_flag(lmx::A_P_BASIC, l.basic[1]);
            unset_flag(lmx::A_ENABLED, l.enabled[0]);
            unset_flag(lmx::A_P_ENABLED, l.enabled[1]);
            text_if(lmx::A_EXPRESSION, l.expression);
        }
        // Both branches leave their element open with all attributes written, so the record can be
        // added and the element closed here for either kind.
        tree(record);
        m_w.writeEndElement();
    }

    const ATTRS flow = t.flow_attributes();
    // The element appears if any of the three parts has content, even when the trigger is not
    // state based.
    if (!s.flags.empty() || !s.counters.empty() || !flow.empty()) {
        m_w.writeStartElement(QLatin1String(lmx::E_FLOW));
        QString flags;
        for (const FLOW_ITEM& f : s.flags)
            flags += (flags.isEmpty() ? QString() : QStringLiteral(" "))
                     + QStringLiteral("%1:%2").arg(QString::fromStdString(f.name)).arg(f.initial);
        // A counter named c1, 8 wide and starting at 0, gives "c1:8:0". Flags have no width and
        // give only name and initial value.
        QString counters;
        for (const FLOW_ITEM& c : s.counters)
            counters += (counters.isEmpty() ? QString() : QStringLiteral(" "))
                        + QStringLiteral("%1:%2:%3").arg(QString::fromStdString(c.name)).arg(c.width).arg(c.initial);
        if (!flags.isEmpty())
            m_w.writeAttribute(QLatin1String(lmx::A_FLAGS), flags);
        if (!counters.isEmpty())
            m_w.writeAttribute(QLatin1String(lmx::A_COUNTERS), counters);
        // The flow attributes are wrapped in a record without children, so that tree() writes them
        // as attr elements.
        TREE_RECORD record;
        record.attrs = flow;
        tree(record);
        m_w.writeEndElement();
    }

    for (const auto& l : t.logs())
        if (holds_capture(*l))
            log(*l, lmx::E_LOG);
    m_w.writeEndElement();
}

// Writes the set with all its triggers and, through them, their captured logs. Rows come before
// triggers.
void WRITER::signal_set(const SDR_SIGNAL_SET_DATA& set)
{
    const SIGNAL_SET_STATE& s = set.state();
    m_w.writeStartElement(QLatin1String(lmx::E_SIGNAL_SET));
    text(lmx::A_NAME, std::string(set.get_name()));
    text(lmx::A_CLOCK, s.clock);
    flag(lmx::A_CLOCK_POST_FITTING, s.clock_post_fitting);
    flag(lmx::A_CLOCK_INVALID, s.clock_invalid);
    number(lmx::A_DEPTH, s.depth);
    number(lmx::A_RAM, s.ram);
    number_if(lmx::A_RESERVED_DATA, s.reserved_data, 0);
    number_if(lmx::A_RESERVED_TRIGGER, s.reserved_trigger, 0);
    number_if(lmx::A_WIZARD_DATA, s.wizard_data, 0);
    number_if(lmx::A_WIZARD_TRIGGER, s.wizard_trigger, 0);
    flag(lmx::A_TRIGGER_IN, s.trigger_in);
    text(lmx::A_TRIGGER_IN_SOURCE, s.trigger_in_source);
    flag(lmx::A_TRIGGER_IN_NODE, s.trigger_in_node);
    flag(lmx::A_TRIGGER_IN_POST_FITTING, s.trigger_in_post_fitting);
    flag(lmx::A_TRIGGER_OUT, s.trigger_out);
    text(lmx::A_TRIGGER_OUT_TARGET, s.trigger_out_target);
    flag(lmx::A_TRIGGER_OUT_NODE, s.trigger_out_node);
    text_if(lmx::A_TOP, s.top);
    flag(lmx::A_EXPANDED, set.is_expanded());
    rows(s.rows);
    // Triggers are nested in their set, and their order in the file is the order of the list.
    for (const auto& t : set.triggers())
        trigger(*t);
    m_w.writeEndElement();
}

// Writes the whole document from top to bottom: session attributes, values, mnemonic tables,
// embedded files, then instances with everything below them.
bool WRITER::session(SDR_SESSION_DATA& s)
{
    m_w.writeStartDocument();
    m_w.writeStartElement(QLatin1String(lmx::E_ROOT));
    number(lmx::A_FORMAT, lmx::FORMAT);
    m_w.writeAttribute(QLatin1String(lmx::A_WRITER), QLatin1String(lmx::WRITER));
    m_w.writeStartElement(QLatin1String(lmx::E_SESSION));
    flag(lmx::A_GUI_LOGGING, s.m_gui_logging);
    text(lmx::A_JTAG_HARDWARE, s.m_jtag_hardware);
    text(lmx::A_JTAG_DEVICE, s.m_jtag_device);
    text(lmx::A_SIF_FILE, s.m_sif_file);
    values(s.m_values);
    // The mnemonics element is left out when there are no tables, but a table without entries is
    // kept with its name and width.
    if (!s.mnemonics().tables().empty()) {
        m_w.writeStartElement(QLatin1String(lmx::E_MNEMONICS));
        for (const auto& table : s.mnemonics().tables()) {
            m_w.writeStartElement(QLatin1String(lmx::E_TABLE));
            text(lmx::A_NAME, std::string(table->get_name()));
            number(lmx::A_WIDTH, table->get_width());
            for (const auto& e : table->entries()) {
                m_w.writeStartElement(QLatin1String(lmx::E_ENTRY));
                text(lmx::A_SYMBOL, e.first);
                text(lmx::A_PATTERN, e.second);
                m_w.writeEndElement();
            }
            m_w.writeEndElement();
        }
        m_w.writeEndElement();
    }
    for (const EMBEDDED_SIF& sif : s.m_embedded_sifs) {
        m_w.writeStartElement(QLatin1String(lmx::E_EMBEDDED_SIF));
        text(lmx::A_NAME, sif.name);
        text_if(lmx::A_SIF_ID, sif.id);
        base64_characters(sif.bytes.data(), sif.bytes.size());
        m_w.writeEndElement();
    }
    for (const auto& inst : s.instances()) {
        m_w.writeStartElement(QLatin1String(lmx::E_INSTANCE));
        text(lmx::A_NAME, std::string(inst->get_name()));
        // The version is optional: a stored 0 is written, and only a missing one is left out.
        if (inst->m_version)
            number(lmx::A_VERSION, *inst->m_version);
        const SDR_DATA_INSTANCE_INFO& i = inst->m_info;
        m_w.writeAttribute(QLatin1String(lmx::A_NODE_INFO),
                           QStringLiteral("%1,%2,%3,%4,%5").arg(i.index).arg(i.type).arg(i.reserved).arg(i.version).arg(i.source));
        flag(lmx::A_POWER_UP, inst->m_power_up);
        // The active set and trigger are recorded by name, and a null pointer leaves the attribute
        // out.
        if (inst->m_active_set)
            text(lmx::A_ACTIVE_SET, std::string(inst->m_active_set->get_name()));
        if (inst->m_active_trigger)
            text(lmx::A_ACTIVE_TRIGGER, std::string(inst->m_active_trigger->get_name()));
        // Looked up once, so that the two attributes below agree: at most one of active_log and
        // temp_log_active is written, and neither when the result is null.
        const SDR_LOG_DATA* active = written_active_log(*inst);
        if (active && !active->is_global_temp())
            text(lmx::A_ACTIVE_LOG, std::string(active->get_name()));
        flag(lmx::A_TEMP_LOG_ACTIVE, active && active->is_global_temp());
        flag(lmx::A_INCREMENTAL_AVAILABLE, inst->m_incremental_available);
        flag(lmx::A_EXPANDED, inst->is_expanded());
        values(inst->m_values);
        for (const auto& set : inst->sets())
            signal_set(*set);
        // has_temp_log is asked first because temp_log() is dereferenced right after it.
        if (inst->has_temp_log() && holds_capture(*inst->temp_log()))
            log(*inst->temp_log(), lmx::E_TEMP_LOG);
        m_w.writeEndElement();
    }
    // The two calls close the session and then the root.
    m_w.writeEndElement();
    m_w.writeEndElement();
    m_w.writeEndDocument();
    return !m_w.hasError();
}

}  // namespace

bool write_lmx(QIODevice& device, SDR_SESSION_DATA& session)
{
    WRITER w(&device);
    return w.session(session);
}

// Gives a fragment, not a document: the signal_set element with its triggers and captured logs,
// without an XML declaration or root. It uses the same code as a full file, so its text follows
// the same rules on defaults.
std::string signal_set_xml(const SDR_SIGNAL_SET_DATA& set)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WRITER w(&buffer);
    w.signal_set(set);
    return buffer.data().toStdString();
}

// As signal_set_xml, for one trigger element. Logs that hold a capture are part of the text, so
// two triggers with equal settings but different captures give different texts.
std::string trigger_xml(const SDR_TRIGGER_DATA& trigger)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WRITER w(&buffer);
    w.trigger(trigger);
    return buffer.data().toStdString();
}

}  // namespace sdr
