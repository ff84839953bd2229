// The plug-in dialogs: the hierarchy choice, and the option dialog over the records of one or
// more plug-in groups (test plug-ins and the shipped controller decoder).

#include "plugin_fixture.h"

#include "hdb_design.h"
#include "ruru_plugin_hierarchy_dlg.h"
#include "ruru_plugin_option_dlg.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// Runs a dialog modally; `act` is what the user does once it shows.
int run(QDialog& dialog, std::function<void()> act)
{
    // The zero timer can fire only once an event loop runs, which is the one inside exec(). So the
    // action is queued first and runs when the dialog is already modal. With the dialog as
    // context, the action is dropped if the dialog is gone.
    QTimer::singleShot(0, &dialog, std::move(act));
    return dialog.exec();
}

// ---- hierarchy -----------------------------------------------------------------------------

class PluginHierarchyDialogTest : public HostFixture {};

TEST_F(PluginHierarchyDialogTest, OkOnlyWithASelectionWhichIsWrittenAtOnce)
{
    // A value no list entry has, so the checks can tell "never written" from "written with a
    // name".
    QString chosen = QStringLiteral("untouched");
    RURU_PLUGIN_HIERARCHY_DLG dialog({QStringLiteral("dp|ctrl"), QStringLiteral("ctrl")}, &chosen);
    QPushButton* ok = dialog.get_ok_button();
    EXPECT_EQ(dialog.windowTitle(), QString());
    EXPECT_EQ(dialog.parentWidget(), nullptr);
    // The names stay in the order given.
    ASSERT_EQ(dialog.get_list()->count(), 2);
    EXPECT_EQ(dialog.get_list()->item(0)->text(), QStringLiteral("dp|ctrl"));
    EXPECT_EQ(dialog.get_list()->item(1)->text(), QStringLiteral("ctrl"));
    EXPECT_EQ(dialog.get_button_box()->standardButtons(),
              QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    EXPECT_FALSE(ok->isEnabled());
    // Building the dialog selects nothing and leaves the string alone.
    EXPECT_EQ(chosen, QStringLiteral("untouched"));

    dialog.get_list()->setCurrentRow(1);
    EXPECT_TRUE(ok->isEnabled());
    // The string is written by the selection itself; OK has not been pressed yet.
    EXPECT_EQ(chosen, QStringLiteral("ctrl"));
    dialog.get_list()->setCurrentRow(0);
    EXPECT_EQ(chosen, QStringLiteral("dp|ctrl"));
    // Without a selection OK is off again; the string keeps the last name.
    dialog.get_list()->clearSelection();
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(chosen, QStringLiteral("dp|ctrl"));

    // The selection was cleared above, so the action has to select a row before OK can be clicked.
    const int result = run(dialog, [&] {
        dialog.get_list()->setCurrentRow(1);
        ok->click();
    });
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(chosen, QStringLiteral("ctrl"));
}

TEST_F(PluginHierarchyDialogTest, DoubleClickSelectsAndAccepts)
{
    QString chosen;
    RURU_PLUGIN_HIERARCHY_DLG dialog({QStringLiteral("a"), QStringLiteral("b|c")}, &chosen);
    const int result = run(dialog, [&] {
        QListWidget* list = dialog.get_list();
        // visualItemRect() is in viewport coordinates, so the mouse events go to the viewport and
        // not to the list widget.
        const QPoint at = list->visualItemRect(list->item(1)).center();
        // A double click begins as a click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    });
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(chosen, QStringLiteral("b|c"));
}

TEST_F(PluginHierarchyDialogTest, CancelEscapeOrCloseGiveZero)
{
    // Each case selects a row or none, leaves the dialog in one way without OK, and names the text
    // the string must then hold.
    struct Case {
        const char* name;
        QStringList names;
        int select;  // -1: none
        std::function<void(RURU_PLUGIN_HIERARCHY_DLG&)> close;
        const char* chosen;
    };
    const auto cancel = [](RURU_PLUGIN_HIERARCHY_DLG& d) {
        d.get_button_box()->button(QDialogButtonBox::Cancel)->click();
    };
    const auto escape = [](RURU_PLUGIN_HIERARCHY_DLG& d) { QTest::keyClick(&d, Qt::Key_Escape); };
    const auto close = [](RURU_PLUGIN_HIERARCHY_DLG& d) { d.close(); };
    const Case cases[] = {
        {"selected, then Cancel", {"a", "b"}, 1, cancel, "b"},
        {"selected, then Escape", {"a", "b"}, 0, escape, "a"},
        {"empty list, Cancel", {}, -1, cancel, "untouched"},
        {"empty list, closed", {}, -1, close, "untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString chosen = QStringLiteral("untouched");
        RURU_PLUGIN_HIERARCHY_DLG dialog(c.names, &chosen);
        const int result = run(dialog, [&] {
            // A negative row stands for the empty list, where nothing can be selected and OK has
            // to stay off.
            if (c.select >= 0)
                dialog.get_list()->setCurrentRow(c.select);
            else
                EXPECT_FALSE(dialog.get_ok_button()->isEnabled());
            c.close(dialog);
        });
        // 0 is QDialog::Rejected; all three ways out must give it.
        EXPECT_EQ(result, 0);
        // The name selected before leaving stays in the string, so a caller has to go by the
        // result and not by the text.
        EXPECT_EQ(chosen, QString::fromLatin1(c.chosen));
    }
}

// The manager's question: a name chosen and then cancelled is no choice.
class PluginHierarchyManagerTest : public PluginFixture {
protected:
    void TearDown() override
    {
        PluginFixture::TearDown();
        host_test::unload_design();
    }
};

TEST_F(PluginHierarchyManagerTest, ANameSelectedThenCancelledIsNoChoice)
{
    // Two instances have the unit "widget", a|w and c|w, and the two of unit "other" must not be
    // offered. So the list has two rows, and row 1 is c|w.
    ASSERT_TRUE(host_test::load_design("brimlow-design 1\nproject p revision=p family=Alpha\ntop top\n"
                                       "instance a unit=other\ninstance a|w unit=widget\n"
                                       "instance c unit=other\ninstance c|w unit=widget\n"))
        << host_test::design_error();
    RURU_TX_MANAGER* manager = open_frame();
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        QString hierarchy;
        // The manager builds the dialog itself, so the test has no pointer to it. The timer fires
        // in the event loop of that dialog, and the action finds it as the active modal widget. It
        // must be queued before get_plugin_hierarchy(), which returns only after the dialog
        // closes.
        QTimer::singleShot(0, [accept] {
            auto* dialog = qobject_cast<RURU_PLUGIN_HIERARCHY_DLG*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->get_list()->count(), 2);
            dialog->get_list()->setCurrentRow(1);
            dialog->get_button_box()->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        // Only the return value tells OK from Cancel; the string is "c|w" in both rounds.
        EXPECT_EQ(manager->get_plugin_hierarchy(&hierarchy, {QStringLiteral("widget")}), accept);
        EXPECT_EQ(hierarchy, QStringLiteral("c|w"));
    }
    // Checked after both rounds, so the cancelled question must give back what it took just as the
    // accepted one does.
    EXPECT_EQ(host_test::hdb_outstanding(""), 0);
}

// ---- options -------------------------------------------------------------------------------

// A dialog over records that no plug-in judges: the browse filters follow the option's name.
class PluginOptionFilterTest : public HostFixture {};

TEST_F(PluginOptionFilterTest, BrowseFiltersFollowTheOptionName)
{
    struct Case {
        const char* name;
        std::vector<std::string> filters;
    };
    // The cases fix the rule: exactly one word before "file", in any letter case, becomes a filter
    // of its own with the word in lower case as the suffix. Two words ("Output mapping") or an
    // empty one (" file") leave only "All Files". The bare name "File" counts as its own word.
    const Case cases[] = {
        {"SIF file", {"SIF Files (*.sif)", "All Files (*.*)"}},
        {"Netlist file", {"Netlist Files (*.netlist)", "All Files (*.*)"}},
        {"Output mapping file", {"All Files (*.*)"}},
        {"File", {"File Files (*.file)", "All Files (*.*)"}},
        {"Map FILE", {"Map Files (*.map)", "All Files (*.*)"}},
        {" file", {"All Files (*.*)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens two file dialogs, so without the reset the count of 1 below would fail
        // from the second case on.
        host_test::reset();
        RURU_TX_MANAGER::RURU_PLUGIN_STRUCT record;
        auto* option = new RURU_TX_MANAGER::RURU_PLUGIN_USER_OPTION{QString::fromLatin1(c.name), "d", "file",
                                                                   "/old/path", {}};
        record.m_user_options.append(option);
        // The list holds a plain pointer to the record on the stack. Both are declared before the
        // dialog and so outlive it.
        QList<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT*> list{&record};
        // No manager is passed, and the test never presses OK, where the values would go to one.
        RURU_PLUGIN_OPTION_DLG dialog(nullptr, &list);
        ASSERT_TRUE(dialog.get_browse_button()->isEnabled());

        // The answer is queued before the click, because the file dialog opens and returns within
        // it.
        host_test::push_file_dialog_result({"/data/chosen.bin"});
        dialog.get_browse_button()->click();
        ASSERT_EQ(host_test::file_dialogs().size(), 1u);
        const host_test::FILE_DIALOG_RECORD& shown = host_test::file_dialogs().front();
        EXPECT_EQ(shown.title, "Select File");
        EXPECT_FALSE(shown.save);
        EXPECT_EQ(shown.filters, c.filters);
        EXPECT_EQ(dialog.get_value_edit()->text(), QStringLiteral("/data/chosen.bin"));
        EXPECT_EQ(dialog.get_tree()->topLevelItem(0)->text(1), QStringLiteral("/data/chosen.bin"));
        // The chosen path has to arrive in three places: the value field, the row, and the
        // dialog's own value by name.
        EXPECT_EQ(dialog.get_option_value(option->m_name), QStringLiteral("/data/chosen.bin"));

        // A cancelled file dialog changes nothing.
        host_test::push_file_dialog_result({});
        dialog.get_browse_button()->click();
        EXPECT_EQ(dialog.get_value_edit()->text(), QStringLiteral("/data/chosen.bin"));
        // Nothing reaches the record before OK.
        EXPECT_EQ(option->m_value, QByteArray("/old/path"));
    }
}

// Two records rather than one, both without options: the dialog must cope with a list that is not
// empty but gives no rows.
TEST_F(PluginOptionFilterTest, NoOptionsGiveNoSelection)
{
    RURU_TX_MANAGER::RURU_PLUGIN_STRUCT first;
    RURU_TX_MANAGER::RURU_PLUGIN_STRUCT second;
    QList<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT*> list{&first, &second};
    RURU_PLUGIN_OPTION_DLG dialog(nullptr, &list);
    EXPECT_EQ(dialog.windowTitle(), QString());
    EXPECT_EQ(dialog.get_tree()->topLevelItemCount(), 0);
    EXPECT_EQ(dialog.get_name_label()->text(), QStringLiteral("No Selection"));
    EXPECT_EQ(dialog.get_description_label()->text(), QString());
    EXPECT_EQ(dialog.get_value_edit()->text(), QString());
    EXPECT_FALSE(dialog.get_value_edit()->isEnabled());
    EXPECT_FALSE(dialog.get_browse_button()->isEnabled());
    // An unknown name has no type and no description; asking its value adds it empty.
    EXPECT_EQ(dialog.get_option_type(QStringLiteral("x")), QString());
    EXPECT_EQ(dialog.get_option_description(QStringLiteral("x")), QString());
    EXPECT_EQ(dialog.get_option_value(QStringLiteral("x")), QString());
}

// Groups of the test plug-ins "alpha" and "Bravo", opened, with their records.
class PluginOptionDialogTest : public PluginFixture {
protected:
    void SetUp() override
    {
        // The module set is chosen before the frame opens, as the manager used by add() comes from
        // that frame.
        PluginFixture::SetUp();
        use_modules("good");
        m_manager = open_frame();
    }
    // Adds a group of a plug-in with options "o0", "o1" (a file), ... of these values.
    RURU_TX_MANAGER::RURU_PLUGIN_STRUCT* add(const char* plugin, const char* table, std::vector<const char*> values)
    {
        SDR_TX_TRIGGER* trigger = m_manager->get_trigger_nodes(-1);
        const int row = add_plugin_group(trigger, {plugin, table, std::move(values), {}});
        m_rows.push_back(row);
        SDR_TX_PLUGIN_MNEMONICS_INFO* info = trigger->get_mnemonics_plugin_info(row);
        // Opening the tables leaves lines in the log of the plug-in. Tests that compare the log
        // therefore call calls() once after add() and throw the result away.
        EXPECT_TRUE(m_manager->open_plugin_mnemonic_tables());
        // The fixture owns the record from here on. It is stored even when null, so that m_rows
        // and m_records keep the same index for the same group.
        m_records.emplace_back(m_manager->get_plugin_struct(row));
        RURU_TX_MANAGER::RURU_PLUGIN_STRUCT* record = m_records.back().get();
        EXPECT_NE(record, nullptr);
        if (record != nullptr) {
            // Ties the record to the options stored with the group, the same ones stored() reads.
            record->m_info = info;
            m_list.append(record);
        }
        return record;
    }
    // The values stored with a group, "|"-separated.
    std::string stored(std::size_t group) const
    {
        // Goes through the trigger and not through the record, so it shows what the group really
        // holds even if the record says something else.
        const SDR_TX_PLUGIN_MNEMONICS_INFO* info =
            m_manager->get_trigger_nodes(-1)->get_mnemonics_plugin_info(m_rows[group]);
        std::string text;
        for (int i = 0; i < info->get_user_option_count(); ++i) {
            const char* value = "";
            // Null is passed for the parts that are not wanted: name, type and description.
            info->get_user_option_at(i, nullptr, &value, nullptr, nullptr);
            text += (i == 0 ? "" : "|") + std::string(value);
        }
        return text;
    }
    // The record's side of the comparison with stored(). After an accepted OK and after a Cancel
    // the two must give the same text.
    static std::string values(const RURU_TX_MANAGER::RURU_PLUGIN_STRUCT* record)
    {
        std::string text;
        for (const auto* option : record->m_user_options)
            text += (text.empty() ? "" : "|") + option->m_value.toStdString();
        return text;
    }
    // What a plug-in has been asked since the last call.
    std::string calls(const char* name)
    {
        const std::string log = plugin_log(library("good", name));
        std::string& seen = m_seen[name];
        // The log of a test plug-in only grows, so the news is what follows the part already seen:
        // 20 characters seen out of 50 leave the last 30. A log shorter than before must have
        // started afresh, and then all of it is new.
        const std::string news = log.size() >= seen.size() ? log.substr(seen.size()) : log;
        seen = log;
        return news;
    }
    // Looks a row up by its option name, so tests do not depend on positions. Gives null when no
    // row has the name.
    QTreeWidgetItem* row(RURU_PLUGIN_OPTION_DLG& dialog, const char* name)
    {
        for (int i = 0; i < dialog.get_tree()->topLevelItemCount(); ++i)
            if (dialog.get_tree()->topLevelItem(i)->text(0) == QLatin1String(name))
                return dialog.get_tree()->topLevelItem(i);
        return nullptr;
    }
    // Each row as "name=value", in the order shown, so one comparison covers number, order and
    // contents.
    static QStringList rows(RURU_PLUGIN_OPTION_DLG& dialog)
    {
        QStringList texts;
        for (int i = 0; i < dialog.get_tree()->topLevelItemCount(); ++i)
            texts << dialog.get_tree()->topLevelItem(i)->text(0) + "=" + dialog.get_tree()->topLevelItem(i)->text(1);
        return texts;
    }
    static void click(RURU_PLUGIN_OPTION_DLG& dialog, QDialogButtonBox::StandardButton which)
    {
        dialog.get_button_box()->button(which)->click();
    }
    // Types the text over the value field's contents.
    static void type(RURU_PLUGIN_OPTION_DLG& dialog, const char* text)
    {
        // Real key events are used, so the field reports edits as it does for a user. The text
        // goes to whichever option is selected, and with no selection the field is disabled.
        dialog.get_value_edit()->selectAll();
        QTest::keyClick(dialog.get_value_edit(), Qt::Key_Delete);
        QTest::keyClicks(dialog.get_value_edit(), QString::fromLatin1(text));
    }

    RURU_TX_MANAGER* m_manager = nullptr;
    // Row of each group in the trigger, by the order of the add() calls. The number passed to
    // stored() is an index into this and not a row.
    std::vector<int> m_rows;
    // Owns the records. Growing the vector moves only the unique_ptrs, so the plain pointers in
    // m_list and in the tests stay good.
    std::vector<std::unique_ptr<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT>> m_records;
    // The list handed to the dialog by address. It borrows from m_records and leaves null records
    // out.
    QList<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT*> m_list;
    // For each plug-in, the whole log as it was at the last calls().
    std::map<std::string, std::string> m_seen;
};

// Five options in two records make three rows, as o0 and o1 are in both. The test follows one edit
// from the value field to the row, then through OK to the records, the stored groups and the
// plug-ins.
TEST_F(PluginOptionDialogTest, ASharedOptionIsOneRowWrittenToBothRecords)
{
    RURU_TX_MANAGER::RURU_PLUGIN_STRUCT* alpha = add("alpha", "ta", {"a0", "/a1"});
    RURU_TX_MANAGER::RURU_PLUGIN_STRUCT* bravo = add("Bravo", "tb", {"b0", "/b1", "b2"});
    ASSERT_TRUE(alpha != nullptr && bravo != nullptr);
    // Type and description of a shared name come from the last table that has it.
    alpha->m_user_options[0]->m_description = QStringLiteral("alpha's zero");
    // The two records now disagree on the description, so the check below can tell which one was
    // taken.
    bravo->m_user_options[0]->m_description = QStringLiteral("bravo's zero");
    // Alpha's o1 is still a file, so the type "number" read from the dialog can come only from
    // Bravo.
    bravo->m_user_options[1]->m_type = QStringLiteral("number");
    calls("alpha");
    // calls() takes the name of the library, "bravo", while add() takes the name the plug-in
    // reports, "Bravo".
    calls("bravo");

    RURU_PLUGIN_OPTION_DLG dialog(m_manager, &m_list);
    dialog.show();
    EXPECT_EQ(dialog.get_tree()->headerItem()->text(0), QStringLiteral("Name"));
    EXPECT_EQ(dialog.get_tree()->headerItem()->text(1), QStringLiteral("Setting"));
    EXPECT_FALSE(dialog.get_tree()->rootIsDecorated());
    // One row per name, in name order; a shared name shows the last table's value.
    EXPECT_EQ(rows(dialog), (QStringList{"o0=b0", "o1=/b1", "o2=b2"}));
    EXPECT_EQ(dialog.get_option_type(QStringLiteral("o1")), QStringLiteral("number"));
    EXPECT_EQ(dialog.get_option_description(QStringLiteral("o0")), QStringLiteral("bravo's zero"));

    // The first row is selected and shown.
    EXPECT_EQ(dialog.get_tree()->selectedItems(), QList<QTreeWidgetItem*>{row(dialog, "o0")});
    EXPECT_EQ(dialog.get_name_label()->text(), QStringLiteral("o0"));
    EXPECT_EQ(dialog.get_description_label()->text(), QStringLiteral("bravo's zero"));
    EXPECT_EQ(dialog.get_value_edit()->text(), QStringLiteral("b0"));
    EXPECT_TRUE(dialog.get_value_edit()->isEnabled());
    // Browse is for options of type "file" only, and o0 is a plain text.
    EXPECT_FALSE(dialog.get_browse_button()->isEnabled());

    // The row follows every keystroke.
    dialog.get_value_edit()->selectAll();
    QTest::keyClick(dialog.get_value_edit(), Qt::Key_Delete);
    QTest::keyClicks(dialog.get_value_edit(), QStringLiteral("sh"));
    // Checked while the field still has the focus: the row must not wait for Enter or for another
    // row to be selected.
    EXPECT_EQ(row(dialog, "o0")->text(1), QStringLiteral("sh"));
    QTest::keyClick(dialog.get_value_edit(), Qt::Key_A);
    EXPECT_EQ(row(dialog, "o0")->text(1), QStringLiteral("sha"));

    dialog.get_tree()->setCurrentItem(row(dialog, "o2"));
    EXPECT_EQ(dialog.get_name_label()->text(), QStringLiteral("o2"));
    EXPECT_EQ(dialog.get_value_edit()->text(), QStringLiteral("b2"));
    type(dialog, "z");
    // Back on the shared name: its edited value is there.
    dialog.get_tree()->setCurrentItem(row(dialog, "o0"));
    EXPECT_EQ(dialog.get_value_edit()->text(), QStringLiteral("sha"));

    click(dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    // Alpha's o1 opened as "/a1" and nobody edited it, yet it ends as "/b1": the row showed
    // Bravo's value, and OK writes each row to every record with that name. The "z" of o2 does not
    // reach alpha, which has no such option.
    EXPECT_EQ(values(alpha), "sha|/b1");
    EXPECT_EQ(values(bravo), "sha|/b1|z");
    EXPECT_EQ(stored(0), "sha|/b1");
    EXPECT_EQ(stored(1), "sha|/b1|z");
    // One call per plug-in with all its values, not one call per edited option.
    EXPECT_EQ(calls("alpha"), "options ta sha|/b1\n");
    EXPECT_EQ(calls("bravo"), "options tb sha|/b1|z\n");
    EXPECT_TRUE(box_texts().empty());
}

TEST_F(PluginOptionDialogTest, ClearingTheSelectionDisablesTheFieldAndKeepsTheName)
{
    add("alpha", "ta", {"a0", "/a1"});
    RURU_PLUGIN_OPTION_DLG dialog(m_manager, &m_list);
    // o1 is a file, so Browse is on first and the check after clearing shows a real change.
    dialog.get_tree()->setCurrentItem(row(dialog, "o1"));
    EXPECT_TRUE(dialog.get_browse_button()->isEnabled());
    EXPECT_EQ(dialog.get_description_label()->text(), QStringLiteral("option 1"));
    dialog.get_tree()->clearSelection();
    EXPECT_FALSE(dialog.get_value_edit()->isEnabled());
    EXPECT_FALSE(dialog.get_browse_button()->isEnabled());
    EXPECT_EQ(dialog.get_name_label()->text(), QStringLiteral("o1"));
    // Clearing the selection must not write anything into a row, whatever the field does.
    EXPECT_EQ(rows(dialog), (QStringList{"o0=a0", "o1=/a1"}));
}

TEST_F(PluginOptionDialogTest, TwoRefusalsGiveTwoBoxesTheLastRowSelectedTheDialogOpen)
{
    RURU_TX_MANAGER::RURU_PLUGIN_STRUCT* alpha = add("alpha", "ta", {"ok", "/a", "fine"});
    ASSERT_NE(alpha, nullptr);
    // Drops the lines from the opening, so the next calls() shows only what OK sent.
    calls("alpha");
    RURU_PLUGIN_OPTION_DLG dialog(m_manager, &m_list);
    // Shown without exec(), so the test goes on in a straight line and isVisible() tells whether
    // OK closed the dialog.
    dialog.show();
    type(dialog, "bad");
    dialog.get_tree()->setCurrentItem(row(dialog, "o1"));
    type(dialog, "bad");
    // Moves to a row that is not refused. That o1 is selected after OK then proves that the dialog
    // moved the selection itself.
    dialog.get_tree()->setCurrentItem(row(dialog, "o2"));

    // The plug-in's own failure text first (from the manager), then one box per option.
    host_test::push_answers({1, 1, 1});
    click(dialog, QDialogButtonBox::Ok);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), int(QDialog::Accepted));
    // Both refused values were judged in a single call, together with the good one.
    EXPECT_EQ(calls("alpha"), "options ta bad|bad|fine\n");
    // The number before the colon is written by the plug-in and is the position of the option in
    // the call, so o0 and o1 are told apart here.
    EXPECT_EQ(box_texts(),
              (std::vector<std::string>{"options refused", "0: bad is not allowed", "1: bad is not allowed"}));
    ASSERT_EQ(m_boxes.m_boxes.size(), 3u);
    // Box 0 comes from the manager; title and icon are checked only for the boxes per option.
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(m_boxes.m_boxes[i].title, QStringLiteral("Brimlow"));
        EXPECT_EQ(m_boxes.m_boxes[i].icon, QMessageBox::Critical);
    }
    // The last refused option is selected, so the text typed next goes to o1 without another
    // selection.
    EXPECT_EQ(dialog.get_tree()->selectedItems(), QList<QTreeWidgetItem*>{row(dialog, "o1")});
    EXPECT_EQ(dialog.get_name_label()->text(), QStringLiteral("o1"));

    // Put right, OK sends everything again and closes.
    type(dialog, "/c");
    dialog.get_tree()->setCurrentItem(row(dialog, "o0"));
    type(dialog, "good");
    click(dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    // The unchanged "fine" is sent along again, since a plug-in gets its full set of values each
    // time.
    EXPECT_EQ(calls("alpha"), "options ta good|/c|fine\n");
    EXPECT_EQ(values(alpha), "good|/c|fine");
    EXPECT_EQ(stored(0), "good|/c|fine");
}

TEST_F(PluginOptionDialogTest, AnAcceptedValueWithATextStillStaysOpenOnIt)
{
    // "fill" is accepted with a text that fills the whole buffer, without an end.
    add("alpha", "ta", {"ok", "/a"});
    RURU_PLUGIN_OPTION_DLG dialog(m_manager, &m_list);
    dialog.show();
    dialog.get_tree()->setCurrentItem(row(dialog, "o1"));
    type(dialog, "fill");
    // Leaves o1, so that finding it shown after OK means the dialog went back to it.
    dialog.get_tree()->setCurrentItem(row(dialog, "o0"));
    // One answer only: the plug-in reports success, so there is no failure text from the manager,
    // just the box of the option.
    host_test::push_answers({1});
    click(dialog, QDialogButtonBox::Ok);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.get_name_label()->text(), QStringLiteral("o1"));
    const std::vector<std::string> texts = box_texts();
    ASSERT_EQ(texts.size(), 1u);
    // The two bounds leave some room for how the buffer is ended; the text must be nearly the
    // whole buffer and never longer than 1024.
    EXPECT_LE(texts[0].size(), 1024u);
    EXPECT_GE(texts[0].size(), 1000u);
    // Reading past the end of the unended text would very likely bring in characters other than
    // "e".
    EXPECT_EQ(texts[0].find_first_not_of('e'), std::string::npos);
    click(dialog, QDialogButtonBox::Cancel);
}

TEST_F(PluginOptionDialogTest, CancelChangesNothing)
{
    RURU_TX_MANAGER::RURU_PLUGIN_STRUCT* alpha = add("alpha", "ta", {"ok", "/a"});
    ASSERT_NE(alpha, nullptr);
    calls("alpha");
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        RURU_PLUGIN_OPTION_DLG dialog(m_manager, &m_list);
        // exec() is used here because its return value is part of the check, for the button and
        // for the Escape key alike.
        const int result = run(dialog, [&] {
            type(dialog, "changed");
            if (escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                click(dialog, QDialogButtonBox::Cancel);
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(values(alpha), "ok|/a");
        EXPECT_EQ(stored(0), "ok|/a");
    }
    // OK was never pressed, so the plug-in was told nothing and need not be told anything back.
    EXPECT_EQ(calls("alpha"), "");
    EXPECT_TRUE(box_texts().empty());
}

TEST_F(PluginOptionDialogTest, CancelAfterARefusedOkRestoresTheOpeningValues)
{
    RURU_TX_MANAGER::RURU_PLUGIN_STRUCT* alpha = add("alpha", "ta", {"ok", "/a"});
    // Bravo has only o0 in this test, so o0 is shared and o1 belongs to alpha alone.
    RURU_TX_MANAGER::RURU_PLUGIN_STRUCT* bravo = add("Bravo", "tb", {"b0"});
    ASSERT_TRUE(alpha != nullptr && bravo != nullptr);
    RURU_PLUGIN_OPTION_DLG dialog(m_manager, &m_list);
    dialog.show();
    // Goes into the shared o0, so both plug-ins will refuse it.
    type(dialog, "bad");
    dialog.get_tree()->setCurrentItem(row(dialog, "o1"));
    type(dialog, "/new");
    // Bravo refuses o0 too: its failure text, alpha's, then the two option boxes.
    host_test::push_answers({1, 1, 1, 1});
    click(dialog, QDialogButtonBox::Ok);
    ASSERT_TRUE(dialog.isVisible());
    ASSERT_EQ(box_texts().size(), 4u);

    click(dialog, QDialogButtonBox::Cancel);
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    // The row for o0 opened with Bravo's "b0", but alpha must get its own "ok" back. So the
    // opening values have to be kept per record; restoring from the rows would give alpha "b0".
    EXPECT_EQ(values(alpha), "ok|/a");
    EXPECT_EQ(values(bravo), "b0");
    EXPECT_EQ(stored(0), "ok|/a");
    EXPECT_EQ(stored(1), "b0");
    // The refused OK left messages with the options; Cancel has to clear them along with the
    // values.
    for (const auto* record : {alpha, bravo})
        for (const auto* option : record->m_user_options)
            EXPECT_TRUE(option->m_error.isEmpty()) << option->m_name.toStdString();
    // What the groups store is whole: names, types and descriptions as well.
    const char* name = nullptr;
    const char* description = nullptr;
    // Starts as the string type, so the file type expected below can come only from the call.
    SDR_DATA_MNEMONICS_PLUGIN_OPTION_TYPE type = SDR_PLUGIN_OPTION_STRING;
    // The value is passed as null here, because stored() has already compared it.
    ASSERT_TRUE(m_manager->get_trigger_nodes(-1)->get_mnemonics_plugin_info(m_rows[0])->get_user_option_at(
        1, &name, nullptr, &type, &description));
    EXPECT_STREQ(name, "o1");
    EXPECT_STREQ(description, "option 1");
    EXPECT_EQ(type, SDR_PLUGIN_OPTION_FILE);
}

TEST_F(PluginOptionDialogTest, CancelGivesEveryPluginItsOpeningValuesBack)
{
    // o1 is shared; o2 is Bravo's alone. Bravo refuses it while alpha takes its new o1.
    RURU_TX_MANAGER::RURU_PLUGIN_STRUCT* alpha = add("alpha", "ta", {"ok", "/a"});
    RURU_TX_MANAGER::RURU_PLUGIN_STRUCT* bravo = add("Bravo", "tb", {"ok", "/a", "b2"});
    ASSERT_TRUE(alpha != nullptr && bravo != nullptr);
    calls("alpha");
    calls("bravo");
    RURU_PLUGIN_OPTION_DLG dialog(m_manager, &m_list);
    dialog.show();
    dialog.get_tree()->setCurrentItem(row(dialog, "o1"));
    type(dialog, "/new");
    dialog.get_tree()->setCurrentItem(row(dialog, "o2"));
    type(dialog, "bad");
    // Two boxes: Bravo's failure text and the message for o2. Alpha accepts and shows nothing.
    host_test::push_answers({1, 1});
    click(dialog, QDialogButtonBox::Ok);
    ASSERT_TRUE(dialog.isVisible());
    // Alpha took its new values.
    EXPECT_EQ(calls("alpha"), "options ta ok|/new\n");
    EXPECT_EQ(calls("bravo"), "options tb ok|/new|bad\n");

    click(dialog, QDialogButtonBox::Cancel);
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    // Both are told again what they held at the opening.
    EXPECT_EQ(calls("alpha"), "options ta ok|/a\n");
    EXPECT_EQ(calls("bravo"), "options tb ok|/a|b2\n");
    EXPECT_EQ(values(alpha), "ok|/a");
    EXPECT_EQ(values(bravo), "ok|/a|b2");
    EXPECT_EQ(stored(0), "ok|/a");
    EXPECT_EQ(stored(1), "ok|/a|b2");
    for (const auto* record : {alpha, bravo})
        for (const auto* option : record->m_user_options)
            EXPECT_TRUE(option->m_error.isEmpty()) << option->m_name.toStdString();
    // Nothing more is shown: the opening values are taken.
    EXPECT_EQ(box_texts().size(), 2u);
}

TEST_F(PluginOptionDialogTest, AGroupWithoutOptionsStillReachesTheManagerOnOk)
{
    add("alpha", "ta", {});
    // An empty option list still gives a record, so the dialog has a group but no rows.
    ASSERT_EQ(m_list.size(), 1);
    // Set behind the record's back: OK rewrites the group from the (empty) record.
    m_manager->get_trigger_nodes(-1)->get_mnemonics_plugin_info(m_rows[0])->add_user_option(
        "stale", "1", SDR_PLUGIN_OPTION_STRING, "");
    RURU_PLUGIN_OPTION_DLG dialog(m_manager, &m_list);
    EXPECT_EQ(dialog.get_name_label()->text(), QStringLiteral("No Selection"));
    click(dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    // Were OK to pass over groups without rows, the stale option would still be there and this
    // would read "1".
    EXPECT_EQ(stored(0), "");
}

// ---- the shipped decoder ---------------------------------------------------------------------

class ShippedPluginOptionTest : public PluginFixture {
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        // Takes the place of use_modules(): the same fixture, but with the modules that ship
        // instead of the test plug-ins.
        host_test::set_module_path(RURU_SHIPPED_MODULES);
        m_manager = open_frame();
    }
    RURU_TX_MANAGER* m_manager = nullptr;
};

// Takes one group of the real decoder through the dialog: choose a file, have a wrong flag
// refused, correct it, and then read a mnemonic to see that the accepted options are in use.
TEST_F(ShippedPluginOptionTest, TheCommandTableTakesAnOpcodeFileAndAShowValueFlag)
{
    SDR_TX_TRIGGER* trigger = m_manager->get_trigger_nodes(-1);
    for (const char* node : {"ctrl|cmd[2]", "ctrl|cmd[1]", "ctrl|cmd[0]"})
        ASSERT_GE(trigger->insert(node, SDR_STYPE_UNKNOWN, SDR_TAP_PRE_SYNTHESIS, false), 0);
    // Makes one group of the three nodes just inserted. From here on the group is row 0, which the
    // calls below use.
    ASSERT_TRUE(trigger->group_node(0, 2, 0));
    ASSERT_TRUE(trigger->set_node_group_display_type(0, SDR_GTYPE_PLUGIN));
    SDR_TX_PLUGIN_MNEMONICS_INFO* info = trigger->get_mnemonics_plugin_info(0);
    info->set_plugin_name("Controller Decoder");
    info->set_table_name("ctrl_cmd");
    // Three bits, one for each node of the group.
    info->set_width(3);
    info->add_user_option("Opcode file", "", SDR_PLUGIN_OPTION_FILE, "the opcodes");
    info->add_user_option("Show value", "0", SDR_PLUGIN_OPTION_NUMBER, "the values");
    info->add_internal_option("format", "1");
    ASSERT_TRUE(m_manager->open_plugin_mnemonic_tables());
    std::unique_ptr<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT> record(m_manager->get_plugin_struct(0));
    ASSERT_NE(record, nullptr);
    // Done by hand here, as add() does it in the other fixture.
    record->m_info = info;
    QList<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT*> list{record.get()};

    const QString opcodes = m_dir.filePath(QStringLiteral("cmd.opcode"));
    QFile file(opcodes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0 NOP\n3 JUMP\n");
    // Closing writes out what QFile still buffers, so the file is complete before the plug-in can
    // be given its path.
    file.close();

    RURU_PLUGIN_OPTION_DLG dialog(m_manager, &list);
    dialog.show();
    ASSERT_EQ(dialog.get_tree()->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.get_name_label()->text(), QStringLiteral("Opcode file"));
    EXPECT_TRUE(dialog.get_browse_button()->isEnabled());
    host_test::push_file_dialog_result({opcodes.toStdString()});
    dialog.get_browse_button()->click();
    ASSERT_FALSE(host_test::file_dialogs().empty());
    // The rule of the filter test on a real option: "Opcode file" gives *.opcode, which fits the
    // name of the file written above.
    EXPECT_EQ(host_test::file_dialogs().back().filters,
              (std::vector<std::string>{"Opcode Files (*.opcode)", "All Files (*.*)"}));

    dialog.get_tree()->setCurrentItem(dialog.get_tree()->topLevelItem(1));
    EXPECT_EQ(dialog.get_name_label()->text(), QStringLiteral("Show value"));
    EXPECT_FALSE(dialog.get_browse_button()->isEnabled());
    // setText() emits textChanged but not textEdited, so this passes only if the dialog follows
    // changes made by code as well as typing.
    dialog.get_value_edit()->setText(QStringLiteral("7"));
    host_test::push_answers({1, 1});
    dialog.get_button_box()->button(QDialogButtonBox::Ok)->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(box_texts().size(), 2u);
    // Box 0 is the failure text and box 1 the message for the option, the same order as with the
    // test plug-ins.
    EXPECT_EQ(box_texts()[1], "Show value must be 0 or 1.");

    // Show value is still the selected row, being the only one refused, so the field can be
    // corrected directly. The opcode file chosen before is kept.
    dialog.get_value_edit()->setText(QStringLiteral("1"));
    dialog.get_button_box()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    QString symbol;
    // "011" is 3 in binary, and the opcode file names 3 JUMP. Only the start of the symbol is
    // compared, as Show value is on by now.
    EXPECT_TRUE(m_manager->get_plugin_mnemonic(&symbol, "011", 0, nullptr));
    EXPECT_TRUE(symbol.startsWith(QStringLiteral("JUMP"))) << symbol.toStdString();
    const char* value = nullptr;
    // Option 0 is the opcode file, the first one added. The group must hold the path exactly as
    // the file dialog gave it.
    ASSERT_TRUE(info->get_user_option_at(0, nullptr, &value, nullptr, nullptr));
    EXPECT_EQ(QString::fromUtf8(value), opcodes);
}

}  // namespace
