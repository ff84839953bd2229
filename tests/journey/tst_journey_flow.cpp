// The "State-Based Trigger Flow" tab as a user works in it on the example's sequential lumi_1:
// the flow made state-based, two states chosen, the flow typed into the all-states editor
// with its popups, colours and click-to-change, the parser's verdict in the red label in both
// display modes, the diagram of the states, the resources, and all of it saved and reopened.

#include "journey_fixture.h"

#include "ruru_bool_combo_box.h"
#include "ruru_diagram_widget.h"
#include "ruru_resource_controls.h"
#include "ruru_resources_widget.h"
#include "ruru_state_text_edit.h"
#include "ruru_state_widget.h"
#include "ruru_trigger_value_dlg.h"
#include "timers_due.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QStringListModel>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

namespace {

const int INSTANCE = 1;

struct FORMAT {
    QColor color;  // invalid: no format range covers the character
    bool underlined = false;
};

class JourneyFlowTest : public JourneyTest {
protected:
    RURU_STATE_WIDGET* text_pane() const { return pane_of<RURU_STATE_WIDGET>(m_instance); }
    RURU_DIAGRAM_WIDGET* diagram() const { return pane_of<RURU_DIAGRAM_WIDGET>(m_instance); }
    RURU_RESOURCES_WIDGET* resources() const { return pane_of<RURU_RESOURCES_WIDGET>(m_instance); }
    QList<RURU_STATE_TEXT_EDIT*> editors() const
    {
        return text_pane()->get_scroll_area()->widget()->findChildren<RURU_STATE_TEXT_EDIT*>();
    }
    RURU_STATE_TEXT_EDIT* editor() const { return editors().value(m_editor); }
    RURU_BOOL_COMBO_BOX* mode_combo() const
    {
        return text_pane()->get_scroll_area()->widget()->findChild<RURU_BOOL_COMBO_BOX*>();
    }
    QString label() const { return text_pane()->get_error_label()->text(); }
    // The flow changes that reached the manager since the last call: each is one undo step
    // with its hint 0x20000001 (the depth of the undo list is bounded, so it is not counted).
    int changes()
    {
        int n = 0;
        for (unsigned hint : take_hints())
            n += hint == 0x20000001u ? 1 : 0;
        return n;
    }

    void show_flow_tab()
    {
        QTabWidget* tabs = layout()->get_data_setup_tab_widget(m_instance);
        ASSERT_NE(tabs, nullptr);
        int index = -1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QLatin1String("State-Based Trigger Flow"))
                index = i;
        ASSERT_GE(index, 0);
        tabs->setCurrentIndex(index);
        process();
        ASSERT_NE(text_pane(), nullptr);
        ASSERT_NE(diagram(), nullptr);
        ASSERT_NE(resources(), nullptr);
    }

    // The editor's popups and what they offer.
    QAbstractItemView* popup() const { return editor()->get_completer()->popup(); }
    QAbstractItemView* names_popup() const { return editor()->get_check_completer()->popup(); }
    QStringList offered() const
    {
        return static_cast<QStringListModel*>(editor()->get_completer()->model())->stringList();
    }
    QStringList names_offered() const
    {
        return static_cast<QStringListModel*>(editor()->get_check_completer()->model())->stringList();
    }
    QString current_row() const
    {
        const QModelIndex index = popup()->currentIndex();
        return index.isValid() ? index.data().toString() : QString();
    }

    // A window system gives the window its activation back when a popup closes; the offscreen
    // platform does not, so the test does it as the user's window would have it.
    void restore_focus()
    {
        if (QApplication::activeWindow() == nullptr) {
            m_frame->activateWindow();
            QTest::qWaitForWindowActive(m_frame.get(), SAFETY_TIMEOUT_MS);
        }
        if (!editor()->hasFocus())
            editor()->setFocus();
        process();
    }
    // Keys go where a user's keys go: to the widget with the focus (an open popup, else the editor).
    static QWidget* keys_target(QWidget* fallback)
    {
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr ? focus : fallback;
    }
    template <class KEY>
    void key(KEY k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const bool open = popup()->isVisible() || names_popup()->isVisible();
        QTest::keyClick(keys_target(editor()), k, modifiers);
        if (open && !popup()->isVisible() && !names_popup()->isVisible())
            restore_focus();
    }
    // Types as a user does: a line break closes an open popup first (Escape), as one does who
    // does not want its proposal.
    void type(const QString& text)
    {
        for (const QChar c : text) {
            if (c == QLatin1Char('\n')) {
                if (popup()->isVisible() || names_popup()->isVisible())
                    key(Qt::Key_Escape);
                key(Qt::Key_Return);
            } else {
                key(c.toLatin1());
            }
        }
        process();
    }
    // A key the editor takes as typing offers proposals, at once or a while after it. A test that
    // goes on with the window's menus or the mouse waits for that offer and closes it, as a user
    // who paused and pressed Escape would: an offer opening later, at a moment the machine's speed
    // decides, takes the keys and the window's activation in the middle of the steps.
    void settle_proposals()
    {
        if (editor()->get_timer()->isActive())
            ASSERT_TRUE(run_timers_started_before(editor()->get_timer()->interval()));
        process();
        for (QAbstractItemView* open : {popup(), names_popup()})
            if (open->isVisible())
                QTest::keyClick(open, Qt::Key_Escape);  // an open popup takes the keys
        restore_focus();
        ASSERT_FALSE(popup()->isVisible() || names_popup()->isVisible());
        ASSERT_FALSE(editor()->get_timer()->isActive());
    }
    // Chooses a row of the first popup with the keys.
    void choose_row(const QString& row)
    {
        ASSERT_TRUE(popup()->isVisible());
        const int at = int(offered().indexOf(row));
        ASSERT_GE(at, 0) << row.toStdString() << " in " << offered().join(QLatin1Char(',')).toStdString();
        popup()->setCurrentIndex(editor()->get_completer()->completionModel()->index(at, 0));
        QTest::keyClick(popup(), Qt::Key_Return);
        process();
        restore_focus();
    }
    // Waits for the popup the editor opens after its delay.
    bool popup_after_delay()
    {
        return QTest::qWaitFor([this] { return popup()->isVisible(); }, SAFETY_TIMEOUT_MS);
    }
    // Waits for the pane's check after its delay.
    bool label_becomes(const QString& text)
    {
        return QTest::qWaitFor([&] { return label() == text; }, SAFETY_TIMEOUT_MS);
    }

    void put_cursor_after(const QString& after, int occurrence = 0)
    {
        const QString text = editor()->toPlainText();
        int at = -1;
        for (int i = 0; i <= occurrence; ++i)
            at = int(text.indexOf(after, at + 1));
        ASSERT_GE(at, 0) << after.toStdString();
        QTextCursor cursor = editor()->textCursor();
        cursor.setPosition(at + int(after.size()));
        editor()->setTextCursor(cursor);
    }
    QPoint point_of(int at) const
    {
        QTextCursor cursor = editor()->textCursor();
        cursor.setPosition(at);
        const QRect left = editor()->cursorRect(cursor);
        cursor.setPosition(at + 1);
        const QRect right = editor()->cursorRect(cursor);
        return QPoint(left.left() + qMax(1, (right.left() - left.left()) / 4), left.center().y());
    }
    int position_of(const QString& word, int occurrence = 0) const
    {
        const QString text = editor()->toPlainText();
        int at = -1;
        for (int i = 0; i <= occurrence; ++i)
            at = int(text.indexOf(word, at + 1));
        EXPECT_GE(at, 0) << word.toStdString();
        return at;
    }
    void click_on(const QString& word, int occurrence = 0)
    {
        const int at = position_of(word, occurrence);
        QTest::mouseClick(editor()->viewport(), Qt::LeftButton, Qt::NoModifier, point_of(at));
        process();
    }
    FORMAT format_at(int at) const
    {
        const QTextBlock block = editor()->document()->findBlock(at);
        FORMAT result;
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            const int start = block.position() + range.start;
            if (start <= at && at < start + range.length) {
                result.color = range.format.foreground().color();
                result.underlined = range.format.underlineStyle() == QTextCharFormat::SingleUnderline;
            }
        }
        return result;
    }
    FORMAT format_of(const QString& word, int occurrence = 0) const
    {
        return format_at(position_of(word, occurrence));
    }
    // Fills the value dialog that opens next and presses OK.
    static void answer_value_dialog(const QString& value, QString* shown)
    {
        QTimer::singleShot(0, [value, shown] {
            auto* dialog = qobject_cast<RURU_TRIGGER_VALUE_DLG*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            *shown = dialog->get_value_edit()->text();
            dialog->get_value_edit()->setText(value);
            dialog->get_ok_button()->click();
        });
    }

    // The flow attribute as the file holds it.
    static QByteArray saved_flow(const QString& file)
    {
        const QByteArray bytes = read_file(file);
        const QByteArray key = "<attr k=\"state_machine_flow_expression\" v=\"";
        const qsizetype start = bytes.indexOf(key);
        if (start < 0)
            return "(none)";
        const qsizetype from = start + key.size();
        return bytes.mid(from, bytes.indexOf('"', from) - from);
    }
    // File > Save; the project keeps its own setup.
    void save()
    {
        host_test::push_answers({MSG_BASE::MSG_NO});
        m_frame->get_named_action(QStringLiteral("AFCQ_SAVE_ACTION"))->trigger();
        process();
        EXPECT_FALSE(session()->is_modified());
    }
    // The user clicks into the editor.
    void focus_editor()
    {
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get(), SAFETY_TIMEOUT_MS));
        ASSERT_NE(editor(), nullptr);
        editor()->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([this] { return editor()->hasFocus(); }, SAFETY_TIMEOUT_MS));
    }
    void put_cursor_at_end()
    {
        QTextCursor end = editor()->textCursor();
        end.movePosition(QTextCursor::End);
        editor()->setTextCursor(end);
    }

    int m_instance = INSTANCE;
    int m_editor = 0;  // of the editors shown, the one the user types into
};

// The example's flow as stored, its lumi_0's.
const QByteArray EXAMPLE_FLOW = "state ST1:&#10;  if (condition1)&#10;    goto ST2;&#10;&#10;"
                                "state ST2:&#10;  if (condition2)&#10;    trigger;&#10;";

}  // namespace

TEST_F(JourneyFlowTest, AUserWritesAFlowInTheTabAndItComesBackAfterSaveAndReopen)
{
    const QString file = open_example();
    show_instance(INSTANCE);
    ASSERT_NE(form(INSTANCE), nullptr);
    choose(form(INSTANCE)->get_flow_control_combo(), QStringLiteral("State-based"));
    ASSERT_NO_FATAL_FAILURE(show_flow_tab());

    // Two states, all of them in one window; two flags, two counters.
    choose(diagram()->get_state_count_combo(), QStringLiteral("2"));
    EXPECT_EQ(manager()->get_state_count(INSTANCE), 2);
    ASSERT_NE(mode_combo(), nullptr);
    choose(mode_combo(), QStringLiteral("All states in one window"));
    ASSERT_EQ(editors().size(), 1);
    choose(resources()->get_flag_combo(), QStringLiteral("2"));
    choose(resources()->get_counter_combo(), QStringLiteral("2"));
    EXPECT_EQ(manager()->get_counter_names(INSTANCE), (QStringList{"c1", "c2"}));

    // --- typing the first state, with the popups ---------------------------------------------
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get(), SAFETY_TIMEOUT_MS));
    editor()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return editor()->hasFocus(); }, SAFETY_TIMEOUT_MS));
    // The two headers first, then the first state's body after its header.
    key(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("state ST1:\n\nstate ST2:\n"));
    EXPECT_EQ(editor()->toPlainText(), "state ST1:\n\nstate ST2:\n");
    ASSERT_NO_FATAL_FAILURE(put_cursor_after(QStringLiteral("state ST1:")));
    type(QStringLiteral("\nif ("));
    EXPECT_EQ(editor()->toPlainText(), "state ST1:\nif (\n\nstate ST2:\n");
    // After "if (" the proposals come with the delay; choosing "counter" opens the counters
    // beside the list, and choosing one writes it.
    ASSERT_TRUE(popup_after_delay());
    ASSERT_NO_FATAL_FAILURE(choose_row(QStringLiteral("counter")));
    ASSERT_TRUE(names_popup()->isVisible());
    EXPECT_EQ(names_offered(), (QStringList{"c1", "c2"}));
    EXPECT_GE(names_popup()->mapToGlobal(QPoint()).x(), popup()->mapToGlobal(QPoint()).x() + popup()->width() - 1);
    changes();
    names_popup()->setCurrentIndex(editor()->get_check_completer()->completionModel()->index(0, 0));
    QTest::keyClick(names_popup(), Qt::Key_Return);
    process();
    restore_focus();
    EXPECT_EQ(editor()->toPlainText(), "state ST1:\nif (c1\n\nstate ST2:\n");
    EXPECT_EQ(changes(), 1);

    // "go" opens the popup with "goto " at once; after "goto " the state names follow.
    type(QStringLiteral(" > 5) go"));
    EXPECT_EQ(editor()->toPlainText(), "state ST1:\nif (c1 > 5) go\n\nstate ST2:\n");
    ASSERT_TRUE(popup()->isVisible());
    EXPECT_TRUE(offered().contains(QStringLiteral("goto "))) << offered().join(QLatin1Char(',')).toStdString();
    changes();
    ASSERT_NO_FATAL_FAILURE(choose_row(QStringLiteral("goto ")));
    EXPECT_EQ(editor()->toPlainText(), "state ST1:\nif (c1 > 5) goto \n\nstate ST2:\n");
    EXPECT_EQ(changes(), 1);
    ASSERT_TRUE(popup_after_delay());
    EXPECT_TRUE(offered().contains(QStringLiteral("ST1;"))) << offered().join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(offered().contains(QStringLiteral("ST2;"))) << offered().join(QLatin1Char(',')).toStdString();

    // The user writes the name without its ";" and goes on with the second state.
    key(Qt::Key_Escape);
    type(QStringLiteral("ST2\nelse increment c1;"));
    QTextCursor end = editor()->textCursor();
    end.movePosition(QTextCursor::End);
    editor()->setTextCursor(end);
    type(QStringLiteral("begin\nstart_store;\nif (condition1 || f1) trigger;\nelse goto ST2;\nend"));
    const QString missing = QStringLiteral("state ST1:\nif (c1 > 5) goto ST2\nelse increment c1;\n\nstate ST2:\nbegin\n"
                                           "start_store;\nif (condition1 || f1) trigger;\nelse goto ST2;\nend");
    EXPECT_EQ(editor()->toPlainText(), missing);
    QString stored;
    manager()->get_unified_state_text(&stored, INSTANCE);
    EXPECT_EQ(stored, missing);

    // --- the parser's verdict ----------------------------------------------------------------
    EXPECT_TRUE(QTest::qWaitFor([this] { return label().endsWith(QLatin1String("(line 3)")); }, SAFETY_TIMEOUT_MS)) << label().toStdString();
    EXPECT_TRUE(label().startsWith(QLatin1String("Syntax error"))) << label().toStdString();
    choose(mode_combo(), QStringLiteral("One window per state"));
    ASSERT_EQ(editors().size(), 2);
    EXPECT_TRUE(QTest::qWaitFor([this] { return label().endsWith(QLatin1String("(State 1, line 2)")); }, SAFETY_TIMEOUT_MS))
        << label().toStdString();
    choose(mode_combo(), QStringLiteral("All states in one window"));
    ASSERT_EQ(editors().size(), 1);
    editor()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return editor()->hasFocus(); }, SAFETY_TIMEOUT_MS));
    ASSERT_NO_FATAL_FAILURE(put_cursor_after(QStringLiteral("goto ST2")));
    type(QStringLiteral(";"));
    key(Qt::Key_Escape);
    EXPECT_TRUE(label_becomes(QString())) << label().toStdString();

    // --- colours and click-to-change ---------------------------------------------------------
    EXPECT_EQ(format_of(QStringLiteral("if")).color, QColor(Qt::blue));
    EXPECT_EQ(format_of(QStringLiteral("goto")).color, QColor(Qt::blue));
    EXPECT_EQ(format_of(QStringLiteral("begin")).color, QColor(Qt::blue));
    EXPECT_EQ(format_of(QStringLiteral("start_store")).color, QColor(Qt::lightGray));
    EXPECT_EQ(format_of(QStringLiteral("c1")).color, QColor(Qt::magenta));
    EXPECT_EQ(format_of(QStringLiteral("condition1")).color, QColor(Qt::magenta));
    EXPECT_EQ(format_of(QStringLiteral("f1")).color, QColor(Qt::magenta));
    EXPECT_EQ(format_of(QStringLiteral("ST2;")).color, QColor(Qt::darkGreen));
    for (int at = 0; at < 9; ++at)
        EXPECT_EQ(format_at(at).color, QColor(Qt::darkGreen)) << at;

    QString shown;
    changes();
    answer_value_dialog(QStringLiteral("12"), &shown);
    ASSERT_NO_FATAL_FAILURE(click_on(QStringLiteral("5")));
    EXPECT_EQ(shown, "5");
    EXPECT_TRUE(editor()->toPlainText().contains(QLatin1String("if (c1 > 12) goto ST2;")));
    EXPECT_EQ(changes(), 1);
    ASSERT_NO_FATAL_FAILURE(click_on(QStringLiteral(">")));
    ASSERT_TRUE(popup()->isVisible());
    EXPECT_EQ(offered(), (QStringList{"<", "<=", "==", "!=", ">=", ">"}));
    EXPECT_EQ(current_row(), ">");
    QTest::keyClick(popup(), Qt::Key_Escape);
    process();

    // --- a third state no path reaches, and the diagram -------------------------------------
    restore_focus();
    end = editor()->textCursor();
    end.movePosition(QTextCursor::End);
    editor()->setTextCursor(end);
    type(QStringLiteral("\n\nstate ST3:\ngoto ST1;"));
    key(Qt::Key_Escape);
    EXPECT_TRUE(label_becomes(QString())) << label().toStdString();
    process();
    RURU_STATE_LIST_WIDGET* list = diagram()->get_state_list();
    ASSERT_EQ(list->count(), 4);
    QStringList rows;
    for (int r = 0; r < list->count(); ++r)
        rows << list->item(r)->text();
    EXPECT_EQ(rows, (QStringList{"Start", "ST1", "ST2", "ST3"}));
    auto arrows = [list](int row) {
        QList<int> to;
        for (RURU_STATE* s : list->get_state(row)->m_successors)
            to << list->row(s->m_item);
        return to;
    };
    EXPECT_EQ(arrows(1), QList<int>({2}));
    EXPECT_EQ(arrows(2), QList<int>({2}));  // the loop under ST2
    EXPECT_EQ(arrows(3), QList<int>({1}));
    EXPECT_TRUE(list->get_state(2)->m_enabled);
    EXPECT_FALSE(list->get_state(3)->m_enabled);  // drawn in the second colour
    EXPECT_EQ(diagram()->get_state_count_combo()->currentText(), "3");

    // --- resources: two flags, one counter of width 4 starting at 3, comparison values -------
    choose(resources()->get_counter_combo(), QStringLiteral("1"));
    ASSERT_EQ(resources()->get_counter_list()->topLevelItemCount(), 1);
    resources()->get_counter_list()->topLevelItem(0)->setText(1, QStringLiteral("4"));
    process();
    resources()->get_counter_list()->topLevelItem(0)->setText(2, QStringLiteral("3"));
    process();
    RURU_CONFIG_CHECK_BOX* values = resources()->get_config_check_boxes().at(1);
    ASSERT_EQ(values->text(), "Comparison values");
    click(values);
    EXPECT_TRUE(label_becomes(QString())) << label().toStdString();

    const QString typed = editor()->toPlainText();
    // A picture of the tab, taller than the window's share of it.
    m_frame->resize(1400, 1300);
    process();
    QWidget* page = layout()->get_data_setup_tab_widget(INSTANCE)->currentWidget();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->grab().save(QDir::temp().filePath(QStringLiteral("ruru_flow_tab.png"))));
    m_frame->resize(1200, 800);
    process();

    // --- saved and reopened ------------------------------------------------------------------
    host_test::push_answers({MSG_BASE::MSG_YES});  // the project uses this setup from now on
    ASSERT_NE(m_frame->get_named_action(QStringLiteral("AFCQ_SAVE_ACTION")), nullptr);
    m_frame->get_named_action(QStringLiteral("AFCQ_SAVE_ACTION"))->trigger();
    process();
    EXPECT_FALSE(session()->is_modified());
    ASSERT_TRUE(m_frame->open_file(file));
    process();
    show_instance(INSTANCE);
    ASSERT_NO_FATAL_FAILURE(show_flow_tab());
    EXPECT_EQ(form(INSTANCE)->get_flow_control_combo()->currentText(), "State-based");
    EXPECT_EQ(diagram()->get_state_count_combo()->currentText(), "3");
    EXPECT_EQ(diagram()->get_state_list()->count(), 4);
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(editor()->toPlainText(), typed);
    EXPECT_EQ(resources()->get_flag_combo()->currentText(), "2");
    EXPECT_EQ(resources()->get_flag_list()->topLevelItemCount(), 2);
    EXPECT_EQ(resources()->get_counter_combo()->currentText(), "1");
    ASSERT_EQ(resources()->get_counter_list()->topLevelItemCount(), 1);
    EXPECT_EQ(resources()->get_counter_list()->topLevelItem(0)->text(1), "4");
    EXPECT_EQ(resources()->get_counter_list()->topLevelItem(0)->text(2), "3");
    EXPECT_TRUE(resources()->get_config_check_boxes().at(1)->isChecked());

    // --- lock mode 1: numbers stay clickable, other names do not -----------------------------
    EXPECT_TRUE(format_of(QStringLiteral("12")).underlined);
    EXPECT_TRUE(format_of(QStringLiteral("ST2;")).underlined);
    EXPECT_FALSE(editor()->isReadOnly());
    // The lock-mode box is in the node list's header, on the Setup tab.
    layout()->get_data_setup_tab_widget(INSTANCE)->setCurrentIndex(1);
    process();
    choose(layout()->get_view()->get_lock_mode_combo(), QStringLiteral("Allow trigger condition changes only"));
    ASSERT_EQ(manager()->get_lock_mode(false), 1);
    ASSERT_NO_FATAL_FAILURE(show_flow_tab());
    // The editor is read-only, as a text box that takes no typing shows it: no text cursor.
    EXPECT_TRUE(editor()->isReadOnly());
    ASSERT_NO_FATAL_FAILURE(focus_editor());
    const QString locked = editor()->toPlainText();
    key(Qt::Key_X);
    EXPECT_EQ(editor()->toPlainText(), locked);
    EXPECT_TRUE(format_of(QStringLiteral("12")).underlined);
    EXPECT_FALSE(format_of(QStringLiteral("ST2;")).underlined);
    EXPECT_FALSE(format_of(QStringLiteral("c1")).underlined);
    EXPECT_FALSE(format_of(QStringLiteral("condition1")).underlined);
    EXPECT_FALSE(format_of(QStringLiteral(">")).underlined);
    shown.clear();
    answer_value_dialog(QStringLiteral("9"), &shown);
    ASSERT_NO_FATAL_FAILURE(click_on(QStringLiteral("12")));
    EXPECT_EQ(shown, "12");
    EXPECT_TRUE(editor()->toPlainText().contains(QLatin1String("if (c1 > 9) goto ST2;")));

    EXPECT_TRUE(layout()->get_data_setup_tab_widget(INSTANCE)->currentWidget()->grab().save(
        QDir::temp().filePath(QStringLiteral("ruru_flow_tab_locked.png"))));
    EXPECT_TRUE(host_test::failures().empty());
    // The one question was the save's, whether the project uses this setup.
    ASSERT_EQ(host_test::messages().size(), 1u);
    EXPECT_NE(host_test::messages().front().text.find("for the current project"), std::string::npos);
}

// One state edited in its own window: the saved flow changes in that state's text only, the
// other states keep their indentation and line breaks. A lone carriage return in another state
// is the line break the editor shows for it, and is saved as one, so that its goto still
// reaches ST2.
TEST_F(JourneyFlowTest, EditingOneStatesWindowSavesOnlyThatStatesText)
{
    m_instance = 0;  // the example's state-based lumi_0
    m_editor = 1;    // State 2's window
    struct CASE {
        const char* name;
        QByteArray stored;
        QByteArray saved;
    };
    const CASE cases[] = {
        {"as shipped", EXAMPLE_FLOW,
         "state ST1:&#10;  if (condition1)&#10;    goto ST2;&#10;&#10;state ST2:&#10;  if (condition1)&#10;    trigger;&#10;"},
        {"lone CR", "state ST1:&#10;  if (condition1)&#10;    goto&#13;ST2;&#10;&#10;state ST2:&#10;  if (condition2)&#10;    trigger;&#10;",
         "state ST1:&#10;  if (condition1)&#10;    goto&#10;ST2;&#10;&#10;state ST2:&#10;  if (condition1)&#10;    trigger;&#10;"},
        {"CR LF", "state ST1:&#13;&#10;  if (condition1)&#13;&#10;    goto ST2;&#13;&#10;&#13;&#10;state ST2:&#13;&#10;  if (condition2)&#13;&#10;    trigger;&#13;&#10;",
         "state ST1:&#10;  if (condition1)&#10;    goto ST2;&#10;&#10;state ST2:&#10;  if (condition1)&#10;    trigger;&#10;"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = open_example(EXAMPLE_FLOW, c.stored);
        show_instance(m_instance);
        ASSERT_NO_FATAL_FAILURE(show_flow_tab());
        ASSERT_EQ(mode_combo()->currentText(), "One window per state");
        ASSERT_EQ(editors().size(), 2);
        ASSERT_NO_FATAL_FAILURE(focus_editor());
        ASSERT_NO_FATAL_FAILURE(put_cursor_after(QStringLiteral("condition2")));
        key(Qt::Key_Backspace);
        type(QStringLiteral("1"));
        key(Qt::Key_Escape);
        EXPECT_EQ(editor()->toPlainText(), "if (condition1)\n    trigger;");
        save();
        EXPECT_EQ(saved_flow(file).toStdString(), c.saved.toStdString());

        ASSERT_TRUE(m_frame->open_file(file));
        process();
        show_instance(m_instance);
        ASSERT_NO_FATAL_FAILURE(show_flow_tab());
        RURU_STATE_MACHINE_ERROR error;
        manager()->check_state_machine(&error, m_instance);
        EXPECT_FALSE(error.m_is_error) << error.m_message.toStdString();
        RURU_STATE_LIST_WIDGET* list = diagram()->get_state_list();
        ASSERT_EQ(list->count(), 3);
        ASSERT_EQ(list->item(2)->text(), "ST2");
        QList<int> arrows;
        for (RURU_STATE* s : list->get_state(1)->m_successors)
            arrows << list->row(s->m_item);
        EXPECT_EQ(arrows, QList<int>({2})) << "ST1 goes to ST2";
    }
    EXPECT_TRUE(host_test::failures().empty());
}

// One undo history in the flow editor, in either display mode: Ctrl+Z and the text box's
// context menu undo what Edit > Undo undoes, Ctrl+Y, Ctrl+Shift+Z, the context menu and
// Edit > Redo redo it, and Undo and Redo show after each what they would do.
TEST_F(JourneyFlowTest, TheFlowEditorsKeysAndTheEditMenuShareOneUndoHistory)
{
    m_instance = 0;
    struct MODE {
        const char* mode;
        int editor;  // State 2's window, or the one of all states
    };
    for (const MODE& m : {MODE{"One window per state", 1}, MODE{"All states in one window", 0}}) {
        SCOPED_TRACE(m.mode);
        m_editor = m.editor;
        open_example();
        show_instance(m_instance);
        ASSERT_NO_FATAL_FAILURE(show_flow_tab());
        choose(mode_combo(), QString::fromLatin1(m.mode));
        ASSERT_NO_FATAL_FAILURE(focus_editor());
        put_cursor_at_end();
        const QString before = editor()->toPlainText();
        type(QStringLiteral("\ngoto ST1;"));
        key(Qt::Key_Escape);
        ASSERT_NO_FATAL_FAILURE(settle_proposals());
        ASSERT_EQ(editor()->toPlainText(), before + "\ngoto ST1;");

        QAction* undo = manager()->get_action(585);
        QAction* redo = manager()->get_action(396);
        // The text the editor shows and the manager holds, and Undo and Redo as enabled.
        auto expect = [&](const QString& tail, bool can_redo, const char* after) {
            SCOPED_TRACE(after);
            ASSERT_NE(editor(), nullptr);
            EXPECT_EQ(editor()->toPlainText(), before + tail);
            QString held;
            if (m.editor == 0)
                manager()->get_unified_state_text(&held, m_instance);
            else
                manager()->get_state_text(1, &held, m_instance);
            EXPECT_EQ(held, before + tail);
            EXPECT_TRUE(undo->isEnabled());
            EXPECT_EQ(redo->isEnabled(), can_redo);
        };
        auto keys = [&](Qt::KeyboardModifiers modifiers, Qt::Key k) {
            ASSERT_NO_FATAL_FAILURE(focus_editor());
            QTest::keyClick(editor(), k, modifiers);
            process();
            ASSERT_NO_FATAL_FAILURE(settle_proposals());
        };
        // The Edit menu opened and its entry clicked.
        auto menu = [&](QAction* entry) {
            emit m_frame->get_menu_record().edit_menu->aboutToShow();
            ASSERT_TRUE(entry->isEnabled());
            entry->trigger();
            process();
        };
        // The text box's context menu opened with a right click, and its entry clicked.
        auto context = [&](const char* name, bool enabled) {
            ASSERT_NO_FATAL_FAILURE(focus_editor());
            const QPoint at(5, 5);
            QContextMenuEvent right_click(QContextMenuEvent::Mouse, at, editor()->viewport()->mapToGlobal(at));
            QApplication::sendEvent(editor()->viewport(), &right_click);
            process();
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(popup, nullptr);
            QAction* entry = popup->findChild<QAction*>(QString::fromLatin1(name));
            ASSERT_NE(entry, nullptr) << name;
            EXPECT_EQ(entry->isEnabled(), enabled) << name;
            QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->actionGeometry(entry).center());
            process();
            if (QApplication::activePopupWidget() != nullptr)
                QApplication::activePopupWidget()->close();
        };
        expect("\ngoto ST1;", false, "typed");
        keys(Qt::ControlModifier, Qt::Key_Z);
        expect("\ngoto ST1", true, "Ctrl+Z");
        keys(Qt::ControlModifier, Qt::Key_Z);
        expect("\ngoto ST", true, "Ctrl+Z again");
        menu(undo);
        expect("\ngoto S", true, "Edit > Undo");
        keys(Qt::ControlModifier, Qt::Key_Y);
        expect("\ngoto ST", true, "Ctrl+Y");
        keys(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
        expect("\ngoto ST1", true, "Ctrl+Shift+Z");
        menu(redo);
        expect("\ngoto ST1;", false, "Edit > Redo");
        keys(Qt::ControlModifier, Qt::Key_Y);
        expect("\ngoto ST1;", false, "Ctrl+Y with nothing to redo");
        context("edit-redo", false);
        context("edit-undo", true);
        expect("\ngoto ST1", true, "Undo in the context menu");
        context("edit-redo", true);
        expect("\ngoto ST1;", false, "Redo in the context menu");
    }
    EXPECT_TRUE(host_test::failures().empty());
}

// A counter's initial value its width cannot hold, as an earlier version saved what was typed:
// the setup opens saying which value the counter starts at, the Resources pane shows that value
// and the capture stops with it, the simulated target having started the counter there.
TEST_F(JourneyFlowTest, AStoredInitialValueItsCounterCannotHoldOpensAsTheValueTheTargetStartsAt)
{
    m_instance = 0;
    open_example("counters=\"wait:8:0\"", "counters=\"wait:8:999\"");
    bool said = false;
    for (const auto& message : host_test::messages())
        said = said
               || message.text.find("counter \"wait\" (line 49) of 8 bits cannot start at 999 and starts at 255")
                      != std::string::npos;
    EXPECT_TRUE(said);
    show_instance(0);
    ASSERT_NO_FATAL_FAILURE(show_flow_tab());
    QTreeWidget* counters = resources()->get_counter_list();
    ASSERT_EQ(counters->topLevelItemCount(), 1);
    EXPECT_EQ(counters->topLevelItem(0)->text(2), "255");

    make_ready();
    ASSERT_NO_FATAL_FAILURE(acquire_to_end(0));
    ASSERT_TRUE(manager()->is_data_available(false, 0, nullptr));
    ASSERT_NO_FATAL_FAILURE(show_flow_tab());
    counters = resources()->get_counter_list();
    // The flow never counts: the counter stops where it started.
    EXPECT_EQ(counters->topLevelItem(0)->text(2), "255");
    EXPECT_EQ(counters->topLevelItem(0)->text(3), "255");
    EXPECT_TRUE(host_test::failures().empty());
}

// A flow value made configurable at runtime changes on the programmed device without a compile:
// for each option of the Resources pane, lumi_0 with a flow that counts its counter "wait" from
// 0, one cycle a step, from the acquisition's first cycle (its trigger taken from cycle 64 on,
// the centre of 128 samples), the option ticked, compiled and programmed; in the locked mode the user clicks the underlined value and picks
// another. The instance stays ready, Run asks nothing, and the capture triggers where the new
// value says: ctrl|timer counts the cycles, so the trigger sample reads the trigger cycle.
TEST_F(JourneyFlowTest, ARuntimeFlowValueReachesTheProgrammedDeviceAtTheNextRun)
{
    struct CASE {
        const char* option;  // the Resources pane's check box
        const char* flow;
        const char* token;  // clicked, its first occurrence
        const char* value;  // typed into the value dialog, else chosen from the list
        bool typed;
        int before;  // the trigger cycle of the compiled flow
        int after;   // and of the changed one
    };
    const CASE cases[] = {
        {"Comparison values",
         "state ST1:\n  if (wait == 70)\n    trigger;\n  else\n    increment wait;\n\nstate ST2:\n  trigger;\n", "70",
         "90", true, 70, 90},
        // != holds from the first cycle: the trigger waits for the samples before it.
        {"Comparison operators",
         "state ST1:\n  if (wait == 70)\n    trigger;\n  else\n    increment wait;\n\nstate ST2:\n  trigger;\n", "==",
         "!=", false, 70, 64},
        {"Logical operators",
         "state ST1:\n  if (wait >= 66 && wait >= 68)\n    trigger;\n  else\n    increment wait;\n\nstate ST2:\n"
         "  trigger;\n",
         "&&", "||", false, 68, 66},
        // In ST1 the counter counts every cycle; ST2 triggers at 69, ST1 at 72.
        {"Goto state destinations",
         "state ST1:\n  begin\n    increment wait;\n    if (wait == 66)\n      goto ST2;\n    else if (wait == 72)\n"
         "      trigger;\n  end\n\nstate ST2:\n  if (wait == 69)\n    trigger;\n  else\n    increment wait;\n",
         "ST2;", "ST1", false, 69, 72},
    };
    m_instance = 0;
    // The trigger cycle, as the trigger sample's ctrl|timer[7:0] reads it.
    auto trigger_cycle = [this]() {
        SDR_DATA_LOG* log = session()->get_log_at(0, false);
        if (log == nullptr || log->get_data_trigger_position() < 0)
            return -1;
        int value = 0;
        for (int b = 0; b < 8; ++b)
            value |= log->get_wire_bit(("ctrl|timer[" + std::to_string(b) + "]").c_str(),
                                       log->get_data_trigger_position())
                     << b;
        return value;
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.option);
        if (session() != nullptr && session()->is_modified())
            host_test::push_answers({MSG_BASE::MSG_NO});
        const QString flow = QString::fromLatin1(c.flow)
                                 .toHtmlEscaped()
                                 .replace(QLatin1Char('\n'), QLatin1String("&#10;"));
        const std::string name = std::string(c.option) + ".lmx";
        open_example(EXAMPLE_FLOW, flow.toLatin1(), name.c_str());
        const std::size_t said = host_test::messages().size();
        show_instance(0);
        ASSERT_NO_FATAL_FAILURE(show_flow_tab());
        EXPECT_TRUE(label_becomes(QString())) << label().toStdString();
        RURU_CONFIG_CHECK_BOX* option = nullptr;
        for (RURU_CONFIG_CHECK_BOX* box : resources()->get_config_check_boxes())
            if (box->text() == QLatin1String(c.option))
                option = box;
        ASSERT_NE(option, nullptr);
        click(option);
        ASSERT_TRUE(option->isChecked());
        make_ready();
        ASSERT_NO_FATAL_FAILURE(acquire_to_end(0));
        EXPECT_EQ(trigger_cycle(), c.before);

        layout()->get_data_setup_tab_widget(0)->setCurrentIndex(1);
        process();
        choose(layout()->get_view()->get_lock_mode_combo(), QStringLiteral("Allow trigger condition changes only"));
        ASSERT_EQ(manager()->get_lock_mode(false), 1);
        ASSERT_NO_FATAL_FAILURE(show_flow_tab());
        ASSERT_TRUE(editor()->toPlainText().contains(QLatin1String(c.token))) << editor()->toPlainText().toStdString();
        ASSERT_TRUE(format_of(QString::fromLatin1(c.token)).underlined);
        const QString was = editor()->toPlainText();
        if (c.typed) {
            QString shown;
            answer_value_dialog(QString::fromLatin1(c.value), &shown);
            ASSERT_NO_FATAL_FAILURE(click_on(QString::fromLatin1(c.token)));
        } else {
            ASSERT_NO_FATAL_FAILURE(click_on(QString::fromLatin1(c.token)));
            ASSERT_NO_FATAL_FAILURE(choose_row(QString::fromLatin1(c.value)));
        }
        ASSERT_NE(editor()->toPlainText(), was);
        refresh();
        EXPECT_EQ(status_line(), "Ready to acquire");
        ASSERT_NO_FATAL_FAILURE(acquire_to_end(0));
        EXPECT_EQ(trigger_cycle(), c.after);
        EXPECT_EQ(host_test::messages().size(), said) << host_test::messages().back().text;
    }
    EXPECT_TRUE(host_test::failures().empty());
}
