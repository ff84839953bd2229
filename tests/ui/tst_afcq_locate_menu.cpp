// The locate submenu of a frame and the icons by id.

#include "afcq_action.h"
#include "afcq_dialog.h"
#include "host_fixture.h"
#include "qui_frame.h"

#include <QAction>

#include <memory>
#include <set>
#include <vector>

namespace {

class AfcqLocateMenuTest : public HostFixture {};

TEST_F(AfcqLocateMenuTest, SevenActionsTheLastForTheDesignFile)
{
    AFCQ_LOCATE_MENU menu;
    EXPECT_EQ(menu.title(), QStringLiteral("Locate"));
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 7);
    // Index 6, the design file, is reached through the same getter as the six tools, although it
    // has no target of its own.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(actions[i], menu.get_locate_action(i));
    EXPECT_EQ(menu.get_design_file_action(), actions.last());
    EXPECT_EQ(actions.last()->text(), QStringLiteral("Locate in Design File"));
    EXPECT_EQ(menu.get_locate_action(7), nullptr);
    // An index outside 0 to 6 gives null on either side, so callers may probe without knowing the
    // count.
    EXPECT_EQ(menu.get_locate_action(-1), nullptr);
}

TEST_F(AfcqLocateMenuTest, EachToolEmitsItsOwnTarget)
{
    AFCQ_LOCATE_MENU menu;
    // Views connect the signal by name.
    EXPECT_GE(menu.metaObject()->indexOfSignal(QMetaObject::normalizedSignature("locate_triggered(CLSID)")), 0);
    std::vector<CLSID> targets;
    // Every emission is kept, so the size check after each trigger also catches a tool that emits
    // twice or not at all.
    QObject::connect(&menu, &AFCQ_LOCATE_MENU::locate_triggered, [&targets](CLSID target) { targets.push_back(target); });
    int design_file = 0;
    QObject::connect(menu.get_design_file_action(), &QAction::triggered, [&design_file] { ++design_file; });

    std::set<unsigned> seen;
    for (int i = 0; i < AFCQ_LOCATE_MENU::TOOL_COUNT; ++i) {
        SCOPED_TRACE(i);
        menu.get_locate_action(i)->trigger();
        ASSERT_EQ(targets.size(), std::size_t(i + 1));
        EXPECT_EQ(targets.back(), AFCQ_LOCATE_MENU::get_locate_target(i));
        EXPECT_NE(targets.back(), CLSID{});
        // The first field alone is compared: targets that differ there differ as a whole, and a
        // plain number can go into a set.
        seen.insert(targets.back().Data1);
    }
    EXPECT_EQ(seen.size(), std::size_t(AFCQ_LOCATE_MENU::TOOL_COUNT));
    EXPECT_EQ(design_file, 0);

    // The design file is no tool: only its own triggered().
    menu.get_design_file_action()->trigger();
    EXPECT_EQ(targets.size(), std::size_t(AFCQ_LOCATE_MENU::TOOL_COUNT));
    EXPECT_EQ(design_file, 1);
    // The index of the design file yields the null CLSID, the value no tool may have.
    EXPECT_EQ(AFCQ_LOCATE_MENU::get_locate_target(6), CLSID{});
}

// A set bit disables the tool of the same index, and the menu itself is disabled only when no tool
// is left.
struct ENABLE_CASE {
    unsigned flags;
    bool tools[6];
    bool menu;
};
// For example, 2 has only bit 1 set and turns off tool 1, while 0x21 has bits 0 and 5 set and
// turns off the first and last tool. 0x3F covers all six tools and so disables the menu, as do all
// bits set.
constexpr ENABLE_CASE ENABLES[] = {
    {0xFFFFFFFFu, {false, false, false, false, false, false}, false},
    {2u, {true, false, true, true, true, true}, true},
    {0u, {true, true, true, true, true, true}, true},
    {0x3Fu, {false, false, false, false, false, false}, false},
    {0x21u, {false, true, true, true, true, false}, true},
};

TEST_F(AfcqLocateMenuTest, EnablingByFlagsLeavesTheDesignFileToTheCaller)
{
    AFCQ_LOCATE_MENU menu;
    // Tried with both states, as one alone would not notice a function that always enables, or
    // always disables, the design file action.
    for (const bool design_file : {true, false}) {
        menu.get_design_file_action()->setEnabled(design_file);
        for (const ENABLE_CASE& c : ENABLES) {
            SCOPED_TRACE(c.flags);
            qui_enable_locate_menu_actions(&menu, c.flags);
            for (int i = 0; i < AFCQ_LOCATE_MENU::TOOL_COUNT; ++i)
                EXPECT_EQ(menu.get_locate_action(i)->isEnabled(), c.tools[i]) << "tool " << i;
            EXPECT_EQ(menu.menuAction()->isEnabled(), c.menu);
            EXPECT_EQ(menu.get_design_file_action()->isEnabled(), design_file);
        }
    }
    qui_enable_locate_menu_actions(nullptr, 2);
    // A null menu is reported once and not followed; the valid calls above added no warning.
    EXPECT_EQ(host_test::contract_warnings().size(), 1u);
}

TEST_F(AfcqLocateMenuTest, AFrameHasOneLocateMenuOfItsOwn)
{
    auto frame = std::make_unique<QUI_FRAME_WND>(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
    AFCQ_LOCATE_MENU* menu = frame->get_locate_menu();
    ASSERT_NE(menu, nullptr);
    // As a child of the frame, the menu is deleted with it and must not be deleted by the caller.
    EXPECT_EQ(menu->parent(), frame.get());
    EXPECT_EQ(frame->get_locate_menu(), menu);
    auto other = std::make_unique<QUI_FRAME_WND>(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
    EXPECT_NE(other->get_locate_menu(), menu);
}

// Icons the view and its tabs ask for by id: one icon per id, the same on every request.
TEST_F(AfcqLocateMenuTest, IconsByIdAreStableAndDistinct)
{
    constexpr int IDS[] = {5, 6, 149, 150, 164, 165, 421, 422};
    std::set<QByteArray> pictures;
    for (const int id : IDS) {
        SCOPED_TRACE(id);
        const QIcon icon = afcq_get_icon(id);
        // Equal cache keys mean that both requests returned the same icon, not merely a similar
        // one.
        EXPECT_EQ(afcq_get_icon(id).cacheKey(), icon.cacheKey());
        const QImage image = icon.pixmap(16, 16).toImage();
        // This constructor copies the pixels, so the set stays valid after the image is gone.
        pictures.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes())));
    }
    // Two ids with the same picture would collapse into one entry and make the set smaller than
    // the list.
    EXPECT_EQ(pictures.size(), std::size(IDS));
}

}  // namespace
