// The hooks behind the GUI test commands: keys and modifiers, find directions, list indexes
// from text, the current dialog, the locate report, and the mnemonic and value dialog hooks
// as a user would fill them.

#include "tcl_fixture.h"

#include "modal_dialog.h"
#include "ruru_find_dlg.h"
#include "ruru_insert_time_bar_dlg.h"
#include "ruru_layout_widget.h"
#include "ruru_mnemonic_dlg.h"
#include "ruru_mnemonic_new_table_dlg.h"
#include "ruru_mnemonic_table_view.h"
#include "ruru_object_widget.h"
#include "ruru_property_dlg.h"
#include "ruru_test.h"
#include "ruru_time_units_dlg.h"
#include "ruru_trigger_value_dlg.h"
#include "ruru_view.h"

#include "afcq_dialog.h"
#include "qui_frame.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <string>

namespace {

// A canvas that keeps the events the hooks hand to its handlers.
class RecordingCanvas : public RURU_OBJECT_WIDGET {
public:
    using RURU_OBJECT_WIDGET::RURU_OBJECT_WIDGET;
    struct KEY {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool repeat;
        int count;
    };
    std::vector<KEY> keys;
    std::vector<QPoint> double_clicks;
    // The mouse events in order: "move x y", "press x y", "release x y" or "double x y".
    std::vector<std::string> mouse;

protected:
    void note(const char* what, QMouseEvent* event)
    {
        const QPoint p = event->position().toPoint();
        mouse.push_back(std::string(what) + " " + std::to_string(p.x()) + " " + std::to_string(p.y()));
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        EXPECT_EQ(event->buttons(), Qt::NoButton);
        note("move", event);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        EXPECT_EQ(event->button(), Qt::LeftButton);
        EXPECT_EQ(event->buttons(), Qt::LeftButton);
        EXPECT_EQ(event->modifiers(), Qt::NoModifier);
        note("press", event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        EXPECT_EQ(event->button(), Qt::LeftButton);
        EXPECT_EQ(event->buttons(), Qt::NoButton);
        EXPECT_EQ(event->modifiers(), Qt::NoModifier);
        note("release", event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        keys.push_back({event->key(), event->modifiers(), event->text(), event->isAutoRepeat(), event->count()});
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        EXPECT_EQ(event->button(), Qt::LeftButton);
        EXPECT_EQ(event->buttons(), Qt::LeftButton);
        EXPECT_EQ(event->modifiers(), Qt::NoModifier);
        double_clicks.push_back(event->position().toPoint());
        note("double", event);
    }
};

class TclHooksTest : public TclFixture {
protected:
    void SetUp() override
    {
        TclFixture::SetUp();
        open_frame();
        ASSERT_TRUE(m_frame->new_file());
        ASSERT_EQ(eval("package require ruru"), "1.0");
    }
};

TEST_F(TclHooksTest, KeysAndModifiersReachTheCanvasAsAUserPressesThem)
{
    struct Case {
        const char* key;
        int modifier;
        int code;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {"D", 1, Qt::Key_D, Qt::NoModifier},
        {"I", 2, Qt::Key_I, Qt::ShiftModifier},
        {"R", 3, Qt::Key_R, Qt::AltModifier},
        {"A", 4, Qt::Key_A, Qt::ControlModifier},
        {"Up", 1, Qt::Key_Up, Qt::NoModifier},
        {"Down", 1, Qt::Key_Down, Qt::NoModifier},
        {"Left", 2, Qt::Key_Left, Qt::ShiftModifier},
        {"Right", 3, Qt::Key_Right, Qt::AltModifier},
        {"Enter", 1, Qt::Key_Enter, Qt::NoModifier},
        {"Enter", 2, Qt::Key_Enter, Qt::ShiftModifier},
        // Outside the table: Escape; any other modifier: Control.
        {"Tab", 0, Qt::Key_Escape, Qt::ControlModifier},
        {"enter", 1, Qt::Key_Escape, Qt::NoModifier},
        {"", 99, Qt::Key_Escape, Qt::ControlModifier},
    };
    RecordingCanvas canvas(nullptr, manager());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.modifier));
        canvas.keys.clear();
        RURU_TEST_OBJECT_WIDGET::test_advanced_key_press(&canvas, QString::fromLatin1(c.key), c.modifier);
        ASSERT_EQ(canvas.keys.size(), 1u);
        EXPECT_EQ(canvas.keys[0].key, c.code);
        EXPECT_EQ(canvas.keys[0].modifiers, c.modifiers);
        EXPECT_EQ(canvas.keys[0].text, QString());
        EXPECT_FALSE(canvas.keys[0].repeat);
        EXPECT_EQ(canvas.keys[0].count, 1);
    }
    RURU_TEST_OBJECT_WIDGET::test_on_l_double_click(&canvas, 12, -3);
    EXPECT_EQ(canvas.double_clicks, (std::vector<QPoint>{QPoint(12, -3)}));
    // As a user's mouse: it comes to the point first, so the canvas knows what is under it, and
    // the first click selects what is there before the double-click acts on the selection.
    EXPECT_EQ(canvas.mouse,
              (std::vector<std::string>{"move 12 -3", "press 12 -3", "release 12 -3", "double 12 -3", "release 12 -3"}));
}

// The time is entered as a user types it: an empty time leaves OK disabled, as clearing the
// field does, even in a field that was empty.
TEST_F(TclHooksTest, AnEmptyTimeDisablesOk)
{
    RURU_TIME_UNITS_DLG dialog(nullptr);
    dialog.set_time_units_number(10);
    dialog.set_time_units_string(QStringLiteral("ns"));
    dialog.on_init_dlg();
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    ASSERT_TRUE(ok->isEnabled());
    QString error;
    for (const char* time : {"", "5", "5", ""}) {
        SCOPED_TRACE(time);
        EXPECT_TRUE(RURU_TEST_VIEW::test_time_units_set_data(QString::fromLatin1(time), QStringLiteral("3"), &dialog,
                                                             &error));
        EXPECT_EQ(ok->isEnabled(), *time != '\0');
    }
}

// A time goes in only as the field takes it by typing: a text that is no time in the range of
// the unit chosen fails naming the field and the text, with the range OK would give, and the
// field keeps what it had (such a text would be read as 0, a bar at the trigger).
TEST_F(TclHooksTest, ATimeTheFieldRefusesFailsWithTheDialogsRange)
{
    struct Case {
        const char* time;
        const char* unit;  // 3 ns, 2 us
        const char* error;  // "" taken
    };
    const char* const NS = "Enter a value between -640 and 640";
    const Case cases[] = {
        {"abc", "3", NS},
        {"12abc", "3", NS},
        {"1e999", "3", NS},
        {"0x10", "3", NS},
        {"2000", "3", NS},
        {"-", "3", NS},
        {"12345678901", "3", NS},
        {"20", "3", ""},
        {"-640", "3", ""},
        {"1e2", "3", ""},
        // The range follows the unit: 20 us is past the capture, 0.02 us is 20 ns.
        {"20", "2", "Enter a value between -0.64 and 0.64"},
        {"0.02", "2", ""},
        {"", "3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.time) + " unit " + c.unit);
        // 128 samples of 5 ns before and after the trigger.
        RURU_TIME_UNITS_DLG dialog(nullptr, -128, 128, 5.0, true);
        dialog.set_time_units_string(QStringLiteral("ns"));
        dialog.on_init_dlg();
        dialog.get_time_edit()->setText(QStringLiteral("5"));
        QString error;
        const bool done = RURU_TEST_VIEW::test_time_units_set_data(QString::fromLatin1(c.time),
                                                                   QString::fromLatin1(c.unit), &dialog, &error);
        EXPECT_EQ(done, *c.error == '\0');
        EXPECT_EQ(error, *c.error == '\0' ? QString()
                                          : QStringLiteral("the Time field cannot take \"%1\": %2")
                                                .arg(QLatin1String(c.time), QLatin1String(c.error)));
        EXPECT_EQ(dialog.get_time_edit()->text(), done ? QString::fromLatin1(c.time) : QStringLiteral("5"));
    }
    // In Time Units mode the same: the clock is a positive number.
    RURU_TIME_UNITS_DLG dialog(nullptr);
    dialog.set_time_units_string(QStringLiteral("ns"));
    dialog.on_init_dlg();
    QString error;
    EXPECT_FALSE(RURU_TEST_VIEW::test_time_units_set_data(QStringLiteral("abc"), QStringLiteral("3"), &dialog, &error));
    EXPECT_EQ(error, QStringLiteral("the Time field cannot take \"abc\": Enter a value between 4.94066e-324 and "
                                    "1.79769e+308"));
    EXPECT_TRUE(dialog.get_time_edit()->text().isEmpty());
}

// With sample numbers shown the insert time bar dialog takes the sample number: its unit list
// is empty and disabled, so no unit index can refuse it.
TEST_F(TclHooksTest, InsertTimeBarBySampleNumberIgnoresTheUnit)
{
    RURU_VIEW* view = m_frame->get_layout_widget()->get_view();
    ASSERT_FALSE(view->is_showing_time_units());
    for (const char* unit : {"3", "", "0", "x"}) {
        SCOPED_TRACE(unit);
        RURU_INSERT_TIME_BAR_DLG dialog(nullptr, -16, 112, true);
        QString error;
        EXPECT_TRUE(RURU_TEST_VIEW::test_insert_time_bar_set_data(view, QStringLiteral("20"), QString::fromLatin1(unit),
                                                                  QStringLiteral("-7"), &dialog, &error))
            << error.toStdString();
        EXPECT_EQ(dialog.get_sample_edit()->text(), QStringLiteral("-7"));
        EXPECT_EQ(dialog.get_time_edit()->text(), QString());
        EXPECT_EQ(dialog.get_unit_combo()->count(), 0);
    }
    QString error;
    RURU_TIME_UNITS_DLG other(nullptr);
    EXPECT_FALSE(RURU_TEST_VIEW::test_insert_time_bar_set_data(view, QString(), QString(), QStringLiteral("1"), &other,
                                                               &error));
    EXPECT_EQ(error, QStringLiteral("no insert time bar dialog is open"));
}

// Find Next from the test command searches once, as the window's Find Next button does: where
// nothing matches it asks once whether to go on from the other end.
TEST_F(TclHooksTest, FindNextAsksAboutWrappingOnce)
{
    RURU_OBJECT_WIDGET* canvas = m_frame->get_layout_widget()->get_object_widget();
    host_test::push_answers({7, 7, 7});
    QString error;
    bool done = false;
    ASSERT_TRUE(run_modal_dialog<RURU_FIND_DLG>(
        [&] { RURU_TEST_OBJECT_WIDGET::test_find_dlg(canvas, "nowhere", 2); },
        [&](RURU_FIND_DLG* dialog) { done = RURU_TEST_OBJECT_WIDGET::test_find_next(dialog, &error); }));
    EXPECT_TRUE(done) << error.toStdString();
    int questions = 0;
    for (const host_test::MESSAGE_RECORD& m : host_test::messages())
        questions += m.kind == "YN" ? 1 : 0;
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(host_test::pending_answers(), 2);
    host_test::reset();
}

// Nothing to find: the dialog disables Find Next, which no user can click, and the command
// fails as for a disabled OK, without searching.
TEST_F(TclHooksTest, FindNextWithAnEmptyTextFailsAsItsButtonIsDisabled)
{
    RURU_OBJECT_WIDGET* canvas = m_frame->get_layout_widget()->get_object_widget();
    host_test::push_answers({7});
    QString error;
    bool done = true;
    ASSERT_TRUE(run_modal_dialog<RURU_FIND_DLG>(
        [&] { RURU_TEST_OBJECT_WIDGET::test_find_dlg(canvas, "", 2); },
        [&](RURU_FIND_DLG* dialog) { done = RURU_TEST_OBJECT_WIDGET::test_find_next(dialog, &error); }));
    EXPECT_FALSE(done);
    EXPECT_EQ(error, QStringLiteral("the find dialog kept its Find Next disabled"));
    EXPECT_TRUE(host_test::messages().empty());
    EXPECT_EQ(host_test::pending_answers(), 1);
    host_test::reset();
}

TEST_F(TclHooksTest, FindDirectionsAndTheFindState)
{
    struct Case {
        int direction;
        const char* text;
    };
    const Case cases[] = {{1, "Up"}, {2, "Down"}, {3, "All"}, {0, "All"}, {-1, "All"}};
    RURU_OBJECT_WIDGET* canvas = m_frame->get_layout_widget()->get_object_widget();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        RURU_FIND_STATE before = canvas->get_find_state();
        before.m_match_case = before.m_whole_words = before.m_regular_expression = true;
        for (bool& category : before.m_find_in)
            category = false;
        canvas->set_find_state(before);
        // The canvas opens its find dialog; it is closed at once.
        run_modal_dialog<RURU_FIND_DLG>(
            [&] { RURU_TEST_OBJECT_WIDGET::test_find_dlg(canvas, "needle", c.direction); }, [](RURU_FIND_DLG*) {});
        const RURU_FIND_STATE after = canvas->get_find_state();
        EXPECT_EQ(after.m_direction, QString::fromLatin1(c.text));
        EXPECT_FALSE(after.m_match_case || after.m_whole_words || after.m_regular_expression);
        for (bool category : after.m_find_in)
            EXPECT_TRUE(category);
        EXPECT_EQ(std::string(after.m_find_text.c_str()), "needle");
    }
}

// A list entry is its index (decimal) or the text the list shows, in any letter case; anything
// else fails, naming the choices, and leaves the list as it was.
TEST_F(TclHooksTest, ListIndexesAreAnIndexOrTheTextTheListShows)
{
    RURU_TIME_UNITS_DLG dialog(nullptr);
    dialog.on_init_dlg();
    struct Case {
        const char* unit;
        bool done;
        int index;
        const char* error;
    };
    constexpr char UNITS[] = "expected 0 to 5 or \"s\", \"ms\", \"us\", \"ns\", \"ps\" or \"MHz\"";
    const std::string refused = "no time unit \"%1\": " + std::string(UNITS);
    const Case cases[] = {
        {"2", true, 2, ""},
        {"NS", true, 3, ""},
        {"mhz", true, 5, ""},
        {"s", true, 0, ""},
        {"5", true, 5, ""},
        {"1a", false, 5, refused.c_str()},
        {"x", false, 5, refused.c_str()},
        {"", false, 5, refused.c_str()},
        {"6", false, 5, refused.c_str()},
        {"-1", false, 5, refused.c_str()},
        {"0x1", false, 5, refused.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        QString error;
        EXPECT_EQ(RURU_TEST_VIEW::test_time_units_set_data(QStringLiteral("12.5"), QString::fromLatin1(c.unit), &dialog,
                                                           &error),
                  c.done);
        EXPECT_EQ(dialog.get_unit_combo()->currentIndex(), c.index);
        EXPECT_EQ(error, *c.error != '\0' ? QString::fromLatin1(c.error).arg(QString::fromLatin1(c.unit)) : QString());
    }
    EXPECT_EQ(dialog.get_time_edit()->text(), QStringLiteral("12.5"));
    QString error;
    EXPECT_FALSE(RURU_TEST_VIEW::test_time_units_set_data(QStringLiteral("1"), QStringLiteral("1"), nullptr, &error));
    EXPECT_EQ(error, QStringLiteral("no time units dialog is open"));
}

TEST_F(TclHooksTest, TheCurrentDialogIsTheLastModalOneInChildOrder)
{
    EXPECT_EQ(RURU_TEST_FRAME_WND::ruru_find_current_dialog(), nullptr);
    QWidget* top = qui_get_app()->get_top_widget();
    ASSERT_EQ(top, m_frame.get());
    auto* first = new QDialog(top);
    first->setWindowModality(Qt::ApplicationModal);
    auto* second = new QDialog(top);
    second->setWindowModality(Qt::WindowModal);
    auto* modeless = new QDialog(top);
    EXPECT_EQ(RURU_TEST_FRAME_WND::ruru_find_current_dialog(), second);
    delete second;
    EXPECT_EQ(RURU_TEST_FRAME_WND::ruru_find_current_dialog(), first);
    delete first;
    EXPECT_EQ(RURU_TEST_FRAME_WND::ruru_find_current_dialog(), nullptr);
    delete modeless;
}

TEST_F(TclHooksTest, TheLocateReportGoesToTheDebugChannel)
{
    ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
    // The main window starts locked; nodes are added to a setup open to all changes.
    m_frame->get_tx_manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    m_frame->add_node(QStringLiteral("ctrl|busy"));
    m_frame->add_node(QStringLiteral("ctrl|start"));
    process();
    const size_t before = host_test::debug_log().size();
    EXPECT_EQ(eval("set stale stale; ruru_check_locate_enable"), "");
    EXPECT_EQ(m_code, TCL_OK);
    ASSERT_EQ(host_test::debug_log().size(), before + 1);
    // Row 0 alone is selected when the locate state is read.
    RURU_VIEW* view = m_frame->get_layout_widget()->get_view();
    EXPECT_TRUE(view->is_item_selected(0));
    EXPECT_EQ(host_test::debug_log().back(),
              m_frame->get_locate_menu()->menuAction()->isEnabled() ? "locate enabled" : "locate disabled");
    // With the locate menu disabled by the view, the other text.
    host_test::unload_design();
    eval("ruru_check_locate_enable");
    EXPECT_EQ(host_test::debug_log().back(),
              m_frame->get_locate_menu()->menuAction()->isEnabled() ? "locate enabled" : "locate disabled");
}

// The entry asked is deleted, once, whichever row was current before.
TEST_F(TclHooksTest, DeleteEntryDeletesTheRowAskedOnly)
{
    RURU_MNEMONIC_DLG dialog(m_frame.get(), m_frame.get());
    const QString table = QStringLiteral("t");
    ASSERT_TRUE(dialog.add_set(&table, 2));
    for (const char* entry : {"00:A", "01:B", "10:C", "11:D"}) {
        const QString pattern = QString::fromLatin1(entry).section(QLatin1Char(':'), 0, 0);
        const QString symbol = QString::fromLatin1(entry).section(QLatin1Char(':'), 1, 1);
        ASSERT_TRUE(dialog.add_entry(dialog.get_current_set(), &pattern, &symbol, 2));
    }
    dialog.refresh_list(dialog.get_current_set());
    const auto symbols = [&] {
        QStringList list;
        for (const myENTRY* e = dialog.get_current_set()->first_entry; e != nullptr; e = e->next)
            list << e->symbol;
        return list;
    };
    // The user had selected the last entry before.
    dialog.get_view()->setCurrentIndex(dialog.get_view()->model()->index(3, 0));
    QString error;
    EXPECT_TRUE(RURU_TEST_VIEW::test_on_delete_entry(QStringLiteral("1"), &dialog, &error)) << error.toStdString();
    EXPECT_EQ(symbols(), (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}));
    EXPECT_TRUE(RURU_TEST_VIEW::test_on_delete_entry(QStringLiteral("0"), &dialog, &error));
    EXPECT_EQ(symbols(), (QStringList{QStringLiteral("C"), QStringLiteral("D")}));
    // A row the table lacks, or a text that is neither a row nor a mnemonic it shows, names no
    // entry: nothing is deleted, and the choices are named.
    for (const char* row : {"x", "x9", "9x", "", "1.0", "2", "-1", "A"}) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(RURU_TEST_VIEW::test_on_delete_entry(QString::fromLatin1(row), &dialog, &error));
        EXPECT_EQ(error, QStringLiteral("no entry \"%1\": expected 0 to 1 or \"C\" or \"D\" (of the current table)")
                             .arg(QLatin1String(row)));
        EXPECT_EQ(symbols(), (QStringList{QStringLiteral("C"), QStringLiteral("D")}));
    }
    // By its mnemonic, in any letter case.
    EXPECT_TRUE(RURU_TEST_VIEW::test_on_delete_entry(QStringLiteral("d"), &dialog, &error)) << error.toStdString();
    EXPECT_EQ(symbols(), QStringList{QStringLiteral("C")});
    host_test::expect_internal_error("mnemonic_dlg != NULL");
    EXPECT_FALSE(RURU_TEST_VIEW::test_on_delete_entry(QStringLiteral("0"), nullptr, &error));
}

// A table whose name is in use is not added (the dialog shows that table): the accept fails
// with the reason, and the new-table dialog is not accepted.
TEST_F(TclHooksTest, AddingATableWhoseNameExistsFails)
{
    RURU_MNEMONIC_DLG dialog(m_frame.get(), m_frame.get());
    const QString existing = QStringLiteral("t : width = 8");
    ASSERT_TRUE(dialog.add_set(&existing, 8));
    struct Case {
        const char* name;
        const char* width;
        const char* error;  // "" taken
    };
    const Case cases[] = {
        {"t", "8", "mnemonic table \"t : width = 8\" already exists"},
        {"t", "4", ""},
        {"u", "8", ""},
        // What the dialog's own OK refuses is left to it.
        {"t", "", ""},
        {"", "8", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.width);
        QString error;
        bool done = false;
        ASSERT_TRUE(run_modal_dialog<RURU_MNEMONIC_NEW_TABLE_DLG>(
            [&] { dialog.on_new(); },
            [&](RURU_MNEMONIC_NEW_TABLE_DLG* d) {
                done = RURU_TEST_VIEW::test_on_add_table_set_data(QString::fromLatin1(c.name),
                                                                  QString::fromLatin1(c.width), &error);
                d->reject();
            }));
        EXPECT_EQ(done, *c.error == '\0');
        EXPECT_EQ(error, QString::fromLatin1(c.error));
    }
    EXPECT_EQ(dialog.get_num_sets(), 1);
}

// The radix is set before the value, so that the value reads in the radix asked.
TEST_F(TclHooksTest, AddEntryValueIsReadInTheRadixAsked)
{
    RURU_TRIGGER_VALUE_DLG dialog(QString(), 8, m_frame.get(), SDR_DATA_GROUP_DISPLAY_TYPE(13));
    QString error;
    bool done = false;
    ASSERT_TRUE(run_modal_dialog<RURU_TRIGGER_VALUE_DLG>([&] { dialog.exec(); },
                                                         [&](RURU_TRIGGER_VALUE_DLG* d) {
                                                             done = RURU_TEST_VIEW::test_on_add_entry_set_data(
                                                                 QStringLiteral("10"), QStringLiteral("SIXTEEN"),
                                                                 QStringLiteral("0"), &error);
                                                             d->get_ok_button()->click();
                                                         }));
    EXPECT_TRUE(done) << error.toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.get_radix_combo()->currentIndex(), 0);
    EXPECT_EQ(dialog.get_value_edit()->text(), QStringLiteral("00010000"));
    EXPECT_EQ(dialog.get_mnemonic_edit()->text(), QStringLiteral("SIXTEEN"));
}

// The insert step sets only what the dialog lets a user set: under a lock that disables the
// object type list it fails, naming the list, and the type stays as it was.
TEST_F(TclHooksTest, TheInsertStepFailsOnAnObjectTypeListTheLockDisables)
{
    for (const unsigned lock : {unsigned(RURU_LOCK_MODE_ALLOW_ALL), unsigned(RURU_LOCK_MODE_ALLOW_TRIGGER)}) {
        SCOPED_TRACE(lock);
        RURU_OBJECT object(RURU_OBJECT::normal_marker(), QPoint(), nullptr);
        object.set_type(RURU_OBJECT::RURU_BUS_OBJECT);
        object.m_property.set(RURU_INT_SELECTED, 1, RURU_AUTOMATIC_COPY);
        QList<RURU_OBJECT*> objects{&object};
        RURU_OBJECT_PROPERTIES_DLG dialog(nullptr, &objects, nullptr, RURU_OBJECT::RURU_UNKNOWN_OBJECT, true, lock,
                                          false);
        QString error;
        const bool done = RURU_TEST_OBJECT_WIDGET::test_advanced_insert(&dialog, &error);
        const bool locked = lock != RURU_LOCK_MODE_ALLOW_ALL;
        EXPECT_EQ(done, !locked) << error.toStdString();
        EXPECT_EQ(error, locked ? QStringLiteral("the Object type list is disabled") : QString());
        EXPECT_EQ(dialog.get_property()[RURU_INT_TYPE],
                  locked ? int(RURU_OBJECT::RURU_BUS_OBJECT) : dialog.get_type_combo()->itemData(0).toInt());
    }
}

}  // namespace
