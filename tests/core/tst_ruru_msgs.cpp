#include "host_fixture.h"
#include "mem_alloc_sys.h"
#include "ruru_msgs.h"

#include <memory>
#include <set>

namespace {

class RuruMsgsTest : public HostFixture {};

// Every catalogue row, built with arguments of its declared types.
struct Built {
    std::string kind;
    std::string name;
    MSG_BASE* msg;
};

std::vector<Built> build_catalogue()
{
    std::vector<Built> all;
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
    const long live = host_test::mem_live("RURU");
    std::vector<Built> all = build_catalogue();
    ASSERT_EQ(all.size(), 127u);
    EXPECT_EQ(host_test::mem_live("RURU"), live + 127);
    EXPECT_TRUE(host_test::contract_warnings().empty()) << host_test::contract_warnings()[0];

    std::set<std::string> ids;
    for (const Built& b : all) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(b.msg->get_help_key(), b.kind + "RURU_" + b.name);
        EXPECT_TRUE(ids.insert(b.msg->get_help_key()).second) << "duplicate id";
        EXPECT_FALSE(b.msg->get_text().empty());
        EXPECT_EQ(b.msg->get_text().find("!s!"), std::string::npos);
        EXPECT_EQ(b.msg->get_text().find("!d!"), std::string::npos);
        const bool question = b.kind == "YN" || b.kind == "YNC" || b.kind == "OC";
        EXPECT_EQ(b.msg->is_question(), question);
        if (question)
            host_test::push_answers({6});
        EXPECT_EQ(b.msg->show(0), question ? 6 : 1);
        delete b.msg;
    }
    EXPECT_EQ(host_test::mem_live("RURU"), live);
    EXPECT_EQ(host_test::messages().size(), 127u);
}

TEST_F(RuruMsgsTest, EveryDisplayedTextMapsBackToItsMessage)
{
    for (const Built& b : build_catalogue()) {
        SCOPED_TRACE(b.name);
        const QString text = ruru_msg_to_text(b.msg);  // the map owns it from here
        EXPECT_EQ(text.toStdString(), b.msg->get_text());
        EXPECT_EQ(ruru_text_to_msg(text), b.msg);
    }
}

TEST_F(RuruMsgsTest, ExactTextsWhereATypoWouldMatter)
{
    struct Case { MSG_BASE* msg; const char* text; };
    const Case cases[] = {
        {MSG_RURU::O::FIND_BUS_VALUE_NO_BUS_DATA(), "Bus data not found."},
        {MSG_RURU::O::CANNOT_SAVE(), "Cannot save file.  Please save as a different file name or to a different path."},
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
    const Case cases[] = {{1, 1, false}, {100, 100, false}, {101, 101, true}, {150, 101, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nodes);
        host_test::reset();
        {
            RURU_MSG_LIST list(MSG_RURU::W::INVALID_LUMISCOPE_NODE_ASSIGNMENT_LIST,
                               MSG_RURU::I::INVALID_LUMISCOPE_NODE_ASSIGNMENT_ITEM);
            for (int i = 0; i < c.nodes; ++i) {
                const std::string node = "n" + std::to_string(i);
                EXPECT_EQ(list.add(node.c_str()), i == 0);
            }
        }
        ASSERT_EQ(host_test::messages().size(), 1u);
        const auto& r = host_test::messages()[0];
        EXPECT_TRUE(r.posted);
        EXPECT_EQ(r.id, "WRURU_INVALID_LUMISCOPE_NODE_ASSIGNMENT_LIST");
        ASSERT_EQ(r.items.size(), c.items);
        EXPECT_EQ(r.items[0], "Node \"n0\"");
        EXPECT_EQ(r.items.back() == "Node \"etc.\"", c.etc);
    }
}

TEST_F(RuruMsgsTest, UnknownTextLookupReportsOnceThenFindsTheEmptyEntry)
{
    host_test::expect_internal_error("RURU_TEXT_TO_MSG_MAP.contains(text)");
    EXPECT_EQ(ruru_text_to_msg("never registered"), nullptr);
    EXPECT_EQ(ruru_text_to_msg("never registered"), nullptr);
    EXPECT_EQ(host_test::internal_errors().size(), 1u);
}

TEST_F(RuruMsgsTest, EmptyTextIsAnInternalError)
{
    host_test::expect_internal_error("return_value != \"\"");
    const long live = host_test::mem_live("RURU");
    auto* msg = mem_new_wrapper<MSG_I>("RURU", "test", nullptr);
    msg->fill_args("/IRURU_EMPTY");
    EXPECT_TRUE(ruru_msg_to_text(msg).isEmpty());
    EXPECT_EQ(host_test::internal_errors().at(0).source, "rid/evur/ruru_instance_widget");
    EXPECT_EQ(host_test::mem_live("RURU"), live);
}

TEST_F(RuruMsgsTest, StatusTextsAreRegisteredAtLoad)
{
    MSG_BASE* msg = ruru_text_to_msg("Waiting for trigger");
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->get_help_key(), "IRURU_WAITING_FOR_TRIGGER");
    msg = ruru_text_to_msg("Version not supported");
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->get_help_key(), "ERURU_JTAG_ERR_VERSION_DIFF");
}

TEST_F(RuruMsgsTest, DebugChannelTagsModuleAndLevel)
{
    std::unique_ptr<MSG_D> d(MSG_RURU::DEBUG_MSG("x=%d %s", 4, "y"));
    EXPECT_EQ(d->get_text(), "x=4 y");
    EXPECT_EQ(d->get_level(), 2);
    EXPECT_EQ(d->get_module(), "RURU");
    std::unique_ptr<MSG_D> d5(MSG_RURU::DEBUG_MSG(5, "plain"));
    EXPECT_EQ(d5->get_level(), 5);
    EXPECT_EQ(ruru_msg_debug("locate %s", "enabled"), 14);
    EXPECT_EQ(host_test::debug_log().back(), "locate enabled");
}

}  // namespace
