// The resources pane and the small controls it is built from: what a refresh shows and sends,
// how entries are clamped before the manager sees them, and when the pane takes edits.

#include "flow_fixture.h"

#include "ruru_bool_combo_box.h"
#include "ruru_enum.h"
#include "ruru_resource_controls.h"
#include "ruru_resources_widget.h"
#include "sdr_data.h"
#include "timers_due.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// ---- The controls on their own ----

struct CLAMP_CASE {
    // SCOPED_TRACE prints this label, so a failure inside the shared loop names its row.
    const char* what;
    // Column one has a lower and an upper limit. Column two has only an upper one, and its floor
    // is 0: "-1" is stored as "0" there.
    int column_one_min;
    int column_one_max;
    unsigned column_two_max;
    // Either 1 or 2. The test uses it both as the tree column to write to and to choose which of
    // the two signals must fire.
    int column;
    const char* entry;
    // The text expected in the cell and in the signal alike, so listeners receive the clamped
    // value and not what was typed.
    const char* stored;
};

// Text that is not a number counts as 0 and is then clamped like a number. That is why "x" gives
// "0" for a flag with limits 0 to 1, while "wide" gives "1" for a width with limits 1 to 32.
const CLAMP_CASE CLAMP_CASES[] = {
    {"flag initial 7", 0, 1, 0, 1, "7", "1"},
    {"flag initial not a number", 0, 1, 0, 1, "x", "0"},
    {"flag initial -3", 0, 1, 0, 1, "-3", "0"},
    {"flag second column", 0, 1, 0, 2, "5", "0"},
    {"width 40", 1, 32, 0xFFFFFFFFu, 1, "40", "32"},
    {"width 33", 1, 32, 0xFFFFFFFFu, 1, "33", "32"},
    {"width 0", 1, 32, 0xFFFFFFFFu, 1, "0", "1"},
    {"width -5", 1, 32, 0xFFFFFFFFu, 1, "-5", "1"},
    {"width not a number", 1, 32, 0xFFFFFFFFu, 1, "wide", "1"},
    {"width in range", 1, 32, 0xFFFFFFFFu, 1, "17", "17"},
    {"initial 4294967295", 1, 32, 0xFFFFFFFFu, 2, "4294967295", "4294967295"},
    // A number too long for its integer is out of range like any other: clamped by its sign.
    {"initial 4294967296", 1, 32, 0xFFFFFFFFu, 2, "4294967296", "4294967295"},
    {"initial 99999999999999999999999", 1, 32, 0xFFFFFFFFu, 2, "99999999999999999999999", "4294967295"},
    {"initial -1", 1, 32, 0xFFFFFFFFu, 2, "-1", "0"},
    {"initial -99999999999", 1, 32, 0xFFFFFFFFu, 2, "-99999999999", "0"},
    {"width 99999999999", 1, 32, 0xFFFFFFFFu, 1, "99999999999", "32"},
    {"width -99999999999", 1, 32, 0xFFFFFFFFu, 1, "-99999999999", "1"},
    {"flag initial 99999999999", 0, 1, 0, 1, "99999999999", "1"},
    {"flag initial 0099", 0, 1, 0, 1, "0099", "1"},
    {"initial not a number", 1, 32, 0xFFFFFFFFu, 2, "x", "0"},
};

// Each entry is clamped in its cell and reported once, with the row's index.
TEST(ResourceControls, TreeClampsAnEntryAndReportsItOnce)
{
    for (const CLAMP_CASE& c : CLAMP_CASES) {
        SCOPED_TRACE(c.what);
        RURU_TREE_WIDGET tree;
        tree.set_limits(c.column_one_min, c.column_one_max, c.column_two_max);
        tree.setHeaderLabels({"Name", "One", "Two", "Current Value"});
        // Storing the clamped text changes the cell a second time, and QTreeWidget raises
        // itemChanged for that as well. The single report expected below therefore also checks
        // that the correction made in the slot is not reported as another entry.
        QObject::connect(&tree, &QTreeWidget::itemChanged, &tree, &RURU_TREE_WIDGET::on_item_changed);
        // This row only pushes the row under test to index 1. At index 0 a missing or default
        // argument would pass unnoticed, since an invalid QVariant also converts to 0.
        new QTreeWidgetItem(&tree, QStringList{"a", "1", "1", ""});
        auto* item = new QTreeWidgetItem(&tree, QStringList{"b", "1", "1", ""});
        // The spies start once both rows are in place, so they count nothing but the effects of
        // the entry below.
        QSignalSpy one(&tree, &RURU_TREE_WIDGET::column_one_changed);
        QSignalSpy two(&tree, &RURU_TREE_WIDGET::column_two_changed);

        item->setText(c.column, QString::fromLatin1(c.entry));

        EXPECT_EQ(item->text(c.column), QLatin1String(c.stored));
        // An entry must be reported through the signal of its own column and leave the other one
        // quiet.
        QSignalSpy& reported = c.column == 1 ? one : two;
        QSignalSpy& silent = c.column == 1 ? two : one;
        // Fatal on purpose, because the reads of at(0) below are out of range when nothing was
        // reported.
        ASSERT_EQ(reported.size(), 1);
        EXPECT_EQ(reported.at(0).at(0).toInt(), 1);
        EXPECT_EQ(reported.at(0).at(1).toString(), QLatin1String(c.stored));
        EXPECT_EQ(silent.size(), 0);
    }
}

// The name and the value read from the target take no edits, by key or by click.
TEST(ResourceControls, OnlyValueColumnsOpenAnEditor)
{
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        RURU_TREE_WIDGET tree;
        tree.setHeaderLabels({"Name", "Width", "Initial Value", "Current Value"});
        auto* item = new QTreeWidgetItem(QStringList{"c1", "8", "0", "3"});
        // Item flags hold for the whole row and not for one column. Making the item editable opens
        // all four columns as far as Qt is concerned, so the refusal for columns 0 and 3 has to
        // come from the widget.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        tree.addTopLevelItem(item);
        tree.resize(400, 200);
        tree.show();
        tree.setCurrentItem(item, column);
        QTest::keyClick(&tree, Qt::Key_F2);
        // Qt's default editor for text is a QLineEdit parented to the viewport, so finding one
        // there means that a cell is being edited.
        EXPECT_EQ(!tree.viewport()->findChildren<QLineEdit*>().isEmpty(), column == 1 || column == 2);
    }
    // The same four columns again, now by mouse. A new tree for each column keeps an editor opened
    // in one round from being found in the next.
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        RURU_TREE_WIDGET tree;
        tree.setHeaderLabels({"Name", "Width", "Initial Value", "Current Value"});
        auto* item = new QTreeWidgetItem(QStringList{"c1", "8", "0", "3"});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        tree.addTopLevelItem(item);
        tree.resize(400, 200);
        tree.show();
        const QRect cell = tree.visualRect(tree.model()->index(0, column));
        QTest::mouseMove(tree.viewport(), cell.center());
        // One single click must be enough to open the editor in columns 1 and 2. The cursor shape
        // has to agree with that, an I-beam where a click edits and an arrow elsewhere.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        const bool value = column == 1 || column == 2;
        EXPECT_EQ(tree.cursor().shape(), value ? Qt::IBeamCursor : Qt::ArrowCursor);
        EXPECT_EQ(!tree.viewport()->findChildren<QLineEdit*>().isEmpty(), value);
    }
}

TEST(ResourceControls, IntComboSelectsOnlyACountItShows)
{
    RURU_INT_COMBO_BOX combo;
    // The items run from 0 to 20, so an item's index equals the count it shows.
    for (int i = 0; i <= 20; ++i)
        combo.addItem(QString::number(i));
    // Starting at 3 makes an ignored request visible: a wrongly accepted one would end at another
    // index, such as -1 for an emptied selection.
    combo.setCurrentIndex(3);
    QObject::connect(&combo, qOverload<int>(&QComboBox::currentIndexChanged), &combo,
                     &RURU_INT_COMBO_BOX::on_current_index_changed);
    QSignalSpy spy(&combo, &RURU_INT_COMBO_BOX::current_count_changed);

    // 21 is one past the last item. -1 needs refusing explicitly, because QComboBox takes it as
    // "nothing selected" and would clear the box. 3 is already selected, so there is no change to
    // report.
    combo.set_current_count(21);
    combo.set_current_count(-1);
    combo.set_current_count(3);
    EXPECT_EQ(combo.currentIndex(), 3);
    EXPECT_EQ(spy.size(), 0);

    combo.set_current_count(20);
    EXPECT_EQ(combo.currentText(), "20");
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 20);
}

TEST(ResourceControls, BoolComboIsTrueOnlyAtIndexOne)
{
    RURU_BOOL_COMBO_BOX combo;
    // The third item is there to show that true means index 1 exactly, and not any index other
    // than 0.
    combo.addItems({"One window per state", "All states in one window", "a third item"});
    QObject::connect(&combo, qOverload<int>(&QComboBox::currentIndexChanged), &combo,
                     &RURU_BOOL_COMBO_BOX::on_current_index_changed);
    QSignalSpy spy(&combo, &RURU_BOOL_COMBO_BOX::current_index_changed);
    combo.set_current_index(true);
    EXPECT_EQ(combo.currentIndex(), 1);
    // Index 2 counts as false, yet the next call with false must still move the box to index 0.
    // Comparing only the boolean would wrongly find nothing to do. Both moves are reported, which
    // makes three signals with the values true, false, false.
    combo.setCurrentIndex(2);
    combo.set_current_index(false);
    EXPECT_EQ(combo.currentIndex(), 0);
    ASSERT_EQ(spy.size(), 3);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_FALSE(spy.at(1).at(0).toBool());
    EXPECT_FALSE(spy.at(2).at(0).toBool());
}

TEST(ResourceControls, CheckBoxReportsItsOption)
{
    RURU_CONFIG_CHECK_BOX box("Comparison operators", SCI_FLOW_CONTROL_RUNTIME_CONFIG_COMPARISON_OPERATOR);
    QObject::connect(&box, &QCheckBox::toggled, &box, &RURU_CONFIG_CHECK_BOX::on_toggled);
    // The class has its own toggled signal carrying the option and the state, beside the
    // toggled(bool) it inherits from the check box. qOverload picks the one with the option.
    QSignalSpy spy(&box, qOverload<SCI_FLOW_CONTROL_RUNTIME_CONFIG_OPTION, bool>(&RURU_CONFIG_CHECK_BOX::toggled));
    box.setChecked(true);
    box.setChecked(false);
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy.at(0).at(0).value<SCI_FLOW_CONTROL_RUNTIME_CONFIG_OPTION>(),
              SCI_FLOW_CONTROL_RUNTIME_CONFIG_COMPARISON_OPERATOR);
    EXPECT_TRUE(spy.at(0).at(1).toBool());
    EXPECT_FALSE(spy.at(1).at(1).toBool());
}

// ---- The pane ----

class ResourcesPaneTest : public FlowFixture {
protected:
    void TearDown() override
    {
        // The pane was built with a raw pointer taken from m_frame, so it has to go before the
        // base class tears down.
        m_pane.reset();
        FlowFixture::TearDown();
    }

    void open_pane()
    {
        // The pane is filled while it is built, so tests must put the trigger and the data log in
        // the wanted state before calling this.
        m_pane = std::make_unique<RURU_RESOURCES_WIDGET>(nullptr, 0, m_frame.get());
        process();
        // Throws away the hints left from building the pane, so that a later take_hints() shows
        // only what the test itself caused.
        take_hints();
    }

    static QStringList column(QTreeWidget* tree, int col)
    {
        QStringList texts;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            texts.append(tree->topLevelItem(i)->text(col));
        return texts;
    }

    // Lock mode 0 needs allocated data and trigger nodes.
    void set_lock(int lock)
    {
        // A failed ASSERT leaves only this helper and not the test that called it. Callers
        // therefore wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(manager()->set_data_nodes_allocated(2, -1));
        ASSERT_TRUE(manager()->set_trigger_nodes_allocated(2, -1));
        manager()->set_lock_mode(RURU_LOCK_MODE(lock), false);
        // Reading the mode back catches a request that was not carried out, which would otherwise
        // let a test run under the wrong lock.
        ASSERT_EQ(manager()->get_lock_mode(false), lock);
    }

    QList<QWidget*> controls() const
    {
        // The two combos, the two lists and the check boxes are enabled and disabled as one group.
        // A new editing control in the pane belongs in this list too, or the lock test will not
        // cover it.
        QList<QWidget*> all = {m_pane->get_flag_combo(), m_pane->get_counter_combo(), m_pane->get_flag_list(),
                               m_pane->get_counter_list()};
        for (RURU_CONFIG_CHECK_BOX* box : m_pane->get_config_check_boxes())
            all.append(box);
        return all;
    }

    // Null until open_pane() is called.
    std::unique_ptr<RURU_RESOURCES_WIDGET> m_pane;
};

TEST_F(ResourcesPaneTest, ARefreshShowsTheResourcesAndSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(set_resources(1, 2, {4, 32}));
    int initial = 1;
    trigger()->set_flow_control_flag_at(1, nullptr, &initial);
    // Above 2147483647, so a conversion through a signed int would show -294967296 in the cell.
    unsigned big = 4000000000u;
    trigger()->set_flow_control_counter_at(1, nullptr, nullptr, &big);
    trigger()->set_flow_control_feature_configurable(SCI_FLOW_CONTROL_RUNTIME_CONFIG_COMPARISON_OPERATOR, true);
    open_pane();
    // Taken after the pane is open, so the comparison covers the refreshes alone.
    const int steps = undo_steps();

    // The three hints differ in their high bits but share bit 0, the one that asks for a refresh.
    // Filling combos, cells and boxes raises the same Qt signals as a user's edit. If the pane
    // passed them on, they would show up here as new hints or undo steps.
    for (unsigned hint : {0x1u, 0x10000001u, 0x20000001u}) {
        m_pane->on_update(nullptr, int(hint));
        process();
        EXPECT_TRUE(take_hints().empty());
        EXPECT_EQ(undo_steps(), steps);
        EXPECT_EQ(trigger()->get_flow_control_flag_count(), 2);
        EXPECT_EQ(trigger()->get_flow_control_counter_count(), 2);
    }

    EXPECT_EQ(m_pane->get_flag_combo()->currentText(), "2");
    EXPECT_EQ(m_pane->get_counter_combo()->currentText(), "2");
    EXPECT_EQ(column(m_pane->get_flag_list(), 0), manager()->get_flag_names(0));
    EXPECT_EQ(column(m_pane->get_flag_list(), 1), QStringList({"0", "1"}));
    EXPECT_EQ(column(m_pane->get_counter_list(), 0), manager()->get_counter_names(0));
    EXPECT_EQ(column(m_pane->get_counter_list(), 1), QStringList({"4", "32"}));
    EXPECT_EQ(column(m_pane->get_counter_list(), 2), QStringList({"0", "4000000000"}));
    // No data log yet: nothing where the acquisition stopped.
    EXPECT_EQ(column(m_pane->get_flag_list(), 2), QStringList({"", ""}));
    EXPECT_EQ(column(m_pane->get_counter_list(), 3), QStringList({"", ""}));
    const QList<RURU_CONFIG_CHECK_BOX*> boxes = m_pane->get_config_check_boxes();
    // Index 2 is the box for the comparison operators, the one option switched on above. The other
    // three must stay clear.
    EXPECT_EQ(boxes.at(2)->isChecked(), true);
    EXPECT_EQ(boxes.at(0)->isChecked() || boxes.at(1)->isChecked() || boxes.at(3)->isChecked(), false);
}

TEST_F(ResourcesPaneTest, AHintWithoutTheRefreshBitChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(set_resources(1, 2, {4}));
    open_pane();
    // Changed directly in the trigger, so the pane still shows 2 flags until a refresh reaches it.
    trigger()->set_flow_control_flag_count(5);
    // Bit 0 is clear in this hint, so the list must keep its 2 rows. The same call with 0x1 then
    // brings it to 5.
    m_pane->on_update(nullptr, 0x10000000);
    EXPECT_EQ(m_pane->get_flag_list()->topLevelItemCount(), 2);
    m_pane->on_update(nullptr, 0x1);
    EXPECT_EQ(m_pane->get_flag_list()->topLevelItemCount(), 5);
    EXPECT_EQ(m_pane->get_flag_combo()->currentText(), "5");
}

TEST_F(ResourcesPaneTest, CurrentValuesComeFromTheDataLogUnsigned)
{
    ASSERT_NO_FATAL_FAILURE(set_resources(1, 2, {4, 32}));
    ASSERT_TRUE(session()->create_new_log(0));
    SDR_DATA_LOG* log = session()->get_log_at(0, false);
    ASSERT_NE(log, nullptr);
    log->set_flag_values({1, 0});
    // 0x80000000 is 2147483648 unsigned but -2147483648 as a signed int, so the expected text
    // tells the two readings apart.
    log->set_counter_values({9, 0x80000000u});
    open_pane();
    EXPECT_EQ(column(m_pane->get_flag_list(), 2), QStringList({"1", "0"}));
    EXPECT_EQ(column(m_pane->get_counter_list(), 3), QStringList({"9", "2147483648"}));
}

struct EDIT_CASE {
    const char* what;
    // Chooses the counter list when true and the flag list when false, along with the matching
    // getter of the trigger.
    bool counter;
    int column;
    const char* entry;
    // Expected both in the cell and in the trigger, so the two cannot drift apart.
    const char* shown;
};

// An edit in the pane reaches the trigger clamped, as one undo step.
TEST_F(ResourcesPaneTest, AnEditIsClampedAndOneUndoStep)
{
    // The widths end at 32, so that the widest initial value fits.
    const EDIT_CASE cases[] = {
        {"flag initial 7", false, 1, "7", "1"},
        {"flag initial not a number", false, 1, "x", "0"},
        {"width 0", true, 1, "0", "1"},
        {"width 99999999999", true, 1, "99999999999", "32"},
        {"width 5", true, 1, "5", "5"},
        {"width 40", true, 1, "40", "32"},
        {"initial 4294967296", true, 2, "4294967296", "4294967295"},
        {"initial 7", true, 2, "7", "7"},
        {"initial 4294967295", true, 2, "4294967295", "4294967295"},
    };
    ASSERT_NO_FATAL_FAILURE(set_resources(1, 2, {4, 8}));
    // The first width entry narrows this counter to 1 bit, which cannot hold 5. The initial value
    // is then cut along with the width, and the edit must still be a single undo step.
    unsigned five = 5;
    trigger()->set_flow_control_counter_at(1, nullptr, nullptr, &five);
    open_pane();
    // The rows build on each other, and their order matters. Each leaves a value different from
    // the one before it, for example width 1, then 32, 5 and 32 again, because an entry that
    // changes nothing would not add the undo step expected below.
    for (const EDIT_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        RURU_TREE_WIDGET* list = c.counter ? m_pane->get_counter_list() : m_pane->get_flag_list();
        const int steps = undo_steps();
        list->topLevelItem(1)->setText(c.column, QString::fromLatin1(c.entry));
        process();
        EXPECT_EQ(undo_steps(), steps + 1);
        int width = 0;
        unsigned initial = 0;
        int flag = -1;
        if (c.counter) {
            trigger()->get_flow_control_counter_at(1, &width, &initial);
            // Both branches of the conditional are unsigned, so 4294967295 is printed as it stands
            // and not as -1.
            EXPECT_EQ(QString::number(c.column == 1 ? unsigned(width) : initial), QLatin1String(c.shown));
        } else {
            trigger()->get_flow_control_flag_at(1, &flag);
            EXPECT_EQ(QString::number(flag), QLatin1String(c.shown));
        }
        EXPECT_EQ(list->topLevelItem(1)->text(c.column), QLatin1String(c.shown));
    }
}

// A counter's initial value is one its width holds: a larger entry, and a width too narrow for
// the value the counter has, leave the largest value the width holds, in the cell as in the
// trigger, each as one undo step that gives back width and value together.
TEST_F(ResourcesPaneTest, ACounterTakesOnlyAnInitialValueItsWidthHolds)
{
    struct ENTRY {
        const char* what;
        int column;
        const char* typed;
        // The counter's width and initial value expected after the entry, whichever of the two was
        // typed.
        int width;
        unsigned initial;
    };
    // The largest value for a width of w bits is 2^w - 1: 15 for 4 bits, 255 for 8, 4095 for 12.
    // All rows act on one counter in turn, so 200 becomes 15 when the width drops to 4. Widening
    // to 12 leaves it at 15, because the value that was cut does not come back.
    const ENTRY entries[] = {
        {"99999999999 in 8 bits", 2, "99999999999", 8, 255},
        {"200 in 8 bits, again", 2, "200", 8, 200},
        {"999 in 8 bits", 2, "999", 8, 255},
        {"256 in 8 bits", 2, "256", 8, 255},
        {"200 in 8 bits", 2, "200", 8, 200},
        {"width 4 with 200", 1, "4", 4, 15},
        {"16 in 4 bits", 2, "16", 4, 15},
        {"width 12 with 15", 1, "12", 12, 15},
        {"4095 in 12 bits", 2, "4095", 12, 4095},
        {"width 1 with 4095", 1, "1", 1, 1},
        {"2 in 1 bit", 2, "2", 1, 1},
        {"width 32 with 1", 1, "32", 32, 1},
        {"4294967295 in 32 bits", 2, "4294967295", 32, 4294967295u},
        {"width 31 with 4294967295", 1, "31", 31, 2147483647u},
    };
    ASSERT_NO_FATAL_FAILURE(set_resources(1, 0, {8}));
    // Here the entries are typed, and the pane takes input only when the lock allows all changes.
    // Tests that call setText() or setCurrentIndex() do not depend on this.
    ASSERT_NO_FATAL_FAILURE(set_lock(2));
    open_pane();
    m_pane->resize(354, 500);
    m_pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pane.get(), SAFETY_TIMEOUT_MS));
    RURU_TREE_WIDGET* list = m_pane->get_counter_list();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    int width = 0;
    unsigned initial = 0;
    for (const ENTRY& e : entries) {
        SCOPED_TRACE(e.what);
        // Kept from before the entry, to decide below whether an undo step is due.
        int before_width = 0;
        unsigned before_initial = 0;
        trigger()->get_flow_control_counter_at(0, &before_width, &before_initial);
        const int steps = undo_steps();
        // F2 on the cell, the entry over what it showed, Return.
        list->setFocus();
        list->setCurrentItem(list->topLevelItem(0), e.column);
        QTest::keyClick(list, Qt::Key_F2);
        const QList<QLineEdit*> entries = list->viewport()->findChildren<QLineEdit*>();
        // Exactly one editor may exist. Two would mean that the editor of the previous row is
        // still around, and the keys could go to the wrong one.
        ASSERT_EQ(entries.size(), 1);
        QLineEdit* entry = entries.front();
        // Selects the old text, so that typing replaces it instead of adding to it.
        QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(entry, QString::fromLatin1(e.typed));
        QTest::keyClick(entry, Qt::Key_Return);
        process();
        // Qt frees a closed editor with deleteLater(), and ordinary event processing need not
        // carry that out. Flushing it here keeps the old line edit from being found in the next
        // round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(list->topLevelItem(0)->text(1), QString::number(e.width));
        EXPECT_EQ(list->topLevelItem(0)->text(2), QString::number(e.initial));
        trigger()->get_flow_control_counter_at(0, &width, &initial);
        EXPECT_EQ(width, e.width);
        EXPECT_EQ(initial, e.initial);
        // Some entries are clamped to the value already there: 256 in 8 bits follows 255, 16 in 4
        // bits follows 15, and 2 in 1 bit follows 1. These must not add an empty undo step.
        const bool changed = width != before_width || initial != before_initial;
        EXPECT_EQ(undo_steps(), steps + (changed ? 1 : 0));
    }
    // Undoing the narrowing gives back the width and the value it cut.
    manager()->on_edit_undo();
    trigger()->get_flow_control_counter_at(0, &width, &initial);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(initial, 4294967295u);
}

TEST_F(ResourcesPaneTest, CombosAndOptionsDriveTheManager)
{
    ASSERT_NO_FATAL_FAILURE(set_resources(1, 0, {}));
    open_pane();
    EXPECT_EQ(m_pane->get_flag_list()->topLevelItemCount(), 0);
    EXPECT_EQ(m_pane->get_flag_combo()->currentText(), "0");
    EXPECT_EQ(m_pane->get_flag_combo()->count(), 21);
    EXPECT_EQ(m_pane->get_flag_combo()->itemText(20), "20");

    int steps = undo_steps();
    // QComboBox emits currentIndexChanged for a change made by code as well, so this takes the
    // same path as a user's choice.
    m_pane->get_flag_combo()->setCurrentIndex(2);
    process();
    EXPECT_EQ(trigger()->get_flow_control_flag_count(), 2);
    EXPECT_EQ(m_pane->get_flag_list()->topLevelItemCount(), 2);
    // The expected count goes up by one with every action, so an action that records no step or
    // two steps fails at once.
    EXPECT_EQ(undo_steps(), ++steps);
    m_pane->get_counter_combo()->setCurrentIndex(20);
    process();
    EXPECT_EQ(trigger()->get_flow_control_counter_count(), 20);
    EXPECT_EQ(m_pane->get_counter_list()->topLevelItemCount(), 20);
    EXPECT_EQ(undo_steps(), ++steps);

    // Screen order 1, 2, 8, 4.
    const QList<RURU_CONFIG_CHECK_BOX*> boxes = m_pane->get_config_check_boxes();
    const QStringList texts = {"Goto state destinations", "Comparison values", "Comparison operators",
                               "Logical operators"};
    // An option cannot be computed from its position: 1 shifted left by the index gives 4 and 8
    // for the last two boxes, where the screen has 8 and 4.
    const int options[] = {1, 2, 8, 4};
    ASSERT_EQ(boxes.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes.at(i)->text(), texts.at(i));
        EXPECT_EQ(int(boxes.at(i)->get_option()), options[i]);
        const auto option = SCI_FLOW_CONTROL_RUNTIME_CONFIG_OPTION(options[i]);
        boxes.at(i)->setChecked(true);
        process();
        EXPECT_TRUE(trigger()->is_flow_control_feature_configurable(option));
        EXPECT_EQ(undo_steps(), ++steps);
        // A refresh reads the option back into the same box.
        trigger()->set_flow_control_feature_configurable(option, false);
        // Neither the direct change in the trigger nor this refresh may add an undo step, or the
        // count expected in the next round is off by one.
        m_pane->on_update(nullptr, 0x1);
        EXPECT_FALSE(boxes.at(i)->isChecked());
    }
}

TEST_F(ResourcesPaneTest, ControlsTakeEditsOnlyWhenAllChangesAreAllowedAndNotAcquiring)
{
    enum class WHEN { LOCK_0, LOCK_1, LOCK_2, POWER_UP, ACQUIRING };
    struct ROW {
        const char* what;
        WHEN when;
        bool enabled;
    };
    for (const ROW& row : {ROW{"lock 0", WHEN::LOCK_0, false}, ROW{"lock 1", WHEN::LOCK_1, false},
                           ROW{"lock 2", WHEN::LOCK_2, true}, ROW{"power-up trigger", WHEN::POWER_UP, false},
                           ROW{"acquiring", WHEN::ACQUIRING, false}}) {
        SCOPED_TRACE(row.what);
        // A new document for each row, so that the lock or power-up setting of one row does not
        // decide the next.
        ASSERT_TRUE(manager()->new_document(nullptr));
        trigger()->set_state_machine_flow_control(true);
        ASSERT_NO_FATAL_FAILURE(set_resources(1, 1, {4}));
        switch (row.when) {
        case WHEN::LOCK_0: ASSERT_NO_FATAL_FAILURE(set_lock(0)); break;
        case WHEN::LOCK_1: ASSERT_NO_FATAL_FAILURE(set_lock(1)); break;
        case WHEN::LOCK_2: ASSERT_NO_FATAL_FAILURE(set_lock(2)); break;
        case WHEN::POWER_UP:
            ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));
            manager()->set_instance(1);
            // Makes sure the row really is in the state it names. Without this, controls disabled
            // for another reason would pass.
            ASSERT_TRUE(manager()->is_powerup_trigger(-1));
            break;
        case WHEN::ACQUIRING: manager()->set_instance_acq_state(0, 0x4000); break;
        }
        // The pane is opened after the state is set, so the first loop checks what it does on
        // being built and the second what it does on a refresh.
        open_pane();
        for (QWidget* control : controls())
            EXPECT_EQ(control->isEnabled(), row.enabled) << control->metaObject()->className();
        // The values are still refreshed.
        trigger()->set_flow_control_flag_count(3);
        // The counts differ from the 1 flag and 1 counter the row began with, so only a refresh
        // that really ran can show 3 and 2. Disabled controls must go on displaying current
        // values.
        trigger()->set_flow_control_counter_count(2);
        m_pane->on_update(nullptr, 0x1);
        EXPECT_EQ(m_pane->get_flag_list()->topLevelItemCount(), 3);
        EXPECT_EQ(m_pane->get_counter_combo()->currentText(), "2");
        for (QWidget* control : controls())
            EXPECT_EQ(control->isEnabled(), row.enabled) << control->metaObject()->className();
        // Destroyed before the state is put back and the next document is created, so no pane from
        // an earlier row reacts to those changes.
        m_pane.reset();
        // Done for every row, though only the acquiring one needs it, so the acquisition state
        // does not outlast its row.
        manager()->set_instance_acq_state(0, RURU_TX_MANAGER::IDLE_STATUS);
    }
}

} // namespace
