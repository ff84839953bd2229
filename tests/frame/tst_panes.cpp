// The small pane classes: segment choices, the configuration combo adapters, the JTAG chain
// status texts and the view's lock-mode and Basic/Advanced choices.

#include "frame_fixture.h"

#include "ruru_config_widget.h"
#include "ruru_jtag_widget.h"
#include "ruru_msgs.h"
#include "ruru_util.h"
#include "ruru_view.h"

#include <functional>
#include <memory>

namespace {

// Checks small widgets by driving their slots or the view's update directly and reading back item
// texts, emitted signals and manager state. The combo and line-edit tests build their widgets on
// the stack, while the JTAG and view tests take theirs from the layout of a running frame.
// Expected values sit in case tables where one check is repeated over many inputs. In the view
// tests a refill must leave the manager alone and a choice must reach it, so hints and undo depth
// are read after both.
struct SegmentCase {
    int index;
    int count;
    const char* first;
    const char* last;
};

class SegmentComboTest : public HostFixture {};

TEST_F(SegmentComboTest, ItemsSplitTheDepthIntoPowerOfTwoSegments)
{
    // The depth is 32 << index, and item i offers 2 << i segments of depth / (2 << i) samples,
    // down to one sample each, which makes index + 5 items. Index 6 gives depth 2048: 11 items,
    // from 2 segments of 1 K to 2 K segments of 1. Both numbers switch to K at 1024.
    const SegmentCase cases[] = {
        {1, 6, "2  32 sample segments", "64  1 sample segments"},
        {6, 11, "2  1 K sample segments", "2 K  1 sample segments"},
        {12, 17, "2  64 K sample segments", "128 K  1 sample segments"},
    };
    // One combo serves all the cases, so each change of depth must also remove the items of the
    // depth before. It is left at index 12 for the check after the loop.
    RURU_SEGMENT_COMBO_BOX combo;
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.index);
        combo.sample_depth_changed(c.index);
        ASSERT_EQ(combo.count(), c.count);
        EXPECT_EQ(combo.itemText(0), c.first);
        EXPECT_EQ(combo.itemText(c.count - 1), c.last);
    }
    // Depth 131072: the split into 1024 segments counts them in K.
    EXPECT_EQ(combo.itemText(9), "1 K  128 sample segments");
    // Depth 64, in full.
    combo.sample_depth_changed(1);
    const QStringList expected{"2  32 sample segments", "4  16 sample segments", "8  8 sample segments",
                               "16  4 sample segments", "32  2 sample segments", "64  1 sample segments"};
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    EXPECT_EQ(texts, expected);
}

TEST_F(SegmentComboTest, NoSamplesMeansNoSegmentsAndADisabledChoice)
{
    RURU_SEGMENT_COMBO_BOX combo;
    // Fills the list with real splits first, so that the single item below proves they were
    // cleared.
    combo.sample_depth_changed(3);
    combo.sample_depth_changed(0);
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0), "0 segments");
    EXPECT_FALSE(combo.isEnabled());
    // A later depth does not enable it again: that is the form's.
    combo.sample_depth_changed(2);
    EXPECT_FALSE(combo.isEnabled());
    // Index 2 is depth 128, split 7 ways from 2 to 128 segments: the list is refilled even while
    // disabled.
    EXPECT_EQ(combo.count(), 7);
}

TEST_F(SegmentComboTest, RebuildingReportsTheClearedAndTheFirstText)
{
    RURU_SEGMENT_COMBO_BOX combo;
    combo.sample_depth_changed(2);
    QStringList texts;
    // Connected after the first fill, so only the rebuild is recorded. Clearing emits an empty
    // text and the first item added becomes current; the items after it leave the current text
    // alone and emit nothing.
    QObject::connect(&combo, &QComboBox::currentTextChanged, [&](const QString& t) { texts << t; });
    combo.sample_depth_changed(1);
    EXPECT_EQ(texts, (QStringList{QString(), "2  32 sample segments"}));
}

TEST_F(SegmentComboTest, DepthIndexAboveTwelveIsABrokenInvariant)
{
    // Has to be announced before the call that breaks the invariant. The list is still built by
    // the same rule: index 13 is depth 262144, so 2 segments hold 131072 samples, shown as 128 K.
    host_test::expect_internal_error("index <= 12");
    RURU_SEGMENT_COMBO_BOX combo;
    combo.sample_depth_changed(13);
    EXPECT_EQ(combo.itemText(0), "2  128 K sample segments");
}

TEST_F(SegmentComboTest, ConfigurationAdaptersTranslateTheirSignals)
{
    RURU_SAMPLE_DEPTH_COMBO_BOX depth;
    // Both signals write to one list, so the comparison checks their order as well as their
    // values.
    std::vector<std::string> seen;
    QObject::connect(&depth, &RURU_SAMPLE_DEPTH_COMBO_BOX::sample_depth_selected,
                     [&](bool on) { seen.push_back(on ? "depth" : "no depth"); });
    QObject::connect(&depth, &RURU_SAMPLE_DEPTH_COMBO_BOX::zero_sample_depth_selected,
                     [&](bool on) { seen.push_back(on ? "zero on" : "zero off"); });
    depth.current_index_changed(0);
    depth.current_index_changed(5);
    EXPECT_EQ(seen, (std::vector<std::string>{"no depth", "zero off", "depth"}));

    RURU_STORAGE_COMBO_BOX storage;
    seen.clear();
    QObject::connect(&storage, &RURU_STORAGE_COMBO_BOX::input_port_selected,
                     [&](bool on) { seen.push_back(on ? "port" : "no port"); });
    QObject::connect(&storage, &RURU_STORAGE_COMBO_BOX::storage_qualifier_selected,
                     [&](bool on) { seen.push_back(on ? "qualifier" : "no qualifier"); });
    // The slot is called with the text itself, so the combo needs no items. Every call emits both
    // signals, the port first, and a text other than the input port switches both off.
    storage.current_index_changed("Input port");
    storage.current_index_changed("Continuous");
    EXPECT_EQ(seen, (std::vector<std::string>{"port", "qualifier", "no port", "no qualifier"}));

    RURU_LINE_EDIT edit;
    QString finished;
    QObject::connect(&edit, &RURU_LINE_EDIT::editing_finished, [&](const QString& t) { finished = t; });
    edit.setText("clk");
    // Setting the text from code does not finish an edit in Qt, so the slot is called by hand; it
    // must pass on the current text.
    edit.on_editing_finished();
    EXPECT_EQ(finished, "clk");
}

struct JtagCase {
    const char* getter;
    // Makes the message through one getter; the caller owns the result.
    std::function<MSG_BASE*(RURU_JTAG_WIDGET&)> call;
    // Compared with the help key of the message.
    const char* id;
    const char* text;
};

class JtagPaneTest : public FrameFixture {};

TEST_F(JtagPaneTest, StatusTextsComeFromTheCatalogueAsNewInformationMessages)
{
    RURU_JTAG_WIDGET& jtag = *layout()->get_jtag_widget();
    const JtagCase cases[] = {
        {"ready", [](RURU_JTAG_WIDGET& w) { return w.get_ready_message(); }, "IRURU_JTAG_READY", "JTAG ready"},
        {"running", [](RURU_JTAG_WIDGET& w) { return w.get_running_message(); }, "IRURU_JTAG_RUNNING",
         "Acquisition in progress"},
        {"looking", [](RURU_JTAG_WIDGET& w) { return w.get_looking_for_device_message(); },
         "IRURU_JTAG_LOOKING_FOR_DEVICES", "Looking for devices"},
        {"programming", [](RURU_JTAG_WIDGET& w) { return w.get_programming_device_message(); },
         "IRURU_JTAG_PROGRAMMING_DEVICE", "Programming device"},
        {"none selected", [](RURU_JTAG_WIDGET& w) { return w.get_no_device_selected_message(); },
         "IRURU_JTAG_NO_DEVICE_SELECTED", "No device is selected"},
        {"none detected", [](RURU_JTAG_WIDGET& w) { return w.get_no_device_detected_message(); },
         "IRURU_JTAG_NO_DEVICES_DETECTED", "No devices detected"},
        {"not found", [](RURU_JTAG_WIDGET& w) { return w.get_selected_device_not_found_message(); },
         "IRURU_JTAG_SELECTED_DEVICE_NOT_FOUND", "Selected device not found"},
        {"communication", [](RURU_JTAG_WIDGET& w) { return w.get_communication_error_message(); },
         "IRURU_JTAG_COMMUNICATION_ERROR", "JTAG communication error"},
    };
    for (const JtagCase& c : cases) {
        SCOPED_TRACE(c.getter);
        // Both messages stay alive until the end of the round. Were the first freed before the
        // second was made, the second could get the same address and the comparison of pointers
        // would mean nothing.
        std::unique_ptr<MSG_BASE> first(c.call(jtag));
        std::unique_ptr<MSG_BASE> second(c.call(jtag));
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first.get(), second.get());
        EXPECT_EQ(first->get_kind(), MSG_BASE::KIND_I);
        EXPECT_EQ(first->get_help_key(), c.id);
        EXPECT_EQ(first->get_text(), c.text);
    }
}

class ViewChoicesTest : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        ASSERT_TRUE(m_frame->new_file());
        process();
        // Drops the hints left by creating the file, so that a test sees only those it causes
        // itself.
        take_hints();
    }
    RURU_VIEW* view() const { return layout()->get_view(); }
};

TEST_F(ViewChoicesTest, RefillingTheLockModeChoiceKeepsTheLockMode)
{
    QComboBox* combo = view()->get_lock_mode_combo();
    // The stand-alone frame starts in mode 1; a refill shows it and changes nothing.
    ASSERT_EQ(manager()->get_lock_mode(false), RURU_LOCK_MODE_ALLOW_TRIGGER);
    // The refill passes through other current items on its way, and none of those may be taken for
    // a user's choice and written to the manager.
    view()->on_update(nullptr, 0x20000001);
    EXPECT_EQ(manager()->get_lock_mode(false), RURU_LOCK_MODE_ALLOW_TRIGGER);
    EXPECT_EQ(combo->currentText(), RURU_LOCK_MODE_ALLOW_TRIGGER_STRING);
    EXPECT_EQ(combo->count(), 2);  // no incremental routing here
    EXPECT_TRUE(take_hints().empty());

    // The user's choice does reach the manager.
    combo->setCurrentIndex(0);
    EXPECT_EQ(manager()->get_lock_mode(false), RURU_LOCK_MODE_ALLOW_ALL);
    // Exactly one hint for one choice. Reading also empties the list, so the check after the next
    // refill starts from nothing.
    EXPECT_EQ(take_hints(), std::vector<unsigned>{0x24000015u});
    view()->on_update(nullptr, 0x20000001);
    EXPECT_EQ(combo->currentText(), RURU_LOCK_MODE_ALLOW_ALL_STRING);
    EXPECT_TRUE(take_hints().empty());
}

TEST_F(ViewChoicesTest, RefillingTheBasicAdvancedChoicesMakesNoEdit)
{
    // Changes the nodes behind the view's back; the combo can learn of it only through the refill
    // that follows.
    manager()->get_trigger_nodes(-1)->set_trigger_level_basic_condition(0, false);
    view()->on_update(nullptr, 0x20000001);
    EXPECT_EQ(view()->get_advanced_trigger_combo(0)->currentText(), "Advanced");
    EXPECT_EQ(view()->get_advanced_trigger_combo(-3)->currentText(), "Basic");
    // The combo has moved to Advanced by now, yet neither that nor the direct change of the nodes
    // has left an undo step. The count of 1 further down therefore belongs to the choice alone.
    EXPECT_EQ(host_test::undo_depth(manager()->get_tx_instance()), 0);
    EXPECT_TRUE(take_hints().empty());

    // Choosing is one undo step.
    view()->get_advanced_trigger_combo(0)->setCurrentIndex(0);
    EXPECT_FALSE(manager()->is_advanced_trigger(0, -1));
    EXPECT_EQ(host_test::undo_depth(manager()->get_tx_instance()), 1);
}

}  // namespace
