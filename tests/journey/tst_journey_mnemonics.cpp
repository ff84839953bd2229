// Mnemonic tables on the example design, as a user sets them up: Mnemonic Table Setup opened
// from the node list, a table added and filled through the value dialog in several radixes
// and in the "<<new>>" row, entries edited and deleted, a table deleted, two tables imported
// from the example tables in another folder, OK; then buses shown by their tables' mnemonics,
// and all of it there again after a save and a reopen. Cancel, also after an import, leaves
// the setup as it was.

#include "journey_fixture.h"
#include "modal_dialog.h"

#include "ruru_frame_wnd.h"
#include "ruru_mnemonic_dlg.h"
#include "ruru_mnemonic_import_dlg.h"
#include "ruru_mnemonic_new_table_dlg.h"
#include "ruru_mnemonic_table_view.h"
#include "ruru_number.h"
#include "ruru_trigger_value_dlg.h"
#include "ruru_view_edit.h"
#include "sdr_data.h"
#include "timers_due.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QActionGroup>
#include <QListWidget>
#include <QMenu>
#include <QTimer>

#include <functional>

namespace {

class JourneyMnemonicsTest : public JourneyTest {
protected:
    RURU_VIEW* view() const { return layout()->get_view(); }
    // The example tables, in a folder of their own beside the example setup.
    static QString example_tables()
    {
        return QFileInfo(QStringLiteral(RURU_DEMO_SETUP)).dir().filePath(QStringLiteral("tables/tables.lmx"));
    }
    SDR_DATA_MNEMONICS* stored() const { return session()->get_data_session()->get_mnemonics(); }
    // The setup's tables, one line each.
    std::string tables() const
    {
        std::string text;
        for (int i = 0; i < stored()->get_num_tables(); ++i) {
            SDR_DATA_MNEMONICS_TABLE* t = stored()->get_table_at(i);
            text += std::string(t->get_name()) + ":";
            for (int j = 0; j < t->get_num_entries(); ++j)
                text += std::string(" ") + t->get_symbol_at(j) + "=" + t->get_value_at(j);
            text += "\n";
        }
        return text;
    }
    static std::string rows(RURU_MNEMONIC_DLG* dialog)
    {
        QStringList list;
        QStandardItemModel* model = dialog->get_view()->get_model();
        for (int r = 0; r < model->rowCount(); ++r)
            list << model->item(r, 0)->text() + "=" + model->item(r, 1)->text();
        return list.join(' ').toStdString();
    }
    void focus_view()
    {
        m_frame->activateWindow();
        view()->setFocus(Qt::MouseFocusReason);
        process();
        ASSERT_TRUE(view()->hasFocus());
    }
    // Mnemonic Table Setup from the node list's menu.
    bool setup_tables(const std::function<void(RURU_MNEMONIC_DLG*)>& fill)
    {
        // The walk through the dialog takes longer than the host's guard against a dialog
        // left open.
        host_test::modal_timeout_ms(120000);
        focus_view();
        view()->on_update_name_menu();
        EXPECT_TRUE(enabled(310));
        return run_modal_dialog<RURU_MNEMONIC_DLG>([this] { trigger(310); }, fill);
    }
    static void add_table(RURU_MNEMONIC_DLG* d, const char* name, const char* width)
    {
        EXPECT_TRUE(run_modal_dialog<RURU_MNEMONIC_NEW_TABLE_DLG>([d] { click(d->get_new_button()); },
                                                                  [&](RURU_MNEMONIC_NEW_TABLE_DLG* n) {
                                                                      n->get_name_edit()->setFocus();
                                                                      QTest::keyClicks(n->get_name_edit(), QString::fromLatin1(name));
                                                                      n->get_width_edit()->setFocus();
                                                                      n->get_width_edit()->selectAll();
                                                                      QTest::keyClicks(n->get_width_edit(), QString::fromLatin1(width));
                                                                      click(n->get_button_box()->button(QDialogButtonBox::Ok));
                                                                  }));
    }
    static void add_entry(RURU_MNEMONIC_DLG* d, const char* radix, const char* value, const char* symbol)
    {
        EXPECT_TRUE(run_modal_dialog<RURU_TRIGGER_VALUE_DLG>([d] { click(d->get_add_entry_button()); },
                                                             [&](RURU_TRIGGER_VALUE_DLG* v) {
                                                                 choose(v->get_radix_combo(), QString::fromLatin1(radix));
                                                                 v->get_value_edit()->setFocus();
                                                                 QTest::keyClicks(v->get_value_edit(), QString::fromLatin1(value));
                                                                 v->get_mnemonic_edit()->setFocus();
                                                                 QTest::keyClicks(v->get_mnemonic_edit(), QString::fromLatin1(symbol));
                                                                 click(v->get_ok_button());
                                                             }));
    }
    // A click on a cell, a second click to edit it, the text typed over it and Return.
    static void type_in_cell(RURU_MNEMONIC_DLG* d, int row, int column, const char* text)
    {
        RURU_MNEMONIC_TABLE_VIEW* grid = d->get_view();
        const QModelIndex index = grid->get_model()->index(row, column);
        ASSERT_TRUE(index.isValid());
        grid->scrollTo(index);
        const QPoint at = grid->visualRect(index).center();
        // Two clicks apart, not a double click (which opens the value dialog); the editor
        // opens once a double click can no longer follow.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid->indexWidget(index) != nullptr; }, SAFETY_TIMEOUT_MS));
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(index));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(text));
        QTest::keyClick(editor, Qt::Key_Return);
        process();
    }
    static void select_cell(RURU_MNEMONIC_DLG* d, int row)
    {
        RURU_MNEMONIC_TABLE_VIEW* grid = d->get_view();
        const QModelIndex index = grid->get_model()->index(row, 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(index).center());
        process();
    }
    // "&Import Table..." on the file, the named tables chosen and OK, answering the questions.
    static void import(RURU_MNEMONIC_DLG* d, const QString& file, const QStringList& names,
                       std::initializer_list<int> answers, bool accept = true)
    {
        host_test::push_file_dialog_result({file.toStdString()});
        host_test::push_answers(answers);
        EXPECT_TRUE(run_modal_dialog<RURU_MNEMONIC_IMPORT_DLG>([d] { click(d->get_import_button()); },
                                                               [&](RURU_MNEMONIC_IMPORT_DLG* i) {
                                                                   for (const QString& name : names) {
                                                                       const auto found =
                                                                           i->get_available_list()->findItems(name, Qt::MatchExactly);
                                                                       ASSERT_EQ(found.size(), 1) << name.toStdString();
                                                                       i->get_available_list()->clearSelection();
                                                                       found.first()->setSelected(true);
                                                                       click(i->get_select_button());
                                                                   }
                                                                   click(i->get_button_box()->button(
                                                                       accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel));
                                                               }));
    }
    // Gives the bus its table from the display-format submenu, as the view's menu does.
    void show_by_table(const char* bus, const QString& table)
    {
        const int row = row_of(bus);
        ASSERT_GE(row, 0) << bus;
        focus_view();
        view()->select_all_items(false);
        view()->select_item(row, true);
        QMenu* formats = m_frame->get_bus_display_format_menu();
        emit formats->aboutToShow();
        QAction* chosen = nullptr;
        for (QAction* a : formats->actions())
            if (a->text() == table)
                chosen = a;
        ASSERT_NE(chosen, nullptr) << table.toStdString();
        ASSERT_TRUE(chosen->isEnabled());
        view()->on_bus_display_format(chosen);
        process();
    }
    // What the Setup tab's condition cell of a bus shows for a trigger level.
    QString shown_condition(const char* bus, int level)
    {
        const int row = row_of(bus);
        QString pattern;
        bool numeric = false;
        EXPECT_TRUE(view()->get_trigger_string(row, level, &pattern, &numeric));
        RURU_NUMBER number(pattern);
        const char* chars = nullptr;
        number.get_string(manager(), row, &chars, numeric, true, nullptr, level);
        return QString::fromUtf8(chars != nullptr ? chars : "");
    }
};

}  // namespace

TEST_F(JourneyMnemonicsTest, TablesSetUpImportedAndShownOnBuses)
{
    open_example();
    ASSERT_EQ(tables(), "data : width = 4: IDLE=0000 BUSY=1XXX\n");
    const QString plain = shown_condition("ctrl|timer", 0);
    EXPECT_NE(plain, "ARMED");

    EXPECT_TRUE(setup_tables([&](RURU_MNEMONIC_DLG* d) {
        EXPECT_EQ(d->get_table_combo()->currentText(), "data : width = 4");
        EXPECT_EQ(rows(d), "0000=IDLE 1XXX=BUSY <<new>>=<<new>>");

        // A table of four bits, filled in three radixes and in the new row.
        add_table(d, "phase", "4");
        EXPECT_EQ(d->get_table_combo()->currentText(), "phase : width = 4");
        EXPECT_EQ(rows(d), "<<new>>=<<new>>");
        add_entry(d, "Hexadecimal", "c", "LATE");
        add_entry(d, "Binary", "0X01", "EARLY");
        add_entry(d, "Unsigned Decimal", "6", "MID");
        EXPECT_EQ(rows(d), "0110=MID 0X01=EARLY 1100=LATE <<new>>=<<new>>");
        type_in_cell(d, 3, 0, "1");
        EXPECT_EQ(rows(d), "0001=<enter symbol> 0110=MID 0X01=EARLY 1100=LATE <<new>>=<<new>>");
        type_in_cell(d, 0, 1, "FIRST");
        // An entry edited in place (it keeps its place) and one deleted.
        type_in_cell(d, 1, 0, "r1h0");
        EXPECT_EQ(rows(d), "0001=FIRST R1H0=MID 0X01=EARLY 1100=LATE <<new>>=<<new>>");
        select_cell(d, 2);
        click(d->get_delete_entry_button());
        EXPECT_EQ(rows(d), "0001=FIRST R1H0=MID 1100=LATE <<new>>=<<new>>");

        // A scratch table added and deleted again.
        add_table(d, "scratch", "2");
        EXPECT_EQ(d->get_num_sets(), 3);
        click(d->get_delete_button());
        EXPECT_EQ(d->get_num_sets(), 2);
        EXPECT_EQ(d->get_table_combo()->currentText(), "phase : width = 4");
        EXPECT_EQ(rows(d), "0001=FIRST R1H0=MID 1100=LATE <<new>>=<<new>>");

        // Two tables of the example tables: "data" replaces the setup's own after the question.
        import(d, example_tables(), {"timer : width = 8", "data : width = 4"}, {MSG_BASE::MSG_OK});
        ASSERT_EQ(host_test::messages().size(), 1u);
        EXPECT_EQ(host_test::messages()[0].text,
                  "Mnemonic table \"data : width = 4\" already exists. Do you want to overwrite it?");
        EXPECT_EQ(d->get_num_sets(), 3);
        // Nothing is written before OK.
        EXPECT_EQ(tables(), "data : width = 4: IDLE=0000 BUSY=1XXX\n");
        click(d->get_button_box()->button(QDialogButtonBox::Ok));
    }));
    const std::string expected = "phase : width = 4: FIRST=0001 MID=R1H0 LATE=1100\n"
                                 "timer : width = 8: START=00000000 ARMED=00001010 LAST=11111111\n"
                                 "data : width = 4: IDLE=0000 LOAD=0011 STORE=1100 FULL=1111\n";
    EXPECT_EQ(tables(), expected);
    EXPECT_TRUE(m_frame->isWindowModified());
    EXPECT_TRUE(host_test::internal_errors().empty());

    // The buses shown by mnemonics.
    ASSERT_NO_FATAL_FAILURE(show_by_table("ctrl|timer", QStringLiteral("timer : width = 8")));
    EXPECT_EQ(shown_condition("ctrl|timer", 0), "ARMED");

    // Saved and opened again: all of it is there.
    const QString file = path("demo.lmx");
    host_test::reset();
    host_test::push_answers({MSG_BASE::MSG_YES});
    ASSERT_TRUE(m_frame->save_file(file));
    host_test::reset();
    EXPECT_FALSE(m_frame->isWindowModified());
    const std::string saved = text();
    ASSERT_TRUE(m_frame->open_file(QStringLiteral(RURU_DEMO_SETUP)));
    process();
    ASSERT_TRUE(m_frame->open_file(file));
    process();
    EXPECT_EQ(tables(), expected);
    EXPECT_TRUE(text() == saved) << differences(saved, text());
    EXPECT_EQ(shown_condition("ctrl|timer", 0), "ARMED");
}

TEST_F(JourneyMnemonicsTest, CancelLeavesTheSetupAsItWas)
{
    open_example();
    const std::string before = text();
    ASSERT_FALSE(m_frame->isWindowModified());

    // Cancel after edits of every kind and an import.
    EXPECT_TRUE(setup_tables([&](RURU_MNEMONIC_DLG* d) {
        add_table(d, "phase", "4");
        add_entry(d, "Hexadecimal", "3", "THREE");
        type_in_cell(d, 1, 0, "11");
        choose(d->get_table_combo(), QStringLiteral("data : width = 4"));
        click(d->get_delete_button());
        import(d, example_tables(), {"sum : width = 4", "data : width = 4"}, {});
        EXPECT_EQ(d->get_num_sets(), 3);
        click(d->get_button_box()->button(QDialogButtonBox::Cancel));
    }));
    EXPECT_TRUE(text() == before) << differences(before, text());
    EXPECT_FALSE(m_frame->isWindowModified());
    EXPECT_FALSE(session()->is_modified());

    // Cancel in the import dialog, then in the table dialog.
    EXPECT_TRUE(setup_tables([&](RURU_MNEMONIC_DLG* d) {
        import(d, example_tables(), {"timer : width = 8"}, {}, false);
        EXPECT_EQ(d->get_num_sets(), 1);
        click(d->get_button_box()->button(QDialogButtonBox::Cancel));
    }));
    // Closed with the window's own close button on the dialog: the same as Cancel.
    EXPECT_TRUE(setup_tables([&](RURU_MNEMONIC_DLG* d) {
        add_table(d, "phase", "4");
        d->close();
    }));
    EXPECT_TRUE(text() == before) << differences(before, text());
    EXPECT_FALSE(m_frame->isWindowModified());
    EXPECT_EQ(SDR_DATA_MANAGER::get_data_repository_manager()->get_session_opened(
                  example_tables().toUtf8().constData()),
              nullptr);
}

// lumi_1's dp|sum shown through the example's table (IDLE = 0000, BUSY = 1XXX): its trigger cell
// names a symbol only for a condition the symbol stands for whole, and otherwise shows the number
// it shows without a table. The conditions come from the members' condition menu.
TEST_F(JourneyMnemonicsTest, ATriggerCellNamesASymbolOnlyForAConditionItStandsFor)
{
    open_example();
    show_instance(1);
    ASSERT_EQ(manager()->get_current_instance(), 1);
    const int bus = row_of("dp|sum");
    ASSERT_GE(bus, 0);
    // What the user reads on the cell of level 1: its tooltip, and the text the editor opens with
    // (the same without the radix letter).
    const auto cell_texts = [&] {
        QRect cell;
        EXPECT_TRUE(view()->get_item_rect(bus + RURU_VIEW::HEADER_ROW_COUNT, 12, &cell));
        bool found = false;
        const QString tip = view()->get_tooltip_text(cell.center(), &found);
        QTest::mouseMove(view(), cell.center());
        QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, cell.center());
        process();
        RURU_EDIT* editor = view()->get_edit();
        EXPECT_NE(editor, nullptr);
        if (editor != nullptr) {
            const bool number = tip.endsWith(QLatin1Char('h')) || tip.endsWith(QLatin1Char('b'));
            EXPECT_EQ(editor->text(), number ? tip.chopped(1) : tip);
            QTest::keyClick(editor, Qt::Key_Escape);
            process();
        }
        return tip;
    };
    const auto set_members = [&](const char* bits) {
        for (int i = 0; i < 4; ++i) {
            const int condition = bits[i] == '1' ? SDR_COND_HIGH : bits[i] == '0' ? SDR_COND_LOW : SDR_COND_DONT_CARE;
            view()->select_all_items(false);
            view()->select_item(bus + 1 + i, true);
            view()->set_context_level(0);
            emit view()->get_column_menu(12)->aboutToShow();
            QAction* chosen = nullptr;
            for (QAction* a : manager()->get_action(320)->actionGroup()->actions())
                if (a->data().toInt() == condition)
                    chosen = a;
            ASSERT_NE(chosen, nullptr);
            ASSERT_TRUE(chosen->isEnabled());
            view()->on_trigger_condition(chosen);
            process();
        }
    };
    struct CASE {
        const char* condition;
        const char* shown;
    };
    const CASE cases[] = {
        {"XXXX", "Xh"}, {"0X00", "0X00b"}, {"X000", "X000b"}, {"0000", "IDLE"},
        {"1001", "BUSY"}, {"1XXX", "BUSY"}, {"1X0X", "BUSY"}, {"0001", "1h"},
    };
    // Without the table first: the numbers the table must fall back to.
    for (const CASE& c : cases) {
        if (QByteArray(c.shown).startsWith("IDLE") || QByteArray(c.shown).startsWith("BUSY"))
            continue;
        SCOPED_TRACE(c.condition);
        ASSERT_NO_FATAL_FAILURE(set_members(c.condition));
        EXPECT_EQ(cell_texts(), QString::fromLatin1(c.shown));
    }
    ASSERT_NO_FATAL_FAILURE(show_by_table("dp|sum", QStringLiteral("data : width = 4")));
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.condition);
        ASSERT_NO_FATAL_FAILURE(set_members(c.condition));
        EXPECT_EQ(cell_texts(), QString::fromLatin1(c.shown));
    }
    EXPECT_TRUE(host_test::internal_errors().empty());
}

// A table deleted while buses show their values through it: the buses show hexadecimal, and
// the saved file says so, also after an undo brought back a bus naming the deleted table.
TEST_F(JourneyMnemonicsTest, BusesOfADeletedTableShowAndSaveHexadecimal)
{
    const QString file = open_example();
    const QString hexadecimal = shown_condition("data", 0);
    ASSERT_NO_FATAL_FAILURE(show_by_table("data", QStringLiteral("data : width = 4")));
    ASSERT_NO_FATAL_FAILURE(show_by_table("ctrl|timer", QStringLiteral("data : width = 4")));
    ASSERT_NE(text().find("table=\"data : width = 4\""), std::string::npos);

    EXPECT_TRUE(setup_tables([&](RURU_MNEMONIC_DLG* d) {
        choose(d->get_table_combo(), QStringLiteral("data : width = 4"));
        click(d->get_delete_button());
        EXPECT_EQ(d->get_num_sets(), 0);
        click(d->get_button_box()->button(QDialogButtonBox::Ok));
    }));
    EXPECT_EQ(tables(), "");
    EXPECT_EQ(shown_condition("data", 0), hexadecimal);
    // The bus's format menu reads what its cells show.
    focus_view();
    view()->select_all_items(false);
    view()->select_item(row_of("data"), true);
    emit m_frame->get_bus_display_format_menu()->aboutToShow();
    EXPECT_TRUE(manager()->get_action(290)->isChecked());  // Hexadecimal
    EXPECT_EQ(text().find("table=\"data : width = 4\""), std::string::npos);
    const auto saved_names_the_table = [&] {
        host_test::push_answers({MSG_BASE::MSG_YES});
        EXPECT_TRUE(m_frame->save_file(file));
        host_test::reset();
        return read_file(file).contains("table=\"");
    };
    EXPECT_FALSE(saved_names_the_table());

    // The tables' edit is an undo step: Undo right after it brings the table back with the
    // buses that showed their values through it.
    undo();
    EXPECT_NE(tables(), "");
    EXPECT_TRUE(saved_names_the_table());
    EXPECT_TRUE(host_test::internal_errors().empty());
}
