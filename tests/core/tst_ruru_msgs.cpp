/*
 * Holds the message catalogue to three things: its own rows, the documented table in messages.tsv,
 * and a set of exact texts. The rows of ruru_msgs.inc are expanded twice under different macro
 * definitions, once into built messages and once into factories that take their arguments as
 * texts. The later tests cover the map between displayed texts and messages, the list that stops
 * after a hundred items, and the debug channel. Much of the checking reads what the host recorded,
 * such as shown messages, internal errors and the count of live "RURU" allocations, so a count is
 * compared with one taken earlier in the same test.
 */
#include "host_fixture.h"
#include "mem_alloc_sys.h"
#include "ruru_msgs.h"

#include <QFile>
#include <QTextStream>

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace {

class RuruMsgsTest : public HostFixture {};

// Every catalogue row, built with arguments of its declared types.
struct Built {
    // Kind and name are the row's K and N as text, so kind + "RURU_" + name is the help key: "O"
    // and "CANNOT_SAVE" give "ORURU_CANNOT_SAVE".
    std::string kind;
    std::string name;
    // A plain pointer without an owner: whoever calls build_catalogue() must delete the message or
    // hand it to ruru_msg_to_text().
    MSG_BASE* msg;
};

// The letters after M give the argument types in order, S for a text and D for a number, with M0
// for none. The macros must be defined before the include and undefined after it, because
// factories() defines the same names differently.
std::vector<Built> build_catalogue()
{
    std::vector<Built> all;
// T is accepted because the rows pass three values, but it is not used: the text is read from the
// built message instead.
#define M0(K, N, T) all.push_back({#K, #N, MSG_RURU::K::N()});
#define MS(K, N, T) all.push_back({#K, #N, MSG_RURU::K::N("alpha")});
#define MD(K, N, T) all.push_back({#K, #N, MSG_RURU::K::N(7)});
#define MDS(K, N, T) all.push_back({#K, #N, MSG_RURU::K::N(7, "alpha")});
#define MSS(K, N, T) all.push_back({#K, #N, MSG_RURU::K::N("alpha", "beta")});
#define MSSS(K, N, T) all.push_back({#K, #N, MSG_RURU::K::N("alpha", "beta", "gamma")});
#include "ruru_msgs.inc"
#undef M0
#undef MS
#undef MD
#undef MDS
#undef MSS
#undef MSSS
    return all;
}

TEST_F(RuruMsgsTest, EveryMessageBuildsShowsAnswersAndDeletes)
{
    // Messages registered at load may already be alive, so the checks below use the difference
    // from this count, not the count itself.
    const long live = host_test::mem_live("RURU");
    std::vector<Built> all = build_catalogue();
    // A row added to or removed from ruru_msgs.inc changes this number, which also stands in the
    // two counts below and in the row count of messages.tsv.
    ASSERT_EQ(all.size(), 142u);
    EXPECT_EQ(host_test::mem_live("RURU"), live + 142);
    EXPECT_TRUE(host_test::contract_warnings().empty()) << host_test::contract_warnings()[0];

    std::set<std::string> ids;
    for (const Built& b : all) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(b.msg->get_help_key(), b.kind + "RURU_" + b.name);
        // insert().second is false when the key was already in the set, so two rows with the same
        // kind and name are reported here.
        EXPECT_TRUE(ids.insert(b.msg->get_help_key()).second) << "duplicate id";
        EXPECT_FALSE(b.msg->get_text().empty());
        // Placeholders look like %1!s! or %2!d!. Searching for the tail alone finds one that was
        // left unfilled whatever its position number.
        EXPECT_EQ(b.msg->get_text().find("!s!"), std::string::npos);
        EXPECT_EQ(b.msg->get_text().find("!d!"), std::string::npos);
        const bool question = b.kind == "YN" || b.kind == "YNC" || b.kind == "OC";
        EXPECT_EQ(b.msg->is_question(), question);
        // Yes for a Yes/No question, OK for an OK/Cancel one: an answer that is none of its
        // buttons leaves it unanswered.
        const int answer = b.kind == "OC" ? 1 : 6;
        if (question)
            host_test::push_answers({answer});
        // A notice returns 1 without a queued answer. A question returns the answer queued just
        // above, 6 for YN and YNC and 1 for OC.
        EXPECT_EQ(b.msg->show(0), question ? answer : 1);
        delete b.msg;
    }
    // The count is back at its start, so neither building nor showing left an allocation behind.
    // The host's records of the shown messages outlast the messages themselves, which is why they
    // can still be counted below.
    EXPECT_EQ(host_test::mem_live("RURU"), live);
    EXPECT_EQ(host_test::messages().size(), 142u);
}

// The catalogue's factories by kind and id, each with its argument types ("number,text") and
// a call that takes the arguments as texts.
struct Factory {
    // Compared as a plain string with the third column of messages.tsv, so the spelling and the
    // comma without a space matter.
    std::string arguments;
    // The vector must hold as many texts as the type list names, since the lambdas index it
    // without a check. A text for a number must be one std::stoi accepts, or it throws.
    std::function<MSG_BASE*(const std::vector<std::string>&)> make;
};
std::map<std::string, Factory> factories()
{
    using A = std::vector<std::string>;
    std::map<std::string, Factory> all;
// The key is kind and id with a space between, such as "O CANNOT_SAVE". Assigning by key lets a
// second row with the same key replace the first silently; the duplicate check in the test above
// is what reports that.
#define M0(K, N, T) all[#K " " #N] = {"", [](const A&) -> MSG_BASE* { return MSG_RURU::K::N(); }};
#define MS(K, N, T) all[#K " " #N] = {"text", [](const A& a) -> MSG_BASE* { return MSG_RURU::K::N(a[0].c_str()); }};
#define MD(K, N, T) all[#K " " #N] = {"number", [](const A& a) -> MSG_BASE* { return MSG_RURU::K::N(std::stoi(a[0])); }};
#define MDS(K, N, T)                                                                                       \
    all[#K " " #N] = {"number,text",                                                                       \
                      [](const A& a) -> MSG_BASE* { return MSG_RURU::K::N(std::stoi(a[0]), a[1].c_str()); }};
#define MSS(K, N, T)                                                                                       \
    all[#K " " #N] = {"text,text",                                                                         \
                      [](const A& a) -> MSG_BASE* { return MSG_RURU::K::N(a[0].c_str(), a[1].c_str()); }};
#define MSSS(K, N, T)                                                                                      \
    all[#K " " #N] = {"text,text,text", [](const A& a) -> MSG_BASE* {                                      \
                          return MSG_RURU::K::N(a[0].c_str(), a[1].c_str(), a[2].c_str());                 \
                      }};
#include "ruru_msgs.inc"
#undef M0
#undef MS
#undef MD
#undef MDS
#undef MSS
#undef MSSS
    return all;
}

// One line of the catalogue's table as the documentation gives it, kept apart from the code.
struct Documented {
    // The fields stand in the order of the file's tab-separated columns.
    std::string kind;
    std::string id;
    std::string arguments;
    std::string text;  // empty where the documentation does not quote it
};
// Gives no rows at all if the file cannot be opened or a line does not have four cells, so the
// caller's count check fails instead of a partial table being compared. Empty cells are kept by
// split(), so a row without arguments or quoted text still needs its three tabs.
std::vector<Documented> documented_catalogue()
{
    std::vector<Documented> rows;
    QFile file(QStringLiteral(RURU_CORE_TEST_DATA "/messages.tsv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() != 4)
            return {};
        rows.push_back({cells[0].toStdString(), cells[1].toStdString(), cells[2].toStdString(),
                        cells[3].toStdString()});
    }
    return rows;
}

TEST_F(RuruMsgsTest, EveryMessageIsTheDocumentedOne)
{
    const std::vector<Documented> rows = documented_catalogue();
    ASSERT_EQ(rows.size(), 142u) << "tests/core/data/messages.tsv unreadable or malformed";
    // Used up as the rows are matched: each one found is taken out, and what remains after the
    // loop is in the code but not in the documentation.
    std::map<std::string, Factory> all = factories();
    const std::map<std::string, MSG_BASE::MSG_KIND> kinds = {
        {"O", MSG_BASE::KIND_O},   {"W", MSG_BASE::KIND_W},     {"I", MSG_BASE::KIND_I},  {"E", MSG_BASE::KIND_E},
        {"YN", MSG_BASE::KIND_YN}, {"YNC", MSG_BASE::KIND_YNC}, {"OC", MSG_BASE::KIND_OC},
    };
    for (const Documented& row : rows) {
        SCOPED_TRACE(row.kind + " " + row.id);
        const auto found = all.find(row.kind + " " + row.id);
        if (found == all.end()) {
            ADD_FAILURE() << "no such message";
            continue;
        }
        // A copy, because erasing the entry on the next line ends the life of what the iterator
        // points to.
        const Factory factory = found->second;
        // Erased before the arguments are compared, so a row with the wrong arguments is reported
        // once and not again as undocumented at the end.
        all.erase(found);
        // The row is left here on a mismatch, as calling the factory with a different number of
        // texts could index past the end of the vector.
        if (factory.arguments != row.arguments) {
            ADD_FAILURE() << "arguments " << factory.arguments << ", documented " << row.arguments;
            continue;
        }

        // Distinct arguments of the documented types, then the documented text filled with them.
        std::vector<std::string> arguments;
        std::string expected = row.text;
        // Without SkipEmptyParts an empty argument list would split into one empty type and give a
        // message without arguments one to fill.
        const QStringList types = QString::fromStdString(row.arguments).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (int i = 0; i < types.size(); ++i) {
            const bool number = types[i] == QLatin1String("number");
            // For "number,text" this gives "40" and "arg2". No two values are alike, so arguments
            // swapped in the message show up in its text.
            arguments.push_back(number ? std::to_string(40 + i) : "arg" + std::to_string(i + 1));
            // Positions count from 1: the same "number,text" looks for %1!d! and then %2!s!.
            const std::string placeholder = "%" + std::to_string(i + 1) + (number ? "!d!" : "!s!");
            const std::size_t at = expected.find(placeholder);
            if (!row.text.empty()) {
                // The test has to stop here, since replace() at npos would throw.
                ASSERT_NE(at, std::string::npos) << placeholder;
                expected.replace(at, placeholder.size(), arguments.back());
            }
        }
        std::unique_ptr<MSG_BASE> msg(factory.make(arguments));
        ASSERT_NE(msg, nullptr);
        EXPECT_EQ(msg->get_kind(), kinds.at(row.kind));
        EXPECT_EQ(msg->get_help_key(), row.kind + "RURU_" + row.id);
        if (!row.text.empty())
            EXPECT_EQ(msg->get_text(), expected);
        else  // described only: a notice that ends pointing to the Messages window
            EXPECT_TRUE(QString::fromStdString(msg->get_text()).endsWith(
                QLatin1String("See the Messages window for more information.")));
        EXPECT_TRUE(host_test::contract_warnings().empty());
    }
    for (const auto& extra : all)
        ADD_FAILURE() << "message not in the documented catalogue: " << extra.first;
}

TEST_F(RuruMsgsTest, EveryDisplayedTextMapsBackToItsMessage)
{
    for (const Built& b : build_catalogue()) {
        SCOPED_TRACE(b.name);
        // The lookup is made right after the text is registered, and the same pointer must come
        // back, not merely a message with an equal text.
        const QString text = ruru_msg_to_text(b.msg);  // the map owns it from here
        EXPECT_EQ(text.toStdString(), b.msg->get_text());
        EXPECT_EQ(ruru_text_to_msg(text), b.msg);
    }
}

TEST_F(RuruMsgsTest, ExactTextsWhereATypoWouldMatter)
{
    // The messages are built while the array is initialised and deleted one by one in the loop.
    // The texts are compared character for character, double spaces included.
    struct Case { MSG_BASE* msg; const char* text; };
    const Case cases[] = {
        {MSG_RURU::O::FIND_BUS_VALUE_NO_BUS_DATA(), "Bus data not found."},
        {MSG_RURU::O::CANNOT_SAVE("a.lmx", "Permission denied"), "Cannot save file \"a.lmx\": Permission denied.  Please save as a different file name or to a different path."},
        {MSG_RURU::O::ERROR_IN_ADVANCED_TRIGGER(2, "lumi_0"), "Advanced Trigger 2 in instance \"lumi_0\" is incomplete or has an error that can cause compilation errors"},
        {MSG_RURU::O::CONVERSION_OVER_BOUNDS(64), "Value exceeds 64 bit(s) long when converted to binary"},
        {MSG_RURU::O::CLK_CONFLICT("clk"), "Cannot define signal \"clk\" as both clock signal and Lumiscope signal -- removing duplicate"},
        {MSG_RURU::O::VALUE_OUT_OF_RANGE("0", "2048"), "Enter a value between 0 and 2048"},
        {MSG_RURU::W::OLD_INCREMENTAL_ROUTE_USED_SYS("i", "s", "t"), "The incremental routing feature is used in the instance: i, the signal set: s, and the trigger: t.  The current release of the Brimlow software no longer supports this feature."},
        {MSG_RURU::YN::POST_FITTING_INVALID_PARTITION_ASSIGNMENTS(), "Do you want to set the Netlist Type of the corresponding partition to Post-Fit since you are adding post-ftting nodes? See the Messages window for more information."},
        {MSG_RURU::YN::NO_UNDO_SUPPORT(), "This modification to the Lumiscope File cannot be undone.  Do you still want to continue?"},
        {MSG_RURU::YNC::ENABLE_CURRENT_LUMISCOPE_FILE_ON_SAVE("a.lmx"), "Do you want to enable Lumiscope File \"a.lmx\" for the current project?"},
        {MSG_RURU::I::PRE_SYNTHESIS_NODE_ASSIGNMENT_ITEM("n"), "Post-fitting node \"n\""},
        {MSG_RURU::E::JTAG_ERR_HANDWARE_BUSY(), "JTAG communication in use"},
        {MSG_RURU::OC::OVERWRITE_OR_NOT("t"), "Mnemonic table \"t\" already exists. Do you want to overwrite it?"},
        {MSG_RURU::O::INVALID_POST_FITTING_NODE_ASSIGNMENTS(), "Post-fitting nodes may not be tappable because incremental compilation is not enabled for the project.  See the Messages window for more information."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.msg->get_text(), c.text);
        delete c.msg;
    }
}

TEST_F(RuruMsgsTest, ListShowsAHundredItemsThenEtc)
{
    struct Case { int nodes; size_t items; bool etc; };
    // Up to 100 nodes each give one item. From 101 on the list holds the first 100 and a closing
    // "etc.", so 101 and 150 nodes both end at 101 items.
    const Case cases[] = {{1, 1, false}, {100, 100, false}, {101, 101, true}, {150, 101, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nodes);
        // Clears the records of the previous case, as exactly one message is expected for each.
        host_test::reset();
        {
            // The inner block ends the list's life before the records are read.
            RURU_MSG_LIST list(MSG_RURU::W::INVALID_LUMISCOPE_NODE_ASSIGNMENT_LIST,
                               MSG_RURU::I::INVALID_LUMISCOPE_NODE_ASSIGNMENT_ITEM);
            for (int i = 0; i < c.nodes; ++i) {
                const std::string node = "n" + std::to_string(i);
                // True for the first node only; later ones give false, including those past the
                // hundredth that get no item of their own.
                EXPECT_EQ(list.add(node.c_str()), i == 0);
            }
        }
        ASSERT_EQ(host_test::messages().size(), 1u);
        const auto& r = host_test::messages()[0];
        EXPECT_TRUE(r.posted);
        EXPECT_EQ(r.id, "WRURU_INVALID_LUMISCOPE_NODE_ASSIGNMENT_LIST");
        ASSERT_EQ(r.items.size(), c.items);
        EXPECT_EQ(r.items[0], "Node \"n0\"");
        // Comparing the two truth values checks both directions at once: "etc." must close the
        // list for 101 and 150 nodes and must not for 1 and 100.
        EXPECT_EQ(r.items.back() == "Node \"etc.\"", c.etc);
    }
}

TEST_F(RuruMsgsTest, UnknownTextLookupReportsOnceThenFindsTheEmptyEntry)
{
    // The expected text is the condition that fails. The first lookup leaves an empty entry under
    // the unknown text, so the second finds it, returns null again and reports nothing more.
    host_test::expect_internal_error("RURU_TEXT_TO_MSG_MAP.contains(text)");
    EXPECT_EQ(ruru_text_to_msg("never registered"), nullptr);
    EXPECT_EQ(ruru_text_to_msg("never registered"), nullptr);
    EXPECT_EQ(host_test::internal_errors().size(), 1u);
}

TEST_F(RuruMsgsTest, EmptyTextIsAnInternalError)
{
    host_test::expect_internal_error("return_value != \"\"");
    const long live = host_test::mem_live("RURU");
    // Built directly, because no catalogue row has an empty text.
    auto* msg = mem_new_wrapper<MSG_I>("RURU", "test", nullptr);
    msg->fill_args("/IRURU_EMPTY");
    EXPECT_TRUE(ruru_msg_to_text(msg).isEmpty());
    EXPECT_EQ(host_test::internal_errors().at(0).source, "rid/evur/ruru_instance_widget");
    // A message with an empty text is deleted by ruru_msg_to_text() instead of being kept in the
    // map, so msg must not be used after that call.
    EXPECT_EQ(host_test::mem_live("RURU"), live);
}

TEST_F(RuruMsgsTest, StatusTextsAreRegisteredAtLoad)
{
    // Nothing in this test builds the two messages. They belong to the map and are not deleted
    // here.
    MSG_BASE* msg = ruru_text_to_msg("Waiting for trigger");
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->get_help_key(), "IRURU_WAITING_FOR_TRIGGER");
    msg = ruru_text_to_msg("Version not supported");
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->get_help_key(), "ERURU_JTAG_ERR_VERSION_DIFF");
}

TEST_F(RuruMsgsTest, DebugChannelTagsModuleAndLevel)
{
    // Without a leading number the level is 2; the second form below takes the level first.
    std::unique_ptr<MSG_D> d(MSG_RURU::DEBUG_MSG("x=%d %s", 4, "y"));
    EXPECT_EQ(d->get_text(), "x=4 y");
    EXPECT_EQ(d->get_level(), 2);
    EXPECT_EQ(d->get_module(), "RURU");
    std::unique_ptr<MSG_D> d5(MSG_RURU::DEBUG_MSG(5, "plain"));
    EXPECT_EQ(d5->get_level(), 5);
    // Returns the length of the formatted text, as printf does: "locate enabled" has 14
    // characters.
    EXPECT_EQ(ruru_msg_debug("locate %s", "enabled"), 14);
    EXPECT_EQ(host_test::debug_log().back(), "locate enabled");
}

}  // namespace
