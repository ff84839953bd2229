/*
 * These tests run a manager through the life of a setup document: creating, saving, closing,
 * opening from a file and adopting a session another manager owns. Most follow one pattern: build
 * a setup or write one as text, clear recorded messages and hints, queue answers for expected
 * questions, make the call, then compare its return value with the recorded messages, hints and
 * session state. The recorders are shared by everything a test does, so it matters where they are
 * cleared: a leftover from the setup would be counted as a result of the call under test.
 */
#include "manager_fixture.h"

#include "logic_objects.h"
#include "ruru_trigger_object.h"

#include <QFile>
#include <QRegularExpression>

namespace {

class ManagerDocumentTest : public ManagerFixture {
protected:
    // A file that cannot be opened reads as an empty array, the same as an empty file, so callers
    // that must tell them apart check existence themselves.
    QByteArray read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        // A fatal assertion compiles only in a function returning void, and it leaves just this
        // helper: the calling test carries on unless it checks for the failure.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A setup of `count` instances saved under the name; returns its path.
    QString make_setup(const char* name, int count)
    {
        // EXPECT rather than ASSERT, because this function returns a value. The new document
        // already holds one instance, so the loop below starts at 1: a count of 2 adds one more.
        EXPECT_TRUE(manager()->new_document(nullptr));
        for (int i = 1; i < count; ++i)
            manager()->add_instance();
        const QString file = path(name);
        EXPECT_TRUE(manager()->save_document(file.toUtf8().constData()));
        // Closed before returning, so that the manager no longer has the file open when a test
        // rewrites or reopens it. The reset then drops notices the save gave about the still empty
        // instances.
        manager()->close_document();
        host_test::reset();
        return file;
    }
    // Rewrites the version mark of each instance, in order (-1 drops it).
    void set_versions(const QString& file, const std::vector<int>& versions)
    {
        QString text = QString::fromUtf8(read(file));
        // Group 1 takes the tag from "<instance" up to the blank before the version attribute.
        // Excluding ">" keeps a match inside one tag, so an instance without a mark cannot borrow
        // the mark of a later one.
        const QRegularExpression mark(QStringLiteral("(<instance\\b[^>]*?)\\s+version=\"\\d+\""));
        int at = 0;
        for (int v : versions) {
            // The search resumes after the previous replacement. Starting from 0 again would find
            // the first instance's rewritten mark once more: with {3, 2} the 2 would land on the
            // first instance and the second would stay untouched.
            const QRegularExpressionMatch m = mark.match(text, at);
            ASSERT_TRUE(m.hasMatch());
            // For -1 only group 1 is put back, so the attribute goes together with the blank
            // before it; for 2 the same text is followed by version="2".
            const QString with = v < 0 ? m.captured(1) : m.captured(1) + QStringLiteral(" version=\"%1\"").arg(v);
            text.replace(m.capturedStart(), m.capturedLength(), with);
            // Uses the length of the new text, not of the match, since dropping a mark shortens
            // the file and a number with more digits lengthens it.
            at = m.capturedStart() + int(with.size());
        }
        write(file, text.toUtf8());
    }
};

TEST_F(ManagerDocumentTest, NewDocumentHasOneCurrentInstance)
{
    EXPECT_TRUE(manager()->new_document(nullptr));
    EXPECT_EQ(manager()->get_tx_session()->get_num_instances(), 1);
    EXPECT_EQ(manager()->get_current_instance(), 0);
    EXPECT_STREQ(manager()->get_instance(), "lumi_0");
    EXPECT_STREQ(manager()->get_signal_set(), "set_1");
    EXPECT_STREQ(manager()->get_trigger(), "trig_1");
    EXPECT_FALSE(manager()->get_logging());
    EXPECT_FALSE(manager()->is_veltor_generated());
    // The whole list is compared, so an additional, missing or reordered hint fails the test as
    // well as a wrong value.
    EXPECT_EQ(take_hints(), (std::vector<unsigned>{0x20000050u, 0x20000001u}));
    // Starts non-empty to show that the getter overwrites its output even when no top entity is
    // set, rather than leaving the old text in place.
    QString top = QStringLiteral("stale");
    manager()->get_top_entity_name(&top);
    EXPECT_EQ(top, QString());
    manager()->get_signal_nodes(-1)->set_top_entity_name("top");
    manager()->get_top_entity_name(&top);
    EXPECT_EQ(top, QStringLiteral("top"));
}

TEST_F(ManagerDocumentTest, SavedSetupComesBackTheSame)
{
    ASSERT_TRUE(manager()->new_document(nullptr));
    manager()->add_instance();
    manager()->add_instance();
    // The power-up view takes the entry right after its owner, so the third instance moves from
    // index 2 to 3. That is why four instances are counted after reopening and entry 3 is named
    // lumi_2.
    manager()->enable_powerup_trigger(1, true);     // entries: 0, 1, view of 1, 2
    manager()->set_int_state(1, "active tab", 3);
    manager()->set_int_state("splitter", 77);
    // Not a layout value: the save writes those from the window.
    manager()->set_size_state("dialog size", QSize(800, 600));
    // Edits as the panes make them: nodes and conditions, in the normal and the power-up copy.
    manager()->set_instance(0);
    manager()->begin_action(-1);
    // Index -1 stands for the current instance: the two nodes inserted here are found under index
    // 0 after reopening.
    SDR_TX_TRIGGER* trigger = manager()->get_trigger_nodes(-1);
    trigger->insert("a", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
    trigger->insert("b", SDR_STYPE_REGISTER, SDR_TAP_POST_FITTING, false);
    trigger->set_trigger_condition(0, 0, SDR_COND_RISING_EDGE);
    manager()->end_action(RURU_CHECK, -1);
    manager()->set_instance(2);  // the power-up view of lumi_1
    manager()->begin_action(-1);
    // The node list belongs to the owner, whichever entry is current, so "c" is later counted on
    // entry 1. Only the condition set next is kept apart for the power-up copy.
    manager()->get_trigger_nodes(-1)->insert("c", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
    manager()->get_trigger_nodes(-1)->set_trigger_condition(0, 0, SDR_COND_LOW);
    manager()->end_action(RURU_CHECK, -1);
    // The current entry is part of what is saved. Leaving it at 3, not at the first entry, lets
    // the reopened document prove that it was restored.
    manager()->set_instance(3);
    const QString file = path("round.lmx");
    ASSERT_TRUE(manager()->save_document(file.toUtf8().constData()));
    EXPECT_FALSE(m_frame->isWindowModified());
    // Taken while the session still exists, since closing drops it. The text is compared after
    // reopening to cover content the single checks do not name.
    const std::string saved = host_test::canonical_text(manager()->get_tx_session());
    manager()->close_document();
    EXPECT_EQ(manager()->get_tx_session(), nullptr);

    host_test::reset();
    // Discards the hints of the edits, the save and the close, so that the next list holds those
    // of the open alone.
    take_hints();
    ASSERT_TRUE(manager()->open_document(file.toUtf8().constData()));
    EXPECT_EQ(take_hints(), (std::vector<unsigned>{0x20000070u, 0x20000001u, 0x100u, 0x10000020u}));
    EXPECT_TRUE(host_test::messages().empty());
    EXPECT_EQ(manager()->get_tx_session()->get_num_instances(), 4);
    EXPECT_EQ(manager()->get_current_instance(), 3);
    EXPECT_STREQ(manager()->get_instance(), "lumi_2");
    EXPECT_TRUE(manager()->is_powerup_trigger(2));
    EXPECT_TRUE(manager()->is_powerup_trigger_enabled(1));
    EXPECT_EQ(manager()->get_int_state(1, "active tab", -1), 3);
    EXPECT_EQ(manager()->get_int_state("splitter", -1), 77);
    EXPECT_EQ(manager()->get_size_state("dialog size", QSize()), QSize(800, 600));
    EXPECT_FALSE(manager()->get_tx_session()->is_modified());
    EXPECT_EQ(host_test::canonical_text(manager()->get_tx_session()), saved);
    SDR_TX_TRIGGER* reopened = manager()->get_trigger_nodes(0);
    ASSERT_EQ(reopened->get_node_count(), 2);
    EXPECT_EQ(reopened->get_trigger_condition(0, 0), SDR_COND_RISING_EDGE);
    // The edit made through the power-up view went to the power-up copy only.
    SDR_TX_TRIGGER* owner = manager()->get_trigger_nodes(1);
    ASSERT_EQ(owner->get_node_count(), 1);
    // The view flag selects which copy the condition calls read. The same node and level give LOW
    // with it on and DONT_CARE with it off, so neither copy leaked into the other.
    owner->set_power_up_trigger_view(true);
    EXPECT_EQ(owner->get_trigger_condition(0, 0), SDR_COND_LOW);
    owner->set_power_up_trigger_view(false);
    EXPECT_EQ(owner->get_trigger_condition(0, 0), SDR_COND_DONT_CARE);
}

struct VersionCase {
    const char* name;
    std::vector<int> versions;  // per instance; -1 = no mark
    // Replies to the upgrade question in the order asked: 6 is Yes and 7 is No. Empty where no
    // question is expected.
    std::vector<int> answers;
    bool opened;
    const char* message;        // id shown, or ""
    std::vector<int> after;     // current-version flags after opening
};

TEST_F(ManagerDocumentTest, OpenVersionTable)
{
    // The instances are scanned in order and the first one that is not current decides. {3, 4}
    // passes the 3, meets the 4 and is refused. {2, 4} asks about the 2 and looks no further, so
    // after No the file opens with both instances flagged as not current.
    const VersionCase cases[] = {
        {"current", {3, 3}, {}, true, "", {1, 1}},
        {"no mark counts as current", {-1, 3}, {}, true, "", {1, 1}},
        {"older, Yes", {2, 3}, {6}, true, "YNRURU_UPDATE_VERSION", {1, 1}},
        {"older, No", {2, 3}, {7}, true, "YNRURU_UPDATE_VERSION", {0, 1}},
        {"newer", {3, 4}, {}, false, "ORURU_NEWER_VERSION", {}},
        {"older before newer: the scan stops", {2, 4}, {7}, true, "YNRURU_UPDATE_VERSION", {0, 0}},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = make_setup("versions.lmx", int(c.versions.size()));
        set_versions(file, c.versions);
        for (int a : c.answers)
            host_test::push_answers({a});
        EXPECT_EQ(manager()->open_document(file.toUtf8().constData()), c.opened);
        if (*c.message) {
            ASSERT_FALSE(host_test::messages().empty());
            EXPECT_EQ(host_test::messages()[0].id, c.message);
        } else {
            EXPECT_TRUE(host_test::messages().empty());
        }
        if (!c.opened) {
            // A refused file is not kept: no later save could write it back.
            EXPECT_EQ(manager()->get_tx_session(), nullptr);
            EXPECT_TRUE(manager()->is_empty());
            EXPECT_FALSE(manager()->save_document(path("again.lmx").toUtf8().constData()));
            // There is no session to look at after a refusal, so the flag checks below would go
            // through a null pointer.
            continue;
        }
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(manager()->get_tx_session()->get_instance_at(int(i), false)->is_current_version(),
                      bool(c.after[i])) << i;
        manager()->close_document();
    }
}

struct IncrementalCase {
    const char* name;
    const char* logging;     // gui_logging of the session
    int answer;              // to the upgrade question
    std::vector<std::string> shown;  // kind and id of each message, in order
    std::vector<std::string> warned; // texts of the posted warnings
};

TEST_F(ManagerDocumentTest, UpgradeWarnsOfEveryTriggerThatRoutesIncrementally)
{
    // Instance i0 is old and may route incrementally: t1 and t3 do. i1 is current and does
    // not offer the feature, so its flagged trigger says nothing.
    const char* const text =
        "<lumiscope_setup format=\"1\"><session gui_logging=\"%1\">"
        "<instance name=\"i0\" version=\"2\" incremental_available=\"1\">"
        "<signal_set name=\"s1\"><trigger name=\"t1\" incremental=\"1\"/><trigger name=\"t2\"/></signal_set>"
        "<signal_set name=\"s2\"><trigger name=\"t3\" incremental=\"1\"/></signal_set></instance>"
        "<instance name=\"i1\" version=\"3\"><signal_set name=\"s\"><trigger name=\"t\" incremental=\"1\"/>"
        "</signal_set></instance></session></lumiscope_setup>";
    const std::string sys = "The incremental routing feature is used in the instance: i0, the signal set: %1, "
                            "and the trigger: %2.  The current release of the Brimlow software no longer "
                            "supports this feature.";
    // Fills in the signal set and trigger; the instance is fixed as i0 because no other instance
    // in the text is expected to warn.
    auto warning = [&](const char* set, const char* trigger) {
        return QString::fromStdString(sys).arg(set, trigger).toStdString();
    };
    // After Yes the order is the question, one warning for each flagged trigger in file order,
    // then a single closing message. t2 is not flagged and gets no warning. The first two cases
    // expect the same list, which shows that the session's logging setting does not hold the
    // warnings back.
    const IncrementalCase cases[] = {
        {"logging on, Yes", "1", 6,
         {"YN YNRURU_UPDATE_VERSION", "W WRURU_OLD_INCREMENTAL_ROUTE_USED_SYS",
          "W WRURU_OLD_INCREMENTAL_ROUTE_USED_SYS", "O ORURU_OLD_INCREMENTAL_ROUTE_USED"},
         {warning("s1", "t1"), warning("s2", "t3")}},
        {"logging off, Yes", "0", 6,
         {"YN YNRURU_UPDATE_VERSION", "W WRURU_OLD_INCREMENTAL_ROUTE_USED_SYS",
          "W WRURU_OLD_INCREMENTAL_ROUTE_USED_SYS", "O ORURU_OLD_INCREMENTAL_ROUTE_USED"},
         {warning("s1", "t1"), warning("s2", "t3")}},
        {"No", "1", 7, {"YN YNRURU_UPDATE_VERSION"}, {}},
    };
    for (const IncrementalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("incremental.lmx");
        write(file, QString::fromLatin1(text).arg(QLatin1String(c.logging)).toUtf8());
        host_test::reset();
        host_test::push_answers({c.answer});
        ASSERT_TRUE(manager()->open_document(file.toUtf8().constData()));
        std::vector<std::string> shown, warned;
        for (const auto& m : host_test::messages()) {
            shown.push_back(m.kind + " " + m.id);
            if (m.kind == "W") {
                // The warnings must go to the message list without a dialog; only the question and
                // the closing message may interrupt the user.
                EXPECT_TRUE(m.posted && !m.shown);
                warned.push_back(m.text);
            }
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(warned, c.warned);
        SDR_TX_SESSION* session = manager()->get_tx_session();
        SDR_DATA_INSTANCE* i0 = session->get_instance_at(0, false)->get_data_instance();
        // One answer drives the remaining checks: Yes makes i0 current, clears the routing flag
        // and marks the session modified, while No leaves all three as the file had them.
        const bool upgraded = c.answer == 6;
        EXPECT_EQ(session->get_instance_at(0, false)->is_current_version(), upgraded);
        // The upgrade takes the feature out of every trigger.
        EXPECT_EQ(i0->get_signal_set_at(0)->get_trigger_at(0)->is_using_incremental_route(), !upgraded);
        EXPECT_EQ(session->is_modified(), upgraded);
        manager()->close_document();
    }
}

TEST_F(ManagerDocumentTest, FailedOpenLeavesNothingOpen)
{
    // A document is open beforehand to show that a failed open does not fall back to it:
    // afterwards there is neither a session nor a current instance.
    ASSERT_TRUE(manager()->new_document(nullptr));
    const QString file = path("broken.lmx");
    // The text stops in the middle of an attribute, so it cannot be parsed as a whole document.
    write(file, "<lumiscope_setup format=\"1\"><session><instance name=");
    EXPECT_FALSE(manager()->open_document(file.toUtf8().constData()));
    EXPECT_EQ(manager()->get_tx_session(), nullptr);
    EXPECT_EQ(manager()->get_current_instance(), -1);
    ASSERT_EQ(host_test::messages().size(), 1u);
    EXPECT_EQ(host_test::messages()[0].id, "EHOST_LMX_OPEN");
}

TEST_F(ManagerDocumentTest, AdoptedSessionIsAskedOnceAndOutlivesClose)
{
    const QString file = make_setup("adopt.lmx", 2);
    set_versions(file, {3, 2});
    {
        // The inner block ends the owner's life only after the manager has closed the session, so
        // the manager is not left holding a session whose owner is gone.
        RURU_TX_MANAGER owner(nullptr);
        ASSERT_TRUE(owner.open_document(file.toUtf8().constData()));
        SDR_TX_SESSION* session = owner.get_tx_session();
        // The owner's own open already met the version 2 instance. Clearing here makes the single
        // question counted below the one caused by the adoption.
        host_test::reset();
        host_test::push_answers({6});
        take_hints();
        EXPECT_TRUE(manager()->open_document(session));
        // No rebuild hints for an adopted session: only the upgrade's modified flag.
        EXPECT_EQ(take_hints(), std::vector<unsigned>{0x80000020u});
        EXPECT_EQ(manager()->get_current_instance(), 1);  // "active instance" as saved
        ASSERT_EQ(host_test::messages().size(), 1u);
        EXPECT_EQ(host_test::messages()[0].id, "YNRURU_UPDATE_VERSION");
        EXPECT_TRUE(session->get_instance_at(1, false)->is_current_version());
        // Closing only lets go of an adopted session. The lines after it still use the session
        // pointer and save through the owner, which would fail if the close had destroyed it.
        manager()->close_document();
        EXPECT_EQ(manager()->get_tx_session(), nullptr);
        // Still alive and usable for its owner.
        EXPECT_EQ(session->get_num_instances(), 2);
        EXPECT_TRUE(owner.save_document(path("adopt2.lmx").toUtf8().constData()));
    }
}

TEST_F(ManagerDocumentTest, SaveNoticesNeverStopTheSave)
{
    ASSERT_TRUE(manager()->new_document(nullptr));
    const QString file = path("empty.lmx");
    EXPECT_TRUE(manager()->save_document(file.toUtf8().constData()));
    ASSERT_EQ(host_test::messages().size(), 1u);
    // With nothing in the instance at all this is the sole notice; the missing clock is reported
    // only once there is a node, as the second save shows.
    EXPECT_EQ(host_test::messages()[0].text, "Input \"Data and Trigger\" is empty");
    EXPECT_TRUE(QFile::exists(file));
    // Only the last hint is checked, because those from creating the document were not taken and
    // still stand before it.
    EXPECT_EQ(take_hints().back(), 0x2000000du);

    host_test::reset();
    manager()->get_trigger_nodes(-1)->insert("a", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
    // Capturing the node for the trigger alone leaves the data side empty, so the notice names
    // "Data" instead of "Data and Trigger".
    manager()->get_trigger_nodes(-1)->set_capture_type(0, SDR_CAPTURE_TRIGGER);
    EXPECT_TRUE(manager()->save_document(file.toUtf8().constData()));
    std::vector<std::string> texts;
    for (const auto& m : host_test::messages())
        texts.push_back(m.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "No node assigned as clock signal -- pin generated for clock signal",
                         "Input \"Data\" is empty"}));
}

TEST_F(ManagerDocumentTest, SavingASetupWithoutInstancesSaysSoAndSaves)
{
    ASSERT_TRUE(manager()->new_document(nullptr));
    ASSERT_TRUE(manager()->remove_instance(0));
    ASSERT_TRUE(manager()->is_empty());
    host_test::reset();
    take_hints();
    const QString file = path("none.lmx");
    EXPECT_TRUE(manager()->save_document(file.toUtf8().constData()));
    ASSERT_EQ(host_test::messages().size(), 1u);
    EXPECT_EQ(host_test::messages()[0].text, "File contains no instances");
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(take_hints().empty());  // nothing is shown that a pane could refresh
    manager()->close_document();
    ASSERT_TRUE(manager()->open_document(file.toUtf8().constData()));
    EXPECT_EQ(manager()->get_tx_session()->get_num_instances(), 0);
    EXPECT_EQ(manager()->get_current_instance(), -1);
}

// One setup for the checks a save makes on advanced trigger levels. The messages are only notices:
// the save is expected to succeed in every case.
struct AdvancedSaveCase {
    const char* name;
    int levels;
    std::vector<int> advanced;  // levels made advanced
    bool post_fitting_node;     // an incrementally routed trigger node in the list
    bool wired;                 // level 0 has its incremental condition wired to the Result
    std::vector<std::string> shown;
};

TEST_F(ManagerDocumentTest, SaveChecksAdvancedLevelsAndGoesOn)
{
    const std::string unused =
        "One or more trigger input nodes for instance \"lumi_0\" are incrementally routed, and all Trigger "
        "Levels are set to Advanced. However, the incrementally routed trigger input nodes are not used in any "
        "of the Advanced Trigger levels. The Condition for Incrementally Routed Nodes object must be connected "
        "to the Result object in at least one Advanced Trigger level.";
    // Takes the number as shown to the user, counted from 1, whereas the advanced list in the
    // cases counts from 0: making level 1 advanced is reported as "Advanced Trigger 2".
    auto incomplete = [](int level) {
        return "Advanced Trigger " + std::to_string(level)
               + " in instance \"lumi_0\" is incomplete or has an error that can cause compilation errors";
    };
    // The routed-node check applies only when every level is advanced. With two levels and {1},
    // level 0 stays basic, so just the incomplete level is reported. With one level and {0} it
    // applies, and its message replaces the incomplete one although the level is empty.
    const AdvancedSaveCase cases[] = {
        {"basic levels only", 2, {}, true, false, {}},
        {"empty advanced level", 1, {0}, false, false, {incomplete(1)}},
        {"routed nodes unused: the level check is skipped", 1, {0}, true, false, {unused}},
        {"routed nodes wired", 1, {0}, true, true, {}},
        {"one basic level: only the equations", 2, {1}, true, false, {incomplete(2)}},
        {"two empty levels", 2, {0, 1}, false, false, {incomplete(1), incomplete(2)}},
    };
    for (const AdvancedSaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(manager()->new_document(nullptr));
        // The clock and the node "a" keep the general notices about a missing clock and empty
        // inputs out of the compared list.
        manager()->get_signal_nodes(-1)->set_clock_name("clk", false);
        SDR_TX_TRIGGER* trigger = manager()->get_trigger_nodes(-1);
        trigger->insert("a", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
        if (c.post_fitting_node)
            trigger->insert("b", SDR_STYPE_REGISTER, SDR_TAP_POST_FITTING, false);
        // Set before the loop, whose entries are indexes into these levels.
        trigger->set_trigger_level(c.levels);
        for (int level : c.advanced)
            manager()->set_advanced_trigger(level, true);
        if (c.wired) {
            auto* root = dynamic_cast<RURU_TRIGGER_OBJECT*>(trigger->get_trigger_adv_condition_root(0));
            ASSERT_NE(root, nullptr);
            auto* condition = new_object(RURU_OBJECT::RURU_INCREMENTAL_CONDITION);
            auto* result = new_object(RURU_OBJECT::RURU_RESULT);
            // Both objects go into the root's list, and the attach then links the condition to the
            // result. The link is what the check looks for: it satisfies the routed-node rule and
            // also leaves the level without an incomplete notice.
            root->m_objects = {result, condition};
            result->attach(condition, false);
        }
        host_test::reset();
        const QString file = path("advanced.lmx");
        EXPECT_TRUE(manager()->save_document(file.toUtf8().constData()));
        std::vector<std::string> shown;
        for (const auto& m : host_test::messages())
            shown.push_back(m.text);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(ManagerDocumentTest, SavingToAFileOpenElsewhereIsRefused)
{
    const QString file = make_setup("other.lmx", 1);
    // A second manager in the same process holds the file open, while the one under test has a
    // different, unsaved document.
    RURU_TX_MANAGER other(nullptr);
    ASSERT_TRUE(other.open_document(file.toUtf8().constData()));
    ASSERT_TRUE(manager()->new_document(nullptr));
    // Comparing the bytes shows that the refusal comes before anything is written, not after the
    // file has been truncated.
    const QByteArray before = read(file);
    EXPECT_FALSE(manager()->save_document(file.toUtf8().constData()));
    ASSERT_EQ(host_test::messages().size(), 1u);
    EXPECT_EQ(host_test::messages()[0].id, "ORURU_SAVE_TO_OPEN_FILE");
    EXPECT_EQ(read(file), before);
}

TEST_F(ManagerDocumentTest, FailingSaveShowsCannotSave)
{
    ASSERT_TRUE(manager()->new_document(nullptr));
    manager()->add_instance();
    host_test::reset();
    // The directory does not exist, so the file cannot be created. Notices about the two empty
    // instances may come first, hence the check on the last message only.
    EXPECT_FALSE(manager()->save_document(path("no/such/dir/x.lmx").toUtf8().constData()));
    ASSERT_FALSE(host_test::messages().empty());
    EXPECT_EQ(host_test::messages().back().id, "ORURU_CANNOT_SAVE");
}

TEST_F(ManagerDocumentTest, SaveHintDependsOnAcquisition)
{
    struct Case { int status; unsigned hint; };
    // The two expected hints differ only in bit 0x4, which is present when the instance is idle
    // and absent when its status is 0x4000.
    const Case cases[] = {{RURU_TX_MANAGER::IDLE_STATUS, 0x2000000du}, {0x4000, 0x20000009u}};
    ASSERT_TRUE(manager()->new_document(nullptr));
    manager()->get_signal_nodes(-1)->set_reserved_data_node_size(1);
    manager()->get_signal_nodes(-1)->set_reserved_trigger_node_size(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        manager()->set_instance_acq_state(-1, c.status);
        // Drops the hints of the status change, and in the first round those of creating the
        // document, so the list compared below is the save's alone.
        take_hints();
        EXPECT_TRUE(manager()->save_document(path("hint.lmx").toUtf8().constData()));
        EXPECT_EQ(take_hints(), std::vector<unsigned>{c.hint});
    }
    manager()->set_instance_acq_state(-1, RURU_TX_MANAGER::IDLE_STATUS);
}

TEST_F(ManagerDocumentTest, SaveModifiedRefusesWhileAcquiring)
{
    ASSERT_TRUE(manager()->new_document(nullptr));
    // An unchanged document passes without a question. The single message counted further down
    // confirms it, as nothing is cleared between the two calls.
    EXPECT_TRUE(manager()->save_modified());
    manager()->set_instance_acq_state(0, 0x4000);
    EXPECT_FALSE(manager()->save_modified());
    ASSERT_EQ(host_test::messages().size(), 1u);
    EXPECT_EQ(host_test::messages()[0].id, "ORURU_CANT_CLOSE_LMX_FILE");
    // Returned to idle so that the refusal just tested does not carry over into the fixture's
    // cleanup.
    manager()->set_instance_acq_state(0, RURU_TX_MANAGER::IDLE_STATUS);
}

}  // namespace
