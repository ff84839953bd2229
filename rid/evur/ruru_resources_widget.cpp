/*
 * Shows and edits the flags, counters and runtime-configurable options of one instance in a
 * scrollable pane. The constructor builds the controls, fills them once and then subscribes to the
 * manager's update signal. An edit travels from a Qt control through its typed signal straight
 * into a manager setter; on_update goes the other way and rewrites the controls from the manager.
 * Meanwhile it keeps them from reporting back, so that a refill is not taken for an edit. Updates
 * that came while the pane was hidden are made up for in showEvent.
 */
#include "ruru_resources_widget.h"

#include "ruru_assert.h"
#include "ruru_frame_wnd.h"
#include "ruru_resource_controls.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

const char* const SOURCE = "rid/evur/ruru_resources_widget";
// Both combos offer 0 to 20. A count beyond that has no item, and set_current_count would then
// leave the earlier selection in place.
const int MAX_RESOURCES = 20;

void fill_counts(RURU_INT_COMBO_BOX* combo)
{
    for (int i = 0; i <= MAX_RESOURCES; ++i)
        combo->addItem(QString::number(i));
    combo->setCurrentIndex(0);
}

// A list's columns but the last (which takes the rest) start as wide as their titles need,
// so that all of them show across the narrow pane; a value wider than its column widens it.
void fit_columns(QTreeWidget* list, bool start)
{
    for (int column = 0; column + 1 < list->columnCount(); ++column) {
        const int before = list->columnWidth(column);
        list->resizeColumnToContents(column);
        // After the start a column may only grow: from 60 pixels it goes to 80 when the contents
        // need 80, but back to 60 when they need 45.
        if (!start && list->columnWidth(column) < before)
            list->setColumnWidth(column, before);
    }
}

} // namespace

RURU_RESOURCES_WIDGET::RURU_RESOURCES_WIDGET(QWidget* parent, int instance, RURU_FRAME_WND* frame)
    : QFrame(parent), m_instance(instance), m_frame_wnd(frame), m_tx_manager(frame->get_tx_manager()),
      m_pane_instance(frame->get_tx_manager(), instance)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(7, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Resources:"), this);
    label->setFixedHeight(22);
    header->addWidget(label);
    layout->addLayout(header);

    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setLineWidth(0);
    line->setMidLineWidth(1);
    line->setMaximumHeight(1);
    layout->addWidget(line);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(get_controls_widget());
    ruru_wheel_turns_only_with_focus(scroll->widget());
    layout->addWidget(scroll, 1);

    // The first fill needs the controls made by get_controls_widget above, since on_update uses
    // them without a test.
    on_update(nullptr, 0x1);
    // Queued, so that a refill does not run inside the signal that caused it: on_update clears the
    // lists, which would delete an item that on_item_changed is still handling further up the call
    // chain.
    if (!connect(m_tx_manager, &RURU_TX_MANAGER::updated, this, &RURU_RESOURCES_WIDGET::on_update,
                 Qt::QueuedConnection))
        RURU_REPORT("connect(updated)", SOURCE);
}

RURU_RESOURCES_WIDGET::~RURU_RESOURCES_WIDGET() = default;

QList<RURU_CONFIG_CHECK_BOX*> RURU_RESOURCES_WIDGET::get_config_check_boxes() const
{
    return {m_configurable_goto_check_box, m_configurable_value_check_box,
            m_configurable_comparison_check_box, m_configurable_logical_check_box};
}

QWidget* RURU_RESOURCES_WIDGET::get_controls_widget()
{
    // The widgets are made without a parent; setLayout at the end hands them to the returned
    // widget, which the scroll area then owns.
    auto* grid = new QGridLayout;
    auto report = [](bool connected, const char* what) {
        if (!connected)
            RURU_REPORT(what, SOURCE);
    };

    grid->addWidget(new QLabel(QStringLiteral("Flags:")), 0, 0);
    m_flag_combo = new RURU_INT_COMBO_BOX;
    // Filled before the combo is connected: adding the first item selects it, which would
    // otherwise reach the manager as a count of 0.
    fill_counts(m_flag_combo);
    connect(m_flag_combo, qOverload<int>(&QComboBox::currentIndexChanged), m_flag_combo,
            &RURU_INT_COMBO_BOX::on_current_index_changed);
    // Only the count travels to the manager, not m_instance, so the instance to edit is not chosen
    // here, although on_update reads by m_instance.
    report(connect(m_flag_combo, &RURU_INT_COMBO_BOX::current_count_changed, m_tx_manager,
                   &RURU_TX_MANAGER::set_flag_count),
           "connect(set_flag_count)");
    grid->addWidget(m_flag_combo, 0, 1);

    m_flag_list = new RURU_TREE_WIDGET;
    // An initial value is 0 or 1: an entry of 5 becomes 1. With three columns only the middle one
    // can be edited, so the limit of 0 for column 2 is not met by a user's entry.
    m_flag_list->set_limits(0, 1, 0);
    connect(m_flag_list, &QTreeWidget::itemChanged, m_flag_list, &RURU_TREE_WIDGET::on_item_changed);
    m_flag_list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Initial Value"),
                                  QStringLiteral("Current Value")});
    fit_columns(m_flag_list, true);
    report(connect(m_flag_list, &RURU_TREE_WIDGET::column_one_changed, m_tx_manager,
                   &RURU_TX_MANAGER::set_flag_initial_value),
           "connect(set_flag_initial_value)");
    grid->addWidget(m_flag_list, 1, 0, 1, 4);

    grid->addWidget(new QLabel(QStringLiteral("Counters:")), 2, 0);
    m_counter_combo = new RURU_INT_COMBO_BOX;
    fill_counts(m_counter_combo);
    connect(m_counter_combo, qOverload<int>(&QComboBox::currentIndexChanged), m_counter_combo,
            &RURU_INT_COMBO_BOX::on_current_index_changed);
    report(connect(m_counter_combo, &RURU_INT_COMBO_BOX::current_count_changed, m_tx_manager,
                   &RURU_TX_MANAGER::set_counter_count),
           "connect(set_counter_count)");
    grid->addWidget(m_counter_combo, 2, 1);

    m_counter_list = new RURU_TREE_WIDGET;
    // A width runs from 1 to 32 and an initial value over the full 32 bits; the next line then
    // holds the value to its width, so that 300 at a width of 8 becomes 255.
    m_counter_list->set_limits(1, 32, 0xFFFFFFFFu);
    m_counter_list->set_column_one_is_width(true);
    connect(m_counter_list, &QTreeWidget::itemChanged, m_counter_list, &RURU_TREE_WIDGET::on_item_changed);
    m_counter_list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Width"),
                                     QStringLiteral("Initial Value"), QStringLiteral("Current Value")});
    fit_columns(m_counter_list, true);
    report(connect(m_counter_list, &RURU_TREE_WIDGET::column_one_changed, m_tx_manager,
                   &RURU_TX_MANAGER::set_counter_width),
           "connect(set_counter_width)");
    report(connect(m_counter_list, &RURU_TREE_WIDGET::column_two_changed, m_tx_manager,
                   &RURU_TX_MANAGER::set_counter_initial_value),
           "connect(set_counter_initial_value)");
    grid->addWidget(m_counter_list, 3, 0, 1, 4);

    auto* group = new QGroupBox(QStringLiteral("Configurable at runtime"));
    auto* options = new QVBoxLayout(group);
    auto add_option = [&](const char* text, SCI_FLOW_CONTROL_RUNTIME_CONFIG_OPTION option) {
        // The box's plain toggled signal lacks the option; on_toggled adds it, so that one manager
        // slot can serve the four boxes.
        auto* box = new RURU_CONFIG_CHECK_BOX(QString::fromLatin1(text), option);
        connect(box, &QCheckBox::toggled, box, &RURU_CONFIG_CHECK_BOX::on_toggled);
        report(connect(box, &RURU_CONFIG_CHECK_BOX::toggled, m_tx_manager, &RURU_TX_MANAGER::set_configurable),
               "connect(set_configurable)");
        options->addWidget(box);
        return box;
    };
    m_configurable_goto_check_box = add_option("Goto state destinations", SCI_FLOW_CONTROL_RUNTIME_CONFIG_GOTO_STATE);
    m_configurable_value_check_box = add_option("Comparison values", SCI_FLOW_CONTROL_RUNTIME_CONFIG_COMPARISON_VALUE);
    m_configurable_comparison_check_box =
        add_option("Comparison operators", SCI_FLOW_CONTROL_RUNTIME_CONFIG_COMPARISON_OPERATOR);
    m_configurable_logical_check_box = add_option("Logical operators", SCI_FLOW_CONTROL_RUNTIME_CONFIG_LOGICAL_OPERATOR);
    grid->addWidget(group, 4, 0, 1, 3);

    // Column 3 takes the spare width, so the lists that span it stretch while the labels and
    // combos stay narrow.
    grid->setColumnStretch(3, 1);
    auto* widget = new QWidget;
    widget->setLayout(grid);
    return widget;
}

void RURU_RESOURCES_WIDGET::on_update(QObject* /*sender*/, int hint)
{
    // With the parameter left unnamed, sender() is QObject's function. Only bit 0x1 of the
    // resulting hint leads to a refill.
    hint = m_pane_instance.take_hint(this, sender(), hint);
    if ((hint & 0x1) == 0)
        return;
    // A pane built for an entry that went reads nothing until the layout rebuilds the tabs.
    if (m_tx_manager->is_empty() || m_pane_instance.is_gone())
        return;
    // A named local, so it lasts until the method returns and covers the whole refill.
    const RURU_BLOCK block;
    // An entry may hold a signal set without a trigger: nothing to show or edit then. The
    // manager's setters look for the trigger before the block, so the controls are also kept
    // quiet while they are filled.
    const bool has_trigger = m_tx_manager->get_trigger_nodes(m_instance) != nullptr;
    // The lists are absent because clear and addTopLevelItem emit no itemChanged. The blockers
    // last to the end of the method, past the setChecked calls below.
    const QList<QObject*> quiet = {m_flag_combo, m_counter_combo, m_configurable_goto_check_box,
                                   m_configurable_value_check_box, m_configurable_comparison_check_box,
                                   m_configurable_logical_check_box};
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QObject* control : quiet)
        blockers.push_back(std::make_unique<QSignalBlocker>(control));
    // Rows are filled before they join a list: a filled cell would otherwise pass through the
    // list's clamping, which would turn a flag's current value into 0.
    const int flag_count = has_trigger ? m_tx_manager->get_flag_count(m_instance) : 0;
    m_flag_combo->set_current_count(flag_count);
    m_flag_list->clear();
    for (int i = 0; has_trigger && i < m_tx_manager->get_flag_count(m_instance); ++i) {
        auto* item = new QTreeWidgetItem;
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        int initial = 0;
        const char* name = m_tx_manager->get_flag_name(i, m_instance, &initial);
        item->setText(0, QString::fromLocal8Bit(name != nullptr ? name : ""));
        item->setText(1, QStringLiteral("%1").arg(initial));
        int current = 0;
        // The cell stays blank when there is no current value, so that this can't be mistaken for
        // a 0 that was read.
        if (m_tx_manager->get_flag_current_value(i, m_instance, &current))
            item->setText(2, QStringLiteral("%1").arg(current));
        m_flag_list->addTopLevelItem(item);
    }

    m_counter_combo->set_current_count(has_trigger ? m_tx_manager->get_counter_count(m_instance) : 0);
    m_counter_list->clear();
    for (int i = 0; has_trigger && i < m_tx_manager->get_counter_count(m_instance); ++i) {
        auto* item = new QTreeWidgetItem;
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        int width = 0;
        unsigned int initial = 0;
        const char* name = m_tx_manager->get_counter_name(i, m_instance, &width, &initial);
        item->setText(0, QString::fromLocal8Bit(name != nullptr ? name : ""));
        item->setText(1, QStringLiteral("%1").arg(width));
        item->setText(2, QStringLiteral("%1").arg(initial));
        // With all 32 bits set the value arrives as -1 and is shown as 4294967295.
        int current = 0;
        // A 32-bit counter's value arrives as an int: shown unsigned, like the initial value.
        if (m_tx_manager->get_counter_current_value(i, m_instance, &current))
            item->setText(3, QStringLiteral("%1").arg(static_cast<unsigned int>(current)));
        m_counter_list->addTopLevelItem(item);
    }
    fit_columns(m_flag_list, false);
    fit_columns(m_counter_list, false);

    for (RURU_CONFIG_CHECK_BOX* box : get_config_check_boxes())
        box->setChecked(has_trigger && m_tx_manager->is_configurable(box->get_option(), m_instance));

    // The values are shown even where editing is not allowed; the controls are only disabled.
    // Without a trigger they are also empty, at 0 or unchecked.
    const bool enabled = has_trigger && m_tx_manager->is_edit_allowed(RURU_EDIT_SETUP, nullptr, m_instance);
    const QList<QWidget*> controls = {m_flag_combo, m_counter_combo, m_flag_list, m_counter_list,
                                      m_configurable_goto_check_box, m_configurable_value_check_box,
                                      m_configurable_comparison_check_box, m_configurable_logical_check_box};
    for (QWidget* control : controls)
        control->setEnabled(enabled);
}

// A waiting hint goes through on_update like any other, so one without bit 0x1 leaves the controls
// as they are.
void RURU_RESOURCES_WIDGET::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // What the pane missed while its page was not shown.
    if (const int waiting = m_pane_instance.take_waiting())
        on_update(nullptr, waiting);
}
