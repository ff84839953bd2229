// The flow text editor: typing completion with its delay, the names of one kind beside it,
// click-to-change with the value dialog, and what a locked setup or a power-up trigger allows.
#include "flow_fixture.h"

#include "ruru_trigger_value_dlg.h"
#include "timers_due.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <memory>

namespace {

// Each test builds one editor on the fixture's manager, drives it with synthetic keys and clicks,
// and reads the result from the editor's text, its two completer popups, its timer and the undo
// count. Most tests go through open(); a test that has to watch what show() itself does builds the
// editor by hand.
class FlowTextEditTest : public FlowFixture {
protected:
    void SetUp() override
    {
        FlowFixture::SetUp();
        // Two conditions, one flag and two counters of 8 bits, so lists of conditions and of
        // counters each have an alternative to offer. A test that needs a wider counter calls
        // set_resources() again.
        ASSERT_NO_FATAL_FAILURE(set_resources(2, 1, {8, 8}));
        // Lock mode 2 is the one in which keys may edit; the last test switches to 0 and 1 to see
        // them refused.
        ASSERT_NO_FATAL_FAILURE(set_lock(2));
    }

    void TearDown() override
    {
        // The editor was built on the manager, so it goes before the base fixture is torn down.
        m_edit.reset();
        FlowFixture::TearDown();
    }

    // Lock mode 0 needs allocated data and trigger nodes.
    void set_lock(int lock)
    {
        ASSERT_TRUE(manager()->set_data_nodes_allocated(2, -1));
        ASSERT_TRUE(manager()->set_trigger_nodes_allocated(2, -1));
        manager()->set_lock_mode(RURU_LOCK_MODE(lock), false);
        // The mode is read back, so a refused change fails here and not later as a puzzling editor
        // result. A failed ASSERT leaves just this function, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(manager()->get_lock_mode(false), lock);
    }

    // An all-states editor wired to the manager as the pane wires it, shown with the focus.
    void open(const QString& text, int state = -1)
    {
        // Assigning destroys the editor of an earlier call, so a test may call this in a loop.
        // Pointers to the former editor or its popups are dead afterwards.
        m_edit = std::make_unique<RURU_STATE_TEXT_EDIT>(manager(), -1, state);
        // The text is set before the signal is connected, so it does not reach the manager. A test
        // whose manager must know the states from the start calls set_unified_state_text() itself
        // before opening.
        m_edit->setPlainText(text);
        // The signal has two overloads: an editor of all states (-1) sends its whole text, an
        // editor of one state sends its index with the text. Each goes to the matching setter of
        // the manager.
        if (state == -1)
            QObject::connect(m_edit.get(), QOverload<const QString&>::of(&RURU_STATE_TEXT_EDIT::text_changed),
                             manager(), &RURU_TX_MANAGER::set_unified_state_text);
        else
            QObject::connect(m_edit.get(),
                             QOverload<int, const QString&>::of(&RURU_STATE_TEXT_EDIT::text_changed), manager(),
                             &RURU_TX_MANAGER::set_state_text);
        // The delay is 500 ms; a long one keeps a slow run from opening popups on its own.
        EXPECT_EQ(m_edit->get_timer()->interval(), 500);
        // With a minute to run, the timer does not end during a test. Tests check isActive() to
        // see that proposals are pending and call on_timer() to stand for the end of the delay.
        m_edit->set_delay(60000);
        m_edit->resize(600, 400);
        m_edit->show();
        m_edit->activateWindow();
        m_edit->setFocus();
        // The window system grants the focus asynchronously, and on_timer() opens proposals only
        // with the focus, so the tests must not go on before it has arrived.
        QTRY_VERIFY_WITH_TIMEOUT(m_edit->hasFocus(), SAFETY_TIMEOUT_MS);
    }

    // Puts the cursor at the end of the text, or just after the n-th occurrence of `after`.
    void cursor_after(const QString& after, int occurrence = 0)
    {
        // Occurrences count from 0, and each search starts one past the last hit. For ") " in
        // "state ST1:\n  if (c1 > 5) \n" the hit is at 23 and the cursor goes to 25, just before
        // the line break.
        const QString text = m_edit->toPlainText();
        int at = -1;
        for (int i = 0; i <= occurrence; ++i)
            at = int(text.indexOf(after, at + 1));
        ASSERT_GE(at, 0) << after.toStdString();
        QTextCursor cursor = m_edit->textCursor();
        cursor.setPosition(at + int(after.size()));
        m_edit->setTextCursor(cursor);
    }

    // A viewport point in the left part of the character at `at`, whose cursor stands before it.
    QPoint point_of(int at) const
    {
        // textCursor() returns a copy, so moving it to measure leaves the editor's own cursor
        // where it is.
        QTextCursor cursor = m_edit->textCursor();
        cursor.setPosition(at);
        const QRect left = m_edit->cursorRect(cursor);
        cursor.setPosition(at + 1);
        const QRect right = m_edit->cursorRect(cursor);
        // A point in the left quarter maps to the position before the character, where one past
        // the middle would map to the position after it. A character from x = 100 to 108 gives
        // 102. The qMax keeps the point at least one pixel inside a very narrow character.
        return QPoint(left.left() + qMax(1, (right.left() - left.left()) / 4), left.center().y());
    }

    // Clicks the first character of the n-th occurrence, counted from 0 as in cursor_after(). In
    // FLOW the first "ST1" is a header's name, while the first "ST2" is the target of a goto.
    void click_on(const QString& word, int occurrence = 0)
    {
        const QString text = m_edit->toPlainText();
        int at = -1;
        for (int i = 0; i <= occurrence; ++i)
            at = int(text.indexOf(word, at + 1));
        ASSERT_GE(at, 0) << word.toStdString();
        QTest::mouseClick(m_edit->viewport(), Qt::LeftButton, Qt::NoModifier, point_of(at));
    }

    QAbstractItemView* popup() const { return m_edit->get_completer()->popup(); }
    QAbstractItemView* names_popup() const { return m_edit->get_check_completer()->popup(); }
    QStringList offered() const
    {
        // The cast is unchecked: it holds as long as the completer's model is a QStringListModel,
        // and so does the one in names_offered().
        return static_cast<QStringListModel*>(m_edit->get_completer()->model())->stringList();
    }
    QStringList names_offered() const
    {
        return static_cast<QStringListModel*>(m_edit->get_check_completer()->model())->stringList();
    }
    // Gives an empty string when no row is current, so comparing it with a word also checks that a
    // row is selected.
    QString current_row() const
    {
        const QModelIndex index = popup()->currentIndex();
        return index.isValid() ? index.data().toString() : QString();
    }
    // Chooses a row of the first popup as a user's click or Return would.
    void choose(const QString& row)
    {
        ASSERT_TRUE(popup()->isVisible());
        const int at = int(offered().indexOf(row));
        ASSERT_GE(at, 0) << row.toStdString() << " in " << offered().join(QLatin1Char(',')).toStdString();
        // The popup shows the completion model, not the source model, so the index must come from
        // there. The row number found in offered() fits both because the list is shown whole and
        // in order; a filtering completer would shift it.
        const QModelIndex index = m_edit->get_completer()->completionModel()->index(at, 0);
        popup()->setCurrentIndex(index);
        QTest::keyClick(popup(), Qt::Key_Return);
    }

    // Fills the value dialog that opens next and presses OK (or Cancel).
    static void answer_value_dialog(const QString& value, QString* shown, bool accept = true)
    {
        // The dialog is modal and the click that opens it returns only once it is closed. The
        // answer is therefore queued before the click and runs in the dialog's own event loop.
        // `shown` is written later through the pointer, so it must outlive the timer.
        QTimer::singleShot(0, [value, shown, accept] {
            auto* dialog = qobject_cast<RURU_TRIGGER_VALUE_DLG*>(QApplication::activeModalWidget());
            // With no value dialog open the callback leaves `shown` as it was, which lets a test
            // prove that none appeared.
            if (dialog == nullptr)
                return;
            *shown = dialog->get_value_edit()->text();
            dialog->get_value_edit()->setText(value);
            if (accept)
                dialog->get_ok_button()->click();
            else
                dialog->reject();
        });
    }

    std::unique_ptr<RURU_STATE_TEXT_EDIT> m_edit;
};

// Holds one token of each clickable kind used below: a counter, a comparison, a number, a logical
// operator, a condition and a goto's target. "5" occurs once, so searching for it finds the
// number.
const char* const FLOW = "state ST1:\n  if (c1 > 5 && condition1) goto ST2;\n\nstate ST2:\n  trigger;";

TEST_F(FlowTextEditTest, TypingCompletesAndChoicesAreWrittenAsOneUndoStepEach)
{
    manager()->set_unified_state_text(QString::fromUtf8(FLOW));
    // The editor starts with a shorter text than the manager has. The first typed character sends
    // the editor's text over, and the comparison with unified_text() further down shows that the
    // two then agree.
    open(QString::fromUtf8("state ST1:\n  if (c1 > 5) \n\nstate ST2:\n  trigger;"));
    cursor_after(QStringLiteral(") "));
    int steps = undo_steps();

    QTest::keyClicks(m_edit.get(), QStringLiteral("go"));
    EXPECT_EQ(undo_steps(), steps + 2);  // one per typed character
    steps = undo_steps();
    ASSERT_TRUE(popup()->isVisible());  // at once: the engine has proposals for "go"
    EXPECT_TRUE(offered().contains(QStringLiteral("goto "))) << offered().join(QLatin1Char(',')).toStdString();
    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("goto ")));
    EXPECT_EQ(m_edit->toPlainText(), "state ST1:\n  if (c1 > 5) goto \n\nstate ST2:\n  trigger;");  // no line break after "goto "
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_EQ(unified_text(), m_edit->toPlainText());
    // The next proposals come after the delay, and only while the editor has the focus.
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_TRUE(m_edit->get_timer()->isActive());
    // Called by hand in place of waiting for the delay.
    m_edit->on_timer();
    ASSERT_TRUE(popup()->isVisible());
    EXPECT_TRUE(offered().contains(QStringLiteral("ST1;"))) << offered().join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(offered().contains(QStringLiteral("ST2;"))) << offered().join(QLatin1Char(',')).toStdString();

    steps = undo_steps();
    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("ST2;")));
    // Three line breaks in a row: the one written with the choice and the two that already stood
    // after the cursor.
    EXPECT_EQ(m_edit->toPlainText(), "state ST1:\n  if (c1 > 5) goto ST2;\n\n\nstate ST2:\n  trigger;");  // a line break after ";"
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_TRUE(host_test::failures().empty());
}

TEST_F(FlowTextEditTest, AKindWordOpensItsNamesBesideTheListAndANameIsInserted)
{
    open(QStringLiteral("state ST1:\n  if ("));
    cursor_after(QStringLiteral("("));
    m_edit->show_tooltips(RURU_TOOLTIPS_DELAY_LATER);
    m_edit->on_timer();
    ASSERT_TRUE(popup()->isVisible());
    // "counter" is a kind and not text to insert: choosing it opens the second list and leaves the
    // first one open, and the text stays as it was until a name is chosen.
    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("counter")));
    EXPECT_TRUE(popup()->isVisible());
    ASSERT_TRUE(names_popup()->isVisible());
    EXPECT_EQ(names_offered(), (QStringList{"c1", "c2"}));
    EXPECT_EQ(m_edit->get_completer_type(), RURU_COMPLETER_TYPE_NAMES);
    // The names must start at or beyond the right edge of the first list. The -1 allows for the
    // last pixel column: a list at x = 100 and 80 wide ends at 179.
    EXPECT_GE(names_popup()->mapToGlobal(QPoint()).x(), popup()->mapToGlobal(QPoint()).x() + popup()->width() - 1);
    EXPECT_EQ(m_edit->toPlainText(), "state ST1:\n  if (");

    const int steps = undo_steps();
    // Row 1 is "c2". choose() is of no use here, since it works on the first popup.
    names_popup()->setCurrentIndex(m_edit->get_check_completer()->completionModel()->index(1, 0));
    QTest::keyClick(names_popup(), Qt::Key_Return);
    EXPECT_EQ(m_edit->toPlainText(), "state ST1:\n  if (c2");
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_FALSE(names_popup()->isVisible());
}

TEST_F(FlowTextEditTest, ClickToChangeOffersAlternativesAndTheValueDialogForNumbers)
{
    manager()->set_unified_state_text(QString::fromUtf8(FLOW));
    open(QString::fromUtf8(FLOW));

    // A number: the value dialog in base 2 in, unsigned decimal shown, the decimal value out.
    QString shown;
    int steps = undo_steps();
    answer_value_dialog(QStringLiteral("12"), &shown);
    ASSERT_NO_FATAL_FAILURE(click_on(QStringLiteral("5")));
    EXPECT_EQ(shown, "5");
    // The typed value replaces the number alone; the blanks and the rest of the condition stay.
    EXPECT_EQ(m_edit->toPlainText(), QString::fromUtf8(FLOW).replace(QLatin1String("> 5"), QLatin1String("> 12")));
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_EQ(m_edit->get_completer_type(), RURU_COMPLETER_TYPE_CHANGE);
    EXPECT_FALSE(popup()->isVisible());

    // A cancelled dialog changes nothing.
    const QString before = m_edit->toPlainText();
    // The number clicked is now 12, written by the dialog before. Cancelling must leave the text
    // as it is, whatever was typed.
    answer_value_dialog(QStringLiteral("7"), &shown, false);
    ASSERT_NO_FATAL_FAILURE(click_on(QStringLiteral("12")));
    EXPECT_EQ(m_edit->toPlainText(), before);

    // The word to click, which of its occurrences, and the whole list expected, in order. In the
    // later `pending` rows an empty list stands for the value dialog.
    struct ROW {
        const char* word;
        int occurrence;
        QStringList list;
    };
    const QStringList comparisons{"<", "<=", "==", "!=", ">=", ">"};
    for (const ROW& row : {ROW{">", 0, comparisons}, ROW{"&&", 0, {"&&", "||"}},
                           ROW{"condition1", 0, {"condition1", "condition2"}}, ROW{"c1", 0, {"c1", "c2"}},
                           ROW{"ST2", 0, {"ST1", "ST2"}}}) {
        SCOPED_TRACE(row.word);
        ASSERT_NO_FATAL_FAILURE(click_on(QLatin1String(row.word), row.occurrence));
        ASSERT_TRUE(popup()->isVisible());
        EXPECT_EQ(offered(), row.list);
        // The list opens with the clicked token as its current row, so the user sees what stands
        // there now.
        EXPECT_EQ(current_row(), QLatin1String(row.word));
        EXPECT_EQ(m_edit->get_completer_type(), RURU_COMPLETER_TYPE_CHANGE);
        // Escape closes the list without a choice, so the next row starts from the same text.
        QTest::keyClick(popup(), Qt::Key_Escape);
    }

    // Choosing replaces the clicked token, one undo step, no new popup.
    steps = undo_steps();
    ASSERT_NO_FATAL_FAILURE(click_on(QStringLiteral(">")));
    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("<=")));
    EXPECT_TRUE(m_edit->toPlainText().contains(QLatin1String("c1 <= 12 &&")));
    EXPECT_EQ(undo_steps(), steps + 1);
    // Unlike "goto " in the typing test, a replacement does not start the delay for further
    // proposals.
    EXPECT_FALSE(m_edit->get_timer()->isActive());
    // The two-character operator is one token: clicking its "=" offers it selected.
    ASSERT_NO_FATAL_FAILURE(click_on(QStringLiteral("=")));
    EXPECT_EQ(current_row(), "<=");
    QTest::keyClick(popup(), Qt::Key_Escape);

    // A click that opens a list or the value dialog drops the proposals a key left pending,
    // which would otherwise replace the list or hide it when their delay ends.
    const ROW pending[] = {ROW{"<=", 0, comparisons}, ROW{"12", 0, {}}};
    for (const ROW& row : pending) {
        SCOPED_TRACE(row.word);
        cursor_after(QStringLiteral("goto"));
        // A navigation key starts the delay, which gives the click something to drop. The text
        // does not change.
        QTest::keyClick(m_edit.get(), Qt::Key_Left);
        ASSERT_TRUE(m_edit->get_timer()->isActive());
        // The dialog must be answered before the click or the click would not return. It is
        // cancelled, so the 12 stays.
        if (row.list.isEmpty())
            answer_value_dialog(QStringLiteral("12"), &shown, false);
        ASSERT_NO_FATAL_FAILURE(click_on(QLatin1String(row.word), row.occurrence));
        EXPECT_FALSE(m_edit->get_timer()->isActive());
        if (!row.list.isEmpty()) {
            ASSERT_TRUE(popup()->isVisible());
            EXPECT_EQ(offered(), row.list);
            QTest::keyClick(popup(), Qt::Key_Escape);
        }
    }

    // A header's name is not clickable: nothing opens but the delayed proposals.
    ASSERT_NO_FATAL_FAILURE(click_on(QStringLiteral("ST1")));
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_TRUE(host_test::failures().empty());
}

TEST_F(FlowTextEditTest, ANumberOfAThirtyTwoBitCounterOpensTheValueDialog)
{
    // Replaces the 8-bit counters of SetUp(), since the numbers below need all 32 bits of c1.
    ASSERT_NO_FATAL_FAILURE(set_resources(2, 1, {32, 8}));
    const QString flow = QStringLiteral("state ST1:\n  if (c1 > %1) goto ST1;");
    struct CASE {
        const char* number;
        const char* shown;  // the value the dialog shows
        const char* typed;
    };
    // The values lie on both sides of the signed limit: 2147483647 is the largest signed 32-bit
    // number, 2147483648 the first beyond it, 4294967295 the largest unsigned one. A signed
    // conversion on the way in or out would show a wrong value. "0007" checks that leading zeros
    // are dropped in the dialog.
    const CASE cases[] = {
        {"2147483647", "2147483647", "2147483648"},
        {"2147483648", "2147483648", "4294967295"},
        {"4294967295", "4294967295", "7"},
        {"0007", "7", "3000000000"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.number);
        const QString text = flow.arg(QLatin1String(c.number));
        manager()->set_unified_state_text(text);
        open(text);
        QString shown;
        answer_value_dialog(QLatin1String(c.typed), &shown);
        ASSERT_NO_FATAL_FAILURE(click_on(QLatin1String(c.number)));
        EXPECT_EQ(shown, QLatin1String(c.shown));
        // The typed number also goes back as unsigned decimal: 4294967295 must not come out as -1.
        EXPECT_EQ(m_edit->toPlainText(), flow.arg(QLatin1String(c.typed)));
        EXPECT_FALSE(popup()->isVisible());
    }
    // Past 32 bits no counter takes the number: it is no value to change.
    const QString text = flow.arg(QStringLiteral("4294967296"));
    open(text);
    // A marker that the queued answer overwrites only if a value dialog is open when it runs.
    QString shown = QStringLiteral("none");
    answer_value_dialog(QStringLiteral("1"), &shown);
    ASSERT_NO_FATAL_FAILURE(click_on(QStringLiteral("4294967296")));
    EXPECT_EQ(m_edit->toPlainText(), text);
    // Runs the queued answer now if it is still waiting. Otherwise the marker would prove nothing,
    // and the callback could later write to `shown` after its scope has ended.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, "none");
    EXPECT_TRUE(host_test::failures().empty());
}

TEST_F(FlowTextEditTest, ANameTheHostReadsWithPunctuationIsChangedWhole)
{
    // The punctuation stands at the start, at the end and in the middle of a name, so a word
    // search that stops at such characters would cut at least one of them short.
    for (const char* name : {"-x", "x.", "my-state", "a+b"}) {
        SCOPED_TRACE(name);
        const QString n = QString::fromUtf8(name);
        const QString text = "state " + n + ":\n  if (c1 > 5) goto " + n + ";\n\nstate B:\n  goto " + n + ";";
        manager()->set_unified_state_text(text);
        open(text);
        // Clicked on its last character: the whole name is the word.
        const int at = int(text.indexOf("goto " + n)) + 5;
        // For "x." this is the dot itself, for "my-state" the last "e". The editor has to look
        // back from there to the start of the name.
        QTest::mouseClick(m_edit->viewport(), Qt::LeftButton, Qt::NoModifier, point_of(at + int(n.size()) - 1));
        ASSERT_TRUE(popup()->isVisible());
        // The states of the flow in their order: the oddly named one, then B.
        EXPECT_EQ(offered(), (QStringList{n, "B"}));
        EXPECT_EQ(current_row(), n);
        ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("B")));
        QString changed = text;
        // Only the clicked goto changes. The header and the goto in state B keep the old name, so
        // this is a new target and not a rename.
        changed.replace(at, n.size(), QStringLiteral("B"));
        EXPECT_EQ(m_edit->toPlainText(), changed);
    }
}

TEST_F(FlowTextEditTest, TheDelayFollowsTheKeyAndTheTimerNeedsTheFocus)
{
    open(QStringLiteral("state ST1:\n  "));
    cursor_after(QStringLiteral("  "));
    // A modifier alone neither edits nor moves, so it starts no delay.
    QTest::keyClick(m_edit.get(), Qt::Key_Shift);
    EXPECT_FALSE(m_edit->get_timer()->isActive());
    EXPECT_FALSE(popup()->isVisible());

    QTest::keyClick(m_edit.get(), Qt::Key_Left);
    EXPECT_TRUE(m_edit->get_timer()->isActive());  // navigation: after the delay
    EXPECT_FALSE(popup()->isVisible());
    // The text has 13 characters and the cursor stood at its end, so one step left gives 12. The
    // Right key then takes it back before typing starts.
    EXPECT_EQ(m_edit->textCursor().position(), 12);
    QTest::keyClick(m_edit.get(), Qt::Key_Right);

    QTest::keyClick(m_edit.get(), Qt::Key_I);  // "i": proposals for the word at once
    EXPECT_TRUE(popup()->isVisible());
    EXPECT_FALSE(m_edit->get_timer()->isActive());
    EXPECT_EQ(m_edit->get_completer_type(), RURU_COMPLETER_TYPE_CHECK);
    QTest::keyClick(popup(), Qt::Key_Escape);
    EXPECT_FALSE(popup()->isVisible());

    // A blank has no word to complete: after the delay.
    QTest::keyClick(m_edit.get(), Qt::Key_Backspace);
    QTest::keyClick(m_edit.get(), Qt::Key_Space);
    EXPECT_TRUE(m_edit->get_timer()->isActive());
    EXPECT_FALSE(popup()->isVisible());

    // Without the focus the timer hides the popups instead.
    auto other = std::make_unique<QLineEdit>();
    other->show();
    other->activateWindow();
    other->setFocus();
    // The focus leaves asynchronously too; calling on_timer() earlier would test the focused case.
    QTRY_VERIFY_WITH_TIMEOUT(!m_edit->hasFocus(), SAFETY_TIMEOUT_MS);
    m_edit->on_timer();
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_FALSE(names_popup()->isVisible());
}

TEST_F(FlowTextEditTest, BeginEndAndSemicolonChoicesEndTheLine)
{
    open(QStringLiteral("state ST1:\n  "));
    for (const char* choice : {"begin", "end", "trigger;", "goto "}) {
        SCOPED_TRACE(choice);
        // Starts each choice from the same text, since the one before has written into it.
        m_edit->setPlainText(QStringLiteral("state ST1:\n  "));
        cursor_after(QStringLiteral("  "));
        m_edit->get_completer()->setModel(m_edit->get_completer()->model());
        // A list of one made-up row, so the test depends on how a choice is written and not on
        // what would be proposed at this place.
        static_cast<QStringListModel*>(m_edit->get_completer()->model())->setStringList({QLatin1String(choice)});
        m_edit->get_completer()->complete(m_edit->cursorRect());
        ASSERT_NO_FATAL_FAILURE(choose(QLatin1String(choice)));
        // "goto " ends with a blank because a name has to follow on the same line; the other three
        // choices are followed by a line break.
        const QString end = QString::fromLatin1(choice).endsWith(QLatin1Char(' ')) ? QString() : QStringLiteral("\n");
        EXPECT_EQ(m_edit->toPlainText(), QStringLiteral("state ST1:\n  ") + QLatin1String(choice) + end);
    }
}

TEST_F(FlowTextEditTest, ADragSelectionOpensNothing)
{
    open(QString::fromUtf8(FLOW));
    const QString text = m_edit->toPlainText();
    const int from = int(text.indexOf(QLatin1String("c1")));
    QTest::mousePress(m_edit->viewport(), Qt::LeftButton, Qt::NoModifier, point_of(from));
    // The move has no button of its own but reports the left one as held, which a text edit needs
    // to extend a selection. From "c" in "c1 > 5" five characters on is the "5", so the drag
    // covers "c1 > ".
    QMouseEvent move(QEvent::MouseMove, point_of(from + 5), m_edit->viewport()->mapToGlobal(point_of(from + 5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_edit->viewport(), &move);
    QTest::mouseRelease(m_edit->viewport(), Qt::LeftButton, Qt::NoModifier, point_of(from + 5));
    // Without a selection the release would be a plain click, and the checks after it would say
    // nothing about dragging.
    ASSERT_TRUE(m_edit->textCursor().hasSelection());
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_FALSE(m_edit->get_timer()->isActive());
}

TEST_F(FlowTextEditTest, ShowingReHighlightsWithoutATextChange)
{
    manager()->set_unified_state_text(QString::fromUtf8(FLOW));
    // Built without open(), which would show the editor before the spy is in place.
    m_edit = std::make_unique<RURU_STATE_TEXT_EDIT>(manager(), -1, -1);
    m_edit->setPlainText(QString::fromUtf8(FLOW));
    // The spy comes after setPlainText(), so the signal of the first text is not counted and one
    // caused by show() would be.
    QSignalSpy spy(m_edit.get(), QOverload<const QString&>::of(&RURU_STATE_TEXT_EDIT::text_changed));
    // Clears the hints of the steps above, so that the check after show() sees new ones only.
    take_hints();
    const int steps = undo_steps();
    m_edit->show();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(undo_steps(), steps);
    EXPECT_TRUE(take_hints().empty());
    // The highlighting is there: the number is underlined.
    QString word;
    const int at = int(m_edit->toPlainText().indexOf(QLatin1Char('5')));
    EXPECT_TRUE(m_edit->is_underlined(point_of(at), &word));
    EXPECT_EQ(word, "5");

    // A per-state editor sends its index with the text.
    m_edit = std::make_unique<RURU_STATE_TEXT_EDIT>(manager(), -1, 1);
    QSignalSpy state_spy(m_edit.get(), QOverload<int, const QString&>::of(&RURU_STATE_TEXT_EDIT::text_changed));
    m_edit->setPlainText(QStringLiteral("trigger;"));
    // One setPlainText() gives one signal, with the state's index as first argument and the text
    // as second.
    ASSERT_EQ(state_spy.count(), 1);
    EXPECT_EQ(state_spy.at(0).at(0).toInt(), 1);
    EXPECT_EQ(state_spy.at(0).at(1).toString(), "trigger;");
}

TEST_F(FlowTextEditTest, ANameThatCameWhileTheEditorWasHiddenIsColouredWhenItShows)
{
    const QString text = QStringLiteral("state A:\n  goto B;");
    manager()->set_unified_state_text(text);
    open(text);
    // Format ranges count from the start of their block, so the block's position is added before
    // comparing. In this text the second block starts at 9 and B stands at 7 in it, which is 16 in
    // the document. The colour stays invalid if no range covers B.
    auto colour_of_b = [&] {
        const int at = int(m_edit->toPlainText().indexOf(QLatin1Char('B')));
        const QTextBlock block = m_edit->document()->findBlock(at);
        QColor colour;
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (block.position() + range.start <= at && at < block.position() + range.start + range.length)
                colour = range.format.foreground().color();
        return colour;
    };
    EXPECT_FALSE(colour_of_b().isValid());  // no state of that name yet
    m_edit->hide();
    // The manager learns of state B while the editor is hidden; the editor's own text is not
    // touched.
    manager()->set_unified_state_text(text + QStringLiteral("\n\nstate B:\n  trigger;"));
    // Delivers whatever the change has queued while the editor is still hidden, so the colour
    // checked below has to come from showing it.
    QCoreApplication::processEvents();
    m_edit->show();
    EXPECT_EQ(colour_of_b(), QColor(Qt::darkGreen));
    // Showing refreshes the colours but does not load the manager's longer text.
    EXPECT_EQ(m_edit->toPlainText(), text);
}

// Lock mode 0 or 1, or a power-up trigger: no key edits or moves, with or without a popup,
// no completion and no context menu; click-to-change of a runtime-configurable token works.
TEST_F(FlowTextEditTest, ALockedOrPowerUpEditorTakesNoKeysButClickToChange)
{
    struct ROW {
        const char* name;
        int lock;
        bool powerup;
    };
    for (const ROW& row : {ROW{"lock 0", 0, false}, ROW{"lock 1", 1, false}, ROW{"power-up", 2, true}}) {
        SCOPED_TRACE(row.name);
        // This row keeps lock mode 2, which allows keys by itself, so the refusal comes from the
        // power-up trigger. It stands last because the switch to that trigger is not undone.
        if (row.powerup) {
            ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));
            manager()->set_instance(1);
            ASSERT_TRUE(manager()->is_powerup_trigger(-1));
            trigger()->set_state_machine_flow_control(true);
            // SetUp() ran before the switch, so the resources are set again with the power-up
            // trigger current.
            ASSERT_NO_FATAL_FAILURE(set_resources(2, 1, {8, 8}));
        }
        ASSERT_NO_FATAL_FAILURE(set_lock(row.lock));
        // The comparison operator is the token made configurable at run time, which is why the
        // clicks below go to ">".
        manager()->set_configurable(SCI_FLOW_CONTROL_RUNTIME_CONFIG_COMPARISON_OPERATOR, true);
        manager()->set_unified_state_text(QString::fromUtf8(FLOW));
        open(QString::fromUtf8(FLOW));
        // Shown read-only, as a text box that takes no typing: no text cursor.
        EXPECT_TRUE(m_edit->isReadOnly());
        const QString text = m_edit->toPlainText();
        // The cursor stands at 15, inside the second line, so Left, End and Down would each move
        // it if the editor took them.
        cursor_after(QStringLiteral("if"));
        const int position = m_edit->textCursor().position();

        for (int key : {int(Qt::Key_A), int(Qt::Key_Space), int(Qt::Key_Backspace), int(Qt::Key_Delete),
                        int(Qt::Key_Return), int(Qt::Key_Left), int(Qt::Key_End), int(Qt::Key_Down)})
            QTest::keyClick(m_edit.get(), Qt::Key(key));
        EXPECT_EQ(m_edit->toPlainText(), text);
        EXPECT_EQ(m_edit->textCursor().position(), position);
        EXPECT_FALSE(popup()->isVisible());
        EXPECT_FALSE(m_edit->get_timer()->isActive());
        // Asking for the proposals directly must fail as well, not just asking through a key.
        m_edit->show_tooltips(RURU_TOOLTIPS_DELAY_AUTO);
        EXPECT_FALSE(popup()->isVisible());

        // No context menu.
        QContextMenuEvent menu_event(QContextMenuEvent::Mouse, point_of(position));
        // A menu may run its own event loop and hold up sendEvent(); the queued call closes it, so
        // a menu that does appear cannot hang the test.
        QTimer::singleShot(0, [] {
            if (QWidget* menu = QApplication::activePopupWidget())
                menu->close();
        });
        QApplication::sendEvent(m_edit->viewport(), &menu_event);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

        // A click-to-change list is open: keys still change nothing, choosing still replaces.
        ASSERT_NO_FATAL_FAILURE(click_on(QStringLiteral(">")));
        ASSERT_TRUE(popup()->isVisible());
        // Taken after the click, which may itself have placed the cursor; the keys are measured
        // against this position.
        const int at = m_edit->textCursor().position();
        // These go to the popup because it receives the keys while it is open, and a completer
        // passes them on to its editor.
        for (int key : {int(Qt::Key_A), int(Qt::Key_Backspace), int(Qt::Key_Left), int(Qt::Key_Home)})
            QTest::keyClick(popup(), Qt::Key(key));
        EXPECT_EQ(m_edit->toPlainText(), text);
        EXPECT_EQ(m_edit->textCursor().position(), at);
        const int steps = undo_steps();
        // One of the keys may have closed the list, and choose() needs it open.
        if (!popup()->isVisible())
            ASSERT_NO_FATAL_FAILURE(click_on(QStringLiteral(">")));
        ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("==")));
        // replace() works in place, so it is given a copy and `text` stays as it was.
        EXPECT_EQ(m_edit->toPlainText(), QString(text).replace(QLatin1String("c1 > 5"), QLatin1String("c1 == 5")));
        EXPECT_EQ(undo_steps(), steps + 1);
        // The editor goes before the next row changes the lock mode or the trigger under it.
        m_edit.reset();
    }
    EXPECT_TRUE(host_test::failures().empty());
}

}  // namespace
