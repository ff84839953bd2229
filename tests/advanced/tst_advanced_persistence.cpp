// Stored advanced trigger conditions through the editor: opened, left alone while other things
// are edited, undone and redone, saved and opened again, they come back as they were, and the
// expression saved with each level is made from them.

#include "host_fixture.h"
#include "ruru_frame_wnd.h"
#include "ruru_object.h"
#include "ruru_trigger_object.h"
#include "ruru_tx_manager.h"
#include "sdr_session.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace {

// One pair of a stored object.
std::string attr(const char* key, const char* value)
{
    // The ampersand is the one character escaped here, for type names such as "Edge & Level
    // Detector". Keys and values must therefore hold no double quote or angle bracket; the
    // apostrophe in "it's" is fine because the pair is written in double quotes. Bytes outside
    // ASCII are copied one by one and stay intact.
    std::string escaped;
    for (const char* c = value; *c != '\0'; ++c)
        escaped += *c == '&' ? std::string("&amp;") : std::string(1, *c);
    return std::string("<attr k=\"") + key + "\" v=\"" + escaped + "\"/>";
}

// Nested calls give the object tree: an object written inside another's body is its input, and
// siblings keep the order in which they are wired.
std::string object(const std::string& body)
{
    return "<object>" + body + "</object>";
}

// Settings passed in more, such as a delay or an alias, belong to this node and add no object to
// the counts checked in the tests.
std::string node(const char* name, const std::string& more = "")
{
    return object(attr("name", name) + more + attr("type", "Node"));
}

// Level 1: a logical and of a delayed node and a comparison of a bus with a variable value;
// stored power-up copies of the runtime-configurable settings.
const std::string LEVEL_1 = object(
    attr("type", "Advanced Trigger Level Result") + attr("expanded", "1")
    + object(attr("type", "Logical Operator") + attr("logical", "Logical And")
             + node("a", attr("data_delay", "2"))
             + object(attr("configurable", "1") + attr("type", "Comparison Operator")
                      + attr("comparison", "Less Than") + attr("powerup_comparison", "Greater Than")
                      + object(attr("bus_name", "bus") + attr("type", "Bus") + attr("bit_order", "LSB to MSB")
                               + node("bus[1]") + node("bus[0]"))
                      + object(attr("powerup_bus_value", "1") + attr("bus_value", "2")
                               + attr("type", "Bus Value")))));

// Level 2: a named detector with a pipeline, and a shift operator wired to nothing.
const std::string LEVEL_2 =
    object(attr("type", "Advanced Trigger Level Result")
           + object(attr("name", "det") + attr("powerup_pattern", "FX") + attr("pattern", "RX")
                    + attr("type", "Edge & Level Detector") + attr("pipeline_length", "2") + node("a")
                    + node("b")))
    + object(attr("left", "240") + attr("top", "-30") + attr("type", "Shift Operator")
             + attr("powerup_shift_distance", "1") + attr("shift_distance", "3")
             + attr("shift_direction", "Right"));

// Level 3: a named reduction of a bus; an alias outside ASCII and a name with a quote.
const std::string LEVEL_3 = object(
    attr("type", "Advanced Trigger Level Result")
    + object(attr("name", "it's") + attr("type", "Reduction Operator") + attr("reduction", "Reduction Or")
             + object(attr("type", "Bus") + node("a", attr("alias", "Z\xc3\xa4hler")) + node("b"))));

// Storage qualifier: one node.
const std::string SQ_LEVEL = object(attr("type", "Advanced Trigger Level Result") + node("b"));

// The levels are stored as objects without an expression attribute, so an expression found in the
// canonical text after opening must have been made from those objects. The rows are given twice
// because the signal set and its trigger each have a node list.
std::string setup_text()
{
    const std::string rows =
        "<row name=\"a\" type=\"16\"/><row name=\"b\" type=\"16\"/>"
        "<row name=\"bus\" kind=\"1\" gtype=\"5\"/>"
        "<row name=\"bus[1]\" kind=\"3\" type=\"16\"/><row name=\"bus[0]\" kind=\"4\" type=\"16\"/>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<lumiscope_setup format=\"1\"><session>"
           "<instance name=\"lumi_0\" version=\"3\" power_up=\"1\" active_set=\"set_1\" active_trigger=\"trig_1\">"
           "<signal_set name=\"set_1\" clock=\"clk\" depth=\"128\" ram=\"0\">"
           + rows + "<trigger name=\"trig_1\" levels=\"3\" position=\"1\" sq=\"1\" flow=\"0\">" + rows
           + "<level index=\"0\" basic=\"0\">" + LEVEL_1 + "</level>"
           + "<level index=\"1\" basic=\"0\">" + LEVEL_2 + "</level>"
           + "<level index=\"2\" basic=\"0\">" + LEVEL_3 + "</level>"
           + "<sq_level index=\"0\" basic=\"0\">" + SQ_LEVEL + "</sq_level>"
           + "</trigger></signal_set></instance></session></lumiscope_setup>\n";
}

// The conditions of a canonical text: every level and storage-qualifier level element.
QStringList conditions(const std::string& canonical)
{
    // The back-reference ends a match at the same tag that opened it, and the lazy body stops at
    // the first such end, so neighbouring levels stay separate matches. The dot has to match line
    // breaks too, because an element that holds objects may span several lines.
    static const QRegularExpression element(QStringLiteral("<(sq_level|level)\\b.*?</\\1>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    QStringList found;
    auto it = element.globalMatch(QString::fromStdString(canonical));
    while (it.hasNext())
        found << it.next().captured(0);
    return found;
}

// Each test works on a real file in a temporary directory, through the transaction manager of a
// fresh frame window. Results are compared as canonical session text, as object counts in the
// condition roots, or as equations asked from those roots.
class AdvancedPersistenceTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        m_frame.reset(new RURU_FRAME_WND(qui_get_lmx_frame_info(), QUI_FW_NORMAL));
        m_file = m_dir.filePath(QStringLiteral("advanced.lmx"));
        // A failed assertion in SetUp() keeps the test body from running, so no test goes on with
        // a missing file.
        ASSERT_TRUE(host_test::write_lmx(m_file.toStdString(), setup_text()));
    }
    void TearDown() override
    {
        // The frame goes before the host, the reverse of SetUp(), so its destructor does not run
        // against a host that is already torn down.
        m_frame.reset();
        HostFixture::TearDown();
    }
    RURU_TX_MANAGER* manager() const { return m_frame->get_tx_manager(); }
    // Taken from the live session, not from the file on disk. A saved file is therefore checked
    // only once it has been opened again.
    std::string canonical() const { return host_test::canonical_text(manager()->get_tx_session()); }
    // Levels from 0 up pick trigger levels. Negative ones pick storage-qualifier levels after
    // adding 3, so -3 gives index 0, the one qualifier level these setups store. A root of another
    // type comes back as null.
    RURU_TRIGGER_OBJECT* condition(int level) const
    {
        SDR_TX_TRIGGER* trigger = manager()->get_trigger_nodes(0);
        return dynamic_cast<RURU_TRIGGER_OBJECT*>(level >= 0 ? trigger->get_trigger_adv_condition_root(level)
                                                             : trigger->get_storage_qualifier_adv_condition_root(level + 3));
    }

    // Declared before m_frame, so the directory and its files are removed only after the frame is
    // gone.
    QTemporaryDir m_dir;
    QString m_file;
    std::unique_ptr<RURU_FRAME_WND> m_frame;
};

TEST_F(AdvancedPersistenceTest, ConditionsSurviveOtherEditsUndoRedoAndSave)
{
    ASSERT_TRUE(manager()->open_document(m_file.toUtf8().constData()));
    const std::string opened = canonical();
    const QStringList stored = conditions(opened);
    // Three levels and one storage qualifier. The list is the reference for the comparisons
    // further down, so a wrong count ends the test.
    ASSERT_EQ(stored.size(), 4);
    // Every object came in, with its power-up copies, and each level's expression is made from them.
    EXPECT_EQ(condition(0)->m_objects.size(), 8);
    // The result, the detector, its two nodes and the shift operator, which counts although
    // nothing is wired to it.
    EXPECT_EQ(condition(1)->m_objects.size(), 5);
    // The level's result and the loose shift operator are both direct children of the condition
    // root, as they are in the stored text.
    EXPECT_EQ(condition(1)->get_child_count(), 2);
    EXPECT_EQ(condition(2)->m_objects.size(), 5);
    EXPECT_EQ(condition(-3)->m_objects.size(), 2);
    const QString text = QString::fromStdString(opened);
    // The bus is wired first, so "Less Than" is written mirrored, with the value in front and > as
    // the operator. LSB to MSB order lists bus[0] before bus[1] although the file stores them the
    // other way round. The delay of 2 becomes @2, and the normal value 2 is taken, not the
    // power-up value 1.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "expression=\"and(('a'@2),compare(variable(2),&gt;,{'bus[0]','bus[1]'},cc,uc))\"")))
        << opened;
    EXPECT_TRUE(text.contains(QStringLiteral("expression=\"('det':(mbpm('RX',{'a','b'})))#2\""))) << opened;
    // The apostrophe in the name is escaped with a backslash. The node appears as 'a' because its
    // alias plays no part in the expression.
    EXPECT_TRUE(text.contains(QStringLiteral("expression=\"'it\\'s':(|{'a','b'})\""))) << opened;
    EXPECT_TRUE(text.contains(QStringLiteral("<attr k=\"powerup_comparison\" v=\"Greater Than\"/>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<attr k=\"powerup_shift_distance\" v=\"1\"/>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<attr k=\"alias\" v=\"Z\u00e4hler\"/>")));

    // A node-list edit undone and redone, and a setting edit: the conditions stay.
    manager()->set_instance(0);
    // The insertion is bracketed so that one undo takes it back. After undo, redo and undo the
    // node is gone again.
    manager()->begin_action(-1);
    manager()->get_trigger_nodes(-1)->insert("c", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
    manager()->end_action(RURU_NO_CHECK, -1);
    manager()->on_edit_undo();
    manager()->on_edit_redo();
    manager()->on_edit_undo();
    // This edit ends redone, so the depth stays at 256 for the rest of the test.
    manager()->set_sample_depth(QStringLiteral("256"));
    manager()->on_edit_undo();
    manager()->on_edit_redo();
    const std::string edited = canonical();
    // The depth went from 128 to 256, so the texts must differ. Without this check, equal
    // conditions could simply mean that no edit took effect.
    EXPECT_NE(edited, opened);
    EXPECT_EQ(conditions(edited), stored);

    const QString saved_file = m_dir.filePath(QStringLiteral("saved.lmx"));
    ASSERT_TRUE(manager()->save_document(saved_file.toUtf8().constData()));
    const std::string saved = canonical();
    EXPECT_EQ(conditions(saved), stored);
    manager()->close_document();
    // Closing the document and resetting the host before opening again makes the next comparison
    // depend on what the file holds.
    host_test::reset();
    ASSERT_TRUE(manager()->open_document(saved_file.toUtf8().constData()));
    EXPECT_EQ(canonical(), saved);
    EXPECT_EQ(condition(0)->m_objects.size(), 8);
}

TEST_F(AdvancedPersistenceTest, PowerUpCopiesComeBackIntoThePowerUpView)
{
    ASSERT_TRUE(manager()->open_document(m_file.toUtf8().constData()));
    // The setup stores power_up="1" for its instance, and the power-up equations below rest on
    // that.
    ASSERT_TRUE(manager()->is_powerup_trigger(1));
    SDR_TX_TRIGGER* trigger = manager()->get_trigger_nodes(0);
    std::string text;
    // A constant comparison keeps its normal setting at power-up; the value is variable.
    EXPECT_TRUE(condition(0)->get_equation(&text, nullptr, trigger, 1, true));
    // The stored power-up comparison is "Greater Than", which would be written < for a bus wired
    // first. The > shows that the normal "Less Than" was used, while variable(1) comes from
    // powerup_bus_value.
    EXPECT_EQ(text, "and(('a'@2),compare(variable(1),>,{'bus[0]','bus[1]'},cc,uc))");
    EXPECT_TRUE(condition(1)->get_equation(&text, nullptr, trigger, 2, true));
    // FX is the power-up pattern. The pipeline length is stored without a power-up copy, so #2 is
    // the same in both views.
    EXPECT_EQ(text, "('det':(mbpm('FX',{'a','b'})))#2");
    // Asked for the normal view again, the same objects give the normal copies.
    EXPECT_TRUE(condition(1)->get_equation(&text, nullptr, trigger, 2, false));
    EXPECT_EQ(text, "('det':(mbpm('RX',{'a','b'})))#2");
}

TEST_F(AdvancedPersistenceTest, CopyingIntoThePowerUpViewIsSaved)
{
    ASSERT_TRUE(manager()->open_document(m_file.toUtf8().constData()));
    // The copy goes from the normal settings to the power-up ones: pattern FX becomes RX, shift
    // distance 1 becomes 3, and comparison "Greater Than" becomes "Less Than". The shift operator
    // takes part although nothing is wired to it.
    EXPECT_TRUE(manager()->duplicate_powerup_trigger(0));
    const std::string copied = canonical();
    const QString text = QString::fromStdString(copied);
    EXPECT_TRUE(text.contains(QStringLiteral("<attr k=\"powerup_pattern\" v=\"RX\"/>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<attr k=\"powerup_shift_distance\" v=\"3\"/>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<attr k=\"powerup_comparison\" v=\"Less Than\"/>")));
    // FX was stored only as the power-up pattern, so its absence shows that the old copy was
    // replaced.
    EXPECT_FALSE(text.contains(QStringLiteral("FX")));

    const QString saved_file = m_dir.filePath(QStringLiteral("copied.lmx"));
    ASSERT_TRUE(manager()->save_document(saved_file.toUtf8().constData()));
    const std::string saved = canonical();
    manager()->close_document();
    host_test::reset();
    ASSERT_TRUE(manager()->open_document(saved_file.toUtf8().constData()));
    EXPECT_EQ(canonical(), saved);
    std::string equation;
    EXPECT_TRUE(condition(1)->get_equation(&equation, nullptr, manager()->get_trigger_nodes(0), 2, true));
    EXPECT_EQ(equation, "('det':(mbpm('RX',{'a','b'})))#2");
}

// Each character is looked at once, so the ampersand of an added entity is not escaped again.
// Apostrophes stay as they are because the attributes use double quotes. The canonical text is
// escaped the same way, which lets the tests search it for expressions passed through this
// function.
std::string xml_escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// A setup whose advanced conditions hold only expressions, as a user or a script wrote them.
std::string expression_setup(const std::vector<std::string>& levels, const std::string& sq)
{
    const std::string bus =
        "<row name=\"bus\" kind=\"1\" gtype=\"5\"/>"
        "<row name=\"bus[1]\" kind=\"3\" type=\"16\"/><row name=\"bus[0]\" kind=\"4\" type=\"16\"/>";
    // a and b are storage-qualifier inputs too: the storage qualifier's condition reads them.
    const std::string rows = "<row name=\"a\" type=\"16\"/><row name=\"b\" type=\"16\"/>" + bus;
    const std::string trigger_rows =
        "<row name=\"a\" type=\"16\" sq_input=\"1\"/><row name=\"b\" type=\"16\" sq_input=\"1\"/>" + bus;
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<lumiscope_setup format=\"1\"><session>"
                       "<instance name=\"lumi_0\" version=\"3\" active_set=\"set_1\" active_trigger=\"trig_1\">"
                       "<signal_set name=\"set_1\" clock=\"clk\" depth=\"256\" ram=\"0\">"
                       + rows + "<trigger name=\"trig_1\" levels=\"" + std::to_string(levels.size())
                       + "\" position=\"1\" sq=\"1\" flow=\"0\">" + trigger_rows;
    // These elements close themselves and hold no objects, so the objects found after opening must
    // come from the expression.
    for (std::size_t i = 0; i < levels.size(); ++i)
        text += "<level index=\"" + std::to_string(i) + "\" basic=\"0\" expression=\"" + xml_escaped(levels[i])
                + "\"/>";
    // An empty sq leaves the qualifier element out, while the trigger still says sq="1".
    if (!sq.empty())
        text += "<sq_level index=\"0\" basic=\"0\" expression=\"" + xml_escaped(sq) + "\"/>";
    return text + "</trigger></signal_set></instance></session></lumiscope_setup>\n";
}

TEST_F(AdvancedPersistenceTest, ConditionsHoldingOnlyExpressionsAreRebuilt)
{
    // The same expressions that the stored objects of the first test produce, so both directions
    // are held to one text.
    const std::vector<std::string> levels = {
        "and(('a'@2),compare(variable(2),>,{'bus[0]','bus[1]'},cc,uc))",
        "('det':(mbpm('RX',{'a','b'})))#2",
        "'it\\'s':(|{'a','b'})",
    };
    const std::string sq = "xor(!'b','a')";
    ASSERT_TRUE(host_test::write_lmx(m_file.toStdString(), expression_setup(levels, sq)));
    ASSERT_TRUE(manager()->open_document(m_file.toUtf8().constData()));
    EXPECT_TRUE(host_test::messages().empty());
    EXPECT_EQ(condition(0)->m_objects.size(), 8);
    // Five again, but not the same five as in the stored level: the loose shift operator leaves no
    // trace in an expression and cannot be rebuilt from it.
    EXPECT_EQ(condition(1)->m_objects.size(), 5);
    EXPECT_EQ(condition(2)->m_objects.size(), 5);
    // The result, the xor, the inversion and the nodes b and a.
    EXPECT_EQ(condition(-3)->m_objects.size(), 5);
    SDR_TX_TRIGGER* trigger = manager()->get_trigger_nodes(0);
    for (int level = 0; level < 3; ++level) {
        std::string text;
        // get_equation() takes a level number one higher than condition() does: levels 0 to 2 are
        // asked for as 1 to 3, and the qualifier -3 as -2.
        EXPECT_TRUE(condition(level)->get_equation(&text, nullptr, trigger, level + 1, false)) << level;
        EXPECT_EQ(text, levels[std::size_t(level)]);
    }
    std::string text;
    EXPECT_TRUE(condition(-3)->get_equation(&text, nullptr, trigger, -2, false));
    EXPECT_EQ(text, sq);

    // Saved, the conditions carry their objects and the same expressions, and open again alike.
    const QString saved_file = m_dir.filePath(QStringLiteral("rebuilt.lmx"));
    ASSERT_TRUE(manager()->save_document(saved_file.toUtf8().constData()));
    const std::string saved = canonical();
    for (const std::string& expression : levels)
        EXPECT_NE(saved.find("expression=\"" + xml_escaped(expression) + "\""), std::string::npos) << expression;
    EXPECT_NE(saved.find("<sq_level index=\"0\" basic=\"0\" expression=\"" + xml_escaped(sq) + "\""),
              std::string::npos);
    // A saved expression alone would not show that objects were written too; the detector's type
    // name does.
    EXPECT_NE(saved.find("<attr k=\"type\" v=\"Edge &amp; Level Detector\"/>"), std::string::npos);
    manager()->close_document();
    host_test::reset();
    ASSERT_TRUE(manager()->open_document(saved_file.toUtf8().constData()));
    EXPECT_EQ(canonical(), saved);
}

TEST_F(AdvancedPersistenceTest, ExpressionsThatDoNotParseAreReportedAndKept)
{
    // In turn: an unfinished text, one closing parenthesis too many, an unknown function, an
    // unknown escape and very deep nesting. The well-formed sixth stands last to show that earlier
    // failures do not stop later levels.
    const std::vector<std::string> levels = {
        "and('a',compare(5,>,{'b'",
        "and('a','b'))",
        "nand('a','b')",
        "and('a\\qb')",
        std::string(10000, '(') + "'a'" + std::string(10000, ')'),
        "or('a','b')",
    };
    // Columns count from 1. The first text is 24 characters long, so 25 is just past its end; 13
    // is the extra parenthesis, 8 the q after the backslash, and 201 the first parenthesis beyond
    // 200 nested ones.
    const int columns[] = {25, 13, 1, 8, 201};
    ASSERT_TRUE(host_test::write_lmx(m_file.toStdString(), expression_setup(levels, "'b'")));
    ASSERT_TRUE(manager()->open_document(m_file.toUtf8().constData()));
    const auto& messages = host_test::messages();
    // The loop indexes columns[] by message, so any other count has to stop the test here.
    ASSERT_EQ(messages.size(), 5u);
    for (std::size_t i = 0; i < messages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(messages[i].kind, "W");
        EXPECT_EQ(messages[i].id, "EHOST_ADVANCED_EXPRESSION");
        EXPECT_NE(messages[i].text.find("\"condition" + std::to_string(i + 1) + "\" of trigger \"trig_1\""),
                  std::string::npos) << messages[i].text;
        EXPECT_NE(messages[i].text.find("Syntax error at column " + std::to_string(columns[i]) + ": expected"),
                  std::string::npos) << messages[i].text;
        // A text that fails leaves no half-built diagram, not even a result object.
        EXPECT_TRUE(condition(int(i))->m_objects.isEmpty());
    }
    // The rest of the setup came in: the good condition and the node list.
    EXPECT_EQ(condition(5)->m_objects.size(), 4);
    EXPECT_EQ(condition(-3)->m_objects.size(), 2);
    // The rows a, b, bus, bus[1] and bus[0].
    EXPECT_EQ(manager()->get_node_count(-1), 5);

    // Saved again, each expression is kept as it was; opened again, it is reported again.
    const QString saved_file = m_dir.filePath(QStringLiteral("kept.lmx"));
    ASSERT_TRUE(manager()->save_document(saved_file.toUtf8().constData()));
    const std::string saved = canonical();
    // The failure output is cut to 40 characters because one of the expressions is 20003
    // characters long.
    for (const std::string& expression : levels)
        EXPECT_NE(saved.find("expression=\"" + xml_escaped(expression) + "\""), std::string::npos)
            << expression.substr(0, 40);
    manager()->close_document();
    host_test::reset();
    ASSERT_TRUE(manager()->open_document(saved_file.toUtf8().constData()));
    // Five and not ten: reset() dropped the earlier reports, so these come from the second
    // opening.
    EXPECT_EQ(host_test::messages().size(), 5u);
    EXPECT_EQ(canonical(), saved);
}

}  // namespace
