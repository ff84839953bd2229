/*
 * Builds the custom-painted grid widget and wires it to the manager's actions. The constructor
 * lays out the scroll bars, then the header selectors, transition buttons and rubber band, and
 * last the menus and the list of focus-routed actions; a view without a frame window stops before
 * that last stage. Static tables drive the wiring: the menu builders turn action ids into QActions
 * obtained from the manager and file each menu under its column number, while the focus table is
 * only copied into a list for later connecting. A small notification target passes host messages
 * to the view. The short members at the end keep the drop row and the drag rectangle.
 */
#include "ruru_view.h"

#include "afcq_dialog.h"
#include "ruru_assert.h"
#include "ruru_frame_wnd.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"

#include <QAction>
#include <QActionGroup>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>

namespace {

const char* const SOURCE = "rid/evur/ruru_view";

// Indexed by column, 0 to 22. The compiler does not report a missing value: it would become 0, and
// only a column listed in HEADER_TITLES would be widened again.
constexpr int DEFAULT_COLUMN_WIDTHS[RURU_VIEW::STORED_COLUMN_COUNT] = {
    34, 34, 140, 74, 68, 70, 88, 88, 98, 98, 88, 88, 110, 101, 101, 101, 101, 101, 101, 101, 101, 107, 78,
};

// The fixed titles a header cell of one column shows on its own (the "Trigger Conditions" span
// of a single level is column 12 alone).
struct COLUMN_TITLES {
    int column;
    std::initializer_list<const char*> titles;
};
// Columns absent here (10, 11 and 13 to 21) keep their table width. Two titles in one entry are
// measured separately, so the wider one counts, not their sum.
const COLUMN_TITLES HEADER_TITLES[] = {
    {0, {"Type"}},
    {1, {"Alias"}},
    {2, {"Name"}},
    {3, {"Incremental", "Route"}},
    {4, {"Debug Port", "Out"}},
    {5, {"Data Enable"}},
    {6, {"Trigger Enable"}},
    {7, {"Storage Enable"}},
    {8, {"Storage Qualifier", "Transitional"}},
    {9, {"Storage Qualifier"}},
    {12, {"Trigger Conditions"}},
    {22, {"Segment", "Value"}},
};

// A title's width: its advance, or its ink where a glyph reaches past the advance.
int title_width(const QFontMetrics& metrics, const QString& title)
{
    return std::max(metrics.horizontalAdvance(title), metrics.boundingRect(title).width());
}

// The widths above suit a narrow header font; with the theme's header font a column is made
// as wide as its widest title needs, so that no title is cut (the content rectangle of a cell
// is its width less 2).
int default_column_width(int column)
{
    // The column must be 0 to 22, because 23 would read past the table. The table value is a lower
    // bound: column 22 starts at 78, so a title measuring 90 gives 90 + 2 = 92, while one
    // measuring 60 leaves 78.
    int width = DEFAULT_COLUMN_WIDTHS[column];
    const QFontMetrics metrics(AFCQ_FONT(54));
    for (const COLUMN_TITLES& entry : HEADER_TITLES)
        if (entry.column == column)
            for (const char* title : entry.titles)
                width = std::max(width, title_width(metrics, QString::fromLatin1(title)) + 2);
    return width;
}

constexpr AFCQ_ICON_ENUM ICON_PREVIOUS_TRANSITION = 5;
constexpr AFCQ_ICON_ENUM ICON_NEXT_TRANSITION = 6;

// One entry of a column menu: an action id, or 0 for a separator.
struct MENU_ENTRY {
    AFCQ_ACTION_ENUM id;
};

// The initializer lists do not own their elements. They stay valid because the table that holds
// them has static lifetime, so do not fill such a struct from a temporary list and keep it.
struct COLUMN_MENU {
    int column;
    std::initializer_list<MENU_ENTRY> entries;
    const char* enabler;  // SLOT() form
};

// The plain column menus; the name, trigger-condition and waveform menus are built apart.
const COLUMN_MENU PLAIN_MENUS[] = {
    {1, {{315}, {302}}, SLOT(on_update_alias_menu())},
    {5, {{301}, {300}}, SLOT(on_update_data_menu())},
    {6, {{328}, {327}}, SLOT(on_update_trigger_menu())},
    {7, {{317}, {316}}, SLOT(on_update_storage_menu())},
    {8, {{319}, {318}}, SLOT(on_update_transition_menu())},
};

// Twelve actions in menu order, with three zeros that become separators between the groups.
constexpr MENU_ENTRY WAVEFORM_MENU[] = {
    {603}, {601}, {602}, {0}, {604}, {608}, {605}, {0}, {609}, {610}, {0}, {619}, {620}, {621}, {599},
};

// The six basic conditions of the trigger-condition menu: action, condition value, icon.
struct CONDITION_ENTRY {
    AFCQ_ACTION_ENUM id;
    int condition;
    AFCQ_ICON_ENUM icon;
};
// The array order is the menu order. Of these six ids only 320 has a record in the focus table
// below, and its slot receives the QAction.
constexpr CONDITION_ENTRY CONDITION_ENTRIES[] = {
    {320, 8, 457}, {325, 4, 461}, {322, 6, 459}, {326, 5, 462}, {323, 3, 460}, {321, 7, 458},
};
constexpr AFCQ_ACTION_ENUM ACTION_INSERT_TRIGGER_VALUE = 324;

// The actions the view takes over while it has the keyboard focus, in recording order.
const RURU_CONNECTION FOCUS_ROUTED_ACTIONS[] = {
    {113, SLOT(on_edit_delete())},
    {442, SLOT(on_edit_select_all())},
    {167, SLOT(on_edit_find())},
    {168, SLOT(on_edit_find_next())},
    {304, SLOT(on_find_bus_value())},
    {305, SLOT(on_find_next_bus_value())},
    {306, SLOT(on_find_previous_bus_value())},
    {283, SLOT(on_node_insert())},
    {312, SLOT(on_plugin_options())},
    {284, SLOT(on_node_add_state_machine())},
    {313, SLOT(on_node_recreate_state_machine_mnemonics())},
    {307, SLOT(on_node_group())},
    {329, SLOT(on_node_ungroup())},
    {314, SLOT(on_node_rename())},
    {310, SLOT(on_mnemonic_table_setup())},
    {299, SLOT(show_list_view())},
    {308, SLOT(on_invert_signal())},
    {285, SLOT(on_view_align_left())},
    {286, SLOT(on_view_align_right())},
    {311, SLOT(on_bus_order(QAction*))},
    {290, SLOT(on_bus_display_format(QAction*))},
    {315, SLOT(on_node_set_alias())},
    {302, SLOT(on_node_remove_alias())},
    {301, SLOT(on_data_enable())},
    {300, SLOT(on_data_disable())},
    {328, SLOT(on_trigger_enable())},
    {327, SLOT(on_trigger_disable())},
    {317, SLOT(on_storage_enable())},
    {316, SLOT(on_storage_disable())},
    {319, SLOT(on_transition_enable())},
    {318, SLOT(on_transition_disable())},
    {320, SLOT(on_trigger_condition(QAction*))},
    {324, SLOT(on_insert_trigger_value())},
    {603, SLOT(on_insert_time_bar())},
    {601, SLOT(on_delete_time_bar())},
    {602, SLOT(on_delete_all_time_bars())},
    {604, SLOT(on_insert_master_time_bar())},
    {608, SLOT(on_insert_master_time_bar())},
    {605, SLOT(on_move_master_time_bar())},
    {609, SLOT(on_sample_numbers())},
    {610, SLOT(on_time_units())},
    {619, SLOT(on_fit_in_window())},
    {620, SLOT(on_zoom_in())},
    {621, SLOT(on_zoom_out())},
    {599, SLOT(on_center_on_trigger())},
    {606, SLOT(on_next_transition())},
    {607, SLOT(on_previous_transition())},
};
// The plug-in menu's action group is connected right after this record.
constexpr AFCQ_ACTION_ENUM PLUGIN_GROUP_AFTER = 306;

// QMenu::addAction does not take ownership of an action, so the separator is made a child of the
// menu and is deleted with it.
QAction* new_separator(QMenu* menu)
{
    QAction* separator = ruru_get_separator_action();
    separator->setParent(menu);
    return separator;
}

}  // namespace

// ---- Notification target ----

NTFQ_NOTIFY_MAP_ENTRY RURU_VIEW_NTFQ_HANDLER::m_notify_map_entries[] = {
    {0, static_cast<NTFQ_NOTIFY_FUNC>(&RURU_VIEW_NTFQ_HANDLER::on_settings_changed)},
    {0, nullptr},
};

// Pairs the class's own entries with a getter for the base class's map. The entry list ends at the
// record with the null function, not at the first zero id, because the first entry also starts
// with id 0.
const NTFQ_NOTIFY_MAP RURU_VIEW_NTFQ_HANDLER::m_notify_map = {
    &RURU_VIEW_NTFQ_HANDLER::get_base_notify_map, m_notify_map_entries};

RURU_VIEW_NTFQ_HANDLER::RURU_VIEW_NTFQ_HANDLER() = default;
RURU_VIEW_NTFQ_HANDLER::~RURU_VIEW_NTFQ_HANDLER() = default;

const NTFQ_NOTIFY_MAP* RURU_VIEW_NTFQ_HANDLER::get_base_notify_map()
{
    return &NTFQ_NOTIFY_TARGET::m_notify_map;
}

const NTFQ_NOTIFY_MAP* RURU_VIEW_NTFQ_HANDLER::get_notify_map() const
{
    return &m_notify_map;
}

// The view pointer stays null when the view has no frame window, as the constructor registers
// itself only with one; a message is then dropped. Neither argument is used.
bool RURU_VIEW_NTFQ_HANDLER::on_settings_changed(unsigned long, bool)
{
    if (m_view != nullptr)
        m_view->on_settings_changed();
    return false;
}

// ---- Construction ----

RURU_VIEW::RURU_VIEW(QWidget* parent, RURU_TX_MANAGER* manager)
    : QWidget(parent), m_frame_wnd(manager->get_frame_wnd()), m_tx_manager(manager)
{
    // The manager must not be null, as the initialiser list already calls it. A null frame window
    // marks the reduced view, which takes no drops here and gets no notifications, selectors or
    // menus further down.
    if (m_frame_wnd != nullptr)
        setAcceptDrops(true);
    // The focus comes by a click and not by Tab. This matters because the focus decides when the
    // recorded actions reach this view.
    setFocusPolicy(Qt::ClickFocus);

    // Created without a parent; setLayout below makes both bars, and the corner widget, children
    // of the view, which then deletes them.
    m_horizontal_scroll_bar = new QScrollBar(Qt::Horizontal);
    m_vertical_scroll_bar = new QScrollBar(Qt::Vertical);
    // Qt emits actionTriggered before the slider takes its new value, so the saving connection
    // below is queued. A direct one would store the position from before the scroll.
    for (QScrollBar* bar : {m_horizontal_scroll_bar, m_vertical_scroll_bar}) {
        bar->setCursor(Qt::ArrowCursor);
        bar->setTracking(true);
        // The empty qOverload picks the update() without arguments, so the new value is dropped
        // and the whole view is scheduled for repainting.
        connect(bar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
        // A position the user scrolls to travels with the setup; positions the relayout
        // sets do not count as the user's.
        connect(bar, &QAbstractSlider::actionTriggered, this, [this] { save_scroll_pos(); },
                Qt::QueuedConnection);
    }
    // The selectors are child widgets and not part of the painting, so a repaint alone would leave
    // them behind when the columns move sideways. Vertical scrolling does not shift columns and
    // needs no such connection.
    connect(m_horizontal_scroll_bar, &QScrollBar::valueChanged, this,
            &RURU_VIEW::update_advanced_trigger_combo_positions);

    auto* corner = new QWidget();
    corner->setAutoFillBackground(true);
    auto* grid = new QGridLayout();
    // The grid itself is painted by the view and is no layout item: cell (0, 0) stays empty and
    // its stretch pushes the bars to the right and bottom edges. The top margin starts the
    // vertical bar 25 pixels down.
    grid->setContentsMargins(0, 25, 0, 0);
    grid->setSpacing(0);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    grid->addWidget(m_horizontal_scroll_bar, 1, 0);
    grid->addWidget(m_vertical_scroll_bar, 0, 1);
    grid->addWidget(corner, 1, 1);
    setLayout(grid);

    m_horizontal_scroll_bar->hide();
    m_vertical_scroll_bar->hide();
    reset_fudge_factor(false);

    if (m_frame_wnd != nullptr)
        m_ntfq_handler.set_ruru_view(this);
    // Notifications report later changes only, so the first reading is asked for directly, except
    // in wizard mode.
    if (!m_tx_manager->is_wizard_mode())
        on_settings_changed();

    reset_timebars();
    set_focus_item(0);
    reset_drop_item();
    select_all_items(false);
    for (int column = 0; column < STORED_COLUMN_COUNT; ++column)
        m_column_widths[column] = default_column_width(column);

    // The selectors, buttons and rubber band are value members and also children of the view. That
    // causes no double deletion: members are destroyed before the QWidget base deletes its
    // children, and each removes itself from the parent as it goes.
    m_lock_mode_combo.setParent(this);
    if (m_frame_wnd == nullptr) {
        // An explicit hide is needed, because a child that was not hidden explicitly appears when
        // its parent is shown.
        m_lock_mode_combo.hide();
    } else {
        // Filled before the signal is connected. Adding the first item to an empty list changes
        // the current text, which would otherwise call set_lock_mode during construction. The loop
        // below keeps the same order for its lists.
        fill_lock_mode_combo();
        m_lock_mode_combo.show();
        connect(&m_lock_mode_combo, &QComboBox::currentTextChanged, m_tx_manager,
                qOverload<QString>(&RURU_TX_MANAGER::set_lock_mode));

        for (int i = 0; i < ADVANCED_TRIGGER_COMBO_COUNT; ++i) {
            QComboBox& combo = m_advanced_trigger_combo[i];
            combo.setParent(this);
            combo.addItem(QStringLiteral("Basic"));
            combo.addItem(QStringLiteral("Advanced"));
            // The property holds the array index and not the level: index 0 is level -3 and index
            // 5 is level 2. The signal carries only the text, so the property is what marks which
            // list it came from.
            combo.setProperty("trigger level", i);
            // Shown over their trigger-level columns by the refresh of the Setup tab.
            combo.hide();
            connect(&combo, &QComboBox::currentTextChanged, this,
                    &RURU_VIEW::on_sel_change_advanced_trigger_combo);
        }
        // The wheel over one of these lists without the focus scrolls the rows.
        ruru_wheel_turns_only_with_focus(&m_lock_mode_combo);
        // Qt runs the event filter installed last first, so the view's filter must come after the
        // helper call if it is to see an event ahead of a filter set up there.
        m_lock_mode_combo.installEventFilter(this);
        for (QComboBox& combo : m_advanced_trigger_combo) {
            ruru_wheel_turns_only_with_focus(&combo);
            combo.installEventFilter(this);
        }

        // The transition commands belong to the Data-tab navigation; they are connected by
        // name so that they take effect where the view has them.
        const struct {
            QToolButton* button;
            AFCQ_ICON_ENUM icon;
            const char* slot;
        } buttons[] = {
            {&m_previous_transition_button, ICON_PREVIOUS_TRANSITION, SLOT(on_previous_transition())},
            {&m_next_transition_button, ICON_NEXT_TRANSITION, SLOT(on_next_transition())},
        };
        for (const auto& b : buttons) {
            b.button->setIcon(afcq_get_icon(b.icon));
            b.button->setParent(this);
            b.button->resize(22, 22);
            b.button->hide();
            // The slots take no argument; Qt lets a slot ignore trailing signal arguments, here
            // the checked state.
            ruru_connect(b.button, SIGNAL(clicked(bool)), this, b.slot);
        }
    }

    m_rubber_band.setParent(this);
    m_rubber_band.hide();
    // Without tracking, move events arrive only while a button is held, and the hover state could
    // not follow the pointer.
    setAttribute(Qt::WA_MouseTracking);

    // The embedded editor's view has no context menus and no focus-routed actions.
    if (m_frame_wnd == nullptr)
        return;
    // This call and record_connections use the frame window without a null check, so they must
    // stay behind the early return above.
    build_column_menus();
    setContextMenuPolicy(Qt::DefaultContextMenu);
    record_connections();
    // The frame deletes its manager, and the actions with it, before its widgets: a focus
    // change while the window closes finds nothing left to disconnect.
    connect(m_tx_manager, &QObject::destroyed, this, [this] {
        // The signal comes from the QObject destructor, when the manager's own part is already
        // gone, so nothing here may call the manager.
        m_connections.clear();
        m_actions_connected = false;
    });
}

RURU_VIEW::~RURU_VIEW() = default;

// Enablers and commands that the view does not have yet are connected by name
// (ruru_connect), as the focus-routed actions are: each takes effect where the view has it.
void RURU_VIEW::build_column_menus()
{
    // The map is keyed by column number. Columns 0, 3, 4 and 22 get no entry, and get_column_menu
    // returns null for them.
    m_column_menus.insert(2, build_name_menu());

    for (const COLUMN_MENU& spec : PLAIN_MENUS) {
        auto* menu = new QMenu(this);
        for (const MENU_ENTRY& entry : spec.entries)
            menu->addAction(entry.id == 0 ? new_separator(menu) : m_tx_manager->get_action(entry.id));
        ruru_connect(menu, SIGNAL(aboutToShow()), this, spec.enabler);
        m_column_menus.insert(spec.column, menu);
    }

    auto* condition_menu = new QMenu(this);
    auto* conditions = new QActionGroup(condition_menu);
    for (const CONDITION_ENTRY& entry : CONDITION_ENTRIES) {
        QAction* action = m_tx_manager->get_action(entry.id, entry.condition);
        action->setIcon(afcq_get_icon(entry.icon));
        // An action belongs to one group at a time: adding the same action to another group takes
        // it out of this one. The group returns its actions in the order they were added, which
        // keeps the table order in the menu.
        conditions->addAction(action);
    }
    condition_menu->addActions(conditions->actions());
    condition_menu->addAction(new_separator(condition_menu));
    condition_menu->addAction(m_tx_manager->get_action(ACTION_INSERT_TRIGGER_VALUE));
    ruru_connect(condition_menu, SIGNAL(aboutToShow()), this, SLOT(on_update_trigger_condition_menu()));
    // Thirteen keys share one menu, so the menu itself cannot tell which column opened it, and the
    // level has to be kept apart in m_context_level. Deleting the map's values one by one would
    // delete this menu repeatedly.
    for (int column = 9; column <= 21; ++column)
        m_column_menus.insert(column, condition_menu);

    auto* waveform_menu = new QMenu(this);
    for (const MENU_ENTRY& entry : WAVEFORM_MENU)
        waveform_menu->addAction(entry.id == 0 ? new_separator(waveform_menu) : m_tx_manager->get_action(entry.id));
    connect(waveform_menu, &QMenu::aboutToShow, this, &RURU_VIEW::on_update_waveform_menu);
    m_column_menus.insert(23, waveform_menu);
}

QMenu* RURU_VIEW::build_name_menu()
{
    auto* menu = new QMenu(this);
    // An id of 0 becomes a separator. The trailing zeros in the calls below close a group before
    // the next submenu or action group is appended.
    const auto add = [this, menu](std::initializer_list<AFCQ_ACTION_ENUM> ids) {
        for (AFCQ_ACTION_ENUM id : ids)
            menu->addAction(id == 0 ? new_separator(menu) : m_tx_manager->get_action(id));
    };
    add({113, 442, 0, 167, 168, 0, 304, 305, 306, 0});

    // The submenu comes from the frame and is not handed over: addMenu takes no ownership of an
    // existing menu.
    QMenu* plugin_menu = m_frame_wnd->get_plugin_menu();
    menu->addMenu(plugin_menu);
    ruru_connect(plugin_menu, SIGNAL(aboutToShow()), this, SLOT(on_update_plugin_menu()));
    add({283, 312, 0, 284, 313, 0});

    AFCQ_LOCATE_MENU* locate_menu = m_frame_wnd->get_locate_menu();
    afcq_safe_connect(locate_menu, SIGNAL(aboutToShow()), this, SLOT(on_update_locate()));
    afcq_safe_connect(locate_menu, SIGNAL(locate_triggered(CLSID)), this, SLOT(on_locate(CLSID)));
    afcq_safe_connect(locate_menu->get_design_file_action(), SIGNAL(triggered()), this,
                      SLOT(on_locate_design_file()));
    menu->addMenu(locate_menu);
    menu->addAction(new_separator(menu));

    add({307, 329, 314, 0, 310, 0, 299, 0, 308, 0});

    auto* alignment = new QActionGroup(menu);
    alignment->setExclusive(true);
    alignment->addAction(m_tx_manager->get_action(285));
    alignment->addAction(m_tx_manager->get_action(286));
    menu->addActions(alignment->actions());
    menu->addAction(new_separator(menu));
    auto* bus_order = new QActionGroup(menu);
    bus_order->addAction(m_tx_manager->get_action(311));
    bus_order->addAction(m_tx_manager->get_action(309));
    menu->addActions(bus_order->actions());
    menu->addAction(new_separator(menu));

    QMenu* sub_menu = m_frame_wnd->get_bus_display_format_menu();
    // When the check fails, the name menu is still completed, just without the format submenu.
    if (RURU_CHECK(sub_menu != NULL, SOURCE)) {
        menu->addMenu(sub_menu);
        ruru_connect(sub_menu, SIGNAL(aboutToShow()), this, SLOT(on_update_bus_display_format_menu()));
    }

    ruru_connect(menu, SIGNAL(aboutToShow()), this, SLOT(on_update_name_menu()));
    return menu;
}

// Call once: a second call would append each record again and connect the plug-in group twice.
// Unlike the recorded actions, that group is connected at once and does not depend on the focus.
void RURU_VIEW::record_connections()
{
    for (const RURU_CONNECTION& record : FOCUS_ROUTED_ACTIONS) {
        connect_action_when_focused(record.m_action, record.m_slot);
        if (record.m_action != PLUGIN_GROUP_AFTER)
            continue;
        QMenu* plugin_menu = m_frame_wnd->get_plugin_menu();
        // A missing menu or an unset property gives an invalid QVariant, which fails the
        // conversion test. That test looks only at the type, so the pointer is still checked for
        // null afterwards.
        const QVariant property = plugin_menu != nullptr ? plugin_menu->property("action group") : QVariant();
        if (property.canConvert<QActionGroup*>()) {
            if (auto* group = property.value<QActionGroup*>())
                ruru_connect(group, SIGNAL(triggered(QAction*)), this, SLOT(on_plugin(QAction*)));
        }
    }
}

// Connects nothing yet; it only appends to the list. The slot text is kept as a pointer, so it
// must outlive the view's list, as a string literal does.
void RURU_VIEW::connect_action_when_focused(AFCQ_ACTION_ENUM id, const char* slot)
{
    m_connections.append(RURU_CONNECTION{id, slot});
}

std::string RURU_VIEW::get_help_prefix() const
{
    return "RURU";
}

void RURU_VIEW::recreate_tooltip() {}

// ---- Members ----

int RURU_VIEW::get_drop_item(bool* before) const
{
    // Callers that need only the row may pass null.
    if (before != nullptr)
        *before = m_drop_item_flag;
    return m_drop_item;
}

void RURU_VIEW::set_drop_item(int node, bool before)
{
    m_drop_item = node;
    m_drop_item_flag = before;
}

void RURU_VIEW::reset_drop_item()
{
    // Node rows count from 0, so with -1 stored is_drop_item is false for each of them.
    set_drop_item(-1, false);
}

void RURU_VIEW::start_drag_rect(QPoint point)
{
    // QRect corners are inclusive, so a right edge one less than the left means zero width. A
    // press at (40, 60) gives right 39 and bottom 59: an empty rectangle that still remembers its
    // starting corner.
    m_drag_rect.setCoords(point.x(), point.y(), point.x() - 1, point.y() - 1);
}

void RURU_VIEW::reset_drag_rect()
{
    // Also empty, but its corner is the origin, so the press point is lost.
    m_drag_rect = QRect();
}
