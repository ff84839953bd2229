// An instance acquires while an edit moves the entries in front of it (a power-up trigger of
// an earlier instance switched on or off by command; an instance added or removed): its status
// stays with it, in the manager, in its row and in the receiver that reports it, and its capture
// lands in its own log. Undo and Redo of a power-up trigger switch wait for the run's end.

#include "instance_fixture.h"

#include "ruru_jtag_widget.h"

#include <QPushButton>
#include <QTest>

namespace {

enum class EDIT { ENABLE, DISABLE, UNDO, REDO, ADD, REMOVE, DELETE_REFUSED };

struct SHIFT_CASE {
    const char* name;
    EDIT edit;
    bool powerup_before;  // lumi_0 has a power-up trigger when lumi_1 starts
    QStringList names_after;
    std::vector<bool> acquiring_after;  // per entry, after the edit
    const char* line_after;  // the overall status line after the edit and after the run
    const char* line_end;
};

void PrintTo(const SHIFT_CASE& c, std::ostream* out)
{
    *out << c.name;
}

const char* const IN_PROGRESS = "Acquisition in progress";
const char* const READY = "Ready to acquire";
const char* const COMPILE = "Compile the project to continue";  // the added instance
// lumi_0's power-up trigger is no longer what the device was programmed with.
const char* const PROGRAM = "Program the device to continue";

const SHIFT_CASE CASES[] = {
    {"enable_powerup", EDIT::ENABLE, false, {"lumi_0", "lumi_1"}, {false, false, true}, PROGRAM, READY},
    {"disable_powerup", EDIT::DISABLE, true, {"lumi_0", "lumi_1"}, {false, true}, PROGRAM, READY},
    // Refused while an instance acquires: nothing moves.
    {"undo_enable_powerup_refused", EDIT::UNDO, true, {"lumi_0", "lumi_1"}, {false, false, true}, IN_PROGRESS, READY},
    {"redo_enable_powerup_refused", EDIT::REDO, false, {"lumi_0", "lumi_1"}, {false, true}, IN_PROGRESS, READY},
    // Once the device holds the added instance as it stands, Run captures it: no compile is due.
    {"add_instance", EDIT::ADD, true, {"lumi_0", "lumi_1", "lumi_2"}, {false, false, true, false}, COMPILE, READY},
    {"remove_earlier_instance", EDIT::REMOVE, true, {"lumi_1"}, {true}, IN_PROGRESS, READY},
    {"delete_refused", EDIT::DELETE_REFUSED, true, {"lumi_0", "lumi_1"}, {false, false, true}, IN_PROGRESS, READY},
};

class AcquisitionShiftTest : public InstanceFixture, public ::testing::WithParamInterface<SHIFT_CASE> {
protected:
    void SetUp() override
    {
        InstanceFixture::SetUp();
        open_demo();
        // Power-up triggers are switched, and switched back by Undo, only under all changes.
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    }

    // What a double-click on the instance's row does.
    void make_current(int entry)
    {
        manager()->set_instance(entry);
        manager()->update_all_views(nullptr, 0x10000040);
        process();
        refresh();
    }
    // Undo or redo from the Edit menu, which enables its commands when it opens.
    void edit_menu(int action)
    {
        ASSERT_TRUE(QMetaObject::invokeMethod(m_frame.get(), "on_update_edit_menu"));
        ASSERT_TRUE(enabled(action));
        trigger(action);
    }
    // The row that shows an instance, by name; -1 when none does.
    int row_of(const QString& name) const { return names().indexOf(name); }
    std::vector<bool> acquiring() const
    {
        std::vector<bool> list;
        for (int i = 0; i < manager()->get_num_instances(); ++i)
            list.push_back(manager()->is_instance_acquiring(i));
        return list;
    }
    int entry_of(const QString& name) const
    {
        for (int i = 0; i < manager()->get_num_instances(); ++i)
            if (!manager()->is_powerup_trigger(i) && name == QString::fromUtf8(manager()->get_instance_name_at(i, nullptr)))
                return i;
        return -1;
    }
};

}  // namespace

TEST_P(AcquisitionShiftTest, StatusStaysWithTheAcquiringInstance)
{
    const SHIFT_CASE& c = GetParam();
    // lumi_0 current, with its power-up trigger when the case starts with one; for redo, the
    // trigger was switched on and taken back.
    if (c.powerup_before || c.edit == EDIT::REDO) {
        ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));
        manager()->update_all_views(nullptr, 0x10000070);
        process();
    }
    if (c.edit == EDIT::REDO) {
        edit_menu(585);
        process();
    }
    ASSERT_EQ(manager()->is_powerup_trigger_enabled(0), c.powerup_before);
    make_current(0);
    make_ready();
    // The pane shows the device, as after Scan Chain: the status may ask to program it.
    m_frame->get_layout_widget()->get_jtag_widget()->get_scan_button()->click();
    refresh();

    const int entry_before = c.powerup_before ? 2 : 1;
    ASSERT_EQ(status_line(), "Ready to acquire");
    select({{1, false}});
    QTest::mouseClick(button(22), Qt::LeftButton);
    ASSERT_EQ(host_test::acq().running(), 1);
    host_test::acq().step(2);  // started, pre-trigger
    ASSERT_EQ(cell(1, 1), "Acquiring pre-trigger data");
    ASSERT_TRUE(manager()->is_instance_acquiring(entry_before));

    // The pane refuses adding instances and power-up triggers while anything acquires; the
    // manager itself does not.
    switch (c.edit) {
    case EDIT::ENABLE:
        manager()->enable_powerup_trigger(0, true);
        manager()->update_all_views(nullptr, 0x10000070);
        break;
    case EDIT::DISABLE:
        manager()->enable_powerup_trigger(0, false);
        manager()->update_all_views(nullptr, 0x10000070);
        break;
    case EDIT::UNDO:
    case EDIT::REDO: {
        // Greyed in the Edit menu; a key that reaches the command anyway is told why.
        const int id = c.edit == EDIT::UNDO ? 585 : 396;
        ASSERT_TRUE(QMetaObject::invokeMethod(m_frame.get(), "on_update_edit_menu"));
        EXPECT_FALSE(enabled(id));
        const size_t shown = host_test::messages().size();
        if (c.edit == EDIT::UNDO)
            manager()->on_edit_undo();
        else
            manager()->on_edit_redo();
        ASSERT_EQ(host_test::messages().size(), shown + 1);
        EXPECT_NE(host_test::messages().back().text.find("acquisition is in progress"), std::string::npos)
            << host_test::messages().back().text;
        break;
    }
    case EDIT::ADD:
        manager()->add_instance();
        manager()->update_all_views(nullptr, 0x10000070);
        process();
        make_current(0);  // the new instance has no nodes yet
        break;
    case EDIT::REMOVE:
        manager()->remove_instance(0);
        manager()->update_all_views(nullptr, 0x10000070);
        break;
    case EDIT::DELETE_REFUSED:
        select({{0, false}});
        trigger(233);
        ASSERT_FALSE(host_test::messages().empty());
        EXPECT_EQ(host_test::messages().back().text, "Cannot delete an instance while acquisition is in progress");
        break;
    }
    process();

    EXPECT_EQ(names(), c.names_after);
    EXPECT_EQ(acquiring(), c.acquiring_after);
    const int entry = entry_of(QStringLiteral("lumi_1"));
    const int row = row_of(QStringLiteral("lumi_1"));
    ASSERT_GE(entry, 0);
    ASSERT_GE(row, 0);
    EXPECT_EQ(row_index(row).data(Qt::UserRole + 1).toInt(), entry);
    // A rebuilt list keeps the text of an acquiring instance.
    EXPECT_EQ(cell(row, 1), "Acquiring pre-trigger data");
    for (int r = 0; r < model()->rowCount(); ++r)
        if (r != row)
            EXPECT_EQ(cell(r, 1), "Not running") << "row " << r;
    EXPECT_EQ(status_line(), c.line_after);

    // The rest of the run reports to lumi_1's row, wherever its entry went.
    QStringList texts{cell(row, 1)};
    while (host_test::acq().step(1) > 0) {
        for (int r = 0; r < model()->rowCount(); ++r)
            if (r != row)
                EXPECT_EQ(cell(r, 1), "Not running") << "row " << r;
        if (cell(row, 1) != texts.back())
            texts << cell(row, 1);
        EXPECT_EQ(manager()->is_instance_acquiring(entry), host_test::acq().running() > 0);
    }
    EXPECT_EQ(texts, (QStringList{"Acquiring pre-trigger data", "Waiting for trigger", "Trigger level 1 met",
                                  "Acquiring post-trigger data", "Offloading acquired data", "Not running"}));
    EXPECT_EQ(acquiring(), std::vector<bool>(c.acquiring_after.size(), false));
    EXPECT_FALSE(manager()->is_any_instance_acquiring());
    EXPECT_EQ(pane()->get_receiver_count(), 0);

    // The capture is lumi_1's.
    SDR_DATA_LOG* log = session()->get_log_at(entry, false);
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->is_data_available(true));

    program();  // the device takes the edited setup
    process();
    refresh();
    EXPECT_EQ(status_line(), c.line_end);
}

INSTANTIATE_TEST_SUITE_P(Edits, AcquisitionShiftTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<SHIFT_CASE>& info) { return std::string(info.param.name); });

// The manager removes the acquiring instance itself (the pane refuses it): the host ends the
// run, and its receiver goes without a row to report to.
TEST_F(AcquisitionShiftTest, RemovingTheAcquiringInstanceLetsItsReceiverGo)
{
    make_ready();
    select({{1, false}});
    QTest::mouseClick(button(22), Qt::LeftButton);
    host_test::acq().step(2);
    ASSERT_TRUE(manager()->is_instance_acquiring(1));
    manager()->remove_instance(1);
    manager()->update_all_views(nullptr, 0x10000070);
    process();
    EXPECT_EQ(names(), QStringList{"lumi_0"});
    EXPECT_EQ(acquiring(), std::vector<bool>{false});
    host_test::acq().run_until_idle();
    EXPECT_EQ(pane()->get_receiver_count(), 0);
    EXPECT_EQ(cell(0, 1), "Not running");
    process();
}
