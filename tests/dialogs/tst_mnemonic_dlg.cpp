// Mnemonic Table Setup: the working copy loaded from the setup, tables added by name and
// width, entries added in pattern order, typed in place and deleted, and OK writing the
// working copy back (Cancel leaving the setup as it was).

#include "mnemonic_fixture.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class MnemonicDlgTest : public MnemonicFixture {};

TEST_F(MnemonicDlgTest, LoadsTheTablesInTheirStoredOrder)
{
    // Entries stay as stored: B before A for one pattern, and 0011 before 0001.
    open_tables(table("A", 4, {{"B", "0001"}, {"A", "0001"}, {"T", "0011"}, {"O", "0000"}})
                + table("B", 8, {{"ALL", "11111111"}}));
    // Read before the dialog exists, so the later comparison is against what the setup itself
    // held.
    const std::string before = stored_text();
    RURU_MNEMONIC_DLG dialog(nullptr, m_frame.get());
    EXPECT_EQ(dialog.windowTitle(), "Mnemonic Table Setup");
    EXPECT_EQ(combo_items(dialog), (QStringList{"A", "B"}));
    EXPECT_EQ(dialog.get_table_combo()->currentText(), "A");
    ASSERT_NE(dialog.get_current_set(), nullptr);
    EXPECT_EQ(dialog.get_current_set()->name, "A");
    EXPECT_EQ(working(dialog), before);
    // Rows read as pattern=symbol, the reverse of the order in which table() takes them: {"B",
    // "0001"} shows as 0001=B. The last row is the placeholder in which a new entry is typed; it
    // is not counted among the entries.
    EXPECT_EQ(rows(dialog), "0001=B 0001=A 0011=T 0000=O <<new>>=<<new>>");
    EXPECT_TRUE(dialog.get_delete_button()->isEnabled());
    EXPECT_TRUE(dialog.get_add_entry_button()->isEnabled());
    EXPECT_TRUE(dialog.get_delete_entry_button()->isEnabled());
    // Having loaded a table is enough for the dialog to count as modified, before any edit. With
    // an empty setup the flag stays false, which is why OK writes nothing there.
    EXPECT_TRUE(dialog.is_modified());

    choose(dialog.get_table_combo(), "B");
    EXPECT_EQ(dialog.get_current_set()->name, "B");
    EXPECT_EQ(rows(dialog), "11111111=ALL <<new>>=<<new>>");

    QStringList legend;
    // The labels come back in the order they were added to their parent, so the list below checks
    // the order of creation, not positions on the screen.
    for (const QLabel* label : dialog.get_legend()->findChildren<QLabel*>())
        legend << label->text();
    EXPECT_EQ(dialog.get_legend()->title(), "Pattern Legend");
    EXPECT_EQ(legend, (QStringList{"1 - High", "0 - Low", "H - High", "L - Low", "R - Rising Edge",
                                   "F - Falling Edge", "E - Either Edge", "X - Don't Care"}));
    auto* view = dialog.get_view();
    EXPECT_EQ(view->get_model()->headerData(0, Qt::Horizontal).toString(), "Pattern");
    EXPECT_EQ(view->get_model()->headerData(1, Qt::Horizontal).toString(), "Mnemonic");
    EXPECT_EQ(view->columnWidth(0), 140);
    EXPECT_EQ(view->columnWidth(1), 140);
}

TEST_F(MnemonicDlgTest, EmptySetupShowsNoRowsAndOnlyTheAddButtons)
{
    open_tables("");
    RURU_MNEMONIC_DLG dialog(nullptr, m_frame.get());
    EXPECT_EQ(dialog.get_table_combo()->count(), 0);
    // Without a current table even the "<<new>>" row is absent, while the two columns stay.
    EXPECT_EQ(dialog.get_view()->get_model()->rowCount(), 0);
    EXPECT_EQ(dialog.get_view()->get_model()->columnCount(), 2);
    EXPECT_TRUE(dialog.get_new_button()->isEnabled());
    EXPECT_TRUE(dialog.get_import_button()->isEnabled());
    EXPECT_FALSE(dialog.get_delete_button()->isEnabled());
    EXPECT_FALSE(dialog.get_add_entry_button()->isEnabled());
    EXPECT_FALSE(dialog.get_delete_entry_button()->isEnabled());
    EXPECT_FALSE(dialog.is_modified());
}

// One step of a sequence run in a single dialog. A refused row leaves tables and current null and
// the width 0, because the expected state is then the one the last accepted row left.
struct NameCase {
    const char* name;
    const char* width;
    const char* refused;  // the message the new-table dialog stays open with, or null
    const char* tables;   // the working copy's tables afterwards, "|" between names
    const char* current;  // the table shown afterwards
    int current_width;
};

// The order of the rows matters, since the tables pile up. A table's name is the typed name plus
// the width as typed: "state" with 8 and with 16 are two tables, and "08" stays "08" in the name
// but gives a width of 8. Blanks count as a name, an empty text does not. The last row has a bad
// name and a bad width and expects just the message about the name.
const NameCase kNames[] = {
    {"state", "8", nullptr, "state : width = 8", "state : width = 8", 8},
    {"state", "16", nullptr, "state : width = 8|state : width = 16", "state : width = 16", 16},
    // The same name again adds nothing and shows the table of that name.
    {"state", "8", nullptr, "state : width = 8|state : width = 16", "state : width = 8", 8},
    {"x", "08", nullptr, "state : width = 8|state : width = 16|x : width = 08", "x : width = 08", 8},
    {"one", "1", nullptr, "state : width = 8|state : width = 16|x : width = 08|one : width = 1", "one : width = 1", 1},
    {"wide", "1024", nullptr,
     "state : width = 8|state : width = 16|x : width = 08|one : width = 1|wide : width = 1024", "wide : width = 1024",
     1024},
    {"   ", "4", nullptr,
     "state : width = 8|state : width = 16|x : width = 08|one : width = 1|wide : width = 1024|    : width = 4",
     "    : width = 4", 4},
    {"bad", "0", "Enter a value between 1 and 1024", nullptr, nullptr, 0},
    {"bad", "1025", "Enter a value between 1 and 1024", nullptr, nullptr, 0},
    {"bad", "", "Enter a value between 1 and 1024", nullptr, nullptr, 0},
    {"bad", "8a", "Enter a value between 1 and 1024", nullptr, nullptr, 0},
    {"", "0", "Mnemonic table must have a name", nullptr, nullptr, 0},
};

TEST_F(MnemonicDlgTest, AddTableNamesTheTableWithItsWidth)
{
    open_tables("");
    RURU_MNEMONIC_DLG dialog(nullptr, m_frame.get());
    dialog.show();
    // These hold the expectation of the last accepted row, against which a refused row is checked
    // for having changed nothing.
    QString tables;
    QString current;
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.width);
        // The notices are compared as a whole list, so a message from the row before must not
        // remain.
        host_test::reset();
        bool refused = false;
        // The click does not return until the new-table dialog has closed, so the fields are
        // filled from the second callable, which runs while that dialog is open.
        EXPECT_TRUE(run_modal_dialog<RURU_MNEMONIC_NEW_TABLE_DLG>([&] { click(dialog.get_new_button()); },
                                                                  [&](RURU_MNEMONIC_NEW_TABLE_DLG* d) {
                                                                      d->get_name_edit()->setText(QString::fromLatin1(c.name));
                                                                      d->get_width_edit()->setText(QString::fromLatin1(c.width));
                                                                      d->get_button_box()->button(QDialogButtonBox::Ok)->click();
                                                                      // Read straight after OK: an accepted dialog is
                                                                      // hidden by then, a refused one still shows.
                                                                      refused = d->isVisible();
                                                                  }));
        if (c.refused != nullptr) {
            EXPECT_TRUE(refused);
            EXPECT_EQ(notices(), std::vector<std::string>{c.refused});
        } else {
            EXPECT_FALSE(refused);
            EXPECT_TRUE(notices().empty());
            tables = QString::fromLatin1(c.tables);
            current = QString::fromLatin1(c.current);
            ASSERT_NE(dialog.get_current_set(), nullptr);
            EXPECT_EQ(dialog.get_current_set()->width, c.current_width);
        }
        EXPECT_EQ(combo_items(dialog).join('|'), tables);
        // Splitting an empty string still gives one part, so this count needs a first row that is
        // accepted; a refused first row would expect one table where there is none.
        EXPECT_EQ(dialog.get_num_sets(), int(tables.split('|').size()));
        EXPECT_EQ(dialog.get_table_combo()->currentText(), current);
        ASSERT_NE(dialog.get_current_set(), nullptr);
        EXPECT_EQ(dialog.get_current_set()->name, current);
        // No step adds an entry, so whichever table is current shows the placeholder alone, and
        // there is nothing for the delete-entry button to act on.
        EXPECT_EQ(rows(dialog), "<<new>>=<<new>>");
        EXPECT_TRUE(dialog.get_delete_button()->isEnabled());
        EXPECT_TRUE(dialog.get_add_entry_button()->isEnabled());
        EXPECT_FALSE(dialog.get_delete_entry_button()->isEnabled());
    }
}

TEST_F(MnemonicDlgTest, EntriesAreListedInPatternOrder)
{
    open_tables(table("t", 4, {}));
    RURU_MNEMONIC_DLG dialog(nullptr, m_frame.get());
    // This points at the dialog's own set, not a copy, so the counts and links read from it below
    // follow the calls to add_entry().
    mySET* set = dialog.get_current_set();
    ASSERT_NE(set, nullptr);
    // Added out of order so that different places of insertion are used: 0011 enters an empty
    // list, 0001 goes before it, and 0010 lands between the two.
    for (const char* pattern : {"0011", "0001", "0010"}) {
        const QString p = QString::fromLatin1(pattern);
        const QString s = QStringLiteral("S") + p;
        EXPECT_TRUE(dialog.add_entry(set, &p, &s, 4));
    }
    // An equal pattern goes before the entry it equals.
    const QString p = QStringLiteral("0010");
    const QString s = QStringLiteral("AGAIN");
    EXPECT_TRUE(dialog.add_entry(set, &p, &s, 4));
    // The entries were added directly, not through the buttons, so the grid is refreshed before
    // its rows are read.
    dialog.refresh_list(set);
    EXPECT_EQ(rows(dialog), "0001=S0001 0010=AGAIN 0010=S0010 0011=S0011 <<new>>=<<new>>");
    EXPECT_EQ(set->num_entries, 4);
    ASSERT_NE(set->last_entry, nullptr);
    // 0011 was added first and pushed to the end by the others. Insertions before it must leave
    // last_entry pointing at it.
    EXPECT_EQ(set->last_entry->pattern, "0011");

    // Refused without a change: another width, a missing table, pattern or symbol.
    EXPECT_FALSE(dialog.add_entry(set, &p, &s, 8));
    EXPECT_FALSE(dialog.add_entry(nullptr, &p, &s, 4));
    EXPECT_FALSE(dialog.add_entry(set, nullptr, &s, 4));
    EXPECT_FALSE(dialog.add_entry(set, &p, nullptr, 4));
    // The count is still the four from above, so a refused call did not insert first and fail
    // afterwards.
    EXPECT_EQ(set->num_entries, 4);
}

// The radix is the visible text of the combo entry, the value is the text typed under it.
struct RadixCase {
    const char* radix;
    const char* value;
    const char* symbol;
};

TEST_F(MnemonicDlgTest, AddEntryTakesAValueInAnyRadix)
{
    open_tables(table("t", 4, {}));
    RURU_MNEMONIC_DLG dialog(nullptr, m_frame.get());
    dialog.show();
    // The cases fill one table, so their order shows in the result. 0000 comes in as IDLE, then
    // ZERO, then NONE, and each newcomer goes before its equals, which gives NONE, ZERO, IDLE.
    const RadixCase cases[] = {
        {"Hexadecimal", "A", "TEN"},
        {"Binary", "1L1X", "LOWISH"},
        {"Unsigned Decimal", "5", "FIVE"},
        {"Octal", "3", "THREE"},
        // Zero is a value: all bits of the table's width 0.
        {"Hexadecimal", "0", "IDLE"},
        {"Binary", "0000", "ZERO"},
        {"Unsigned Decimal", "0", "NONE"},
    };
    for (const RadixCase& c : cases) {
        SCOPED_TRACE(c.radix);
        EXPECT_TRUE(run_modal_dialog<RURU_TRIGGER_VALUE_DLG>([&] { click(dialog.get_add_entry_button()); },
                                                             [&](RURU_TRIGGER_VALUE_DLG* d) {
                                                                 EXPECT_EQ(d->windowTitle(), "Add Entry");
                                                                 EXPECT_EQ(d->get_width(), 4);
                                                                 // The radix is chosen before the value is set, so
                                                                 // the text is entered under the radix it is written
                                                                 // in.
                                                                 choose(d->get_radix_combo(), QString::fromLatin1(c.radix));
                                                                 d->get_value_edit()->setText(QString::fromLatin1(c.value));
                                                                 d->get_mnemonic_edit()->setText(QString::fromLatin1(c.symbol));
                                                                 d->get_ok_button()->click();
                                                             }));
    }
    // Values are widened to the table's four bits: A becomes 1010, 5 becomes 0101 and octal 3
    // becomes 0011. Binary text keeps its level letters, and 1010 comes before 1L1X because the
    // digit 0 sorts before L.
    EXPECT_EQ(rows(dialog),
              "0000=NONE 0000=ZERO 0000=IDLE 0011=THREE 0101=FIVE 1010=TEN 1L1X=LOWISH <<new>>=<<new>>");
    EXPECT_TRUE(notices().empty());

    // A double click in the grid opens the same dialog; Cancel adds nothing.
    EXPECT_TRUE(run_modal_dialog<RURU_TRIGGER_VALUE_DLG>([&] { dialog.on_view_double_click(); },
                                                         [](RURU_TRIGGER_VALUE_DLG* d) { d->reject(); }));
    // Seven entries came from the cases above; the cancelled dialog left the count alone.
    EXPECT_EQ(dialog.get_current_set()->num_entries, 7);
}

struct EditCase {
    const char* name;
    bool new_row;  // else the first row (the entry 0001=ONE)
    int column;
    // Null means that nothing is typed, which leaves the "<<new>>" row a placeholder. An empty
    // string clears the cell instead, and a cleared mnemonic becomes "<enter symbol>".
    const char* typed;
    const char* rows;  // the grid afterwards
};

// A short pattern is put in upper case and filled with zeros on the left: "1h0" gives 01H0 and "r"
// gives 000R. Characters a pattern does not take are dropped, so "abc" leaves nothing and ends as
// 0000, while five bits for a width of four give XXXX. In the new row the half not typed is filled
// in: "<enter symbol>" for the mnemonic, XXXX for the pattern.
const EditCase kEdits[] = {
    {"digits and a level", false, 0, "1h0", "01H0=ONE <<new>>=<<new>>"},
    {"an edge in the new row", true, 0, "r", "0001=ONE 000R=<enter symbol> <<new>>=<<new>>"},
    {"low and don't care", false, 0, "lx", "00LX=ONE <<new>>=<<new>>"},
    {"nothing a pattern takes", false, 0, "abc", "0000=ONE <<new>>=<<new>>"},
    {"too many bits", false, 0, "10101", "XXXX=ONE <<new>>=<<new>>"},
    {"a mnemonic in the new row", true, 1, "IDLE", "0001=ONE XXXX=IDLE <<new>>=<<new>>"},
    {"a cleared mnemonic", false, 1, "", "0001=<enter symbol> <<new>>=<<new>>"},
    {"a new mnemonic", false, 1, "GO", "0001=GO <<new>>=<<new>>"},
    {"the new row left as it is", true, 0, nullptr, "0001=ONE <<new>>=<<new>>"},
};

TEST_F(MnemonicDlgTest, TypedPatternsAndMnemonicsGoIntoTheWorkingCopy)
{
    open_tables(table("t", 4, {{"ONE", "0001"}}));
    const std::string before = stored_text();
    for (const EditCase& c : kEdits) {
        SCOPED_TRACE(c.name);
        // A new dialog loads the setup again, so each case starts from 0001=ONE. That holds
        // because the edits stay in the working copy, which the stored text confirms at the end of
        // the loop.
        RURU_MNEMONIC_DLG dialog(nullptr, m_frame.get());
        dialog.show();
        // With one entry loaded, row 0 is that entry and row 1 the placeholder.
        edit_cell(dialog, c.new_row ? 1 : 0, c.column, c.typed);
        EXPECT_EQ(rows(dialog), c.rows);
        // The grid shows the working copy, in its order.
        EXPECT_EQ(working_rows(dialog), c.rows);
        // An editor left open could still hold text that has not reached the working copy.
        EXPECT_TRUE(open_editors(dialog).empty());
        EXPECT_EQ(stored_text(), before);
    }
    // The edits were never confirmed with OK, so the window must not be marked as changed.
    EXPECT_FALSE(m_frame->isWindowModified());
}

TEST_F(MnemonicDlgTest, ANewRowKeepsTheListOrderAndLaterEditsFindTheirEntry)
{
    open_tables(table("t", 4, {{"A", "0001"}, {"C", "0100"}}));
    RURU_MNEMONIC_DLG dialog(nullptr, m_frame.get());
    dialog.show();
    edit_cell(dialog, 2, 0, "0010");
    // Row 2 was the placeholder. Its new entry 0010 goes between 0001 and 0100, so C moves from
    // row 1 to row 2.
    EXPECT_EQ(rows(dialog), "0001=A 0010=<enter symbol> 0100=C <<new>>=<<new>>");
    // Row 1 belonged to C until the insertion. The mnemonic must reach the entry now shown there,
    // so rows and entries have to be matched afresh after an insertion.
    edit_cell(dialog, 1, 1, "B");
    EXPECT_EQ(working_rows(dialog), "0001=A 0010=B 0100=C <<new>>=<<new>>");
    // A pattern edit leaves its entry where it is.
    edit_cell(dialog, 0, 0, "1111");
    // 1111 stays on top although it sorts last: the pattern order is applied when an entry is
    // inserted, not when one is edited.
    EXPECT_EQ(working_rows(dialog), "1111=A 0010=B 0100=C <<new>>=<<new>>");

    // Leaving the new row with Tab adds the entry and opens no editor on a row that is gone.
    edit_cell(dialog, 3, 0, "11", Qt::Key_Tab);
    // "11" becomes 0011 and is placed before the first entry that is not smaller. That is 1111 at
    // the head, so it lands in front of 0010 too; after a pattern edit the list need not be sorted
    // as a whole.
    EXPECT_EQ(working_rows(dialog), "0011=<enter symbol> 1111=A 0010=B 0100=C <<new>>=<<new>>");
    EXPECT_TRUE(open_editors(dialog).empty());
}

TEST_F(MnemonicDlgTest, DeletingEntriesAndTables)
{
    open_tables(table("A", 2, {{"Z", "00"}, {"O", "01"}}) + table("B", 2, {{"T", "11"}}));
    RURU_MNEMONIC_DLG dialog(nullptr, m_frame.get());
    dialog.show();
    // Kept to watch the list's links while entries are deleted. It must not be used once the table
    // itself is deleted further down.
    mySET* a = dialog.get_current_set();
    ASSERT_NE(a, nullptr);

    // Out of range deletes nothing; without a table it is an internal error.
    EXPECT_FALSE(dialog.delete_entry(a, -1));
    // With two entries the valid indexes are 0 and 1, so 2 is the first one past the end.
    EXPECT_FALSE(dialog.delete_entry(a, 2));
    // The expected error has to be announced before the call that raises it; the text is that of
    // the failed condition.
    host_test::expect_internal_error("this_set != NULL");
    EXPECT_FALSE(dialog.delete_entry(nullptr, 0));
    EXPECT_EQ(a->num_entries, 2);

    // The "<<new>>" row is not an entry.
    select_cell(dialog, 2, 0);
    click(dialog.get_delete_entry_button());
    EXPECT_EQ(rows(dialog), "00=Z 01=O <<new>>=<<new>>");
    // The tail goes first: last_entry must step back to the remaining entry, and both links must
    // become null when that one goes too.
    select_cell(dialog, 1, 0);
    click(dialog.get_delete_entry_button());
    EXPECT_EQ(rows(dialog), "00=Z <<new>>=<<new>>");
    EXPECT_EQ(a->last_entry, a->first_entry);
    // Selecting the mnemonic column shows that the deletion goes by the row, whichever cell of it
    // is selected.
    select_cell(dialog, 0, 1);
    click(dialog.get_delete_entry_button());
    EXPECT_EQ(rows(dialog), "<<new>>=<<new>>");
    EXPECT_EQ(a->first_entry, nullptr);
    EXPECT_EQ(a->last_entry, nullptr);
    EXPECT_FALSE(dialog.get_delete_entry_button()->isEnabled());

    // Tables: the next one is shown, and with the last gone three buttons go dim.
    click(dialog.get_delete_button());
    EXPECT_EQ(combo_items(dialog), QStringList{"B"});
    EXPECT_EQ(dialog.get_current_set()->name, "B");
    EXPECT_EQ(rows(dialog), "11=T <<new>>=<<new>>");
    click(dialog.get_delete_button());
    EXPECT_EQ(dialog.get_table_combo()->count(), 0);
    EXPECT_EQ(dialog.get_current_set(), nullptr);
    EXPECT_EQ(dialog.get_view()->get_model()->rowCount(), 0);
    EXPECT_FALSE(dialog.get_delete_button()->isEnabled());
    EXPECT_FALSE(dialog.get_add_entry_button()->isEnabled());
    EXPECT_FALSE(dialog.get_delete_entry_button()->isEnabled());
    EXPECT_TRUE(notices().empty());
    // The test hooks may still press it.
    dialog.on_delete();
    // The button is disabled by now and a click on it would do nothing, so the handler is called
    // directly to reach this message.
    EXPECT_EQ(notices(), std::vector<std::string>{"Cannot delete -- no tables exist"});
    // If a modal dialog did open here, the test would stand still, since no callable is waiting to
    // close it.
    dialog.on_add_entry();  // nothing to add to: no dialog opens
}

// How the user leaves a cell being edited.
enum class Leave { CLICK_ELSEWHERE, TAB, RETURN, OK };

// The expected rows and stored text are shared by the four ways of leaving, because the way must
// make no difference. The click target is used by CLICK_ELSEWHERE alone.
struct LeaveCase {
    const char* name;
    int row;  // 0: the entry 0001=ONE; 1: the "<<new>>" row
    int column;
    const char* typed;
    int click_row, click_column;  // the cell clicked to leave
    const char* rows;             // the working copy afterwards
    const char* stored;           // the table OK writes
};

// What the grid fills in for a half-typed new row is stored like any other text: a pattern alone
// is written with the symbol "<enter symbol>", a mnemonic alone with the pattern XXXX.
const LeaveCase kLeaves[] = {
    {"a pattern, clicking its mnemonic", 0, 0, "11", 0, 1, "0011=ONE <<new>>=<<new>>", "t/4: ONE=0011\n"},
    {"a mnemonic, clicking the new row", 0, 1, "GO", 1, 0, "0001=GO <<new>>=<<new>>", "t/4: GO=0001\n"},
    {"a new pattern, clicking the entry", 1, 0, "10", 0, 0, "0001=ONE 0010=<enter symbol> <<new>>=<<new>>",
     "t/4: ONE=0001 <enter symbol>=0010\n"},
    {"a new mnemonic, clicking the entry", 1, 1, "IDLE", 0, 1, "0001=ONE XXXX=IDLE <<new>>=<<new>>",
     "t/4: ONE=0001 IDLE=XXXX\n"},
};

TEST_F(MnemonicDlgTest, AnEditIsKeptHoweverTheCellIsLeft)
{
    const std::pair<Leave, const char*> ways[] = {
        {Leave::CLICK_ELSEWHERE, "click"}, {Leave::TAB, "Tab"}, {Leave::RETURN, "Return"}, {Leave::OK, "OK"}};
    for (const auto& way : ways) {
        for (const LeaveCase& c : kLeaves) {
            SCOPED_TRACE(std::string(way.second) + ": " + c.name);
            // Loaded again for each combination, because the runs that end with OK write their
            // edit into the setup.
            open_tables(table("t", 4, {{"ONE", "0001"}}));
            RURU_MNEMONIC_DLG dialog(nullptr, m_frame.get());
            dialog.show();
            RURU_MNEMONIC_TABLE_VIEW* view = dialog.get_view();
            const QModelIndex index = view->get_model()->index(c.row, c.column);
            view->setFocus();
            view->setCurrentIndex(index);
            view->edit(index);
            // While a cell is being edited its editor is the view's index widget; a null here
            // means that edit() opened none.
            auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(index));
            ASSERT_NE(editor, nullptr);
            editor->selectAll();
            QTest::keyClick(editor, Qt::Key_Delete);
            QTest::keyClicks(editor, QString::fromLatin1(c.typed));
            switch (way.first) {
            case Leave::CLICK_ELSEWHERE: {
                const QModelIndex other = view->get_model()->index(c.click_row, c.click_column);
                // visualRect() is in viewport coordinates, so the click goes to the viewport and
                // not to the view around it.
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(other).center());
                break;
            }
            case Leave::TAB:
                QTest::keyClick(editor, Qt::Key_Tab);
                break;
            case Leave::RETURN:
                QTest::keyClick(editor, Qt::Key_Return);
                break;
            case Leave::OK:
                // A real mouse click is needed, since it can take the focus from the open editor
                // as a user's click does. Calling click() on the button would leave the focus
                // where it is.
                QTest::mouseClick(dialog.get_button_box()->button(QDialogButtonBox::Ok), Qt::LeftButton);
                break;
            }
            process();
            // Views release closed editors with deleteLater(), which an ordinary pass over the
            // events may leave pending. Sending those deletions now finishes the edit before the
            // results are read.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(working_rows(dialog), c.rows);
            if (way.first == Leave::OK) {
                EXPECT_EQ(dialog.result(), QDialog::Accepted);
                // What OK wrote into the setup holds the edit.
                EXPECT_EQ(stored_text(), c.stored);
            } else {
                EXPECT_TRUE(dialog.isVisible());
                // Closed without OK, so these ways of leaving write nothing to the setup.
                dialog.reject();
            }
        }
    }
}

TEST_F(MnemonicDlgTest, OkWithoutTablesOrChangesWritesNothing)
{
    open_tables("");
    const std::string before = canonical();
    {
        RURU_MNEMONIC_DLG dialog(nullptr, m_frame.get());
        dialog.show();
        // Takes out the hints raised by opening the dialog, so the check at the end sees just what
        // came after.
        take_hints();
        dialog.get_button_box()->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // Lets queued updates arrive first; a change mark set late would otherwise be missed by the
    // checks below.
    process();
    EXPECT_EQ(canonical(), before);
    EXPECT_FALSE(manager()->get_tx_session()->is_modified());
    EXPECT_FALSE(m_frame->isWindowModified());
    EXPECT_TRUE(take_hints().empty());
}

TEST_F(MnemonicDlgTest, OkWritesTheWorkingCopyBackUnchangedAndMarksTheSetup)
{
    // Two symbols for one pattern, and an order that is not the pattern order.
    open_tables(table("A", 4, {{"B", "0001"}, {"A", "0001"}, {"Z", "0000"}}) + table("E", 2, {}));
    const std::string before = stored_text();
    {
        RURU_MNEMONIC_DLG dialog(nullptr, m_frame.get());
        dialog.show();
        dialog.get_button_box()->button(QDialogButtonBox::Ok)->click();
    }
    process();
    EXPECT_EQ(stored_text(), before);
    // A lookup by pattern gives the first symbol stored for it, so the order of equal patterns has
    // a meaning. Inserting on write-back as the dialog's add_entry() does, before an equal
    // pattern, would turn B, A into A, B and change this answer.
    EXPECT_STREQ(stored()->find_table("A")->get_first_symbol("0001"), "B");
    // The stored text is the same as before, yet OK marks the session and the window as changed:
    // the mark follows the writing, not a difference in content.
    EXPECT_TRUE(manager()->get_tx_session()->is_modified());
    EXPECT_TRUE(m_frame->isWindowModified());
}

TEST_F(MnemonicDlgTest, ARefusedEntryIsReportedAndTheRestIsWritten)
{
    open_tables(table("A", 4, {{"ONE", "0001"}}) + table("B", 2, {{"T", "11"}}));
    {
        RURU_MNEMONIC_DLG dialog(nullptr, m_frame.get());
        dialog.show();
        // The working copy only checks the width it is told; the host checks the pattern.
        const QString shorter = QStringLiteral("01");
        const QString symbol = QStringLiteral("SHORT");
        // The width passed, 4, matches the table, so the two-character pattern gets into the
        // working copy and is refused only when OK writes it.
        ASSERT_TRUE(dialog.add_entry(dialog.get_current_set(), &shorter, &symbol, 4));
        host_test::expect_internal_error("table->add_entry(qPrintable(entry->symbol), qPrintable(entry->pattern))");
        dialog.get_button_box()->button(QDialogButtonBox::Ok)->click();
    }
    // SHORT is left out, while ONE before it and table B after it are both written: one refused
    // entry does not end the write-back.
    EXPECT_EQ(stored_text(), "A/4: ONE=0001\nB/2: T=11\n");
    EXPECT_TRUE(m_frame->isWindowModified());
}

TEST_F(MnemonicDlgTest, CancelLeavesTheSetupAsItWas)
{
    open_tables(table("A", 4, {{"ONE", "0001"}}));
    const std::string before = canonical();
    // The count of live allocations under this tag before the dialog exists, to be reached again
    // once it is gone.
    const long live = host_test::mem_live("RURU");
    {
        RURU_MNEMONIC_DLG dialog(nullptr, m_frame.get());
        dialog.show();
        edit_cell(dialog, 1, 0, "11");
        click(dialog.get_delete_button());
        // add_set() is given the complete name with its width text, and the width again as a
        // number. Together with the edit and the deletion above, Cancel has an added entry, a
        // removed table and a new table to discard.
        const QString name = QStringLiteral("B : width = 2");
        dialog.add_set(&name, 2);
        // Shows that the counter does follow the working copy; without this, the equality after
        // the scope would also hold for a counter that never moves.
        EXPECT_GT(host_test::mem_live("RURU"), live);
        dialog.get_button_box()->button(QDialogButtonBox::Cancel)->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // The working copy went with the dialog.
    EXPECT_EQ(host_test::mem_live("RURU"), live);
    EXPECT_EQ(canonical(), before);
    EXPECT_FALSE(manager()->get_tx_session()->is_modified());
    EXPECT_FALSE(m_frame->isWindowModified());
}

}  // namespace
