#include "afcq_action.h"

#include "host_test.h"

#include <QAction>

namespace {

struct ACTION_ROW {
    AFCQ_ACTION_ENUM id;
    const char* text;
    const char* shortcut;
    bool checkable;
};

// The host's action table; grows with the menus that use it.
constexpr ACTION_ROW ACTIONS[] = {
    {69, "&Copy", "Ctrl+C", false},
    {106, "Cu&t", "Ctrl+X", false},
    {108, "Enable &Data Log", "", true},
    {111, "&Create Data Log", "", false},
    {113, "&Delete", "Del", false},
    {167, "&Find...", "Ctrl+F", false},
    {168, "Find &Next", "F3", false},
    {351, "&Paste", "Ctrl+V", false},
    {396, "&Redo", "Ctrl+Y", false},
    {442, "Select &All", "Ctrl+A", false},
    {585, "&Undo", "Ctrl+Z", false},
    {589, "Show &Grid", "", true},
    {591, "Show &Time Bars", "", true},
    {592, "Show Horizontal Grid", "", true},
    {593, "Show Vertical Grid", "", true},
    {596, "Show Leading &Zeroes", "", true},
};

}  // namespace

QAction* afcq_create_action(AFCQ_ACTION_ENUM id, QObject* parent)
{
    for (const ACTION_ROW& row : ACTIONS) {
        if (row.id != id)
            continue;
        QAction* action = new QAction(QString::fromUtf8(row.text), parent);
        if (*row.shortcut)
            action->setShortcut(QKeySequence(QString::fromUtf8(row.shortcut)));
        action->setCheckable(row.checkable);
        return action;
    }
    host_test::contract_warning("afcq_create_action: unknown id " + std::to_string(id));
    return new QAction(QStringLiteral("Action %1").arg(id), parent);
}
