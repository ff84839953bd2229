/*
 * Runs the message classes against the recording doubles in host_test. A format becomes text plus
 * a help key, then show or post leaves a record that the tests read back, and show also returns an
 * answer. Questions draw their answers from a queue, so the answers have to be pushed before the
 * question is shown. Records, warnings and failures are state shared through host_test, and the
 * loops that count them call reset() before each case. Tests that provoke failures on purpose
 * reset again at the end.
 */
#include "host_fixture.h"
#include "mem_alloc_sys.h"
#include "msg_base.h"
#include "msg_watch.h"

#include <memory>
#include <thread>

namespace {

class MsgBaseTest : public HostFixture {};

// A question of the kind (Yes/No, Yes/No/Cancel, OK/Cancel) with the id QID.
std::unique_ptr<MSG_BASE> new_question(MSG_BASE::MSG_KIND kind)
{
    std::unique_ptr<MSG_BASE> msg;
    if (kind == MSG_BASE::KIND_YN)
        msg.reset(new MSG_YN(nullptr));
    else if (kind == MSG_BASE::KIND_YNC)
        msg.reset(new MSG_YNC(nullptr));
    else
        msg.reset(new MSG_OC(nullptr));
    // The part after the slash becomes the id that the failure texts name, as in "unanswered
    // question QID".
    msg->fill_args("Q?/QID");
    return msg;
}

// One format with its arguments and what must come out of it: the text, the key and the number of
// contract warnings.
struct FillCase {
    const char* name;
    // The key is what follows the last slash: "Start/Stop %1!s!/IX" keeps its first slash in the
    // text and gives IX. Without a slash the key is empty.
    const char* format;
    std::vector<MSG_ARG> args;
    const char* text;
    const char* help_key;
    // A missing argument, a surplus one or text given for a number counts one warning each, and
    // the text is still built. A percent sign that starts no full placeholder is plain text and
    // counts none.
    size_t warnings;
};

TEST_F(MsgBaseTest, FillArgsFillsPlaceholdersInArgumentOrder)
{
    const FillCase cases[] = {
        {"no args", "Bus data not found./OX", {}, "Bus data not found.", "OX", 0},
        {"text", "Input \"%1!s!\" is empty/OZ", {"clk"}, "Input \"clk\" is empty", "OZ", 0},
        {"number", "Exceeds %1!d! bit(s)/OC", {64}, "Exceeds 64 bit(s)", "OC", 0},
        {"mixed", "T %1!d! in \"%2!s!\"/OE", {3, "lumi_0"}, "T 3 in \"lumi_0\"", "OE", 0},
        {"reused and reordered", "%2!s!-%1!s!-%2!s!/X", {"a", "b"}, "b-a-b", "X", 0},
        {"ten args", "%10!s!/X", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten", "X", 0},
        {"slash in text", "Start/Stop %1!s!/IX", {"now"}, "Start/Stop now", "IX", 0},
        {"missing argument", "a %1!s! b %2!s!/X", {"one"}, "a one b %2!s!", "X", 1},
        {"extra argument", "a %1!s!/X", {"one", "two"}, "a one", "X", 1},
        {"text for a number", "n=%1!d!/X", {"seven"}, "n=seven", "X", 1},
        {"not a placeholder", "100% %1 %x!s!/X", {}, "100% %1 %x!s!", "X", 0},
        {"no help key", "plain", {}, "plain", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Warnings add up across messages, so each case has to start from zero for its count to
        // hold.
        host_test::reset();
        MSG_O msg(nullptr);
        msg.fill_args_list(c.format, c.args);
        EXPECT_EQ(msg.get_text(), c.text);
        EXPECT_EQ(msg.get_help_key(), c.help_key);
        EXPECT_EQ(host_test::contract_warnings().size(), c.warnings);
    }
    host_test::reset();
}

TEST_F(MsgBaseTest, QuestionsTakeScriptedAnswersAndNoticesAnswerOk)
{
    // Taken in order, one by each question: 6 is Yes, 2 is Cancel, 1 is OK. The warning shown last
    // finds the queue empty and still answers OK, because a notice needs no queued answer.
    host_test::push_answers({6, 2, 1});
    MSG_YN yn(nullptr);
    yn.fill_args("Continue?/YNX");
    MSG_YNC ync(nullptr);
    ync.fill_args("Save?/YNCX");
    MSG_OC oc(nullptr);
    oc.fill_args("Go?/OCX");
    MSG_W w(nullptr);
    w.fill_args("Careful/WX");
    EXPECT_EQ(yn.show(0), MSG_BASE::MSG_YES);
    EXPECT_EQ(ync.show(0), MSG_BASE::MSG_CANCEL);
    EXPECT_EQ(oc.show(0), MSG_BASE::MSG_OK);
    EXPECT_EQ(w.show(0), MSG_BASE::MSG_OK);
    const auto& rec = host_test::messages();
    ASSERT_EQ(rec.size(), 4u);
    EXPECT_EQ(rec[0].kind, "YN");
    EXPECT_EQ(rec[0].id, "YNX");
    EXPECT_TRUE(rec[0].shown);
    EXPECT_EQ(rec[3].kind, "W");
    EXPECT_EQ(rec[3].answer, MSG_BASE::MSG_OK);
}

TEST_F(MsgBaseTest, UnansweredQuestionGetsSafeAnswerAndIsAFailure)
{
    struct Case { MSG_BASE::MSG_KIND kind; int safe; };
    // The answer that changes nothing is No (7) where there is no Cancel button, otherwise Cancel
    // (2).
    const Case cases[] = {{MSG_BASE::KIND_YN, 7}, {MSG_BASE::KIND_YNC, 2}, {MSG_BASE::KIND_OC, 2}};
    for (const auto& c : cases) {
        host_test::reset();
        const std::unique_ptr<MSG_BASE> msg = new_question(c.kind);
        EXPECT_EQ(msg->show(0), c.safe);
        ASSERT_EQ(host_test::failures().size(), 1u);
        EXPECT_EQ(host_test::failures()[0], "unanswered question QID");
    }
    host_test::reset();
}

// A queued answer that is none of the question's buttons is used up and leaves the question
// unanswered: the answer that changes nothing, and a failure naming the answer and the buttons.
TEST_F(MsgBaseTest, AnAnswerTheQuestionDoesNotOfferLeavesItUnanswered)
{
    struct Case {
        MSG_BASE::MSG_KIND kind;
        int answer;
        int safe;
        const char* buttons;
    };
    const Case cases[] = {
        {MSG_BASE::KIND_YN, 2, 7, "6 Yes, 7 No"},      {MSG_BASE::KIND_YN, 1, 7, "6 Yes, 7 No"},
        {MSG_BASE::KIND_YNC, 1, 2, "6 Yes, 7 No, 2 Cancel"}, {MSG_BASE::KIND_YNC, 0, 2, "6 Yes, 7 No, 2 Cancel"},
        {MSG_BASE::KIND_YNC, 99, 2, "6 Yes, 7 No, 2 Cancel"}, {MSG_BASE::KIND_OC, 6, 2, "1 OK, 2 Cancel"},
        {MSG_BASE::KIND_OC, 7, 2, "1 OK, 2 Cancel"},   {MSG_BASE::KIND_OC, -1, 2, "1 OK, 2 Cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.buttons) + ": " + std::to_string(c.answer));
        host_test::reset();
        const std::unique_ptr<MSG_BASE> msg = new_question(c.kind);
        // The 6 behind the wrong answer shows that only one answer is used up. Were the next one
        // tried as well, a Yes/No question would return 6 here, not 7.
        host_test::push_answers({c.answer, 6});
        EXPECT_EQ(msg->show(0), c.safe);
        ASSERT_EQ(host_test::failures().size(), 1u);
        EXPECT_EQ(host_test::failures()[0], "unanswered question QID (the queued answer " + std::to_string(c.answer)
                                                + " is none of its buttons: " + c.buttons + ")");
        // The answer after it waits for the next question.
        EXPECT_EQ(host_test::pending_answers(), 1);
    }
    host_test::reset();
}

TEST_F(MsgBaseTest, PostedListCarriesItsItemsAndOwnsThem)
{
    // The count is compared with its value at the start, so blocks already live under this tag do
    // not matter.
    const long before = host_test::mem_live("TEST");
    auto* root = mem_new_wrapper<MSG_W>("TEST", "test", nullptr);
    root->fill_args("The following nodes:/WL");
    for (const char* n : {"a", "b"}) {
        auto* item = mem_new_wrapper<MSG_I>("TEST", "test", nullptr);
        item->fill_args("Node \"%1!s!\"/IN", n);
        // From here the root owns the item, so the test must not delete it itself.
        root->add_sub_msg(item);
    }
    EXPECT_EQ(host_test::mem_live("TEST"), before + 3);
    root->post(0);
    delete root;  // deleting the root deletes its items and untracks all three
    EXPECT_EQ(host_test::mem_live("TEST"), before);
    ASSERT_EQ(host_test::messages().size(), 1u);
    // Read after the root is deleted: the record has to hold its own copy of the text and of the
    // items.
    const auto& r = host_test::messages()[0];
    EXPECT_TRUE(r.posted);
    EXPECT_FALSE(r.shown);
    EXPECT_EQ(r.items, (std::vector<std::string>{"Node \"a\"", "Node \"b\"", }));
}

// A watch keeps what the user was told while it lives: notices shown or posted on its thread,
// not questions, debug messages or list items; an inner watch sees only its own stretch.
TEST_F(MsgBaseTest, WatchKeepsTheNoticesOfItsLifetimeOnItsThread)
{
    host_test::push_answers({6});
    // Takes ownership of the raw pointer. Where the result is not kept, the message is deleted at
    // the end of that statement, so a watch must hold the text and not the message.
    auto notice = [](MSG_BASE* msg, const char* text) {
        msg->fill_args(text);
        return std::unique_ptr<MSG_BASE>(msg);
    };
    // Shown before the outer watch exists, so it must be absent from its texts.
    notice(new MSG_E(nullptr), "before/EX")->show(0);
    MSG_WATCH outer;
    notice(new MSG_O(nullptr), "shown/OX")->show(0);
    notice(new MSG_YN(nullptr), "asked?/YNX")->show(0);
    std::unique_ptr<MSG_BASE> list = notice(new MSG_W(nullptr), "posted/WX");
    list->add_sub_msg(notice(new MSG_I(nullptr), "item/IX").release());
    list->post(0);
    MSG_D debug(2, "RURU");
    debug.set_text("debug");
    debug.post(0);
    {
        MSG_WATCH inner;
        // Joined at once, so the notice is posted while both watches are alive: only the thread it
        // comes from keeps it out of them.
        std::thread([&] { notice(new MSG_E(nullptr), "other thread/EX")->post(0); }).join();
        notice(new MSG_I(nullptr), "inner/IX")->post(0);
        EXPECT_EQ(inner.get_texts(), (std::vector<std::string>{"inner"}));
        EXPECT_EQ(inner.get_text(), "inner");
    }
    // "inner" is here too: an inner watch does not take notices away from the one around it.
    EXPECT_EQ(outer.get_texts(), (std::vector<std::string>{"shown", "posted", "inner"}));
    EXPECT_EQ(outer.get_text(), "shown\nposted\ninner");
    EXPECT_EQ(MSG_WATCH().get_text(), "");
}

TEST_F(MsgBaseTest, InternalErrorsAreRecordedAndOnlyExpectedOnesPass)
{
    // The expectation has to be registered before the error is raised, since the record is marked
    // expected or not.
    host_test::expect_internal_error("p != NULL");
    MSG_INTERNAL_ERROR("p != NULL", "RURU", "rid/evur/x", 12);
    ASSERT_EQ(host_test::internal_errors().size(), 1u);
    EXPECT_TRUE(host_test::internal_errors()[0].expected);
    EXPECT_EQ(host_test::internal_errors()[0].module, "RURU");
    EXPECT_TRUE(host_test::failures().empty());

    MSG_INTERNAL_ERROR("q != NULL", "RURU", "rid/evur/x", 13);
    host_test::expect_internal_error("never raised");
    // An expectation still unmet counts as a failure at the moment of this call, listed after the
    // unexpected error.
    const auto f = host_test::failures();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0], "unexpected internal error: q != NULL (rid/evur/x:13)");
    EXPECT_EQ(f[1], "expected internal error not raised: never raised");
    host_test::reset();
}

TEST_F(MsgBaseTest, DebugPrinterFormatsIntoTheLog)
{
    MSG_D d(2, "RURU");
    // Unlike fill_args, set_text leaves a placeholder as it stands.
    d.set_text("50%1!s! literal");
    EXPECT_EQ(d.get_text(), "50%1!s! literal");
    EXPECT_EQ(d.get_module(), "RURU");

    // The printer takes a va_list, which only a function with variable arguments can supply.
    struct Helper {
        static int call(const char* fmt, ...)
        {
            va_list args;
            va_start(args, fmt);
            int n = msg_local_vdebug("RURU", 2, fmt, args);
            va_end(args);
            return n;
        }
    };
    // Returns the length of the formatted text: "locate enabled 3" has 6 + 1 + 7 + 1 + 1 = 16
    // characters.
    EXPECT_EQ(Helper::call("locate %s %d", "enabled", 3), 16);
    ASSERT_EQ(host_test::debug_log().size(), 1u);
    EXPECT_EQ(host_test::debug_log()[0], "locate enabled 3");
}

}  // namespace
