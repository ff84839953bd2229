// What the view keeps with the setup (scroll positions, zoom, column widths) and what it
// derives from the project's device family.

#include "view_fixture.h"

#include "acf_assignment.h"
#include "ntfq_notify.h"
#include "ruru_config_widget.h"
#include "sdr_session.h"

#include <QComboBox>
#include <QScrollBar>

namespace {

// Builds the text of a one-project design. The family line goes in as it is, between the revision
// and the compiled flag: "family=Zeta" assigns a family, and an empty string leaves the project
// without one.
std::string design(const std::string& family_line)
{
    return "brimlow-design 1\nproject p revision=p " + family_line + " compiled=yes\ntop top\ninput clk clock\n";
}

// Sets the project's device family as a user of the host does: under a write lock, whose
// release tells every target.
void set_family(const char* family)
{
    ACF_MANAGER* acf = ACF_MANAGER::get_acf_manager();
    // A failed ASSERT leaves only this helper. The calling test goes on, so its own expectations
    // must still catch a family that was not set.
    ASSERT_TRUE(acf->write_lock(true, true, true));
    ACF_MGR_INPUT_PARAMETERS params;
    params.set_variable_type(283);
    params.value = family;
    ASSERT_NE(acf->set_global_assignment(params), nullptr);
    acf->write_unlock(true);
}

// Broadcasts the assignments-changed message without changing an assignment. Tests use it to show
// that a repeated message with the same family gives no new hints, and to make the view read the
// family while another client holds a lock.
void announce()
{
    ntfq_broadcast(ntfq_get_message("NTFQ_MSG_ACF_ASSIGNMENTS_CHANGED"));
}

class ViewStateTest : public ViewFixture {
protected:
    // Runs for tests that load no design too. The design is unloaded while the base fixture is
    // still up.
    void TearDown() override
    {
        host_test::unload_design();
        ViewFixture::TearDown();
    }
    // Reads what the session holds, not what the view shows, so a value appears here only once it
    // has been saved or loaded. The tests take -1 as the sign of a name that was never stored.
    int stored(const char* name, int instance = 0) const
    {
        return manager()->get_tx_session()->get_instance_at(instance, false)->get_position_data(name);
    }
    // A setup of two instances of 40 nodes each, with a capture of 4096 samples.
    static SETUP_INSTANCE long_instance(const std::string& name)
    {
        // Forty rows do not fit a view 300 high, which gives the scroll tests a vertical range.
        // The active log must name the log in the trigger body, so both say capture_1.
        SETUP_INSTANCE instance;
        instance.name = name;
        for (int i = 0; i < 40; ++i)
            instance.rows += "<row name=\"n" + std::to_string(i) + "\" type=\"16\"/>";
        instance.signal_set_attrs = "depth=\"4096\"";
        instance.instance_attrs = "active_log=\"capture_1\"";
        instance.trigger_body = "<log name=\"capture_1\" depth=\"4096\" segment=\"0\" trigger=\"10\"/>";
        return instance;
    }
    // Switches as a click on the instance tab would, then lays the view out so that the scroll
    // bars have the new instance's ranges. The hints the switch raised are dropped, so a later
    // take_hints() returns only newer ones.
    void choose_instance(int index)
    {
        layout()->get_instance_tab_widget()->setCurrentIndex(index);
        process();
        relayout();
        take_hints();
    }
    QScrollBar* vertical() const { return view()->get_vertical_scroll_bar(); }
    QScrollBar* horizontal() const { return view()->get_horizontal_scroll_bar(); }
};

// ---- Scroll positions and zoom ----

TEST_F(ViewStateTest, TheSetupTabKeepsItsTwoPositionsAndTheDataTabItsPositionsWithTheZoom)
{
    open(long_instance("lumi_0"), QSize(1200, 300));
    ASSERT_FALSE(vertical()->isHidden());
    vertical()->setValue(7);
    ASSERT_TRUE(view()->save_scroll_pos());
    EXPECT_EQ(stored("setup vertical scroll position"), 7);
    EXPECT_EQ(stored("setup horizontal scroll position"), 0);
    // The first save was made in the Setup tab, so none of the Data tab's entries may exist yet.
    for (const char* name : {"data vertical scroll position", "data horizontal scroll position",
                             "zoom level numerator", "zoom level denominator", "zoom offset numerator",
                             "zoom offset denominator"})
        EXPECT_EQ(stored(name), -1) << name;

    show_tab(0);
    int level = 0;
    // The level is picked to show samples 0 to 1000. Of the virtual width of 131072, level 128
    // shows 1024 samples, the smallest power-of-two step that still holds 1000. The 24 left over
    // become the zoom offset stored below.
    view()->set_fudge_factor(0, 1000, &level);
    view()->set_zoom_level(level);
    // The new level changes the horizontal range, so the layout must follow before a position of
    // 300 can be set.
    relayout();
    horizontal()->setValue(300);
    vertical()->setValue(4);
    ASSERT_TRUE(view()->save_scroll_pos());
    EXPECT_EQ(stored("data vertical scroll position"), 4);
    EXPECT_EQ(stored("data horizontal scroll position"), 300);
    EXPECT_EQ(stored("zoom level numerator"), 128);
    EXPECT_EQ(stored("zoom level denominator"), 1);
    EXPECT_EQ(stored("zoom offset numerator"), 24);
    EXPECT_EQ(stored("zoom offset denominator"), 1);
    // Saving in the Data tab leaves the Setup tab's position as it was.
    EXPECT_EQ(stored("setup vertical scroll position"), 7);
}

TEST_F(ViewStateTest, WithoutASetupThereIsNothingToKeep)
{
    EXPECT_FALSE(view()->save_scroll_pos());
    // Having nothing to restore counts as success for loading, while saving reports false.
    EXPECT_TRUE(view()->load_scroll_pos());
    // Column widths need a session. The internal error is announced beforehand because the next
    // call is meant to raise it.
    host_test::expect_internal_error("sdr_tx_session != NULL");
    EXPECT_FALSE(view()->save_column_widths());
}

TEST_F(ViewStateTest, ZoomAndScrollPositionsComeBackPerInstanceAfterSaveAndReopen)
{
    const QString file = write_setup("two.lmx", {long_instance("lumi_0"), long_instance("lumi_1")});
    open(file, QSize(1200, 300));

    // Instance 0: scrolled in Setup by the user (a page down), zoomed and scrolled in Data.
    vertical()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    process();
    // Page and step sizes depend on the layout, so the positions reached are remembered here and
    // compared after reopening instead of being written as constants.
    const int setup_0 = vertical()->value();
    ASSERT_GT(setup_0, 0);
    show_tab(0);
    int level = 0;
    view()->set_fudge_factor(0, 1000, &level);
    view()->set_zoom_level(level);
    relayout();
    horizontal()->setValue(2000);
    horizontal()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    vertical()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    process();
    const int data_h_0 = horizontal()->value();
    const int data_v_0 = vertical()->value();

    // Instance 1: fitted, scrolled to the last rows of its Data tab.
    choose_instance(1);
    show_tab(0);
    view()->on_fit_in_window();
    vertical()->triggerAction(QAbstractSlider::SliderToMaximum);
    process();
    const int data_v_1 = vertical()->value();
    ASSERT_GT(data_v_1, 0);

    ASSERT_TRUE(m_frame->save_file(file));
    // A new frame has to take every position from the file, not from widgets that are still alive.
    close_frame();
    open_frame();
    open(file, QSize(1200, 300));

    // The setup opens where it was left: instance 1 in its Data tab.
    ASSERT_EQ(manager()->get_current_instance(), 1);
    ASSERT_TRUE(manager()->is_data_mode(-1));
    EXPECT_EQ(view()->get_zoom_level().get_numerator(), 1);
    // Fitted, the level is 1 and the whole virtual width would show. The offset takes off what the
    // capture does not fill: 131072 - 4096 = 126976.
    EXPECT_EQ(view()->get_fudge_factor(), 131072 - 4096);
    EXPECT_EQ(vertical()->value(), data_v_1);

    // Instance 0 was also left in its Data tab, so the tab, zoom and positions must all change
    // with the instance.
    choose_instance(0);
    ASSERT_TRUE(manager()->is_data_mode(-1));
    EXPECT_EQ(view()->get_zoom_level().get_numerator(), 128);
    EXPECT_EQ(view()->get_zoom_level().get_denominator(), 1);
    EXPECT_EQ(view()->get_fudge_factor(), 24);
    EXPECT_EQ(horizontal()->value(), data_h_0);
    EXPECT_EQ(vertical()->value(), data_v_0);
    show_tab(1);
    EXPECT_EQ(vertical()->value(), setup_0);
}

TEST_F(ViewStateTest, AStoredPositionBeyondTheRowsEndsAtTheLastPage)
{
    SETUP_INSTANCE instance = long_instance("lumi_0");
    // Position 500 is far past the 40 rows. The view must clamp it to the scroll bar's maximum,
    // which is below 40 because the last page shows several rows at once.
    instance.instance_body = value("setup vertical scroll position", "500");
    open(instance, QSize(1200, 300));
    EXPECT_FALSE(vertical()->isHidden());
    EXPECT_EQ(vertical()->value(), vertical()->maximum());
    EXPECT_LT(vertical()->maximum(), 40);
}

struct STORED_ZOOM_CASE {
    const char* what;
    // The stored parts are strings, written into the setup as they stand, so a case can hold
    // values the view would not save itself.
    const char* level_numerator;
    const char* level_denominator;
    const char* offset_numerator;
    const char* offset_denominator;
    int level_numerator_after;
    int level_denominator_after;
    // The expected offset in whole samples; a stored fraction loses its remainder, so 3/2 gives 1.
    int offset_after;
};

class StoredZoomTest : public ViewStateTest, public ::testing::WithParamInterface<STORED_ZOOM_CASE> {};

TEST_P(StoredZoomTest, AStoredZoomThatIsNoNumberOpensAsAbsent)
{
    const STORED_ZOOM_CASE& c = GetParam();
    SETUP_INSTANCE instance = long_instance("lumi_0");
    // Active tab 0 makes the setup open in the Data tab, so the stored zoom is applied on opening
    // without a tab switch.
    instance.instance_body = value("active tab", "0") + value("zoom level numerator", c.level_numerator)
                             + value("zoom level denominator", c.level_denominator)
                             + value("zoom offset numerator", c.offset_numerator)
                             + value("zoom offset denominator", c.offset_denominator);
    open(instance);
    ASSERT_TRUE(manager()->is_data_mode(-1));
    EXPECT_EQ(view()->get_zoom_level().get_numerator(), c.level_numerator_after);
    EXPECT_EQ(view()->get_zoom_level().get_denominator(), c.level_denominator_after);
    EXPECT_EQ(view()->get_fudge_factor(), c.offset_after);
    // Whatever was stored, a sample must keep a positive width in pixels.
    EXPECT_GT(view()->get_transition_width(), 0.0);
}

// A level with a zero denominator, or one that is zero or negative, opens like a fitted capture:
// level 1 and offset 126976. A bad offset alone costs only the offset: level 64 stays and the
// offset becomes 0.
const STORED_ZOOM_CASE STORED_ZOOM_CASES[] = {
    {"Stored", "64", "1", "3", "2", 64, 1, 1},
    {"LevelDenominatorZero", "5", "0", "0", "1", 1, 1, 131072 - 4096},
    {"LevelZero", "0", "4", "0", "1", 1, 1, 131072 - 4096},
    {"LevelNegative", "-2", "1", "0", "1", 1, 1, 131072 - 4096},
    {"OffsetDenominatorZero", "64", "1", "7", "0", 64, 1, 0},
};
// GoogleTest accepts only letters, digits and underscores in these names and needs each to be
// unique, so the case labels have no spaces.
INSTANTIATE_TEST_SUITE_P(View, StoredZoomTest, ::testing::ValuesIn(STORED_ZOOM_CASES),
                         [](const auto& info) { return std::string(info.param.what); });

// ---- Device family ----

struct FAMILY_CASE {
    const char* what;
    std::string family_line;
    bool family_flag;
    bool hide_ram_type;
    bool hide_brook_creek;
};

class DeviceFamilyTest : public ViewStateTest, public ::testing::WithParamInterface<FAMILY_CASE> {};

TEST_P(DeviceFamilyTest, TheFamilyDecidesWhichRamTypesAreOffered)
{
    const FAMILY_CASE& c = GetParam();
    // No setup is opened: the flags come from the project alone.
    ASSERT_TRUE(host_test::load_design(design(c.family_line))) << host_test::design_error();
    EXPECT_EQ(view()->get_family_flag(), c.family_flag);
    EXPECT_EQ(view()->hide_ram_type(), c.hide_ram_type);
    EXPECT_EQ(view()->hide_brook_creek_ram_type(), c.hide_brook_creek);
    // Reading took a lock of the view's own and gave it back.
    EXPECT_FALSE(ACF_MANAGER::get_acf_manager()->is_read_locked());
}

// Only Gamma sets the family flag and only Zeta the last one. A project with no family or an
// unknown one hides the RAM types, unlike having no project at all, where nothing is hidden.
const FAMILY_CASE FAMILY_CASES[] = {
    {"NoFamilyAssigned", "", false, true, false},
    {"Gamma15", "family=Gamma", true, true, false},
    {"Zeta38", "family=Zeta", false, false, true},
    {"Alpha6", "family=Alpha", false, false, false},
    {"Beta10", "family=Beta", false, false, false},
    {"Delta27", "family=Delta", false, false, false},
    {"Epsilon29", "family=Epsilon", false, false, false},
    {"Eta41", "family=Eta", false, false, false},
    {"Theta42", "family=Theta", false, false, false},
    {"Iota45", "family=Iota", false, false, false},
    {"Kappa46", "family=Kappa", false, false, false},
    {"Lambda51", "family=Lambda", false, false, false},
    {"Omicron60", "family=Omicron", false, true, false},
    {"Unknown", "family=Nonesuch", false, true, false},
};
INSTANTIATE_TEST_SUITE_P(View, DeviceFamilyTest, ::testing::ValuesIn(FAMILY_CASES),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(ViewStateTest, AFamilyChangeTellsThePanesOnceAndTheFamilyFlagComesFirst)
{
    ASSERT_TRUE(host_test::load_design(design("family=Alpha"))) << host_test::design_error();
    // Loading the design may raise hints of its own; they are dropped so that the next check sees
    // only those of the family change.
    take_hints();

    set_family("Zeta");
    EXPECT_TRUE(view()->hide_brook_creek_ram_type());
    EXPECT_EQ(take_hints(), std::vector<unsigned>{0x20000004u});
    // The family is still Zeta, so a second message must not bother the panes.
    announce();
    EXPECT_TRUE(take_hints().empty());

    // Family 15 changes the family flag and the RAM flag: the family hint alone.
    set_family("Gamma");
    EXPECT_TRUE(view()->get_family_flag());
    EXPECT_TRUE(view()->hide_ram_type());
    EXPECT_FALSE(view()->hide_brook_creek_ram_type());
    // All three flags changed from Zeta to Gamma, yet exactly one hint goes out.
    EXPECT_EQ(take_hints(), std::vector<unsigned>{0x20000005u});

    // Closing the project offers every RAM type again.
    host_test::unload_design();
    EXPECT_FALSE(view()->get_family_flag());
    EXPECT_FALSE(view()->hide_ram_type());
    EXPECT_FALSE(view()->hide_brook_creek_ram_type());
    EXPECT_EQ(take_hints(), std::vector<unsigned>{0x20000005u});
    announce();
    EXPECT_TRUE(take_hints().empty());
}

TEST_F(ViewStateTest, ALockAnotherClientHoldsIsReadUnderAndNotReleased)
{
    ASSERT_TRUE(host_test::load_design(design("family=Alpha"))) << host_test::design_error();
    ACF_MANAGER* acf = ACF_MANAGER::get_acf_manager();
    set_family("Zeta");
    take_hints();
    // Kind 1 is a read lock and kind 2 a write lock held by the other client.
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        // The other client changes the family while it holds its lock.
        host_test::acf_foreign_lock(0);
        // The family differs from the previous pass, so each kind has its own flag to check: the
        // family flag for Gamma and the last RAM flag for Zeta.
        set_family(kind == 1 ? "Gamma" : "Zeta");
        take_hints();
        host_test::acf_foreign_lock(kind);
        ASSERT_TRUE(kind == 1 ? acf->is_read_locked() : acf->is_write_locked());
        announce();
        EXPECT_EQ(view()->get_family_flag(), kind == 1);
        EXPECT_EQ(view()->hide_brook_creek_ram_type(), kind == 2);
        // The lock is still the other client's.
        EXPECT_TRUE(kind == 1 ? acf->is_read_locked() : acf->is_write_locked());
    }
    // The foreign lock is given back before the teardown unloads the design.
    host_test::acf_foreign_lock(0);
    EXPECT_TRUE(host_test::contract_warnings().empty());
}

TEST_F(ViewStateTest, TheSignalConfigurationFormFollowsTheProjectFamily)
{
    ASSERT_TRUE(host_test::load_design(design("family=Alpha"))) << host_test::design_error();
    SETUP_INSTANCE instance;
    open(instance);
    RURU_CONFIG_WIDGET* form = nullptr;
    for (RURU_CONFIG_WIDGET* widget : layout()->findChildren<RURU_CONFIG_WIDGET*>())
        if (widget->get_instance() == 0)
            form = widget;
    ASSERT_NE(form, nullptr);
    QComboBox* ram = form->get_ram_type_combo();
    // Reads the list afresh at each call through the same combo box, so the form must refill that
    // box rather than replace it.
    const auto items = [ram] {
        QStringList texts;
        for (int i = 0; i < ram->count(); ++i)
            texts << ram->itemText(i);
        return texts;
    };
    EXPECT_EQ(items(), (QStringList{"Auto", "Pebble/Silt", "Brook/Creek", "Lake/Bay"}));

    set_family("Zeta");
    // The form is read only after pending events have run.
    process();
    // Zeta, for which hide_brook_creek_ram_type() is true, loses Lake/Bay and keeps Brook/Creek.
    EXPECT_EQ(items(), (QStringList{"Auto", "Pebble/Silt", "Brook/Creek"}));

    set_family("Gamma");
    process();
    // With the RAM types hidden, the choice falls back to Auto and is locked.
    EXPECT_EQ(ram->currentText(), "Auto");
    EXPECT_FALSE(ram->isEnabled());

    set_family("Alpha");
    process();
    // The full list must return, so an earlier family may not cut it for good.
    EXPECT_EQ(items(), (QStringList{"Auto", "Pebble/Silt", "Brook/Creek", "Lake/Bay"}));
}

}  // namespace
