// The locate submenu of a frame.

#include "afcq_dialog.h"

#include "host_test.h"

#include <QAction>

#include <iterator>
#include <string>

namespace {

// A row's position is the action's index, its bit in the enable flags and its place in the menu,
// so reordering rows changes all three.
struct LOCATE_ROW {
    const char* text;
    CLSID target;
};
// The suite's tools a selection can be located in, then the design file (no tool).
const LOCATE_ROW LOCATE_ROWS[] = {
    {"Locate in Assignments", {0x3c1a7e01, 0x52d4, 0x4b0f, {0x8e, 0x11, 0x70, 0x2a, 0x9c, 0x31, 0x05, 0xd1}}},
    {"Locate in Pin Map", {0x3c1a7e02, 0x52d4, 0x4b0f, {0x8e, 0x11, 0x70, 0x2a, 0x9c, 0x31, 0x05, 0xd2}}},
    {"Locate in Floorplan", {0x3c1a7e03, 0x52d4, 0x4b0f, {0x8e, 0x11, 0x70, 0x2a, 0x9c, 0x31, 0x05, 0xd3}}},
    {"Locate in Property Sheet", {0x3c1a7e04, 0x52d4, 0x4b0f, {0x8e, 0x11, 0x70, 0x2a, 0x9c, 0x31, 0x05, 0xd4}}},
    {"Locate in Netlist View", {0x3c1a7e05, 0x52d4, 0x4b0f, {0x8e, 0x11, 0x70, 0x2a, 0x9c, 0x31, 0x05, 0xd5}}},
    {"Locate in Schematic View", {0x3c1a7e06, 0x52d4, 0x4b0f, {0x8e, 0x11, 0x70, 0x2a, 0x9c, 0x31, 0x05, 0xd6}}},
    {"Locate in Design File", CLSID{}},
};
static_assert(std::size(LOCATE_ROWS) == AFCQ_LOCATE_MENU::ACTION_COUNT, "one row per action");

}  // namespace

AFCQ_LOCATE_MENU::AFCQ_LOCATE_MENU(QWidget* parent) : QMenu(QStringLiteral("Locate"), parent)
{
    for (int i = 0; i < ACTION_COUNT; ++i) {
        QAction* action = addAction(QString::fromLatin1(LOCATE_ROWS[i].text));
        m_locate_actions.append(action);
        // Rows from TOOL_COUNT on get no handler here; code that wants them must connect to the
        // action from get_locate_action.
        if (i < TOOL_COUNT) {
            const CLSID target = LOCATE_ROWS[i].target;
            connect(action, &QAction::triggered, this, [this, target] { emit locate_triggered(target); });
        }
    }
}

AFCQ_LOCATE_MENU::~AFCQ_LOCATE_MENU() = default;

QAction* AFCQ_LOCATE_MENU::get_locate_action(int index) const
{
    // An index outside the list gives null, so callers must check before they use the action.
    return index >= 0 && index < m_locate_actions.size() ? m_locate_actions[index] : nullptr;
}

CLSID AFCQ_LOCATE_MENU::get_locate_target(int index)
{
    // The null CLSID stands both for a bad index and for a row without a tool.
    return index >= 0 && index < TOOL_COUNT ? LOCATE_ROWS[index].target : CLSID{};
}

void qui_enable_locate_menu_actions(AFCQ_LOCATE_MENU* menu, unsigned flags)
{
    host_test::record_trace("qui_enable_locate_menu_actions " + std::to_string(flags));
    if (menu == nullptr) {
        host_test::contract_warning("qui_enable_locate_menu_actions: no menu");
        return;
    }
    bool any = false;
    for (int i = 0; i < AFCQ_LOCATE_MENU::TOOL_COUNT; ++i) {
        // A set bit disables its tool: flags 5 (binary 101) turns off rows 0 and 2, "Locate in
        // Assignments" and "Locate in Floorplan", and flags 0 enables every tool.
        const bool enabled = (flags & (1u << i)) == 0;
        menu->get_locate_action(i)->setEnabled(enabled);
        any = any || enabled;
    }
    // With no tool left the submenu's own entry is disabled too, whatever the state of the rows
    // after the tools.
    menu->menuAction()->setEnabled(any);
}
