// Every setting the setup stores for an instance, changed once the device is programmed: a
// copy of the example compiled and programmed, then a copy of it with that one setting changed
// opened in its place. A compile-bound setting or one of the power-up copy takes the status off
// "Ready to acquire" (Run then asks for the compile or the programming); a runtime setting
// leaves it there and the next capture follows the change; a setting the device does not use
// leaves both. The settings are those the setup's writer stores: one without a case here, or
// without its use in the host's list, fails the table.

#include "journey_fixture.h"

#include <QRegularExpression>

#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// An edit of the setup's text: `from` replaced by `to` at its first place after `anchor`.
struct EDIT {
    // Searched for from the start of the text. The search for `from` then begins at the anchor's
    // own first character, so `from` may lie inside the anchor: the instance name case finds
    // name="lumi_1" within LUMI_1 itself.
    const char* anchor;
    // Must stand in the text as the edits before it left it, at or after the anchor; a miss is
    // reported by edited() and fails the test.
    const char* from;
    // May be empty, which takes `from` out: the trigger_in_node case drops its attribute that way.
    // The three pointers own nothing, so a text built at run time has to be kept alive elsewhere.
    const char* to;
};

// Places in the example's text.
constexpr const char* LUMI_0 = "<instance name=\"lumi_0\"";
// An edit that rewrites an anchor hides it from the edits after it in the same list. The case
// renaming the signal set therefore changes active_set first and the set's own name second, and
// both still find this text.
constexpr const char* LUMI_1 = "<instance name=\"lumi_1\"";
constexpr const char* TRIGGER_0 = "<trigger name=\"trig_1\" levels=\"2\"";  // lumi_0's
// Both instances call their trigger trig_1, so the levels count is part of the anchor: with the
// name alone the search would stop at whichever trigger comes first in the file.
constexpr const char* TRIGGER_1 = "<trigger name=\"trig_1\" levels=\"1\"";  // lumi_1's
constexpr const char* SET_1 = "<signal_set name=\"set_1\" clock=\"clk\" depth=\"256\"";
// The tag is left open, without its "/>", so that an attribute can be appended right behind it and
// the rest of the row, cond included, stays as it is.
constexpr const char* VALID = "<row name=\"dp|valid\" type=\"16\"";  // lumi_1's trigger row, after TRIGGER_1
// Open-ended like VALID. The plugin case spells the row out with its "/>" instead, because it has
// to turn a closed row into one with a child element.
constexpr const char* SUM = "<row name=\"dp|sum\" kind=\"1\" gtype=\"5\"";
// A whole line with its newline, after which further rows and levels are inserted. The edits of
// CONDITIONAL, TRANSITIONAL and ADVANCED put this line first in their replacement, so a later edit
// still finds it: the sq_level basic case adds its element between this row and the ctrl|busy row.
constexpr const char* TRIGGER_END = "<row name=\"dp|valid\" type=\"16\" cond=\"1\"/>\n";
// The signal set's own row for the node, told from the trigger's row by having no cond. A node
// added to the setup goes in both places, so those edits come in pairs, one after SET_ROW and one
// after TRIGGER_END.
constexpr const char* SET_ROW = "<row name=\"dp|valid\" type=\"16\"/>\n";

// What the example is made into before the compile, for the settings that act only with others.
const std::vector<EDIT> PLAIN = {};
// lumi_1 stores under the Conditional qualifier where ctrl|busy is High.
const std::vector<EDIT> CONDITIONAL = {
    {TRIGGER_1, "sq=\"0\"", "sq=\"1\""},
    {LUMI_1, SET_ROW, "<row name=\"dp|valid\" type=\"16\"/>\n<row name=\"ctrl|busy\" type=\"16\"/>\n"
                      "<row name=\"ctrl|start\" type=\"4\"/>\n"},
    {TRIGGER_1, TRIGGER_END, "<row name=\"dp|valid\" type=\"16\" cond=\"1\"/>\n"
                             "<row name=\"ctrl|busy\" type=\"16\" sq_input=\"1\" sqcond=\"1\"/>\n"
                             "<row name=\"ctrl|start\" type=\"4\"/>\n"},
};
// lumi_1 stores where ctrl|busy changes.
const std::vector<EDIT> TRANSITIONAL = {
    {TRIGGER_1, "sq=\"0\"", "sq=\"3\""},
    {LUMI_1, SET_ROW, "<row name=\"dp|valid\" type=\"16\"/>\n<row name=\"ctrl|busy\" type=\"16\"/>\n"
                      "<row name=\"ctrl|start\" type=\"4\"/>\n"},
    {TRIGGER_1, TRIGGER_END, "<row name=\"dp|valid\" type=\"16\" cond=\"1\"/>\n"
                             "<row name=\"ctrl|busy\" type=\"16\" sq_input=\"1\" transitional=\"1\"/>\n"
                             "<row name=\"ctrl|start\" type=\"4\" sq_input=\"1\"/>\n"},
};
// lumi_1 stores under the storage qualifier's advanced condition 'ctrl|busy', triggers on the
// advanced 'dp|valid'.
const std::vector<EDIT> ADVANCED = {
    {TRIGGER_1, "sq=\"0\"", "sq=\"1\""},
    {LUMI_1, SET_ROW, "<row name=\"dp|valid\" type=\"16\"/>\n<row name=\"ctrl|busy\" type=\"16\"/>\n"
                      "<row name=\"ctrl|start\" type=\"4\"/>\n"},
    {TRIGGER_1, TRIGGER_END, "<row name=\"dp|valid\" type=\"16\" cond=\"1\"/>\n"
                             "<row name=\"ctrl|busy\" type=\"16\" sq_input=\"1\"/>\n"
                             "<row name=\"ctrl|start\" type=\"4\" sq_input=\"1\"/>\n"
                             "<level index=\"0\" basic=\"0\" expression=\"'dp|valid'\"/>\n"
                             "<sq_level index=\"0\" basic=\"0\" expression=\"'ctrl|busy'\"/>\n"},
};
// Serves in two roles: as the state compiled for the settings of the power-up copy, and as the
// change itself in the case of the instance's power_up.
const std::vector<EDIT> POWER_UP = {{LUMI_1, "node_info=\"1,110,0,3,0\"", "node_info=\"1,110,0,3,0\" power_up=\"1\""}};
// Trigger in from ctrl|start, a node of the design.
const std::vector<EDIT> TRIGGER_IN = {
    {LUMI_1, "top=\"top\"", "top=\"top\" trigger_in=\"1\" trigger_in_source=\"ctrl|start\" trigger_in_node=\"1\""}};
// The replacement begins with the text it replaces, so set_tag still matches afterwards. The
// trigger_out_target case then yields top="top" trigger_out_target="dout[0]" trigger_out="1".
const std::vector<EDIT> TRIGGER_OUT = {{LUMI_1, "top=\"top\"", "top=\"top\" trigger_out=\"1\""}};
// The sq_port cases start from this state: one swaps the port named here, the other two add an
// attribute beside it in the same trigger tag.
const std::vector<EDIT> INPUT_PORT = {{TRIGGER_1, "sq=\"0\"", "sq=\"5\" sq_port=\"ctrl|busy\""}};
const std::vector<EDIT> SEGMENTED = {{TRIGGER_1, "sq=\"0\"", "sq=\"0\" segmented=\"1\""}};
// lumi_1 with a second signal set and a second trigger of another structure.
const std::vector<EDIT> SECOND_TRIGGER = {
    {TRIGGER_1, "</trigger>\n", "</trigger>\n<trigger name=\"trig_2\" levels=\"1\" position=\"1\" sq=\"0\" flow=\"0\">\n"
                                "<row name=\"dp|valid\" type=\"16\" cond=\"1\"/>\n</trigger>\n"},
    {TRIGGER_1, "</signal_set>\n",
     "</signal_set>\n<signal_set name=\"set_2\" clock=\"clk\" depth=\"128\" ram=\"0\">\n"
     "<row name=\"dp|valid\" type=\"16\"/>\n<trigger name=\"trig_1\" levels=\"1\" position=\"1\" sq=\"0\" flow=\"0\">\n"
     "<row name=\"dp|valid\" type=\"16\" cond=\"1\"/>\n</trigger>\n</signal_set>\n"},
};

// One row of the table. The test compiles the example with `before` applied, then opens that same
// text with `change` applied on top, so the two copies differ in `change` alone.
struct CASE {
    std::string element;
    std::string attribute;
    // 0 for the cases that edit lumi_0's trigger, which are configurable and the three of the
    // flow, and 1 for the rest. It has to agree with the anchors of `change`, since this is the
    // instance shown and captured.
    int instance;
    std::vector<EDIT> before;  // the example as compiled
    // Looked up in the text `before` has produced, so it may name what `before` inserted:
    // trigger_in_source="ctrl|start" exists only once TRIGGER_IN has been applied.
    std::vector<EDIT> change;  // the setting changed
};

// One case per setting of the host's list. The drawing of a condition (its objects) and the
// flow's pairs are stored as a tree of objects and attributes: their case changes the
// condition's or the flow's text, which the tree is read into.
std::vector<CASE> cases()
{
    // Fills in what the row cases share, the element "row" and instance 1.
    const auto row = [](const char* name, const std::vector<EDIT>& before, std::vector<EDIT> change) {
        return CASE{"row", name, 1, before, std::move(change)};
    };
    // The texts of the edits live as long as the table: kept here.
    static std::deque<std::string> s_texts;
    // The pointer returned goes into an EDIT, which owns nothing. A deque leaves its elements in
    // place when it grows at the end, so pointers handed out earlier stay valid; in a vector, a
    // reallocation would move short strings and leave their pointers dangling. Being static, the
    // texts also outlive the return of cases().
    const auto keep = [](std::string text) {
        s_texts.push_back(std::move(text));
        return s_texts.back().c_str();
    };
    // Insertion written as a replacement: `after` is replaced by itself plus the attribute. With
    // VALID and tap="2", <row name="dp|valid" type="16" becomes <row name="dp|valid" type="16"
    // tap="2". The attribute text must bring its own leading space, or it would run into the one
    // before.
    const auto added = [&](const char* anchor, const char* after, const char* attribute) {
        return std::vector<EDIT>{{anchor, after, keep(std::string(after) + attribute)}};
    };
    // An attribute in the middle of the signal set's tag, behind which new ones can be put without
    // touching the tag's end.
    const char* set_tag = "top=\"top\"";
    // The same for lumi_1's trigger tag. lumi_0's trigger has flow="1", so the configurable case
    // writes its edit out in full.
    const char* trigger_tag = "flow=\"0\"";
    // The order here carries no meaning: the test moves the cases into a map keyed by element and
    // attribute, where a second case for the same pair would silently replace the first.
    return {
        row("name", PLAIN, {{TRIGGER_1, "<row name=\"dp|sum[0]\"", "<row name=\"count[0]\""}}),
        row("tap", PLAIN, added(TRIGGER_1, VALID, " tap=\"2\"")),
        row("capture", PLAIN, added(TRIGGER_1, VALID, " capture=\"2\"")),
        row("sq_input", PLAIN, added(TRIGGER_1, VALID, " sq_input=\"1\"")),
        row("cond", PLAIN, {{TRIGGER_1, "cond=\"1\"", "cond=\"0\""}}),
        row("sqcond", CONDITIONAL, {{TRIGGER_1, "sqcond=\"1\"", "sqcond=\"0\""}}),
        row("pcond", POWER_UP, added(TRIGGER_1, VALID, " pcond=\"0\"")),
        row("psqcond", POWER_UP, added(TRIGGER_1, VALID, " psqcond=\"1\"")),
        row("inverted", PLAIN, added(TRIGGER_1, VALID, " inverted=\"1\"")),
        row("transitional", TRANSITIONAL, {{TRIGGER_1, "<row name=\"ctrl|start\" type=\"4\"", "<row name=\"ctrl|start\" type=\"4\" transitional=\"1\""}}),
        row("kind", PLAIN, {{TRIGGER_1, SUM, "<row name=\"dp|sum\" kind=\"2\" gtype=\"5\""}}),
        row("type", PLAIN, {{TRIGGER_1, VALID, "<row name=\"dp|valid\" type=\"64\""}}),
        row("alias", PLAIN, added(TRIGGER_1, VALID, " alias=\"v\"")),
        row("invalid", PLAIN, added(TRIGGER_1, "<row name=\"dp|sum[0]\" kind=\"4\" type=\"64\"", " invalid=\"1\"")),
        row("gtype", PLAIN, {{TRIGGER_1, SUM, "<row name=\"dp|sum\" kind=\"1\" gtype=\"1\""}}),
        row("lsb", PLAIN, added(TRIGGER_1, SUM, " lsb=\"1\"")),
        row("table", PLAIN, added(TRIGGER_1, SUM, " table=\"data : width = 4\"")),
        row("link", PLAIN, added(TRIGGER_1, SUM, " link=\"1\"")),
        row("debug_port", PLAIN, added(TRIGGER_1, VALID, " debug_port=\"p\"")),
        row("plugin", PLAIN,
            {{TRIGGER_1, "<row name=\"dp|sum\" kind=\"1\" gtype=\"5\"/>",
              "<row name=\"dp|sum\" kind=\"1\" gtype=\"5\"><plugin name=\"Controller Decoder\" table=\"t\" width=\"4\"/></row>"}}),

        {"signal_set", "clock", 1, PLAIN, {{LUMI_1, "clock=\"clk\"", "clock=\"clk_slow\""}}},
        {"signal_set", "clock_post_fitting", 1, PLAIN, added(LUMI_1, set_tag, " clock_post_fitting=\"1\"")},
        {"signal_set", "clock_invalid", 1, PLAIN, added(LUMI_1, set_tag, " clock_invalid=\"1\"")},
        {"signal_set", "depth", 1, PLAIN, {{LUMI_1, "depth=\"256\"", "depth=\"128\""}}},
        {"signal_set", "ram", 1, PLAIN, {{SET_1, "ram=\"0\"", "ram=\"1\""}}},
        {"signal_set", "reserved_data", 1, PLAIN, added(LUMI_1, set_tag, " reserved_data=\"4\"")},
        {"signal_set", "reserved_trigger", 1, PLAIN, added(LUMI_1, set_tag, " reserved_trigger=\"4\"")},
        {"signal_set", "wizard_data", 1, PLAIN, added(LUMI_1, set_tag, " wizard_data=\"4\"")},
        {"signal_set", "wizard_trigger", 1, PLAIN, added(LUMI_1, set_tag, " wizard_trigger=\"4\"")},
        {"signal_set", "trigger_in", 1, PLAIN, added(LUMI_1, set_tag, " trigger_in=\"1\"")},
        {"signal_set", "trigger_in_source", 1, TRIGGER_IN, {{LUMI_1, "trigger_in_source=\"ctrl|start\"", "trigger_in_source=\"irq\""}}},
        {"signal_set", "trigger_in_node", 1, TRIGGER_IN, {{LUMI_1, " trigger_in_node=\"1\"", ""}}},
        {"signal_set", "trigger_in_post_fitting", 1, TRIGGER_IN, added(LUMI_1, set_tag, " trigger_in_post_fitting=\"1\"")},
        {"signal_set", "trigger_out", 1, PLAIN, added(LUMI_1, set_tag, " trigger_out=\"1\"")},
        {"signal_set", "trigger_out_target", 1, TRIGGER_OUT, added(LUMI_1, set_tag, " trigger_out_target=\"dout[0]\"")},
        {"signal_set", "trigger_out_node", 1, TRIGGER_OUT, added(LUMI_1, set_tag, " trigger_out_node=\"1\"")},
        {"signal_set", "top", 1, PLAIN, {{LUMI_1, "top=\"top\"", "top=\"dp\""}}},
        {"signal_set", "name", 1, PLAIN,
         {{LUMI_1, "active_set=\"set_1\"", "active_set=\"set_x\""}, {LUMI_1, "<signal_set name=\"set_1\"", "<signal_set name=\"set_x\""}}},
        {"signal_set", "expanded", 1, PLAIN, added(LUMI_1, set_tag, " expanded=\"1\"")},
        {"signal_set", "row", 1, PLAIN,
         {{LUMI_1, SET_ROW, "<row name=\"dp|valid\" type=\"16\"/>\n<row name=\"irq\" type=\"4\"/>\n"},
          {TRIGGER_1, TRIGGER_END, "<row name=\"dp|valid\" type=\"16\" cond=\"1\"/>\n<row name=\"irq\" type=\"4\" capture=\"1\"/>\n"}}},

        {"trigger", "levels", 1, PLAIN, {{TRIGGER_1, "levels=\"1\"", "levels=\"2\""}}},
        {"trigger", "position", 1, PLAIN, {{TRIGGER_1, "position=\"1\"", "position=\"0\""}}},
        {"trigger", "sq", 1, PLAIN, {{TRIGGER_1, "sq=\"0\"", "sq=\"3\""}}},
        {"trigger", "flow", 1, PLAIN, {{TRIGGER_1, "flow=\"0\"", "flow=\"1\""}}},
        {"trigger", "segmented", 1, PLAIN, added(TRIGGER_1, trigger_tag, " segmented=\"1\"")},
        {"trigger", "segment_size", 1, SEGMENTED, added(TRIGGER_1, trigger_tag, " segment_size=\"64\"")},
        {"trigger", "sq_port", 1, INPUT_PORT, {{TRIGGER_1, "sq_port=\"ctrl|busy\"", "sq_port=\"ctrl|start\""}}},
        {"trigger", "sq_port_post_fitting", 1, INPUT_PORT, added(TRIGGER_1, trigger_tag, " sq_port_post_fitting=\"1\"")},
        {"trigger", "sq_port_invalid", 1, INPUT_PORT, added(TRIGGER_1, trigger_tag, " sq_port_invalid=\"1\"")},
        {"trigger", "sq_disabled", 1, CONDITIONAL, added(TRIGGER_1, trigger_tag, " sq_disabled=\"1\"")},
        {"trigger", "gap_record", 1, TRANSITIONAL, added(TRIGGER_1, trigger_tag, " gap_record=\"1\"")},
        {"trigger", "in_cond", 1, TRIGGER_IN, added(TRIGGER_1, trigger_tag, " in_cond=\"F\"")},
        {"trigger", "out_cond", 1, TRIGGER_OUT, added(TRIGGER_1, trigger_tag, " out_cond=\"L\"")},
        {"trigger", "pin_cond", 1, POWER_UP, added(TRIGGER_1, trigger_tag, " pin_cond=\"R\"")},
        {"trigger", "pout_cond", 1, POWER_UP, added(TRIGGER_1, trigger_tag, " pout_cond=\"L\"")},
        {"trigger", "configurable", 0, PLAIN, {{TRIGGER_0, "flow=\"1\"", "flow=\"1\" configurable=\"2\""}}},
        {"trigger", "crc_compiled", 1, PLAIN, {{TRIGGER_1, "crc_compiled=\"65223DC4\"", "crc_compiled=\"00000001\""}}},
        {"trigger", "incremental", 1, PLAIN, added(TRIGGER_1, trigger_tag, " incremental=\"1\"")},
        {"trigger", "out_latency", 1, PLAIN, added(TRIGGER_1, trigger_tag, " out_latency=\"3\"")},
        {"trigger", "expanded", 1, PLAIN, added(TRIGGER_1, trigger_tag, " expanded=\"1\"")},
        {"trigger", "name", 1, PLAIN,
         {{LUMI_1, "active_trigger=\"trig_1\"", "active_trigger=\"trig_x\""}, {TRIGGER_1, "name=\"trig_1\"", "name=\"trig_x\""}}},

        {"level", "basic", 1, PLAIN,
         added(TRIGGER_1, TRIGGER_END, "<level index=\"0\" basic=\"0\" expression=\"'dp|valid'\"/>\n")},
        {"level", "expression", 1, ADVANCED, {{TRIGGER_1, "expression=\"'dp|valid'\"", "expression=\"!'dp|valid'\""}}},
        {"level", "object", 1, ADVANCED, {{TRIGGER_1, "expression=\"'dp|valid'\"", "expression=\"'ctrl|busy'\""}}},
        {"level", "enabled", 1, PLAIN, added(TRIGGER_1, TRIGGER_END, "<level index=\"0\" enabled=\"0\"/>\n")},
        {"level", "penabled", 1, POWER_UP, added(TRIGGER_1, TRIGGER_END, "<level index=\"0\" penabled=\"0\"/>\n")},
        {"level", "pbasic", 1, POWER_UP, added(TRIGGER_1, TRIGGER_END, "<level index=\"0\" pbasic=\"0\"/>\n")},
        {"level", "name", 1, PLAIN, added(TRIGGER_1, TRIGGER_END, "<level index=\"0\" name=\"first\"/>\n")},

        {"sq_level", "basic", 1, CONDITIONAL, added(TRIGGER_1, TRIGGER_END, "<sq_level index=\"0\" basic=\"0\"/>\n")},
        {"sq_level", "expression", 1, ADVANCED, {{TRIGGER_1, "expression=\"'ctrl|busy'\"", "expression=\"'ctrl|start'\""}}},
        {"sq_level", "object", 1, ADVANCED, {{TRIGGER_1, "expression=\"'ctrl|busy'\"", "expression=\"!'ctrl|busy'\""}}},
        {"sq_level", "pbasic", 1, POWER_UP, added(TRIGGER_1, TRIGGER_END, "<sq_level index=\"0\" pbasic=\"0\"/>\n")},

        {"flow", "flags", 0, PLAIN, {{TRIGGER_0, "flags=\"armed:0\"", "flags=\"armed:1\""}}},
        {"flow", "counters", 0, PLAIN, {{TRIGGER_0, "counters=\"wait:8:0\"", "counters=\"wait:8:1\""}}},
        {"flow", "attr", 0, PLAIN, {{TRIGGER_0, "goto ST2;", "trigger;"}}},

        {"instance", "node_info", 1, PLAIN, {{LUMI_1, "node_info=\"1,110,0,3,0\"", "node_info=\"2,110,0,3,0\""}}},
        {"instance", "power_up", 1, PLAIN, POWER_UP},
        {"instance", "active_set", 1, SECOND_TRIGGER, {{LUMI_1, "active_set=\"set_1\"", "active_set=\"set_2\""}}},
        {"instance", "active_trigger", 1, SECOND_TRIGGER, {{LUMI_1, "active_trigger=\"trig_1\"", "active_trigger=\"trig_2\""}}},
        {"instance", "name", 1, PLAIN, {{LUMI_1, "name=\"lumi_1\"", "name=\"lumi_9\""}}},
        {"instance", "version", 1, PLAIN, {{LUMI_1, "version=\"3\"", "version=\"2\""}}},
        {"instance", "active_log", 1, PLAIN, added(LUMI_1, "node_info=\"1,110,0,3,0\"", " active_log=\"log_9\"")},
        {"instance", "temp_log_active", 1, PLAIN, added(LUMI_1, "node_info=\"1,110,0,3,0\"", " temp_log_active=\"1\"")},
        {"instance", "incremental_available", 1, PLAIN,
         added(LUMI_1, "node_info=\"1,110,0,3,0\"", " incremental_available=\"1\"")},
        {"instance", "expanded", 1, PLAIN, added(LUMI_1, "node_info=\"1,110,0,3,0\"", " expanded=\"1\"")},
        {"instance", "value", 1, PLAIN, added(LUMI_1, "active_trigger=\"trig_1\">\n", "<value name=\"active tab\">0</value>\n")},
    };
}

// The settings the setup's writer stores for an instance, as {element, attribute} of the host's
// list: each attribute the writer writes, by the element it writes it in; the attributes of a
// row's plug-in binding are the row's "plugin", the objects and attributes of a tree the
// drawing of a condition and the flow's pairs, a value element the instance's "value". The
// session's and the captures' own elements hold no setting of an instance.
std::set<std::pair<std::string, std::string>> written_settings(std::string* error)
{
    // A file that cannot be opened gives an empty text and no error here. It shows up later:
    // without the schema the writer's constants are reported as unknown names, and without the
    // writer the host's uses are reported as not written.
    const auto read = [](const char* name) {
        QFile f(QStringLiteral(RURU_SOURCE_DIR) + QLatin1String(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    const QString schema = read("/host/sdr/lmx_schema.h");
    const QString writer = read("/host/sdr/lmx_writer.cpp");
    std::map<QString, std::string> names;
    // Matches a constant by its exact spelling and spacing, and maps its identifier to its string.
    // One declared in another form is not picked up, and its use in the writer is then reported as
    // an unknown name.
    static const QRegularExpression NAME(QStringLiteral("constexpr const char\\* ([AE]_\\w+) = \"([^\"]*)\";"));
    for (auto it = NAME.globalMatch(schema); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        names[m.captured(1)] = m.captured(2).toStdString();
    }
    // Attributes written under these elements are passed over. A new element that holds no
    // instance setting has to be added here, or its attributes are reported as of no known kind.
    const std::set<std::string> outside = {"lumiscope_setup", "session", "mnemonics", "table", "entry", "embedded_sif",
                                           "log", "temp_log", "wire", "valid", "marks"};
    const std::set<std::string> of_plugin = {"plugin", "symbol", "option", "internal"};
    const std::set<std::string> own = {"row", "signal_set", "trigger", "level", "sq_level", "flow", "instance"};
    // Seeded by hand because the scan below records attributes only, while a signal set's list of
    // rows is a setting made of elements.
    std::set<std::pair<std::string, std::string>> settings = {{"signal_set", "row"}};
    // The element named last in the writer's source text. Attributes are filed by their order in
    // the source, not by the nesting of the output, so the writer has to name an element ahead of
    // its attributes and name it again after writing a child.
    std::string element;
    static const QRegularExpression TOKEN(QStringLiteral("lmx::([AE]_\\w+)|QLatin1String\\(element\\)"));
    for (auto it = TOKEN.globalMatch(writer); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The second alternative of TOKEN has no group, so an empty capture means the writer
        // passed a variable as the element's name.
        if (m.captured(1).isEmpty()) {
            element = "log";  // the element a log is written as
            continue;
        }
        const auto name = names.find(m.captured(1));
        // An unknown element name leaves `element` as it was, so the attributes behind it are
        // filed under the previous element. Clear this error first when several turn up together.
        if (name == names.end()) {
            *error += " unknown name " + m.captured(1).toStdString();
            continue;
        }
        if (m.captured(1).startsWith(QLatin1Char('E'))) {
            element = name->second;
            continue;
        }
        const std::string& attribute = name->second;
        if (outside.count(element) != 0)
            continue;
        if (own.count(element) != 0) {
            settings.insert({element, attribute});
        } else if (of_plugin.count(element) != 0) {
            settings.insert({"row", "plugin"});
        } else if (element == "attr" || element == "object") {
            // The source text does not tell whether a condition or a flow is being written at this
            // point, so one attribute in a tree stands for all three settings. The set absorbs the
            // repeats.
            settings.insert({"level", "object"});
            settings.insert({"sq_level", "object"});
            settings.insert({"flow", "attr"});
        } else if (element == "value") {
            settings.insert({"instance", "value"});
        } else {
            *error += " attribute " + attribute + " of an element of no known kind, " + element;
        }
    }
    // Which level an element is: not a setting of its own.
    settings.erase({"level", "index"});
    settings.erase({"sq_level", "index"});
    return settings;
}

// The steps of one case, which the test runs in this order: edited() makes the text, open() loads
// it, compile_and_program() gives it to the device and capture() turns a run into text that can be
// compared.
class JourneySettingUsesTest : public JourneyTest {
protected:
    // Applies the edits one after the other, each to the result of the last. For the sqcond case
    // CONDITIONAL first sets sq="1" and adds the ctrl|busy row, and the change then finds that
    // row's sqcond="1" and makes it "0". A missed edit is added to `error` and the rest still run,
    // so one pass names all the misses.
    static std::string edited(std::string text, const std::vector<EDIT>& edits, std::string* error)
    {
        for (const EDIT& e : edits) {
            const std::size_t anchor = text.find(e.anchor);
            // A missing anchor is carried through as npos, so both kinds of miss end in the same
            // branch; npos must not reach find() as a start position.
            const std::size_t at = anchor == std::string::npos ? anchor : text.find(e.from, anchor);
            if (at == std::string::npos) {
                *error += std::string(" no \"") + e.from + "\" after \"" + e.anchor + "\"";
                continue;
            }
            // Replaces this one place; later occurrences of `from` stay as they are.
            text.replace(at, std::strlen(e.from), e.to);
        }
        return text;
    }
    // Writes the text to a file and opens it in the window, without compiling, so what the device
    // holds is left to the caller. Returns false when the file cannot be written or opened.
    bool open(const std::string& text, const char* name)
    {
        const QString file = path(name);
        // The same two file names come back for each setting, so the copy left by the previous one
        // is removed first. The first time there is nothing to remove, and the result is ignored.
        QFile::remove(file);
        if (!host_test::write_lmx(file.toStdString(), text))
            return false;
        // The answer is queued only when the open session is modified and closing it will ask
        // about saving. Queued without a question, it would be left over for the next one.
        if (session() != nullptr && session()->is_modified())
            host_test::push_answers({MSG_BASE::MSG_NO});
        if (!m_frame->open_file(file))
            return false;
        process();
        // Done here rather than in compile_and_program() because the changed copy is never
        // compiled, yet its status line is read right after opening and must depend on the setting
        // alone.
        set_chain();
        refresh();
        return true;
    }
    // Does not check the status it ends in: the test does, so that it can list the host's messages
    // and go on to the next setting. A failed assertion returns from this method only, hence the
    // ASSERT_NO_FATAL_FAILURE around the call.
    void compile_and_program()
    {
        QAction* compile = m_frame->get_named_action(QStringLiteral("AFCQ_COMPILE_ACTION"));
        ASSERT_NE(compile, nullptr);
        compile->trigger();
        process();
        // The compile comes before this, since Program Device takes the file it wrote, and the
        // chain is scanned before the device on it is programmed.
        click(push_button("Scan Chain"));
        click(push_button("Program Device"));
        process();
        refresh();
    }
    // The instance's capture of a Run: its wires' samples, which hold data, its trigger and
    // its gaps; and the level the trigger-out pin took, which no capture holds.
    std::string capture(int instance)
    {
        // Runs the instance to its end before the log is read, so the log holds the whole capture.
        acquire_to_end(instance);
        SDR_DATA_LOG* log = session()->get_log_at(instance, false);
        if (log == nullptr)
            return "no capture";
        const int out = host_test::acq().trigger_out_level(session()->get_instance_at(instance, false));
        // Builds one string so that two runs compare with a single ==. A log of four samples
        // triggered at 1 would read "trigger out 0", "trigger 1", "kept 1111", "gaps", "dp|valid
        // 0111", one to a line.
        std::string text = "trigger out " + std::to_string(out) + "\n";
        text += "trigger " + std::to_string(log->get_data_trigger_position()) + "\nkept ";
        for (int s = 0; s < log->get_sample_depth(); ++s)
            text += log->is_sample_valid(s) ? '1' : '0';
        text += "\ngaps";
        for (int mark : log->get_break_marks())
            text += ' ' + std::to_string(mark);
        // Written as sample:cycles, which keeps these entries apart from the bare break marks on
        // the same line.
        for (const auto& [sample, cycles] : log->get_cycles_left_out())
            text += ' ' + std::to_string(sample) + ':' + std::to_string(cycles);
        // The names are part of the text, so a capture with other wires, or the same ones in
        // another order, differs even when the bits agree.
        for (int w = 0; w < log->get_num_wires(); ++w) {
            text += '\n';
            text += log->get_wire_name_at(w);
            text += ' ';
            for (int s = 0; s < log->get_sample_depth(); ++s)
                text += char('0' + log->get_wire_bit(log->get_wire_name_at(w), s));
        }
        return text;
    }
};

}  // namespace

// Checks first that the writer, the host's list and the table name the same settings, then takes
// each setting through two openings: the compiled copy, which is programmed, and the changed copy,
// which is not. What is expected of the second follows from the setting's use.
TEST_F(JourneySettingUsesTest, EverySettingChangedAfterProgrammingAsksForTheDeviceOrReachesTheCapture)
{
    std::map<std::pair<std::string, std::string>, std::string> uses;
    for (const host_test::SETTING_USE& u : host_test::setting_uses())
        uses[{u.element, u.attribute}] = u.use;
    std::string error;
    const std::set<std::pair<std::string, std::string>> written = written_settings(&error);
    EXPECT_EQ(error, "");
    // Sorted by element and attribute, which is also the order the cases run in.
    std::map<std::pair<std::string, std::string>, CASE> table;
    for (const CASE& c : cases())
        table[{c.element, c.attribute}] = c;

    // Each setting the writer stores has its use in the host's list and a case here, and each
    // of the list is one the writer stores.
    for (const auto& setting : written) {
        // EXPECT rather than ASSERT in these loops, so that one run lists all the settings out of
        // step.
        EXPECT_EQ(uses.count(setting), 1u) << setting.first << " " << setting.second << " is in no list of uses";
        EXPECT_EQ(table.count(setting), 1u) << setting.first << " " << setting.second << " has no case";
    }
    for (const auto& [setting, use] : uses)
        EXPECT_EQ(written.count(setting), 1u) << setting.first << " " << setting.second << " is not written";

    // Read once and never altered: each case edits its own copy, so no change carries over to the
    // next setting.
    const std::string example = read_file(QStringLiteral(RURU_DEMO_SETUP)).toStdString();
    for (const auto& [setting, c] : table) {
        const std::string what = c.element + " " + c.attribute;
        SCOPED_TRACE(what);
        if (uses.count(setting) == 0)
            continue;
        // The check above keeps this lookup from adding an entry with an empty use, which would be
        // judged as a setting that needs the device.
        const std::string& use = uses[setting];
        std::string edit_error;
        const std::string compiled = edited(example, c.before, &edit_error);
        // Made from `compiled`, not from the example, so that the compiled state stays in the
        // changed copy.
        const std::string changed = edited(compiled, c.change, &edit_error);
        ASSERT_EQ(edit_error, "");
        // An edit that changes nothing would let a setting of use "none" pass without being
        // tested. This assertion and the one before it end the whole test, not just the case.
        ASSERT_NE(changed, compiled);

        ASSERT_TRUE(open(compiled, "demo.lmx"));
        show_instance(c.instance);
        ASSERT_NO_FATAL_FAILURE(compile_and_program());
        EXPECT_EQ(status_line(), "Ready to acquire") << "as compiled";
        // The expectation above has recorded the failure; the messages are added to show why, and
        // the case is dropped since there is no programmed device to compare against.
        if (status_line() != "Ready to acquire") {
            for (const auto& m : host_test::messages())
                ADD_FAILURE() << m.text;
            continue;
        }
        // These two uses leave the device ready, so both copies can be captured. Any other use is
        // judged by the status line alone.
        const bool captured = use == "runtime" || use == "none";
        // Has to be taken now, while the compiled copy is open; the next opening replaces it.
        const std::string before = captured ? capture(c.instance) : std::string();

        // Nothing is compiled or programmed from here on, so the device still holds the first copy
        // while the session holds the changed one.
        ASSERT_TRUE(open(changed, "changed.lmx"));
        show_instance(c.instance);
        refresh();
        if (!captured) {
            // Accepts any other status, whether it asks for a compile or for a programming; `use`
            // is printed to tell which was due.
            EXPECT_NE(status_line(), "Ready to acquire") << use;
            continue;
        }
        EXPECT_EQ(status_line(), "Ready to acquire") << use;
        if (status_line() != "Ready to acquire")
            continue;
        const std::string after = capture(c.instance);
        // For a runtime setting the table's change has to be one that shows in the text of
        // capture(): a change with no visible effect on the example's signals would fail here.
        if (use == "runtime") {
            EXPECT_NE(after, before) << "the capture does not follow the change";
        }
        else
            EXPECT_EQ(after, before) << differences(before, after);
    }
    // Looked at once, after all the settings and outside their trace, so a failure reported here
    // does not name the setting it came from.
    EXPECT_TRUE(host_test::failures().empty());
}
