// The flow text pane: which hints rebuild its editors or only restart the check, the editors
// of each display mode, and the parser's verdict in its red label.

#include "frame_fixture.h"

#include "ruru_bool_combo_box.h"
#include "ruru_diagram_widget.h"
#include "ruru_state_text_edit.h"
#include "ruru_state_widget.h"
#include "ruru_util.h"
#include "timers_due.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QTest>

#include <memory>

namespace {

// Drives the flow text pane of an opened setup by three routes: hints passed straight to
// on_update, edits made through the manager, and calls to on_timer that run the check without
// waiting. SetUp opens an instance with a two-state flow and empties the record of hints, so a
// test counts only what it causes itself. A change made through the manager reaches the pane in
// process(), which is why the tests call it before they look at editors or labels. A rebuild
// replaces the widget inside the scroll area, so the accessors look everything up afresh.
// RURU_BLOCK::m_blocked is shared by the whole process and has to be clear again when a test ends.
class StatePaneTest : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        open(write_setup("flow.lmx", instance("lumi_0", "levels=\"2\" sq=\"0\" flow=\"1\"")));
        ASSERT_NE(pane(), nullptr);
        manager()->set_state_count(2);
        process();
        take_hints();
    }
    void TearDown() override
    {
        // The guard is static, so a test that stops between setting and clearing it would
        // otherwise hand a blocked state to the teardown and to the next test.
        RURU_BLOCK::m_blocked = false;
        FrameFixture::TearDown();
    }

    // Looked up on each call because a test that opens another setup needs the pane of that setup,
    // not a pointer kept from SetUp.
    RURU_STATE_WIDGET* pane() const { return tabs()->findChild<RURU_STATE_WIDGET*>(); }
    // A rebuild deletes this widget together with its editors, labels and combo, so pointers taken
    // from it must be fetched again after a hint with the rebuild bit.
    QWidget* edit_widget() const { return pane()->get_scroll_area()->widget(); }
    // Tests index this list by state: entry 0 is the editor of the first state. In the mode with
    // one window it holds a single editor.
    QList<RURU_STATE_TEXT_EDIT*> editors() const { return edit_widget()->findChildren<RURU_STATE_TEXT_EDIT*>(); }
    QString error_text() const { return pane()->get_error_label()->text(); }
    QStringList labels() const
    {
        QStringList texts;
        for (QLabel* label : edit_widget()->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }
    // The number of checks the manager ran since the last take_hints().
    int checks()
    {
        int n = 0;
        // Taking the hints also empties the record, so a second call counts only from here, and
        // hints of other kinds are gone for the test as well.
        for (unsigned hint : take_hints())
            n += hint == 0x4000010 ? 1 : 0;
        return n;
    }
    // Asks the manager directly and leaves the label alone; tests compare this verdict with what
    // the pane writes after on_timer.
    RURU_STATE_MACHINE_ERROR check()
    {
        RURU_STATE_MACHINE_ERROR error;
        manager()->check_state_machine(&error, -1);
        return error;
    }
    // process() lets the pane rebuild for the new mode. The assertion leaves only this helper when
    // it fails, so a caller that must stop too wraps the call in ASSERT_NO_FATAL_FAILURE.
    void set_mode(bool unified)
    {
        manager()->set_state_display_mode(unified);
        process();
        ASSERT_EQ(manager()->get_state_display_mode(), unified);
    }
};

// One hint with its expected effect: whether it starts the check timer and whether it replaces the
// edit widget.
struct HintCase {
    int hint;
    bool restarts;
    bool rebuilds;
};

TEST_F(StatePaneTest, OnlyHintsWithBitOneRestartTheCheckAndTheRebuildBitRebuildsUnderTheGuard)
{
    // The rebuild bit counts only together with bit one: 0x10000001 restarts and rebuilds, while
    // 0x10000000 alone does neither.
    const HintCase cases[] = {
        {0x1, true, false},        {0x20000001, true, false}, {0x10000001, true, true},
        {0x10000000, false, false}, {0x4000010, false, false}, {0x0, false, false},
    };
    for (const HintCase& c : cases) {
        // Both earlier values of the guard are tried because on_update has to put back the value
        // it found; simply clearing it at the end would fail the pass that starts blocked.
        for (bool blocked_before : {false, true}) {
            SCOPED_TRACE(testing::Message() << std::hex << c.hint << " blocked " << blocked_before);
            pane()->get_timer()->stop();
            // The QPointer turns null when the widget is destroyed, which tells a rebuild from a
            // widget that was kept.
            QPointer<QWidget> old = edit_widget();
            bool blocked_at_delete = false;
            // destroyed is emitted during the deletion itself, so the lambda records the guard at
            // that moment and not after on_update has restored it.
            QObject::connect(old, &QObject::destroyed, [&] { blocked_at_delete = RURU_BLOCK::m_blocked; });
            RURU_BLOCK::m_blocked = blocked_before;
            pane()->on_update(nullptr, c.hint);
            EXPECT_EQ(RURU_BLOCK::m_blocked, blocked_before);
            RURU_BLOCK::m_blocked = false;
            EXPECT_EQ(pane()->get_timer()->isActive(), c.restarts);
            if (c.restarts)
                EXPECT_EQ(pane()->get_timer()->interval(), 500);
            EXPECT_EQ(old.isNull(), c.rebuilds);
            if (c.rebuilds) {
                EXPECT_TRUE(blocked_at_delete);
                EXPECT_EQ(editors().size(), 2);
            } else if (!old.isNull()) {
                // A widget that was kept outlives this pass, and the lambda refers to a local of
                // the pass. Without the disconnect a later deletion would write to a variable that
                // no longer exists.
                QObject::disconnect(old, &QObject::destroyed, nullptr, nullptr);
            }
        }
    }
    // No check ran: the timer was always stopped before it ran out.
    pane()->get_timer()->stop();
    EXPECT_EQ(checks(), 0);
}

TEST_F(StatePaneTest, TwoHintsWithinTheDelayGiveOneCheckOnTheRealTimer)
{
    // Opening the setup may have left the timer running; stopping it and dropping the hints makes
    // the count below belong to the two calls that follow.
    pane()->get_timer()->stop();
    take_hints();
    pane()->on_update(nullptr, 0x1);
    pane()->on_update(nullptr, 0x20000001);
    QTRY_VERIFY_WITH_TIMEOUT(!pane()->get_timer()->isActive(), SAFETY_TIMEOUT_MS);
    // A second check would be due by now.
    ASSERT_TRUE(run_timers_started_before(pane()->get_timer()->interval()));
    EXPECT_EQ(checks(), 1);
}

TEST_F(StatePaneTest, TwentyStatesGiveTwentyOneRowsWithFixedLabels)
{
    set_mode(false);
    manager()->set_state_count(20);
    process();
    // Row 0 holds the display mode, and state i stands in row i, so 20 states need 21 rows.
    auto* grid = qobject_cast<QGridLayout*>(edit_widget()->layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 21);
    const QList<RURU_STATE_TEXT_EDIT*> edits = editors();
    ASSERT_EQ(edits.size(), 20);
    QStringList expected{"Display mode:"};
    for (int i = 1; i <= 20; ++i) {
        // arg() replaces both places marked %1, so i = 3 gives "State 3: ST3". The editor's own
        // index counts from 0, hence i - 1.
        expected << QStringLiteral("State %1: ST%1").arg(i);
        EXPECT_EQ(edits.at(i - 1)->get_state_index(), i - 1);
        EXPECT_EQ(grid->rowStretch(i), 1);
    }
    EXPECT_EQ(labels(), expected);
    EXPECT_EQ(grid->rowStretch(0), 0);
    EXPECT_EQ(grid->columnStretch(2), 1);

    // States with names of their own keep the fixed labels.
    set_mode(true);
    manager()->set_unified_state_text(QStringLiteral("state IDLE:\n  goto RUN;\n\nstate RUN:\n  trigger;"));
    set_mode(false);
    // The text decides the number of states: two are written here, so the count falls from 20 to
    // 2, and the labels say ST1 and ST2 although the states are named IDLE and RUN.
    EXPECT_EQ(manager()->get_state_count(-1), 2);
    EXPECT_EQ(labels(), (QStringList{"Display mode:", "State 1: ST1", "State 2: ST2"}));
    ASSERT_EQ(editors().size(), 2);
    EXPECT_TRUE(editors().at(1)->toPlainText().contains("trigger;"));
}

// A stored flow may hold any number of states: one window per state shows at most
// MAX_STATE_WINDOWS editors, past that all states in one window under a label that names the
// limit, and the diagram still reaches every state of a chain.
TEST_F(StatePaneTest, AStoredFlowOfMoreStatesThanWindowsOpensInOneWindowThatNamesTheLimit)
{
    set_mode(false);
    const int count = RURU_STATE_WIDGET::MAX_STATE_WINDOWS + 1;
    std::string flow;
    // Each state takes exactly one line, S1 going to S2 and so on until the last one triggers, so
    // state numbers and line numbers agree. The line break is written as &#10; because XML turns a
    // raw one inside an attribute into a space.
    for (int i = 1; i <= count; ++i)
        flow += "state S" + std::to_string(i) + ": "
                + (i < count ? "goto S" + std::to_string(i + 1) + ";&#10;" : std::string("trigger;"));
    open(write_setup("chain.lmx", instance("lumi_0", "levels=\"2\" sq=\"0\" flow=\"1\"",
                                           "<flow><attr k=\"state_machine_flow_expression\" v=\"" + flow
                                               + "\"/></flow>")));
    ASSERT_NE(pane(), nullptr);
    process();
    ASSERT_EQ(manager()->get_state_count(-1), count);
    // The stored mode stays one window per state, and the combo still shows index 0; only the pane
    // falls back to a single editor.
    EXPECT_FALSE(manager()->get_state_display_mode());
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(labels(), (QStringList{"Display mode:",
                                     "All States (one window per state shows at most 1000 states, this flow has 1001):"}));
    EXPECT_TRUE(editors().at(0)->toPlainText().startsWith("state S1: goto S2;\nstate S2:"));
    EXPECT_EQ(edit_widget()->findChild<RURU_BOOL_COMBO_BOX*>()->currentIndex(), 0);
    // The label shows whole in the window at its default size: on as many lines as it needs.
    m_frame->resize(1200, 800);
    m_frame->show();
    for (int i = 0; i < tabs()->count(); ++i)
        if (tabs()->tabText(i) == QLatin1String("State-Based Trigger Flow"))
            tabs()->setCurrentIndex(i);
    process();
    ASSERT_TRUE(run_timers_started_before(0));
    process();
    for (QLabel* label : edit_widget()->findChildren<QLabel*>()) {
        if (!label->text().startsWith(QLatin1String("All States (")))
            continue;
        // What shows of it across the pane: a pane narrower than the label clips it.
        QWidget* viewport = pane()->get_scroll_area()->viewport();
        const QRect at(label->mapTo(viewport, QPoint()), label->size());
        // QRect::right() is the last pixel inside, hence the + 1. A label from 10 to 509 in a
        // viewport 400 wide shows min(510, 400) - 10 = 390 pixels.
        const int shown = std::min(at.right() + 1, viewport->width()) - std::max(at.left(), 0);
        // A wrapped label must end inside the viewport and be tall enough for its lines at that
        // width; an unwrapped one needs its whole text to fit into the pixels that show.
        const bool fits = label->wordWrap() ? at.right() < viewport->width()
                                                  && label->heightForWidth(label->width()) <= label->height()
                                            : label->fontMetrics().horizontalAdvance(label->text()) <= shown;
        EXPECT_TRUE(fits) << "label at " << at.left() << ".." << at.right() << " of " << viewport->width();
    }

    auto* diagram = tabs()->findChild<RURU_DIAGRAM_WIDGET*>();
    ASSERT_NE(diagram, nullptr);
    RURU_STATE_LIST_WIDGET* list = diagram->get_state_list();
    // The list has one row ahead of the states, so state i is row i and 1001 states give 1002
    // rows.
    ASSERT_EQ(list->count(), count + 1);
    for (int row = 0; row <= count; ++row)
        ASSERT_TRUE(list->get_state(row)->m_enabled) << row;

    // An error names its line in the one window.
    pane()->set_check_delay(0);
    manager()->set_unified_state_text(editors().at(0)->toPlainText() + "\nstate X: goto;");
    process();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !pane()->get_timer()->isActive(); }, SAFETY_TIMEOUT_MS));
    process();
    EXPECT_TRUE(error_text().endsWith(QStringLiteral("(line %1)").arg(count + 1))) << error_text().toStdString();
}

// A line longer than MAX_LINE_LENGTH (a state named by megabytes of letters) is shown as a
// note naming the limit in place of the editors; the diagram shows the name cut short.
TEST_F(StatePaneTest, AFlowWithALineLongerThanTheLimitShowsANoteAndTheDiagramACutName)
{
    const int limit = RURU_STATE_WIDGET::MAX_LINE_LENGTH;
    for (bool unified : {false, true}) {
        // Exactly at the limit the editors must still appear; one character more must replace them
        // with the note, in both modes.
        for (int length : {limit, limit + 1}) {
            SCOPED_TRACE(testing::Message() << (unified ? "one window, " : "one window per state, ") << length);
            ASSERT_NO_FATAL_FAILURE(set_mode(unified));
            // "state " + name + ":" is the longest line.
            const std::string name(std::size_t(length) - 7, 'N');
            open(write_setup("long.lmx",
                             instance("lumi_0", "levels=\"2\" sq=\"0\" flow=\"1\"",
                                      "<flow><attr k=\"state_machine_flow_expression\" v=\"state " + name
                                          + ":&#10;  goto B;&#10;&#10;state B:&#10;  trigger;\"/></flow>")));
            ASSERT_NE(pane(), nullptr);
            process();
            ASSERT_EQ(manager()->get_state_count(-1), 2);
            if (length <= limit) {
                EXPECT_EQ(editors().size(), unified ? 1 : 2);
            } else {
                EXPECT_TRUE(editors().isEmpty());
                EXPECT_EQ(labels(), (QStringList{"Display mode:",
                                                 QStringLiteral("This flow has a line of %1 characters: the editor "
                                                                "shows flows whose lines have at most %2 characters.")
                                                     .arg(length)
                                                     .arg(limit)}));
            }
            auto* diagram = tabs()->findChild<RURU_DIAGRAM_WIDGET*>();
            ASSERT_NE(diagram, nullptr);
            const QString shown = diagram->get_state_list()->item(1)->text();
            // Both lengths are far beyond what the diagram shows, so the name is cut in either
            // case, even when the editors are there.
            EXPECT_EQ(shown.size(), RURU_SHOWN_NAME_LENGTH);
            EXPECT_TRUE(shown.startsWith(QStringLiteral("NNN")));
            EXPECT_EQ(diagram->get_state_list()->item(2)->text(), "B");
            // Only the shown text is cut: the long state still has its one transition, to B.
            EXPECT_EQ(diagram->get_state_list()->get_state(1)->m_successors.size(), 1);
        }
    }
}

TEST_F(StatePaneTest, TheModeComboFollowsTheManagerAndSwitchesIt)
{
    set_mode(true);
    ASSERT_EQ(editors().size(), 1);
    // Index -1 marks the editor that holds all states instead of a single one.
    EXPECT_EQ(editors().at(0)->get_state_index(), -1);
    EXPECT_EQ(labels(), (QStringList{"Display mode:", "All States:"}));
    auto* combo = edit_widget()->findChild<RURU_BOOL_COMBO_BOX*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(combo->itemText(0), "One window per state");
    EXPECT_EQ(combo->itemText(1), "All states in one window");
    // Filling the combo sent nothing.
    take_hints();
    // The rebuild fills a new combo and selects its entry. If that counted as a choice by the
    // user, it would send hints of its own, so none may be recorded.
    pane()->on_update(nullptr, 0x10000001);
    EXPECT_TRUE(take_hints().empty());

    // The rebuild above deleted the earlier combo, so the pointer is fetched again before use.
    combo = edit_widget()->findChild<RURU_BOOL_COMBO_BOX*>();
    combo->setCurrentIndex(0);
    // The manager has the new mode at once, while the editors follow only after process().
    EXPECT_FALSE(manager()->get_state_display_mode());
    process();
    EXPECT_EQ(editors().size(), 2);
    EXPECT_EQ(edit_widget()->findChild<RURU_BOOL_COMBO_BOX*>()->currentIndex(), 0);
}

TEST_F(StatePaneTest, TypingKeepsTheEditorAndOnlyRestartsTheCheck)
{
    set_mode(false);
    RURU_STATE_TEXT_EDIT* edit = editors().at(1);
    // A rebuild would destroy the editor being typed into, along with its cursor, so the same
    // widget must still be there after the update.
    QPointer<QWidget> widget = edit_widget();
    pane()->get_timer()->stop();
    edit->setPlainText(QStringLiteral("trigger;"));
    QString text;
    // Read before process(): the typed text reaches the manager directly, not with the later
    // update.
    manager()->get_state_text(1, &text, -1);
    EXPECT_EQ(text, "trigger;");
    process();
    EXPECT_EQ(edit_widget(), widget.data());
    EXPECT_TRUE(pane()->get_timer()->isActive());
}

TEST_F(StatePaneTest, TheErrorNamesTheLineOfItsWindow)
{
    manager()->set_counter_count(1);
    set_mode(true);
    manager()->set_unified_state_text(
        QStringLiteral("state ST1:\n  increment c1;\n  if (c1 > 3) goto ST2\n\nstate ST2:\n  trigger;"));
    process();
    const RURU_STATE_MACHINE_ERROR all = check();
    ASSERT_TRUE(all.m_is_error);
    ASSERT_FALSE(all.m_message.isEmpty());
    EXPECT_EQ(all.m_line, 3);
    pane()->on_timer();
    EXPECT_EQ(error_text(), all.m_message + " (line 3)");

    // Per state: the state and the line within it; the mode is read when the check runs.
    manager()->set_unified_state_text(
        QStringLiteral("state ST1:\n  goto ST2;\n\nstate ST2:\n  increment c1;\n  trigger\n"));
    // No process() follows, so the pane has not been given the chance to rebuild for the new mode;
    // the label must still use the per-state form.
    manager()->set_state_display_mode(false);
    const RURU_STATE_MACHINE_ERROR per_state = check();
    ASSERT_TRUE(per_state.m_is_error);
    // States count from 0 here and from 1 in the label, so m_state 1 is shown as "State 2".
    EXPECT_EQ(per_state.m_state, 1);
    pane()->on_timer();
    EXPECT_EQ(error_text(),
              QStringLiteral("%1 (State 2, line %2)").arg(per_state.m_message).arg(per_state.m_state_line));
    // The expected label is built from the same error, so a line of 0 would match it too; this
    // check rules that out.
    EXPECT_GT(per_state.m_state_line, 0);
}

// A valid flow clears the label; the check marks the flow modified only when its text changed
// since the last check, so a check that merely follows a refresh leaves the window as it was.
TEST_F(StatePaneTest, AValidTextClearsTheLabelAndMarksTheFlowModifiedWhenItChanged)
{
    set_mode(true);
    // The missing semicolon puts an error into the label first, so that the valid texts below have
    // something to clear.
    manager()->set_unified_state_text(QStringLiteral("state ST1:\n  goto ST2\n\nstate ST2:\n  trigger;"));
    pane()->on_timer();
    ASSERT_FALSE(error_text().isEmpty());
    // The second text differs from the first only by a line break at its end: the comparison is of
    // the text, so this counts as a change although the states are the same.
    const QString texts[] = {QStringLiteral("state ST1:\n  goto ST2;\n\nstate ST2:\n  trigger;"),
                             QStringLiteral("state ST1:\n  goto ST2;\n\nstate ST2:\n  trigger;\n")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        manager()->set_unified_state_text(text);
        // Cleared after the text is set and just before the check, so a modified mark seen below
        // comes from on_timer.
        m_frame->setWindowModified(false);
        pane()->on_timer();
        EXPECT_TRUE(error_text().isEmpty());
        EXPECT_TRUE(m_frame->isWindowModified()) << "an edited flow";
        m_frame->setWindowModified(false);
        pane()->on_timer();
        EXPECT_TRUE(error_text().isEmpty());
        EXPECT_FALSE(m_frame->isWindowModified()) << "a second check of the same flow";
    }
}

TEST_F(StatePaneTest, ANewPaneChecksNothingUntilAHintArrives)
{
    RURU_STATE_WIDGET fresh(nullptr, 0, m_frame.get());
    EXPECT_EQ(fresh.frameStyle(), QFrame::Panel | QFrame::Sunken);
    EXPECT_FALSE(fresh.get_timer()->isActive());
    EXPECT_TRUE(fresh.get_timer()->isSingleShot());
    EXPECT_TRUE(fresh.get_error_label()->text().isEmpty());
    EXPECT_EQ(fresh.get_error_label()->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(fresh.get_error_label()->textFormat(), Qt::PlainText);
    // The widget comes without a parent, so the caller owns it; the unique_ptr deletes it here
    // because it is never put into the scroll area.
    const std::unique_ptr<QWidget> widget(fresh.get_edit_widgets());
    EXPECT_EQ(widget->parent(), nullptr);
    EXPECT_EQ(widget->findChildren<RURU_STATE_TEXT_EDIT*>().size(), 2);
}

TEST_F(StatePaneTest, TheFlowTabSplitsDiagramTextAndResourcesWithNarrowSides)
{
    const int tab = tab_texts(tabs()).indexOf("State-Based Trigger Flow");
    ASSERT_NE(tab, -1);
    auto* page = qobject_cast<QSplitter*>(tabs()->widget(tab));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->orientation(), Qt::Horizontal);
    EXPECT_EQ(page->contentsMargins(), QMargins(1, 1, 2, 2));
    ASSERT_EQ(page->count(), 3);
    EXPECT_STREQ(page->widget(0)->metaObject()->className(), "RURU_DIAGRAM_WIDGET");
    EXPECT_EQ(page->widget(1), pane());
    EXPECT_STREQ(page->widget(2)->metaObject()->className(), "RURU_RESOURCES_WIDGET");
    // With stretch 1 in the middle and 0 on the diagram's side, extra width goes to the text.
    EXPECT_EQ(pane()->sizePolicy().horizontalStretch(), 1);
    EXPECT_EQ(page->widget(0)->sizePolicy().horizontalStretch(), 0);
    // Until the splitter lays them out, the sides keep the width they were built with.
    EXPECT_EQ(page->widget(0)->width(), 354);
    EXPECT_EQ(page->widget(2)->width(), 354);
}

TEST(BoolComboBox, OnlyIndexOneIsTrue)
{
    RURU_BOOL_COMBO_BOX combo;
    combo.addItems({"no", "yes", "third"});
    QObject::connect(&combo, &QComboBox::currentIndexChanged, &combo, &RURU_BOOL_COMBO_BOX::on_current_index_changed);
    QList<bool> values;
    QObject::connect(&combo, &RURU_BOOL_COMBO_BOX::current_index_changed, [&](bool v) { values << v; });
    combo.set_current_index(true);
    EXPECT_EQ(combo.currentIndex(), 1);
    combo.setCurrentIndex(2);
    combo.set_current_index(false);
    EXPECT_EQ(combo.currentIndex(), 0);
    // Index 1 gives true, index 2 gives false, and going from 2 to 0 gives false again: a signal
    // follows each change of index, even when the bool stays the same.
    EXPECT_EQ(values, (QList<bool>{true, false, false}));
}

}  // namespace
