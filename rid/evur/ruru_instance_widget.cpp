/*
 * Shows the instances as a tree, with a child row for an instance's power-up trigger, and turns
 * the user's commands on selected rows into calls of the manager. Refreshes come in through
 * on_update(), which brings rows, usage figures, status line and actions up to date in that order.
 * Run creates a receiver per idle instance; its reports come back to event(), which writes the
 * status cell, hands captures to the manager and deletes the receiver at its final status. The
 * entry index stored in the rows ties them to the manager's list, so follow_entries() has to shift
 * it when entries move. Writes to existing cells are made with on_item_changed() disconnected, as
 * it takes a changed name for a rename.
 */
#include "ruru_instance_widget.h"

#include "afcq_action.h"
#include "chi_control.h"
#include "mem_alloc_sys.h"
#include "ruru_assert.h"
#include "ruru_build_fault.h"
#include "ruru_control_cmd.h"
#include "ruru_frame_wnd.h"
#include "ruru_jtag_widget.h"
#include "ruru_layout_widget.h"
#include "ruru_line_widget.h"
#include "ruru_msgs.h"
#include "ruru_resource_estimate.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"
#include "thr_drl.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHash>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

const char* const SOURCE = "rid/evur/ruru_instance_widget";

// The manager's entry index, which is not the row number: an enabled power-up trigger takes the
// entry right after its owner. With two instances, the first having a power-up trigger, row 0
// holds 0, its child holds 1 and row 1 holds 2.
constexpr int INSTANCE_INDEX_ROLE = Qt::UserRole + 1;
constexpr int POWERUP_ROLE = Qt::UserRole + 2;

constexpr int STATUS_COLUMN = 1;
// Column c of the estimate lands in model column FIRST_USAGE_COLUMN + c, so the estimate's first
// figure goes under "LE usage".
constexpr int FIRST_USAGE_COLUMN = 2;

constexpr const char* COLUMN_TITLES[] = {"Instance", "Status", "LE usage", "Memory usage",
                                         "Small memory usage", "Medium memory usage",
                                         "Large memory usage"};

struct HEADER_TIP {
    int column;
    const char* text;
};
// The numbers count the entries of COLUMN_TITLES from 0, so 4 is "Small memory usage". A title
// inserted before them shifts them too.
constexpr HEADER_TIP HEADER_TIPS[] = {
    {4, "Small Memory Block Types:Pebble, Gravel"},
    {5, "Medium Memory Block Types:Brook, Creek, Rill, River"},
    {6, "Large Memory Block Types:Lagoon, Bay, Ocean"},
};

// Theme resources.
constexpr int ICON_CURRENT = 150;
constexpr int ICON_OTHER = 149;
constexpr int COLOR_POWERUP_OTHER = 285;

// Header buttons: action, its icon, the slot.
struct TOOL_BUTTON {
    AFCQ_ACTION_ENUM action;
    int icon;
    void (RURU_INSTANCE_WIDGET::*slot)();
};
// The constructor pairs entry i with slot i of its local buttons array, so both orders must agree:
// the third entry here, on_tools_stop, becomes m_stop_button.
constexpr TOOL_BUTTON TOOL_BUTTONS[] = {
    {22, 354, &RURU_INSTANCE_WIDGET::on_tools_go},
    {19, 9, &RURU_INSTANCE_WIDGET::on_tools_repeat},
    {23, 417, &RURU_INSTANCE_WIDGET::on_tools_stop},
    {21, 329, &RURU_INSTANCE_WIDGET::on_tools_data},
};

// Table context menu, in order; action 0 is a separator.
struct TABLE_ACTION {
    AFCQ_ACTION_ENUM action;
    void (RURU_INSTANCE_WIDGET::*slot)();
};
// The constructor and on_selection_changed() test or enable these actions by the same literal
// numbers, so a changed id has to be changed there as well.
constexpr TABLE_ACTION TABLE_ACTIONS[] = {
    {232, &RURU_INSTANCE_WIDGET::on_instance_add},
    {233, &RURU_INSTANCE_WIDGET::on_instance_delete},
    {237, &RURU_INSTANCE_WIDGET::on_instance_rename},
    {0, nullptr},
    {236, &RURU_INSTANCE_WIDGET::on_instance_enable_powerup},
    {234, &RURU_INSTANCE_WIDGET::on_instance_disable_powerup},
    {235, &RURU_INSTANCE_WIDGET::on_instance_duplicate_trigger},
    {0, nullptr},
    {238, &RURU_INSTANCE_WIDGET::on_instance_status_help},
};

// Rebuild, instance tabs, instance pane, JTAG pane.
constexpr int HINT_INSTANCES_CHANGED = 0x10000070;

// Texts of the error codes 1..8 of a failed acquisition; 0 and any other code: not running.
const QString* error_text(int code)
{
    // Addresses in the order of the codes: code 1 takes slot 0 and code 8 slot 7. A text inserted
    // in the middle would shift the codes after it.
    const QString* const texts[] = {
        &RURU_INSTANCE_WIDGET::RURU_JTAG_ERR_VERSION_DIFF_STR,
        &RURU_INSTANCE_WIDGET::RURU_JTAG_ERR_NO_HARDWARE_STR,
        &RURU_INSTANCE_WIDGET::RURU_JTAG_ERR_HANDWARE_CHANGED_STR,
        &RURU_INSTANCE_WIDGET::RURU_JTAG_ERR_HANDWARE_BUSY_STR,
        &RURU_INSTANCE_WIDGET::RURU_JTAG_ERR_NO_DBG_NODE_STR,
        &RURU_INSTANCE_WIDGET::RURU_JTAG_ERR_JTAG_ERROR_STR,
        &RURU_INSTANCE_WIDGET::RURU_JTAG_ERR_SIF_INCOMPATIBLE_STR,
        &RURU_INSTANCE_WIDGET::RURU_JTAG_ERR_VERSION_MISMATCH_STR,
    };
    const unsigned number = unsigned(code);  // a negative code counts as over 8
    return number >= 1u && number <= 8u ? texts[number - 1u] : &RURU_INSTANCE_WIDGET::RURU_NOT_RUNNING_STR;
}

}  // namespace

// The frame must exist and already have its manager, since the initializer list asks for it and
// the body takes the header and menu actions from it. The model is set on the table before the
// selection signals are connected, because setModel() gives the view a new selection model.
RURU_INSTANCE_WIDGET::RURU_INSTANCE_WIDGET(QWidget* parent, RURU_FRAME_WND* frame)
    : QFrame(parent), m_frame_wnd(frame), m_tx_manager(frame->get_tx_manager())
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QAction* visible = frame->get_pane_action(592);
    connect(visible, &QAction::toggled, this, &QWidget::setVisible);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(7, 0, 0, 0);
    header->setSpacing(6);
    header->addWidget(new QLabel(QStringLiteral("Instance Manager:"), this));
    QToolButton** buttons[] = {&m_run_button, &m_autorun_button, &m_stop_button, &m_read_data_button};
    for (std::size_t i = 0; i < std::size(TOOL_BUTTONS); ++i) {
        QAction* action = m_tx_manager->get_action(TOOL_BUTTONS[i].action);
        action->setIcon(afcq_get_icon(TOOL_BUTTONS[i].icon));
        connect(action, &QAction::triggered, this, TOOL_BUTTONS[i].slot);
        auto* button = new QToolButton(this);
        // A button with a default action follows that action's icon, text and enabled state, so
        // nothing else in this class has to enable or grey the button itself.
        button->setDefaultAction(action);
        header->addWidget(button);
        *buttons[i] = button;
    }
    m_status_line = new QLineEdit(RURU_INVALID_JTAG_CONFIGURATION_STR, this);
    m_status_line->setReadOnly(true);
    m_status_line->setPalette(RURU_GREY_BASE_PALETTE);
    header->addWidget(m_status_line, 1);
    m_status_help_button = new QToolButton(this);
    m_status_help_button->setIcon(afcq_get_icon(135));
    connect(m_status_help_button, &QToolButton::pressed, this, &RURU_INSTANCE_WIDGET::on_ela_status_help);
    header->addWidget(m_status_help_button);
    auto* close = new QToolButton(this);
    close->setAutoRaise(true);
    close->setIcon(afcq_get_icon(29));
    // Unchecking the action keeps it in step with the hidden pane. hide() is called as well,
    // because setChecked(false) on an action that is already unchecked emits nothing.
    connect(close, &QToolButton::pressed, this, [this, visible] {
        hide();
        visible->setChecked(false);
    });
    header->addWidget(close);

    m_table = new QTreeView(this);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setAllColumnsShowFocus(true);
    // A double click makes the row's instance the current one, in on_double_clicked(). It must not
    // fold the row as well, and for the same reason DoubleClicked is missing from the edit
    // triggers below.
    m_table->setExpandsOnDoubleClick(false);
    m_table->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);

    auto* body = new QVBoxLayout(this);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addLayout(header);
    body->addWidget(new RURU_LINE_WIDGET(this, 0, 1));
    body->addWidget(m_table);

    m_model = new QStandardItemModel(0, int(std::size(COLUMN_TITLES)), this);
    QStringList titles;
    for (const char* title : COLUMN_TITLES)
        titles << QString::fromLatin1(title);
    m_model->setHorizontalHeaderLabels(titles);
    for (const HEADER_TIP& tip : HEADER_TIPS)
        m_model->setHeaderData(tip.column, Qt::Horizontal, QString::fromLatin1(tip.text), Qt::ToolTipRole);
    m_table->setModel(m_model);
    connect_item_changed(true);
    // Rows that come or go are no longer those the shown estimate was written into.
    for (auto row_signal : {&QStandardItemModel::rowsInserted, &QStandardItemModel::rowsRemoved})
        connect(m_model, row_signal, this, [this] { m_shown_estimate.reset(); });
    connect(m_model, &QStandardItemModel::modelReset, this, [this] { m_shown_estimate.reset(); });

    // Queued, so on_update() runs from the event loop after the emitting code has returned, and
    // the rows are not rebuilt under a slot of this class that is still walking them. The sender
    // could be gone by then; on_update() ignores that argument.
    connect(m_tx_manager, &RURU_TX_MANAGER::updated, this, &RURU_INSTANCE_WIDGET::on_update, Qt::QueuedConnection);

    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const TABLE_ACTION& entry : TABLE_ACTIONS) {
        if (entry.action == 0) {
            QAction* separator = ruru_get_separator_action();
            // addAction() takes no ownership, so the table is made the separator's parent and
            // deletes it.
            separator->setParent(m_table);
            m_table->addAction(separator);
            continue;
        }
        QAction* action = m_tx_manager->get_action(entry.action);
        if (entry.action == 232)
            action->setEnabled(true);
        // With WidgetShortcut the two keys work while the table itself has the focus. Delete
        // pressed in another pane, or in the line editor open on a name, is left to that widget.
        if (entry.action == 233 || entry.action == 237) {
            action->setShortcut(entry.action == 233 ? QKeySequence(Qt::Key_Delete) : QKeySequence(Qt::Key_F2));
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        m_table->addAction(action);
        connect(action, &QAction::triggered, this, entry.slot);
    }
    ruru_own_keys_first(m_table);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RURU_INSTANCE_WIDGET::on_selection_changed);
    connect(m_table, &QTreeView::doubleClicked, this, &RURU_INSTANCE_WIDGET::on_double_clicked);
}

// m_receivers owns a receiver from run_selected() until its final status reaches event(). Those
// the host still holds cannot be deleted here, as it would go on reporting to freed memory.
RURU_INSTANCE_WIDGET::~RURU_INSTANCE_WIDGET()
{
    // Receivers the host still holds outlive the pane and go at their final status.
    for (RURU_CONTROL_CMD_ELA_INT* receiver : m_receivers) {
        if (CHI_CONTROL::is_receiver_active(receiver))
            receiver->orphan();
        else
            delete receiver;
    }
}

// Switches on_item_changed() off around writes by the program, because setText(), setIcon(),
// setData() and setBackground() emit the same signal as an edit by the user. UniqueConnection
// makes a second switch-on harmless, but the pairs do not nest: an inner call with true reconnects
// the slot although an outer block still wants it off.
void RURU_INSTANCE_WIDGET::connect_item_changed(bool on)
{
    if (on)
        connect(m_model, &QStandardItemModel::itemChanged, this, &RURU_INSTANCE_WIDGET::on_item_changed,
                Qt::UniqueConnection);
    else
        disconnect(m_model, &QStandardItemModel::itemChanged, this, &RURU_INSTANCE_WIDGET::on_item_changed);
}

// ---- the instance list -------------------------------------------------------------------

void RURU_INSTANCE_WIDGET::update_instance_list()
{
    // The first pass only compares, and a table that still matches is left alone with its
    // selection and status texts. i counts entries and row counts top-level rows; a power-up
    // trigger moves i one further. With two instances, the first having a power-up trigger, count
    // is 3 and i goes 0, 2 while row goes 0, 1, ending at i 3 and row 2.
    const int count = m_tx_manager->get_num_instances();
    bool up_to_date = true;
    int row = 0;
    int i = 0;
    for (; i < count && up_to_date; ++i, ++row) {
        QStandardItem* item = m_model->item(row, 0);
        // A row whose entry went (index -1) is stale even when a new instance took its name.
        if (item == nullptr || item->text() != ruru_shown_name(m_tx_manager->get_instance_name_at(i, nullptr))
            || item->data(INSTANCE_INDEX_ROLE).toInt() != i) {
            up_to_date = false;
            break;
        }
        const bool powerup = m_tx_manager->is_powerup_trigger_enabled(i);
        if (item->hasChildren() != powerup)
            up_to_date = false;
        if (powerup)
            ++i;
    }
    // The row count is compared too, because rows left over past the last entry are not visited by
    // the loop: with one instance left of two it ends at row 1 while the table still has 2 rows.
    if (up_to_date && i >= count && row == m_model->rowCount())
        return;

    // An instance that acquires keeps its status text: the next report may be far off.
    QHash<int, QString> acquiring_texts;
    // The texts must be read before the rows are cleared, as clearing deletes the items. They are
    // keyed by the index stored in the row, which is also the key they are looked up with below.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const int entry = get_row_instance(r);
        if (entry >= 0 && m_tx_manager->is_instance_acquiring(entry))
            acquiring_texts.insert(entry, m_model->item(r, STATUS_COLUMN)->text());
    }
    // Removed and inserted rows also reset m_shown_estimate through the connections made in the
    // constructor. The update_resource_usage() that follows in on_update() therefore fills the
    // new, empty usage cells even when its input has not changed.
    m_model->setRowCount(0);
    connect_item_changed(false);
    const int current = m_tx_manager->get_current_instance();
    QItemSelectionModel* selection = m_table->selectionModel();
    const auto flags = QItemSelectionModel::Select | QItemSelectionModel::Current | QItemSelectionModel::Rows;
    for (i = 0; i < count; ++i) {
        auto* owner = new QStandardItem(afcq_get_icon(i == current ? ICON_CURRENT : ICON_OTHER),
                                        ruru_shown_name(m_tx_manager->get_instance_name_at(i, nullptr)));
        owner->setData(i, INSTANCE_INDEX_ROLE);
        owner->setData(false, POWERUP_ROLE);
        QList<QStandardItem*> items{owner, new QStandardItem(acquiring_texts.value(i, RURU_NOT_RUNNING_STR))};
        for (int c = FIRST_USAGE_COLUMN; c < m_model->columnCount(); ++c)
            items << new QStandardItem;
        // The name in column 0 stays editable; an edit there arrives in on_item_changed().
        for (int c = 1; c < items.size(); ++c)
            items[c]->setEditable(false);
        m_model->appendRow(items);
        if (m_tx_manager->is_powerup_trigger_enabled(i)) {
            // Steps onto the power-up entry, so that the loop does not give it a top-level row of
            // its own. From here on i is the child's index.
            ++i;
            auto* powerup = new QStandardItem(QStringLiteral("Power-Up Trigger"));
            powerup->setData(i, INSTANCE_INDEX_ROLE);
            powerup->setData(true, POWERUP_ROLE);
            powerup->setEditable(false);
            powerup->setBackground(i == current ? RURU_POWERUP_BRUSH : QBrush(AFCQ_COLOR(COLOR_POWERUP_OTHER)));
            // The owner is already in the model at this point; before that its index() would be
            // invalid and expand() would have nothing to act on.
            owner->appendRow(powerup);
            m_table->expand(owner->index());
            if (i == current)
                selection->select(powerup->index(), flags);
        } else if (i == current) {
            // With the Rows flag one cell is enough to select the whole row.
            selection->select(items[STATUS_COLUMN]->index(), flags);
        }
    }
    connect_item_changed(true);
}

// moved gives the new index for each old one, and -1 for an entry that went. With entries 0, 1, 2
// and entry 1 removed it is {0, -1, 1}: the row of entry 2 now holds 1, and the row of entry 1
// holds -1, which makes update_instance_list() rebuild. A receiver whose index becomes -1 has its
// further reports dropped by event(). Row texts kept by a rebuild rely on this having run first.
void RURU_INSTANCE_WIDGET::follow_entries(const QVector<int>& moved)
{
    // A negative index stays negative, so an entry that went cannot turn into another one, and an
    // index past the end of moved is kept as it is.
    auto follow = [&moved](int entry) { return entry >= 0 && entry < moved.size() ? moved[entry] : entry; };
    for (RURU_CONTROL_CMD_ELA_INT* receiver : m_receivers)
        receiver->set_instance(follow(receiver->get_instance()));
    connect_item_changed(false);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem* owner = m_model->item(row, 0);
        owner->setData(follow(owner->data(INSTANCE_INDEX_ROLE).toInt()), INSTANCE_INDEX_ROLE);
        if (QStandardItem* powerup = owner->child(0))
            powerup->setData(follow(powerup->data(INSTANCE_INDEX_ROLE).toInt()), INSTANCE_INDEX_ROLE);
    }
    connect_item_changed(true);
}

void RURU_INSTANCE_WIDGET::update_resource_usage()
{
    // The indexes are collected in row order, so the estimate is later asked by row number and not
    // by entry index. With entries 0 and 2 in the table, the figures of entry 2 are get_text(1,
    // c).
    QVector<int> instances;
    for (int row = 0; row < m_model->rowCount(); ++row)
        instances << get_row_instance(row);
    RURU_RESOURCE_ESTIMATE::INPUT input = RURU_RESOURCE_ESTIMATE::read_input(m_tx_manager, instances);
    if (m_shown_estimate && *m_shown_estimate == input)
        return;
    const RURU_RESOURCE_ESTIMATE estimate(input);
    m_model->setHorizontalHeaderLabels(estimate.get_header_labels());
    // The totals grow with the setup: a column too narrow for its label widens to show it.
    QHeaderView* columns = m_table->header();
    // Columns are widened but not narrowed, so a width the user has enlarged survives the refresh.
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!columns->isSectionHidden(c) && columns->sectionSize(c) < columns->sectionSizeHint(c))
            columns->resizeSection(c, columns->sectionSizeHint(c));

    const QItemSelection selected = m_table->selectionModel()->selection();
    connect_item_changed(false);
    for (int row = 0; row < m_model->rowCount(); ++row)
        for (int c = 0; c < RURU_RESOURCE_ESTIMATE::USAGE_COLUMNS; ++c)
            if (QStandardItem* item = m_model->item(row, FIRST_USAGE_COLUMN + c))
                item->setText(estimate.get_text(row, c));
    connect_item_changed(true);
    m_table->selectionModel()->select(selected, QItemSelectionModel::Select | QItemSelectionModel::Current);
    // The kept copy serves the comparison at the start of the next call. Its model is let go here
    // and not earlier, as the estimate built from the same input has just been used.
    input.model.reset();
    m_shown_estimate = std::move(input);
}

// Gives -1 for a row that does not exist, and also for one whose entry went, since
// follow_entries() stores that value. Callers that loop over the table see an owner's index, not
// that of its power-up trigger.
int RURU_INSTANCE_WIDGET::get_row_instance(int row) const
{
    QStandardItem* item = m_model->item(row, 0);
    return item != nullptr ? item->data(INSTANCE_INDEX_ROLE).toInt() : -1;
}

// Lets a command treat a selected power-up row as a choice of its instance; Delete, Read Data and
// switching the power-up trigger off use it that way.
bool RURU_INSTANCE_WIDGET::is_row_or_child_selected(int row) const
{
    QItemSelectionModel* selection = m_table->selectionModel();
    if (selection->isRowSelected(row, QModelIndex()))
        return true;
    QStandardItem* item = m_model->item(row, 0);
    QStandardItem* child = item != nullptr ? item->child(0) : nullptr;
    // The child's row number counts below its owner, so the owner's index has to go along: row 0
    // without it would mean the first instance of the table.
    return child != nullptr && selection->isRowSelected(child->row(), item->index());
}

// Searches the top-level rows by their stored index. The index of a power-up trigger finds
// nothing, as the child rows are not looked at and have no status cell.
QStandardItem* RURU_INSTANCE_WIDGET::find_status_item(int instance) const
{
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (get_row_instance(row) == instance)
            return m_model->item(row, STATUS_COLUMN);
    return nullptr;
}

// ---- hints and the overall status ----------------------------------------------------------

void RURU_INSTANCE_WIDGET::on_update(QObject*, int hint)
{
    // Hints without bit 0x10 do not concern this pane. HINT_INSTANCES_CHANGED (0x10000070) has it;
    // the plain 0x1 sent for some acquisition reports does not.
    if ((hint & 0x10) == 0)
        return;
    // on_selection_changed() recognizes the wait by comparing the status line with this very text
    // and then disables the acquisition commands, so the text has to be set before the call.
    if (hint & 0x800) {
        m_status_line->setText(RURU_WAITING_FOR_JTAG_STR);
        on_selection_changed();
        return;
    }
    // The order counts: the usage figures go into the rows the first call may have just made, and
    // on_selection_changed() reads the status text the third one sets.
    update_instance_list();
    update_resource_usage();
    update_overall_status();
    on_selection_changed();
    const bool show = RURU_TX_MANAGER::m_cfg_show_duplicate_buttons;
    for (QWidget* widget : std::initializer_list<QWidget*>{m_run_button, m_autorun_button, m_stop_button,
                                                           m_read_data_button, m_status_line, m_status_help_button})
        widget->setVisible(show);
}

// The first condition that applies sets the text and ends the method, so later steps can build on
// earlier ones: the scan near the end is reached with a hardware and a device name at hand. The
// text is more than display, as on_ela_status_help() looks up the help by it.
void RURU_INSTANCE_WIDGET::update_overall_status()
{
    QString hardware;
    QString device;
    m_tx_manager->get_jtag_hardware(&hardware);
    m_tx_manager->get_jtag_device(&device);
    if (hardware.isEmpty() || device.isEmpty()) {
        m_status_line->setText(RURU_INVALID_JTAG_CONFIGURATION_STR);
        return;
    }
    if (m_tx_manager->get_num_instances() == 0) {
        m_status_line->setText(RURU_NO_INSTANCES_STR);
        return;
    }
    if (m_tx_manager->get_node_count(-1) == 0) {
        m_status_line->setText(RURU_NO_NODES_STR);
        return;
    }
    bool compile = false;
    bool reroute = false;
    if (m_tx_manager->is_compile_or_reroute_needed(&compile, &reroute)) {
        if (compile)
            m_status_line->setText(RURU_COMPILE_DESIGN_STR);
        else if (reroute)
            m_status_line->setText(RURU_REROUTE_DESIGN_STR);
        return;
    }
    // The current instance's setup that Run refuses (a flow value its counter cannot hold, a
    // node the design lacks) is not ready, whatever the device holds.
    if (!m_tx_manager->get_build_faults(-1, true).isEmpty()) {
        // Kept for the status's help like the others, but made when first shown: the module's
        // globals are built in their fixed order at load.
        static const QString s_correct_setup = ruru_msg_to_text(MSG_RURU::I::CORRECT_SETUP());
        m_status_line->setText(s_correct_setup);
        return;
    }
    // Synchronous on every refresh; the host's scan reads the chain as it stands.
    CHI_CONTROL_NODES_SCAN scan(hardware.toLocal8Bit().constData(), device.toLocal8Bit().constData());
    scan.rescan();
    // One scan answers these questions, and their order ranks them: a chain that cannot be read
    // hides a needed programming, and that hides a running acquisition.
    if (!scan.is_device_available() || scan.is_jtag_comm_error())
        m_status_line->setText(RURU_INVALID_JTAG_CONFIGURATION_STR);
    else if (m_tx_manager->is_program_needed(&scan))
        m_status_line->setText(is_device_selected() ? RURU_PROGRAM_DEVICE_STR : scan_chain_text());
    else if (m_tx_manager->is_any_instance_acquiring())
        m_status_line->setText(RURU_ACQUISITION_IN_PROGRESS_STR);
    else
        m_status_line->setText(RURU_READY_TO_ACQUIRE_STR);
}

// Program Device stays greyed until the JTAG pane shows a device (after a restart, until Scan
// Chain): the status names that step first.
bool RURU_INSTANCE_WIDGET::is_device_selected() const
{
    // Without a layout or a JTAG pane there is no device choice to wait for, so the answer is true
    // and the status names the programming step.
    RURU_LAYOUT_WIDGET* layout = m_tx_manager->get_layout_widget();
    RURU_JTAG_WIDGET* jtag = layout != nullptr ? layout->get_jtag_widget() : nullptr;
    return jtag == nullptr || jtag->is_device_selected();
}

QString RURU_INSTANCE_WIDGET::scan_chain_text()
{
    // Made when first shown, as the module's globals are built in their fixed order at load.
    static const QString s_scan_chain = ruru_msg_to_text(MSG_RURU::I::SCAN_CHAIN());
    return s_scan_chain;
}

// ---- selection -----------------------------------------------------------------------------

void RURU_INSTANCE_WIDGET::on_selection_changed()
{
    // Sorts the selected rows into flags first and sets the actions from the flags afterwards. It
    // has to run after a change of selection, of the status text or of an acquisition state, as
    // the result depends on all three.
    const QModelIndexList rows = m_table->selectionModel()->selectedRows(0);
    bool powerup_row_selected = false;
    bool any_idle = false;
    bool any_acquiring = false;
    bool can_enable_powerup = false;
    bool can_disable_powerup = false;
    bool owner_and_child_selected = false;
    // A running acquisition keeps the conditions it captures with (the grid locks them too).
    bool can_duplicate = false;
    for (const QModelIndex& index : rows) {
        const bool powerup = index.data(POWERUP_ROLE).toBool();
        // A power-up row is judged by its owner, because acquisition is asked about under the
        // owner's index.
        const QModelIndex owner = powerup ? index.parent() : index;
        const int instance = owner.data(INSTANCE_INDEX_ROLE).toInt();
        const bool acquiring = m_tx_manager->is_instance_acquiring(instance);
        if (acquiring)
            any_acquiring = true;
        else
            any_idle = true;
        if (powerup) {
            powerup_row_selected = true;
            can_disable_powerup = true;
            can_duplicate = can_duplicate || !acquiring;
            continue;
        }
        if (m_tx_manager->is_powerup_trigger_enabled(instance)) {
            can_disable_powerup = true;
            can_duplicate = can_duplicate || !acquiring;
            // on_instance_duplicate_trigger() makes one call per selected row. An owner selected
            // together with its power-up row would give two calls for the same instance, so the
            // command is disabled for that pair.
            const QModelIndex child = m_model->index(0, 0, index);
            if (m_table->selectionModel()->isSelected(child))
                owner_and_child_selected = true;
        } else {
            can_enable_powerup = true;
        }
    }
    const int n = rows.size();
    QString hardware;
    QString device;
    m_tx_manager->get_jtag_hardware(&hardware);
    m_tx_manager->get_jtag_device(&device);
    // One idle row is enough. With an idle and an acquiring row selected both Run and Stop are
    // enabled, and their slots pass over the rows that do not suit them.
    const bool acquire = any_idle && !hardware.isEmpty() && !device.isEmpty()
                         && m_status_line->text() != RURU_WAITING_FOR_JTAG_STR;

    // Rename opens an editor on the single selected row, and the item of a power-up row is not
    // editable.
    m_tx_manager->enable_action(237, n == 1 && !powerup_row_selected
                                         && m_tx_manager->is_edit_allowed(RURU_EDIT_INSTANCE_NAME));
    for (AFCQ_ACTION_ENUM id : {22, 19, 21})
        m_tx_manager->enable_action(id, acquire);
    m_tx_manager->enable_action(23, any_acquiring);

    // The slot behind this action checks for exactly one selected row.
    m_tx_manager->enable_action(238, n == 1);

    // Delete stays to say why it cannot act while an instance acquires.
    const bool locked = m_tx_manager->get_lock_mode(false) != RURU_LOCK_MODE_ALLOW_ALL;
    m_tx_manager->enable_action(233, n > 0 && !locked);
    m_tx_manager->enable_action(235, n > 0 && can_duplicate && !owner_and_child_selected && !locked);
    if (!m_tx_manager->is_edit_allowed(RURU_EDIT_INSTANCES)) {
        for (AFCQ_ACTION_ENUM id : {232, 236, 234})
            m_tx_manager->enable_action(id, false);
        return;
    }
    m_tx_manager->enable_action(232, true);
    // A mixed selection can enable both commands; their slots pick out the rows that still lack,
    // or already have, a power-up trigger.
    m_tx_manager->enable_action(236, n > 0 && can_enable_powerup);
    m_tx_manager->enable_action(234, n > 0 && can_disable_powerup);
}

// tab is compared with the row number, not with the entry index: when the first instance has a
// power-up trigger, tab 1 is row 1, whose entry is 2. The child rows go back to the colour of a
// trigger that is not current.
void RURU_INSTANCE_WIDGET::on_sel_change_instance_tab(int tab)
{
    connect_item_changed(false);
    // Only the rows whose icon changes are touched: each change has the table measure the row.
    const QIcon current = afcq_get_icon(ICON_CURRENT);
    const QIcon other = afcq_get_icon(ICON_OTHER);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem* item = m_model->item(row, 0);
        const QIcon& icon = row == tab ? current : other;
        // QIcon has no comparison operator. Copies of one icon share their cacheKey(), so equal
        // keys mean the row already shows the right one.
        if (item->icon().cacheKey() != icon.cacheKey())
            item->setIcon(icon);
        if (QStandardItem* child = item->child(0))
            child->setBackground(QBrush(AFCQ_COLOR(COLOR_POWERUP_OTHER)));
    }
    connect_item_changed(true);
}

void RURU_INSTANCE_WIDGET::on_double_clicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Column 0 alone carries the roles, so a double click on a status or usage cell is led back to
    // it. In a power-up row this gives the trigger's own index, which then becomes the current
    // one.
    const QModelIndex cell = index.sibling(index.row(), 0);
    const int current = cell.data(INSTANCE_INDEX_ROLE).toInt();
    m_tx_manager->set_instance(current);
    // The marks are moved here because the hint sent at the end, 0x10000040, lacks bit 0x10,
    // without which on_update() returns at once.
    connect_item_changed(false);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem* item = m_model->item(row, 0);
        // When a power-up trigger is current no top-level index matches, so no row gets the
        // current icon and the background of the child marks it instead.
        item->setIcon(afcq_get_icon(get_row_instance(row) == current ? ICON_CURRENT : ICON_OTHER));
        if (QStandardItem* child = item->child(0))
            child->setBackground(child->data(INSTANCE_INDEX_ROLE).toInt() == current
                                     ? RURU_POWERUP_BRUSH
                                     : QBrush(AFCQ_COLOR(COLOR_POWERUP_OTHER)));
    }
    connect_item_changed(true);
    m_tx_manager->update_all_views(nullptr, 0x10000040);
}

void RURU_INSTANCE_WIDGET::on_item_changed(QStandardItem* item)
{
    // Names are the one thing edited in the table. The signal also comes for other columns and for
    // other data of an item, so these are sorted out here and by the text comparison below.
    if (item == nullptr || item->column() != 0 || item->data(POWERUP_ROLE).toBool())
        return;
    const int index = item->data(INSTANCE_INDEX_ROLE).toInt();
    // A copy is taken because the old name is passed to the very call that may replace the
    // manager's string.
    const QByteArray old_name = QByteArray(m_tx_manager->get_instance_name_at(index, nullptr));
    // The row shows the name cut short when it is long: only a text the user typed renames.
    if (item->text() == ruru_shown_name(old_name.constData()))
        return;
    m_tx_manager->rename_instance_set(item->text().toLocal8Bit().constData(), old_name.constData());
    // A refused name shows the old one again.
    connect_item_changed(false);
    // The name is read back by index, so an accepted one is also shown in its shortened form. The
    // slot is off meanwhile; otherwise this write would call it again.
    item->setText(ruru_shown_name(m_tx_manager->get_instance_name_at(index, nullptr)));
    connect_item_changed(true);
}

// ---- instance commands -----------------------------------------------------------------------

void RURU_INSTANCE_WIDGET::on_instance_add()
{
    if (!m_tx_manager->check_edit_allowed(RURU_EDIT_INSTANCES))
        return;
    m_tx_manager->add_instance();
    m_tx_manager->update_all_views(nullptr, HINT_INSTANCES_CHANGED);
}

void RURU_INSTANCE_WIDGET::on_instance_delete()
{
    // One acquiring instance anywhere blocks the command, even if it is not among the selected
    // ones.
    if (m_tx_manager->is_any_instance_acquiring()) {
        ruru_show_msg(MSG_RURU::O::CANT_DELETE_INSTANCE());
        return;
    }
    QList<int> rows;
    QStringList names;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (is_row_or_child_selected(row)) {
            // The rows are collected bottom up for the removal, the names top down for the
            // question. Selected rows A, B and C are asked about as instances "A", "B" and "C" and
            // removed as C, B, A.
            rows.prepend(row);
            names << QStringLiteral("\"%1\"").arg(
                QString::fromLocal8Bit(m_tx_manager->get_instance_name_at(get_row_instance(row), nullptr)));
        }
    }
    if (rows.isEmpty())
        return;
    // The question names what goes: an instance takes its node list, settings and captures.
    const QString what = names.size() == 1
                             ? QStringLiteral("instance %1").arg(names.first())
                             : QStringLiteral("instances %1 and %2").arg(names.mid(0, names.size() - 1).join(QStringLiteral(", ")), names.last());
    if (ruru_ask_msg(MSG_RURU::YN::DELETE_INSTANCES(what.toLocal8Bit().constData())) != MSG_BASE::MSG_YES)
        return;
    // From the last row, so that the entries still to go keep their indexes.
    for (int row : rows)
        m_tx_manager->remove_instance(get_row_instance(row));
    m_tx_manager->update_all_views(nullptr, HINT_INSTANCES_CHANGED);
}

void RURU_INSTANCE_WIDGET::on_instance_rename()
{
    const QModelIndexList selected_rows = m_table->selectionModel()->selectedRows(0);
    if (!RURU_CHECK(selected_rows.count() == 1, SOURCE) || !m_tx_manager->check_edit_allowed(RURU_EDIT_INSTANCE_NAME))
        return;
    // This only opens the editor. The new name arrives through on_item_changed() when the user
    // commits it.
    m_table->edit(selected_rows.first());
}

void RURU_INSTANCE_WIDGET::on_instance_enable_powerup()
{
    if (!m_tx_manager->check_edit_allowed(RURU_EDIT_INSTANCES))
        return;
    bool changed = false;
    // Bottom up, because a new power-up entry sits right after its owner and pushes the later
    // entries on by one. With A at 0 and B at 1, enabling B first leaves A at 0, while enabling A
    // first would move B to 2.
    for (int row = m_model->rowCount() - 1; row >= 0; --row) {
        const int instance = get_row_instance(row);
        // The call stands to the left of the || so that it also runs when changed is already true;
        // the other way round the loop would enable one trigger and skip the rest.
        if (m_table->selectionModel()->isRowSelected(row, QModelIndex())
            && !m_tx_manager->is_powerup_trigger_enabled(instance))
            changed = m_tx_manager->enable_powerup_trigger(instance, true) || changed;
    }
    if (changed)
        m_tx_manager->update_all_views(nullptr, HINT_INSTANCES_CHANGED);
}

void RURU_INSTANCE_WIDGET::on_instance_disable_powerup()
{
    if (!m_tx_manager->check_edit_allowed(RURU_EDIT_INSTANCES))
        return;
    bool changed = false;
    // Bottom up again: a removed power-up entry moves the entries after it down by one, and the
    // rows still to be visited lie before it.
    for (int row = m_model->rowCount() - 1; row >= 0; --row) {
        const int instance = get_row_instance(row);
        // Here the power-up row may be the selected one, so either row of the pair counts, unlike
        // in on_instance_enable_powerup(), where there is no child row to choose yet.
        if (m_tx_manager->is_powerup_trigger_enabled(instance) && is_row_or_child_selected(row))
            changed = m_tx_manager->enable_powerup_trigger(instance, false) || changed;
    }
    if (changed)
        m_tx_manager->update_all_views(nullptr, HINT_INSTANCES_CHANGED);
}

void RURU_INSTANCE_WIDGET::on_instance_duplicate_trigger()
{
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows(0)) {
        const QModelIndex owner = index.data(POWERUP_ROLE).toBool() ? index.parent() : index;
        // The acquisition is asked about under the owner's index, but the copy gets the index of
        // the selected row itself, which tells the manager whether the instance or its power-up
        // trigger was chosen.
        if (!m_tx_manager->is_instance_acquiring(owner.data(INSTANCE_INDEX_ROLE).toInt()))
            m_tx_manager->duplicate_powerup_trigger(index.data(INSTANCE_INDEX_ROLE).toInt());
    }
    if (m_model->rowCount() == 1) {
        m_tx_manager->update_all_views(nullptr, 0x20000040);
        m_tx_manager->update_all_views(nullptr, 0x2400000F);
    } else {
        m_tx_manager->update_all_views(nullptr, 0x2000004F);
    }
    // A copy into the power-up trigger may leave it other than the device was programmed with.
    m_tx_manager->update_all_views(nullptr, 0x4000010);
}

// ---- status help -------------------------------------------------------------------------------

void RURU_INSTANCE_WIDGET::on_ela_status_help()
{
    const QString status_text = m_status_line->text();
    if (!RURU_CHECK(!status_text.isEmpty(), SOURCE))
        return;
    show_help(status_text, false);
}

void RURU_INSTANCE_WIDGET::on_instance_status_help()
{
    const QModelIndexList selected_rows = m_table->selectionModel()->selectedRows(0);
    if (!RURU_CHECK(selected_rows.count() == 1, SOURCE))
        return;
    QModelIndex row = selected_rows.first();
    // A power-up row consists of a single cell, so the status shown in its owner's row is used.
    if (row.data(POWERUP_ROLE).toBool())
        row = row.parent();
    const QString status_text = row.sibling(row.row(), STATUS_COLUMN).data().toString();
    if (!RURU_CHECK(!status_text.isEmpty(), SOURCE))
        return;
    // The composed texts have no message of their own.
    const bool composed = status_text.startsWith(QLatin1String("Trigger level "))
                          || status_text.startsWith(QLatin1String("Currently in state "));
    // The two prefixes have to stay the same as in the texts event() puts together. A text with a
    // level number or a state name in it would not be found as a fixed message.
    show_help(status_text, composed);
}

// Finds the message behind a shown text and passes its help key to a function of a library loaded
// for this one call. A step that fails is reported and ends without help. With composed set, the
// text is not looked up and the trigger level message serves, also for the texts that name a
// state.
void RURU_INSTANCE_WIDGET::show_help(const QString& text, bool composed)
{
    // Frees the message made here for a composed text on every way out. One found by
    // ruru_text_to_msg() is not deleted here.
    std::unique_ptr<MSG_BASE> owned;
    MSG_BASE* msg = nullptr;
    if (composed) {
        owned.reset(MSG_RURU::I::TRIGGER_LEVEL());
        msg = owned.get();
    } else {
        msg = ruru_text_to_msg(text);
    }
    if (!RURU_CHECK(msg != NULL, SOURCE))
        return;
    void* library = thr_drl_load("hlpq_dyn");
    if (library == nullptr) {
        RURU_REPORT(thr_drl_get_error(), SOURCE);
        return;
    }
    // The cast is not checked by the compiler, so the signature written here has to match that of
    // the library's function.
    auto show = reinterpret_cast<void (*)(const char*)>(thr_drl_find_function(library, "hlpq_dyn_show_msg_help_impl"));
    if (show == nullptr)
        RURU_REPORT(thr_drl_get_error(), SOURCE);
    else
        show(msg->get_help_key().c_str());
    // The function pointer is invalid after this, so unloading waits until the call has returned.
    // It also happens when the function was not found.
    thr_drl_unload(library);
}

// ---- acquisition commands ----------------------------------------------------------------------

QVector<int> RURU_INSTANCE_WIDGET::get_selected_instances() const
{
    // Returns owner indexes, also for selected power-up rows. With an instance at 0 and its
    // trigger at 1, selecting either row or both gives {0}.
    QVector<int> instances;
    QItemSelectionModel* selection = m_table->selectionModel();
    for (const QModelIndex& index : selection->selectedRows(0)) {
        if (index.data(POWERUP_ROLE).toBool()) {
            const QModelIndex owner = index.parent();
            // Named once: the owner's own row stands for it.
            if (selection->isRowSelected(owner.row(), owner.parent()))
                continue;
            instances << owner.data(INSTANCE_INDEX_ROLE).toInt();
        } else {
            instances << index.data(INSTANCE_INDEX_ROLE).toInt();
        }
    }
    return instances;
}

// Hands the manager one record per selected idle instance, with a new receiver that will carry its
// reports to event(). A receiver is entered in m_receivers before run(), so that it is already
// known if a report comes during the call.
void RURU_INSTANCE_WIDGET::run_selected(bool repeat)
{
    CHI_CONTROL::ACQ_PARAMETER_VECTOR params;
    // Keeps the receivers of this call apart from those of earlier runs still in m_receivers,
    // which the cleanup at the end must not touch.
    std::vector<RURU_CONTROL_CMD_ELA_INT*> made;
    for (int instance : get_selected_instances()) {
        if (m_tx_manager->is_instance_acquiring(instance))
            continue;
        CHI_CONTROL::ACQ_PARAMETER record;
        auto* receiver = new RURU_CONTROL_CMD_ELA_INT(this, instance);
        m_receivers.insert(receiver);
        made.push_back(receiver);
        record.receiver = receiver;
        record.repeat = repeat;
        params.push_back(record);
    }
    m_tx_manager->run(&params);
    // The records run dropped, and every record of a request it abandoned, never reach the
    // host: nobody would ever report to their receivers.
    for (RURU_CONTROL_CMD_ELA_INT* receiver : made) {
        // The set is asked first: a receiver that met its final status during run() has already
        // been erased and deleted in event(), and its pointer may be compared but no longer used.
        if (m_receivers.count(receiver) != 0 && !CHI_CONTROL::is_receiver_active(receiver)) {
            m_receivers.erase(receiver);
            delete receiver;
        }
    }
}

void RURU_INSTANCE_WIDGET::on_tools_go()
{
    run_selected(false);
}

void RURU_INSTANCE_WIDGET::on_tools_repeat()
{
    run_selected(true);
}

void RURU_INSTANCE_WIDGET::on_tools_stop()
{
    // Stopping deletes nothing here. The receivers stay until the final status of their instance
    // reaches event().
    for (int instance : get_selected_instances())
        if (m_tx_manager->is_instance_acquiring(instance))
            m_tx_manager->stop(instance);
    CHI_CONTROL::ACQ_PARAMETER_VECTOR empty;
    m_tx_manager->run(&empty);
}

void RURU_INSTANCE_WIDGET::on_tools_data()
{
    for (int row = m_model->rowCount() - 1; row >= 0; --row) {
        if (!is_row_or_child_selected(row))
            continue;
        const int instance = get_row_instance(row);
        if (m_tx_manager->is_instance_acquiring(instance))
            continue;
        // An instance with no trigger in use has nothing to read: told as Run tells it.
        if (m_tx_manager->get_trigger_nodes(instance) == nullptr) {
            QList<RURU_BUILD_FAULT> faults = m_tx_manager->get_build_faults(instance, true);
            // Other setup faults do not explain why there is nothing to read, so they are dropped.
            // If none about the trigger is left, the instance is passed over without a message.
            faults.removeIf([](const RURU_BUILD_FAULT& fault) { return fault.m_field != RURU_BUILD_FAULT::TRIGGER; });
            if (!faults.isEmpty())
                ruru_show_msg(MSG_RURU::O::RUN_SETUP_NOT_BUILDABLE(
                    m_tx_manager->get_instance_name_at(instance, nullptr),
                    RURU_BUILD_FAULT::get_text(faults).toUtf8().constData()));
            continue;
        }
        // Starts at 0, so a depth the manager does not fill in counts as none, and the instance is
        // skipped.
        int depth = 0;
        m_tx_manager->get_sample_depth(&depth, instance);
        if (depth == 0)
            continue;
        if (!m_tx_manager->read_data(instance)) {
            // A failed read does not end the loop; the remaining selected rows are still tried.
            m_status_line->setText(RURU_JTAG_COMMUNICATION_ERROR_STR);
            if (QStandardItem* status = m_model->item(row, STATUS_COLUMN))
                status->setText(RURU_NOT_RUNNING_STR);
        }
    }
}

// ---- acquisition status ------------------------------------------------------------------------

bool RURU_INSTANCE_WIDGET::event(QEvent* e)
{
    // Takes the receivers' state events and leaves other events to QFrame. A report is stored with
    // the manager, shown in the instance's status cell and passed on to the views; the two final
    // states also end the receiver. In the state word the bits under 0x1FFE000 choose the case and
    // 0x2000000 marks the power-up trigger: 0x2004000 is case 0x4000 with the power-up text.
    if (e->type() != RURU_UPDATE_STATE_EVENT::TYPE)
        return QFrame::event(e);
    auto* update = static_cast<RURU_UPDATE_STATE_EVENT*>(e);
    const int state = update->get_state();
    RURU_CONTROL_CMD_ELA_INT* receiver = update->get_sender();
    if (!RURU_CHECK(receiver != NULL, SOURCE))
        return true;
    const int instance = receiver->get_instance();
    const int code = receiver->get_code();
    SDR_DATA_LOG* log = receiver->get_data_log();
    if (instance < 0) {
        // Its instance was removed while it acquired: nothing shows it any more.
        const int word = state & 0x1FFE000;
        // These are the two states that set final further down, and the lists must stay the same.
        // After any other state the host can still call the receiver, so it has to live on.
        if (word == 0x40000 || word == 0x80000) {
            m_receivers.erase(receiver);
            delete receiver;
        }
        return true;
    }

    QStandardItem* instance_item = find_status_item(instance);
    // A missing row is reported, but the work goes on: the manager still needs the state and the
    // log, and the receiver must still be deleted at its end. set_cell() does nothing in that
    // case.
    if (instance_item == NULL)
        RURU_REPORT("instance_item != NULL", SOURCE);
    auto set_cell = [this, instance_item](const QString& text) {
        if (instance_item == nullptr)
            return;
        instance_item->setText(text);
        // Status texts are longer than the column's title: the column widens to show them
        // whole, as it does for the totals.
        QHeaderView* columns = m_table->header();
        const int column = instance_item->column();
        const int needed = m_table->sizeHintForIndex(instance_item->index()).width();
        if (columns->sectionSize(column) < needed)
            columns->resizeSection(column, needed);
    };

    const int current = m_tx_manager->get_current_instance();
    // Stored before the views are told and the actions are set, as on_selection_changed() and the
    // test for a last running instance ask the manager which instances acquire.
    m_tx_manager->set_instance_acq_state(instance, state);
    const bool powerup = (state & 0x2000000) != 0;
    // Reports carry the owner's index, while the current entry may be its power-up trigger, one
    // further. For a report of instance 2, current 3 counts as shown if entry 3 is a power-up
    // trigger, but not if it is the next instance.
    const bool shown =
        instance == current || (current == instance + 1 && m_tx_manager->is_powerup_trigger(current));
    bool final = false;
    switch (state & 0x1FFE000) {
    case 0x2000:
    case 0x8000:
        // A negative code names a state of a state-based trigger, counted from 1 with the sign
        // turned: -3 looks up the name at index 2 and shows "Currently in state 3".
        if (code < 0) {
            QString name;
            m_tx_manager->get_state_name(-code - 1, &name, instance);
            set_cell(QStringLiteral("Currently in state %1: %2").arg(-code).arg(name));
            m_tx_manager->update_all_views(nullptr, 0x1);
        } else {
            // The trigger input, when enabled, counts as a stage before level 1. With it, code 1
            // reads as trigger-in met and code 2 as level 2 - 1 = 1. Without it, codes 0 and 1
            // both mean waiting, and code 2 gives level 2 - 1 = 1 again.
            const int trigger_in = m_tx_manager->is_trigger_in_enabled(instance) ? 1 : 0;
            const int level = std::max(code - (1 - trigger_in), 0);
            if (level == 0)
                set_cell(powerup ? RURU_POWERUP_WAITING_FOR_TRIGGER_STR : RURU_WAITING_FOR_TRIGGER_STR);
            else if (level == 1 && trigger_in == 1)
                set_cell(RURU_TRIGGER_IN_MET_STR);
            else
                set_cell(QStringLiteral("Trigger level %1 met").arg(level - trigger_in));
        }
        break;
    case 0x4000:
        set_cell(powerup ? RURU_POWERUP_ACQUIRING_PRE_TRIGGER_DATA_STR : RURU_ACQUIRING_PRE_TRIGGER_DATA_STR);
        break;
    case 0x10000:
        set_cell(powerup ? RURU_POWERUP_ACQUIRING_POST_TRIGGER_DATA_STR : RURU_ACQUIRING_POST_TRIGGER_DATA_STR);
        m_tx_manager->update_all_views(nullptr, 0x1);
        break;
    case 0x20000:
        set_cell(powerup ? RURU_POWERUP_OFFLOADING_DATA_STR : RURU_OFFLOADING_DATA_STR);
        break;
    case 0x200000:
        set_cell(powerup ? RURU_POWERUP_WAITING_FOR_CLOCK_STR : RURU_WAITING_FOR_CLOCK_STR);
        break;
    case 0x1000000:
        set_cell(RURU_JTAG_COMMUNICATION_BUSY_STR);
        break;
    case 0x400000:
        // The log is set before the views are told, so that they find the new capture. For an
        // instance that is not shown the log is set and no view is refreshed.
        m_tx_manager->set_view_log(instance, log);
        if (shown) {
            m_tx_manager->update_all_views(nullptr, powerup ? 0x2400040 : 0x400040);
            // The Data tab shows each capture as it arrives, also those of a repeated run
            // into logs of their own (a single run's end refreshes it anyway).
            if ((log != nullptr && log->is_global_temp()) || !m_tx_manager->is_setup_mode())
                m_tx_manager->update_all_views(nullptr, 0x20000001);
            else
                m_tx_manager->update_all_views(nullptr, 0x20800001);
            if (!m_tx_manager->is_sequential_mode(-1))
                m_tx_manager->update_all_views(nullptr, 0x1);
        }
        break;
    case 0x800000:
        if (shown) {
            m_tx_manager->update_all_views(nullptr, 0x800002C);
            m_tx_manager->update_all_views(nullptr, 0x20800101);
        } else {
            m_tx_manager->update_all_views(nullptr, 0x8000020);
        }
        m_tx_manager->update_all_views(nullptr, state | 0x4000010);
        break;
    case 0x40000:
        set_cell(RURU_NOT_RUNNING_STR);
        // The receiver is still needed after the switch, so the final cases just note the end and
        // leave the deletion to the common code below.
        final = true;
        break;
    case 0x80000:
        set_cell(*error_text(code));
        final = true;
        break;
    default:
        break;
    }

    if (!final) {
        // Also reached for a state without a case of its own, which leaves the cell as it is.
        m_status_line->setText(RURU_ACQUISITION_IN_PROGRESS_STR);
        on_selection_changed();
        return true;
    }
    // The receiver knows both the log of this run and the one before it, so the two log calls have
    // to come before it is deleted.
    if (!receiver->has_started())
        m_tx_manager->take_back_run_log(instance, receiver->get_run_log(), receiver->get_previous_log());
    m_tx_manager->drop_empty_run_log(instance, receiver->get_previous_log());
    // The host never calls a receiver again after its final status.
    m_receivers.erase(receiver);
    delete receiver;
    // Both constants contain bit 0x10, the one on_update() tests first, so the end of a run has
    // the status line worked out anew instead of being written here.
    m_tx_manager->update_all_views(nullptr, state | (shown ? 0x2400015D : 0x24000050));
    // Sent once the manager counts no running instance any more, thus after the last of several
    // instances run together, not after the others.
    if (!m_tx_manager->is_any_instance_acquiring())
        m_tx_manager->update_all_views(nullptr, 0x4000020);
    on_selection_changed();
    return true;
}
