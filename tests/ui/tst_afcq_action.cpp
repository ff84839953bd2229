/*
 * Tests the host's action and theme helpers: actions made from numeric ids, shortcuts and file
 * filters, string-based signal connections, theme colours, pens, brushes, fonts and cursors, and
 * scripted keyboard and mouse state. The tests share the fixture's record of contract warnings,
 * which the helpers add to when given an id they do not know. Several tests therefore check that
 * the record is empty after good ids, and do so before passing a bad one. Scripted input is global
 * state as well and lasts until it is cleared or reset.
 */
#include "afcq_action.h"

#include "host_fixture.h"

#include <QAction>
#include <QBitmap>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QSignalSpy>

namespace {

class AfcqActionTest : public HostFixture {};

struct ActionCase {
    AFCQ_ACTION_ENUM id;
    const char* text;
    const char* shortcut;
    bool checkable;
};

constexpr ActionCase kActions[] = {
    {585, "&Undo", "Ctrl+Z", false},      {396, "&Redo", "Ctrl+Y", false},
    {69, "&Copy", "Ctrl+C", false},       {113, "&Delete", "Del", false},
    {168, "Find &Next", "F3", false},     {108, "Enable &Data Log", "", true},
    {592, "&Instance Manager", "", true}, {311, "&MSB to LSB", "", true},
    {144, "&Export...", "", false},       {22, "&Run", "", false},
};

TEST_F(AfcqActionTest, TableEntriesGiveTextShortcutAndCheckability)
{
    for (const auto& c : kActions) {
        SCOPED_TRACE(c.id);
        // Without a parent the action belongs to the caller, so the unique_ptr deletes it.
        std::unique_ptr<QAction> action(afcq_create_action(c.id, nullptr));
        EXPECT_EQ(action->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromUtf8(c.shortcut)));
        EXPECT_EQ(action->isCheckable(), c.checkable);
        EXPECT_TRUE(action->isEnabled());
    }
    EXPECT_TRUE(host_test::contract_warnings().empty());
}

// Every id a part of the editor fetches must be in the table.
TEST_F(AfcqActionTest, EveryIdTheEditorUsesIsKnown)
{
    // Both ends of a range are included, and a single id is written as a range of one, such as 19
    // to 19. An id newly used by the editor has to be added here to be covered.
    const std::pair<int, int> ranges[] = {
        {7, 17},    {19, 19},   {21, 23},   {69, 69},   {106, 113}, {144, 144}, {167, 168},
        {205, 205}, {232, 238}, {257, 258}, {283, 329}, {351, 351}, {396, 396}, {410, 410},
        {442, 442}, {522, 526}, {585, 585}, {589, 596}, {599, 621},
    };
    for (const auto& [first, last] : ranges) {
        for (int id = first; id <= last; ++id) {
            std::unique_ptr<QAction> action(afcq_create_action(id, nullptr));
            // An unknown id does not give a null action but one whose text is "Action " and the
            // number, so the text is what tells a missing table entry.
            EXPECT_FALSE(action->text().startsWith(QStringLiteral("Action "))) << id;
        }
    }
    EXPECT_TRUE(host_test::contract_warnings().empty());
}

TEST_F(AfcqActionTest, UnknownIdGetsPlaceholderAndContractWarning)
{
    QObject parent;
    // Given a parent, the action belongs to it and is deleted with it, so it needs no unique_ptr
    // here.
    QAction* action = afcq_create_action(4711, &parent);
    EXPECT_EQ(action->text(), QStringLiteral("Action 4711"));
    EXPECT_EQ(action->parent(), &parent);
    ASSERT_EQ(host_test::contract_warnings().size(), 1u);
}

TEST_F(AfcqActionTest, CustomShortcutAndFilter)
{
    EXPECT_EQ(afcq_get_custom_shortcut(168), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(afcq_create_filter(512, QString(), -1), QStringLiteral("Lumiscope File (*.lmx)"));
    // A further filter is appended after ";;", the separator Qt's file dialogs expect.
    EXPECT_EQ(afcq_create_filter(512, QStringLiteral("All Files (*)"), -1),
              QStringLiteral("Lumiscope File (*.lmx);;All Files (*)"));
    EXPECT_TRUE(host_test::contract_warnings().empty());
}

TEST_F(AfcqActionTest, SafeConnectRefusesMissingEndsQuietly)
{
    QAction sender;
    QAction receiver;
    // Watches the receiver instead of the sender: its signal fires when a connection has run its
    // trigger slot, which proves that the connection works and not just that the call returned
    // true.
    QSignalSpy spy(&receiver, &QAction::triggered);
    struct Case {
        const QObject* sender;
        const char* signal;
        const QObject* receiver;
        const char* method;
        bool connects;
    };
    // SIGNAL and SLOT make plain strings that Qt resolves at run time, so wrong names compile and
    // have to be refused by the call. In the last row the slot wants a QString that the signal
    // does not supply.
    const Case cases[] = {
        {&sender, SIGNAL(triggered()), &receiver, SLOT(trigger()), true},
        {&sender, SIGNAL(no_such_signal()), &receiver, SLOT(trigger()), false},
        {&sender, SIGNAL(triggered()), &receiver, SLOT(no_such_slot()), false},
        {&sender, SIGNAL(triggered()), nullptr, SLOT(trigger()), false},
        {nullptr, SIGNAL(triggered()), &receiver, SLOT(trigger()), false},
        // Arguments that do not fit.
        {&sender, SIGNAL(triggered()), &receiver, SLOT(setText(QString)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.signal) + " -> " + c.method);
        EXPECT_EQ(afcq_safe_connect(c.sender, c.signal, c.receiver, c.method), c.connects);
    }
    sender.trigger();
    // One run of the slot: the first case connected once, and none of the refused ones left a
    // connection behind.
    EXPECT_EQ(spy.count(), 1);
}

// Two ids that paint different things must never look alike.
TEST_F(AfcqActionTest, ThemeColoursPensAndBrushesArePairwiseDistinct)
{
    QSet<QRgb> colours;
    QSet<QRgb> pens;
    QSet<QRgb> brushes;
    // Ids 0 to 359 are covered. A set drops duplicates, so its size reaches 360 only if no two ids
    // agree. Colours, pens and brushes are compared each among themselves, and rgb() leaves
    // transparency out, so a difference in alpha alone would not count.
    constexpr int kIds = 360;
    for (int id = 0; id < kIds; ++id) {
        colours.insert(AFCQ_COLOR(id).rgb());
        pens.insert(AFCQ_PEN(id).color().rgb());
        brushes.insert(AFCQ_BRUSH(id).color().rgb());
    }
    EXPECT_EQ(colours.size(), kIds);
    EXPECT_EQ(pens.size(), kIds);
    EXPECT_EQ(brushes.size(), kIds);
}

TEST_F(AfcqActionTest, ThemeTableValues)
{
    struct Case {
        int id;
        QRgb rgb;
    };
    constexpr Case cases[] = {
        {284, 0x3399FF}, {285, 0xFFFFFF}, {289, 0x202020},
        {296, 0x008080}, {301, 0x000060}, {1, 0x000000},
    };
    // rgb() fills the top byte with opaque alpha, so 0xFF3399FF has to be masked to compare with
    // 0x3399FF.
    for (const auto& c : cases)
        EXPECT_EQ(AFCQ_COLOR(c.id).rgb() & 0xFFFFFF, c.rgb) << c.id;
    // An id without a fixed colour gets a computed one: for 7 the hue is 259, the saturation 167
    // and the value 200. The conversion to RGB matters because QColor's comparison also looks at
    // the colour model.
    EXPECT_EQ(AFCQ_COLOR(7), QColor::fromHsv(7 * 37 % 360, 160 + 7, 200).toRgb());
    EXPECT_EQ(AFCQ_PEN(6).style(), Qt::DotLine);
    EXPECT_EQ(AFCQ_PEN(5).style(), Qt::SolidLine);
    EXPECT_EQ(AFCQ_PEN(5).width(), 1);
    EXPECT_EQ(AFCQ_BRUSH(22).style(), Qt::SolidPattern);
    EXPECT_TRUE(AFCQ_FONT(53).bold());
    EXPECT_FALSE(AFCQ_FONT(55).bold());
    EXPECT_EQ(AFCQ_FONT(55).pointSize(), 9);
    EXPECT_EQ(AFCQ_FONT(64).family(), QStringLiteral("DejaVu Sans Mono"));
}

TEST_F(AfcqActionTest, ZoomCursorsDiffer)
{
    const QCursor plus = afcq_get_cursor(1);
    const QCursor minus = afcq_get_cursor(2);
    EXPECT_EQ(plus.shape(), Qt::BitmapCursor);
    EXPECT_NE(plus.bitmap().toImage(), minus.bitmap().toImage());
    EXPECT_TRUE(host_test::contract_warnings().empty());
    // An unknown cursor id falls back to the arrow and leaves one warning, which is why the check
    // for no warnings comes before it.
    EXPECT_EQ(afcq_get_cursor(3).shape(), Qt::ArrowCursor);
    EXPECT_EQ(host_test::contract_warnings().size(), 1u);
}

}  // namespace

namespace {

// Scripted input state stands until cleared or reset; unscripted, the window system's.
TEST_F(AfcqActionTest, ScriptedModifiersAndCursorStandUntilClearedOrReset)
{
    EXPECT_EQ(afcq_keyboard_modifiers(), QGuiApplication::keyboardModifiers());
    EXPECT_EQ(afcq_cursor_pos(), QCursor::pos());

    host_test::set_keyboard_modifiers(Qt::ShiftModifier | Qt::ControlModifier);
    host_test::set_cursor_pos(-5, 7);
    EXPECT_EQ(afcq_keyboard_modifiers(), Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(afcq_cursor_pos(), QPoint(-5, 7));

    // Clearing the modifiers leaves the scripted cursor position alone.
    host_test::clear_keyboard_modifiers();
    EXPECT_EQ(afcq_keyboard_modifiers(), QGuiApplication::keyboardModifiers());
    EXPECT_EQ(afcq_cursor_pos(), QPoint(-5, 7));
    // Scripted again so that the reset has both the modifiers and the position to undo.
    host_test::set_keyboard_modifiers(Qt::AltModifier);
    host_test::reset();
    EXPECT_EQ(afcq_keyboard_modifiers(), QGuiApplication::keyboardModifiers());
    EXPECT_EQ(afcq_cursor_pos(), QCursor::pos());
}

}  // namespace
