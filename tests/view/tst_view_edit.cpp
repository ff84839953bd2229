// The in-place editor: where it opens, its keys, and what a commit writes.

#include "view_fixture.h"

#include "host_test.h"
#include "ruru_number.h"
#include "ruru_tx_manager.h"
#include "ruru_view_edit.h"
#include "sdr_session.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTest>

namespace {

// a, the group g of three members (hexadecimal), z.
const std::string ROWS = "<row name=\"a\" type=\"16\" alias=\"first\"/>"
                         "<row name=\"g\" kind=\"1\" gtype=\"5\"/>"
                         "<row name=\"g[2]\" kind=\"3\" type=\"16\"/><row name=\"g[1]\" kind=\"3\" type=\"16\"/>"
                         "<row name=\"g[0]\" kind=\"4\" type=\"16\"/>"
                         "<row name=\"z\" type=\"16\"/>";

// Fixture for the editor tests. Node numbers follow the order of ROWS: 0 is a, 1 is the group g, 2
// to 4 are its members g[2], g[1] and g[0], and 5 is z. Inserting a row there shifts the numbers
// the tests use.
class ViewEditTest : public ViewFixture {
protected:
    // Writes a fresh two-level setup to edit.lmx and opens it on the Setup tab with changes
    // allowed. Tests that loop over cases call it again so that one case's commit cannot leak into
    // the next. The flow is "0" for sequential and "1" for state-based.
    void open_rows(const std::string& flow = "0")
    {
        SETUP_INSTANCE instance;
        instance.rows = ROWS;
        instance.trigger_attrs = "levels=\"2\" sq=\"0\" flow=\"" + flow + "\"";
        open(write_setup("edit.lmx", {instance}));
        show_tab(1);
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
        // The window has to be shown and active before the view can take the keyboard focus, which
        // the key presses and the hasFocus checks depend on.
        view()->window()->show();
        view()->window()->activateWindow();
        view()->setFocus();
        process();
    }
    // Opens an editor directly, without a click or a menu command. set_edit registers it with the
    // view, which is how get_edit finds it later. The tests never delete the editor: it carries
    // WA_DeleteOnClose and has the view as its parent.
    RURU_EDIT* open_editor(int node, int column)
    {
        auto* edit = new RURU_EDIT(view(), manager(), node, column);
        view()->set_edit(edit);
        process();
        return edit;
    }
    QString name(int node) const
    {
        QString text;
        // Only the name is wanted, so the other output pointers are null.
        manager()->get_node(node, nullptr, &text, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
        return text;
    }
    int undo_depth() const { return host_test::undo_depth(manager()->get_tx_instance()); }
    std::string text() const { return host_test::canonical_text(manager()->get_tx_session()); }
    static bool has(const std::vector<unsigned>& hints, unsigned hint)
    {
        return std::find(hints.begin(), hints.end(), hint) != hints.end();
    }
    // Types the text over the editor's and presses the key.
    void type(RURU_EDIT* edit, const QString& text, Qt::Key key = Qt::Key_Return)
    {
        // Selecting here makes the result independent of the selection the editor opened with.
        // Nothing touches edit after the key press, because Return or Escape may already have
        // closed it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, key);
        process();
    }
};

// Derives the expected rectangle from the cell's own rectangle, so the test holds for whatever
// column widths and row heights the view has.
TEST_F(ViewEditTest, GeometryAndAlignmentPerCell)
{
    struct CASE {
        const char* what;
        const char* flow;
        // -1 stands for the level name in the header instead of a node.
        int node;
        int column;
        int left;          // extra indent at the left
        bool grown;        // grown by a pixel on every side
        bool lower_half;
        Qt::Alignment alignment;
    };
    const CASE cases[] = {
        {"name of a node", "0", 0, 2, 0, true, false, Qt::AlignLeft},
        {"name of a group row", "0", 1, 2, 19, true, false, Qt::AlignLeft},
        {"name of a member row", "0", 2, 2, 38, true, false, Qt::AlignLeft},
        {"alias", "0", 0, 1, 0, false, false, Qt::AlignHCenter},
        {"value of a group", "0", 1, 13, 0, false, false, Qt::AlignHCenter},
        {"level name, sequential flow", "0", -1, 12, 0, false, false, Qt::AlignHCenter},
        {"level name, state-based flow", "1", -1, 12, 0, false, true, Qt::AlignHCenter},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        open_rows(c.flow);
        QRect cell;
        // Three header rows come before the nodes, so node 2 is item row 5. The level names are in
        // header row 1.
        ASSERT_TRUE(view()->get_item_rect(c.node == -1 ? 1 : c.node + 3, c.column, &cell));
        // The editor sits inside the cell: for a cell from x = 0 to 99 this gives 2 to 96, as
        // QRect's right and bottom edges are inclusive.
        QRect expected = cell.adjusted(2, 2, -3, -3);
        // setLeft moves the left edge alone, so an indent narrows the editor instead of shifting
        // it. A member is indented by 38, twice the 19 of a group row; with the inset of 2 and the
        // growth of 1 it starts 39 pixels into the cell.
        expected.setLeft(expected.left() + c.left);
        if (c.grown)
            expected.adjust(-1, -1, 1, 1);
        // The added 1 makes up for QRect's inclusive bottom. With top 10 and bottom 29 the height
        // is 20, half of it is 10, and the new top is 19.
        if (c.lower_half)
            expected.setTop(expected.bottom() - (expected.bottom() + 1 - expected.top()) / 2);
        RURU_EDIT* edit = open_editor(c.node, c.column);
        EXPECT_EQ(edit->get_rect(), expected);
        EXPECT_EQ(edit->geometry(), expected);
        EXPECT_TRUE(edit->isVisible());
        EXPECT_TRUE(edit->hasFocus());
        // The mask drops the vertical flags, which this test does not fix.
        EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, c.alignment);
        EXPECT_TRUE(edit->testAttribute(Qt::WA_DeleteOnClose));
        EXPECT_FALSE(edit->hasFrame());
        QTest::keyClick(edit, Qt::Key_Escape);
        process();
    }
}

// Checks the text each kind of cell hands to its editor, and the characters a group value accepts.
TEST_F(ViewEditTest, OpeningTexts)
{
    open_rows();
    // The three conditions are set inside one action. They are High, Low, High on g[2], g[1], g[0]
    // at level 1, which is column 13. Read most significant bit first that is 101, so the
    // hexadecimal group opens with "5".
    manager()->begin_action(-1);
    manager()->set_trigger(2, 1, SDR_COND_HIGH, -1);
    manager()->set_trigger(3, 1, SDR_COND_LOW, -1);
    manager()->set_trigger(4, 1, SDR_COND_HIGH, -1);
    manager()->end_action(RURU_NO_CHECK, -1);
    struct CASE {
        int node;
        int column;
        const char* text;
    };
    const CASE cases[] = {{0, 1, "first"}, {0, 2, "a"}, {1, 2, "g"}, {1, 13, "5"}};
    for (const CASE& c : cases) {
        RURU_EDIT* edit = open_editor(c.node, c.column);
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.text)) << c.node << " " << c.column;
        QTest::keyClick(edit, Qt::Key_Escape);
        process();
    }
    RURU_EDIT* edit = open_editor(1, 13);
    // The accepted characters come from the group's display format, here hexadecimal.
    EXPECT_EQ(edit->get_valid_characters(), RURU_NUMBER::get_allowed_characters(SDR_GTYPE_HEXADECIMAL));
    QTest::keyClick(edit, Qt::Key_Escape);
}

// Every in-place editor opens with its text selected, as Qt's item-view editors do: what the
// user types replaces it.
TEST_F(ViewEditTest, EveryEditorOpensWithItsTextSelected)
{
    open_rows();
    // Gives the group value at level 1, column 13, a text that can be selected.
    manager()->begin_action(-1);
    manager()->set_trigger(2, 1, SDR_COND_HIGH, -1);
    manager()->set_trigger(3, 1, SDR_COND_LOW, -1);
    manager()->set_trigger(4, 1, SDR_COND_HIGH, -1);
    manager()->end_action(RURU_NO_CHECK, -1);
    struct CASE {
        const char* what;
        int node;
        int column;
    };
    const CASE cases[] = {
        {"alias", 0, 1}, {"name", 0, 2}, {"group name", 1, 2}, {"group value", 1, 13}, {"level name", -1, 12},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        RURU_EDIT* edit = open_editor(c.node, c.column);
        // Without this check an empty editor would pass the next one, since an empty selection
        // equals an empty text.
        EXPECT_FALSE(edit->text().isEmpty());
        EXPECT_EQ(edit->selectedText(), edit->text());
        QTest::keyClick(edit, Qt::Key_Escape);
        process();
    }
}

// Rename on a row's name menu, in both tabs: the name typed replaces the old one ("sum", not
// "dp|sumsum"); Escape keeps the old name.
TEST_F(ViewEditTest, RenameFromTheNameMenuTakesTheTypedNameWhole)
{
    struct CASE {
        int tab;
        Qt::Key key;
        const char* name;
    };
    const CASE cases[] = {{1, Qt::Key_Return, "sum"}, {1, Qt::Key_Escape, "z"},
                          {0, Qt::Key_Return, "sum"}, {0, Qt::Key_Escape, "z"}};
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string(c.tab == 1 ? "Setup tab, " : "Data tab, ") + c.name);
        open_rows();
        show_tab(c.tab);
        view()->setFocus();
        process();
        ASSERT_TRUE(view()->hasFocus());
        view()->select_all_items(false);
        view()->select_item(5, true);
        // Emitting aboutToShow runs the menu's update without popping it up, so the enabled state
        // read next belongs to the row just selected.
        emit view()->get_column_menu(2)->aboutToShow();
        QAction* rename = manager()->get_action(314);
        ASSERT_TRUE(rename->isEnabled());
        rename->trigger();
        RURU_EDIT* edit = view()->get_edit();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->selectedText(), QStringLiteral("z"));
        // The keys are sent directly and not through type(), which selects the whole text itself
        // and would hide an editor that opened without its selection.
        QTest::keyClicks(edit, QStringLiteral("sum"));
        QTest::keyClick(edit, c.key);
        process();
        EXPECT_EQ(view()->get_edit(), nullptr);
        EXPECT_EQ(name(5), QString::fromLatin1(c.name));
    }
}

// Covers the two ways to leave an editor without a change: Escape after typing, and Return on the
// text as it opened. Neither may alter the setup or add an undo step.
TEST_F(ViewEditTest, EscapeAndUnchangedTextCommitNothing)
{
    open_rows();
    const std::string before = text();
    const int depth = undo_depth();

    // QPointer turns null when the editor is destroyed, which lets the test observe the deletion
    // without touching a dangling pointer.
    QPointer<RURU_EDIT> edit = open_editor(0, 2);
    type(edit, QStringLiteral("renamed"), Qt::Key_Escape);
    EXPECT_EQ(name(0), QStringLiteral("a"));
    EXPECT_EQ(view()->get_edit(), nullptr);
    // A deferred delete is not certain to run during ordinary event processing, so it is forced
    // here before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(edit.isNull());

    edit = open_editor(0, 2);
    QTest::keyClick(edit, Qt::Key_Return);
    process();
    EXPECT_EQ(view()->get_edit(), nullptr);

    EXPECT_EQ(text(), before);
    EXPECT_EQ(undo_depth(), depth);
}

// Commits one text per kind of cell, then checks the hints sent, the stored value, and that a
// single undo restores the setup exactly.
TEST_F(ViewEditTest, CommitTable)
{
    struct CASE {
        const char* what;
        int node;
        int column;
        const char* typed;
        Qt::Key key;
        bool value_hint;    // 0x20000001
    };
    // The level name uses column 13 and the group value column 12, so the switch below can tell
    // the cases apart by column alone. Columns 12 and 13 are levels 0 and 1.
    const CASE cases[] = {
        {"alias", 0, 1, "clock", Qt::Key_Return, false},
        {"node name", 5, 2, "zz", Qt::Key_Enter, false},
        {"group name", 1, 2, "bus", Qt::Key_Return, false},
        {"level name", -1, 13, "second", Qt::Key_Return, false},
        {"group value", 1, 12, "5", Qt::Key_Return, true},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        open_rows();
        const int depth = undo_depth();
        const std::string before = text();
        // The result is dropped so that hints from opening the setup are not counted as the
        // commit's.
        take_hints();
        type(open_editor(c.node, c.column), QString::fromLatin1(c.typed), c.key);
        const std::vector<unsigned> hints = take_hints();
        EXPECT_EQ(has(hints, 0x20000001u), c.value_hint);
        EXPECT_FALSE(has(hints, 0x4000010u));  // no power-up trigger: no compile check
        // One commit is one undo step, even for the group value, which sets conditions on three
        // members.
        EXPECT_EQ(undo_depth(), depth + 1);
        const QString typed = QString::fromLatin1(c.typed);
        switch (c.column) {
            case 1: {
                QString alias;
                manager()->get_node_alias(c.node, &alias);
                EXPECT_EQ(alias, typed);
                break;
            }
            case 2: EXPECT_EQ(name(c.node), typed); break;
            case 13: EXPECT_STREQ(manager()->get_trigger_level_name(1, -1), c.typed); break;
            default: {
                QString pattern;
                bool numeric = false;
                view()->get_trigger_string(c.node, 0, &pattern, &numeric);
                // Typed "5" is binary 101, spread over the members from the most significant: g[2]
                // is 1, g[1] is 0 and g[0] is 1.
                EXPECT_EQ(pattern, QStringLiteral("101"));
            }
        }
        manager()->on_edit_undo();
        EXPECT_EQ(text(), before);
    }
}

// Rename needs exactly one selected row: with none, or with two, it opens no editor.
TEST_F(ViewEditTest, RenameAndAliasCommandsOpenOnTheSelectedRow)
{
    open_rows();
    view()->select_all_items(false);
    view()->on_node_rename();
    EXPECT_EQ(view()->get_edit(), nullptr);
    view()->select_item(0, true);
    view()->select_item(5, true);
    view()->on_node_rename();
    EXPECT_EQ(view()->get_edit(), nullptr);

    view()->select_all_items(false);
    view()->select_item(5, true);
    view()->on_node_rename();
    ASSERT_NE(view()->get_edit(), nullptr);
    EXPECT_EQ(view()->get_edit()->get_node(), 5);
    EXPECT_EQ(view()->get_edit()->get_column(), 2);
    type(view()->get_edit(), QStringLiteral("last"));
    EXPECT_EQ(name(5), QStringLiteral("last"));

    // Points Set Alias at node 0 after the rename of node 5; the alias is read back from node 0 to
    // show where it went.
    view()->set_edit_node(0);
    view()->on_node_set_alias();
    ASSERT_NE(view()->get_edit(), nullptr);
    EXPECT_EQ(view()->get_edit()->get_column(), 1);
    type(view()->get_edit(), QStringLiteral("ali"));
    QString alias;
    manager()->get_node_alias(0, &alias);
    EXPECT_EQ(alias, QStringLiteral("ali"));
}

// A name is the design signal a row taps: no rename under a lock nor during an acquisition.
TEST_F(ViewEditTest, NamesStayUnderTheLockAndDuringAnAcquisition)
{
    open_rows();
    view()->select_all_items(false);
    view()->select_item(0, true);
    const std::string before = text();

    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_TRIGGER, false);
    // The enabler and the command are checked separately, since the command can also be called
    // without its menu entry.
    EXPECT_FALSE(view()->on_update_node_rename());
    view()->on_node_rename();
    EXPECT_EQ(view()->get_edit(), nullptr);
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);

    // An editor open when the acquisition starts writes nothing.
    RURU_EDIT* edit = open_editor(0, 2);
    // The state changes after the editor has opened, so the refusal has to come when the text is
    // committed, not when the editor is created.
    manager()->set_instance_acq_state(-1, 0x2000);
    type(edit, QStringLiteral("renamed"));
    EXPECT_EQ(name(0), QStringLiteral("a"));
    EXPECT_EQ(text(), before);
    manager()->set_instance_acq_state(-1, 0);

    // Trigger conditions may change under the lock: a group's value commits.
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_TRIGGER, false);
    // "7" is binary 111, so all three members of g get a 1 at level 0.
    type(open_editor(1, 12), QStringLiteral("7"));
    QString pattern;
    bool numeric = false;
    view()->get_trigger_string(1, 0, &pattern, &numeric);
    EXPECT_EQ(pattern, QStringLiteral("111"));
}

// The alias editor asks no lock mode: a click on an alias cell, or Set Alias, opens it and
// its text commits under every lock.
TEST_F(ViewEditTest, AliasesChangeUnderEveryLock)
{
    struct CASE {
        const char* what;
        RURU_LOCK_MODE lock;
        bool click;  // else the Set Alias command
    };
    const CASE cases[] = {
        {"a click, incremental route changes only", RURU_LOCK_MODE_ALLOW_INCREMENTAL, true},
        {"a click, trigger condition changes only", RURU_LOCK_MODE_ALLOW_TRIGGER, true},
        {"Set Alias, trigger condition changes only", RURU_LOCK_MODE_ALLOW_TRIGGER, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        open_rows();
        // The answer is queued before the mode is set, and only for the incremental lock.
        if (c.lock == RURU_LOCK_MODE_ALLOW_INCREMENTAL)
            host_test::push_answers({1});
        manager()->set_lock_mode(c.lock, false);
        // If the mode were not taken, the case would run under another lock and prove nothing
        // about this one.
        ASSERT_EQ(manager()->get_lock_mode(false), c.lock);
        const int depth = undo_depth();
        if (c.click) {
            QRect cell;
            // Node 5 comes after the three header rows, so its alias cell is in item row 8.
            ASSERT_TRUE(view()->get_item_rect(3 + 5, 1, &cell));
            QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, cell.center());
        } else {
            view()->select_all_items(false);
            view()->select_item(5, true);
            ASSERT_TRUE(view()->on_update_node_set_alias());
            view()->on_node_set_alias();
        }
        process();
        ASSERT_NE(view()->get_edit(), nullptr);
        EXPECT_EQ(view()->get_edit()->get_column(), 1);
        EXPECT_EQ(view()->get_edit()->get_node(), 5);
        type(view()->get_edit(), QStringLiteral("last"));
        QString alias;
        manager()->get_node_alias(5, &alias);
        EXPECT_EQ(alias, QStringLiteral("last"));
        EXPECT_EQ(undo_depth(), depth + 1);
    }
}

// A column without a cell still yields an editor object, owned by the view, but it stays hidden
// and without focus, and its text never reaches the setup.
TEST_F(ViewEditTest, ACellOutOfSightGivesAHiddenEditorThatCommitsNothing)
{
    open_rows();
    // Column 14 is the third level, which this trigger does not have.
    RURU_EDIT* edit = open_editor(1, 14);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(edit->parent(), view());
    const std::string before = text();
    // The text is set directly because a hidden editor has no focus to receive keys. Moving the
    // focus to the view afterwards must not write it.
    edit->setText(QStringLiteral("3"));
    view()->setFocus();
    process();
    EXPECT_EQ(text(), before);
}

}  // namespace
