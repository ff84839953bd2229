// The mouse wheel in the example's window: over the Signal Configuration form it scrolls the
// form and changes no setting unless the list under it has the keyboard focus; the form keeps
// its scroll position through a change and its undo.

#include "journey_fixture.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>

#include <functional>

namespace {

class JourneyWheelTest : public JourneyTest {
protected:
    // The example open with lumi_1's Setup tab shown, in a window low enough that its form
    // scrolls.
    void SetUp() override
    {
        JourneyTest::SetUp();
        open_example();
        m_frame->resize(1200, 560);
        show_instance(1);
        layout()->get_data_setup_tab_widget(1)->setCurrentIndex(1);
        process();
        ASSERT_NE(form(1), nullptr);
        ASSERT_TRUE(form(1)->isVisible());
        ASSERT_GT(form_bar()->maximum(), 0) << "the form does not scroll";
        ASSERT_FALSE(m_frame->isWindowModified());
    }

    QScrollBar* form_bar() const { return form(1)->findChild<QScrollArea*>()->verticalScrollBar(); }

    // One notch of the wheel over the middle of a control, as the window system delivers it
    // (to the child under the pointer): down for a negative notch.
    static void wheel(QWidget* control, int notches)
    {
        QPoint at = control->rect().center();
        QWidget* target = control->childAt(at);
        if (target == nullptr)
            target = control;
        else
            at = target->mapFrom(control, at);
        QWheelEvent event(at, target->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(target, &event);
        process();
    }

    // The lists of the form that a user could turn, by their place in the form (a change that
    // rebuilds the page makes a new form).
    std::vector<int> form_lists() const
    {
        std::vector<int> lists;
        const QList<QComboBox*> all = form(1)->findChildren<QComboBox*>();
        for (int i = 0; i < all.size(); ++i)
            if (all[i]->isEnabled() && all[i]->isVisible() && all[i]->count() > 1)
                lists.push_back(i);
        return lists;
    }
    QComboBox* form_list(int index) const { return form(1)->findChildren<QComboBox*>().value(index); }
};

TEST_F(JourneyWheelTest, TheWheelOverAListWithoutFocusScrollsTheFormAndChangesNothing)
{
    const std::string before = contents();
    const std::vector<int> lists = form_lists();
    ASSERT_GE(lists.size(), 5u);
    for (int list : lists) {
        const QString shown = form_list(list)->currentText();
        SCOPED_TRACE(shown.toStdString());
        for (int notches : {-1, 1, -1}) {
            form_bar()->setValue(notches < 0 ? 0 : form_bar()->maximum());
            wheel(form_list(list), notches);
            ASSERT_NE(form_list(list), nullptr);
            EXPECT_EQ(form_list(list)->currentText(), shown);
            EXPECT_FALSE(form_list(list)->hasFocus());
            if (notches < 0)
                EXPECT_GT(form_bar()->value(), 0);
            else
                EXPECT_LT(form_bar()->value(), form_bar()->maximum());
        }
    }
    EXPECT_EQ(contents(), before) << differences(before, contents());
    EXPECT_FALSE(m_frame->isWindowModified());
}

// The lock mode and the Basic/Advanced lists over the node list's columns alike.
TEST_F(JourneyWheelTest, TheWheelOverTheNodeListsListsWithoutFocusChangesNothing)
{
    const std::string before = contents();
    RURU_VIEW* view = layout()->get_view();
    std::vector<QComboBox*> lists{view->get_lock_mode_combo()};
    for (int level = -3; level < 10; ++level)
        if (QComboBox* combo = view->get_advanced_trigger_combo(level); combo->isVisible() && combo->isEnabled())
            lists.push_back(combo);
    ASSERT_GE(lists.size(), 2u);
    ASSERT_TRUE(lists[0]->isVisible());
    for (QComboBox* combo : lists) {
        const QString shown = combo->currentText();
        SCOPED_TRACE(shown.toStdString());
        for (int notches : {-1, 1})
            wheel(combo, notches);
        EXPECT_EQ(combo->currentText(), shown);
        EXPECT_FALSE(combo->hasFocus());
    }
    EXPECT_EQ(manager()->get_lock_mode(false), RURU_LOCK_MODE_ALLOW_ALL);
    EXPECT_EQ(contents(), before) << differences(before, contents());
    EXPECT_FALSE(m_frame->isWindowModified());
}

TEST_F(JourneyWheelTest, TheWheelTurnsTheListThatHasTheFocus)
{
    QComboBox* position = form(1)->get_trigger_position_combo();
    ASSERT_EQ(position->currentText(), QStringLiteral("Center trigger position"));
    position->setFocus(Qt::TabFocusReason);
    process();
    ASSERT_TRUE(position->hasFocus());
    const int scrolled = form_bar()->value();
    wheel(position, -1);
    EXPECT_EQ(position->currentText(), QStringLiteral("Post trigger position"));
    QString stored;
    ASSERT_TRUE(manager()->get_trigger_position(&stored, 1));
    EXPECT_EQ(stored, QStringLiteral("Post trigger position"));
    EXPECT_TRUE(m_frame->isWindowModified());
    EXPECT_EQ(form_bar()->value(), scrolled);
}

// The user scrolls the form down, changes a setting at the bottom, and undoes it: the form stays
// where it was scrolled to.
TEST_F(JourneyWheelTest, TheFormKeepsItsScrollPositionThroughAChangeAndItsUndo)
{
    struct CHANGE {
        const char* what;
        std::function<void()> make;
    };
    const CHANGE changes[] = {
        {"trigger position", [this] { choose(form(1)->get_trigger_position_combo(), "Post trigger position"); }},
        {"trigger conditions", [this] { choose(form(1)->get_trigger_level_combo(), "2"); }},
        {"trigger out", [this] { click(form(1)->get_trigger_out_group()); }},
    };
    const std::string before = edits();
    for (const CHANGE& change : changes) {
        SCOPED_TRACE(change.what);
        const int bottom = form_bar()->maximum();
        form_bar()->setValue(bottom);
        process();
        change.make();
        ASSERT_TRUE(m_frame->isWindowModified());
        ASSERT_NE(form(1), nullptr);
        EXPECT_EQ(form_bar()->value(), bottom);
        undo();
        ASSERT_EQ(edits(), before) << differences(before, edits());
        ASSERT_NE(form(1), nullptr);
        ASSERT_TRUE(form(1)->isVisible());
        EXPECT_EQ(form_bar()->value(), bottom);
    }
}

}  // namespace
