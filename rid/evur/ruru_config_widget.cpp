/*
 * Builds and refreshes the form that shows and edits one instance's acquisition settings. User
 * changes go to slots of the transaction manager; the manager's updated signal comes back through
 * on_update, which reads the values again and shows them under a RURU_BLOCK so that they do not
 * count as new edits. enable_dependent_controls combines the shown values with the manager's lock
 * state to decide what can be changed. The full trigger-out list is kept only while the form is
 * visible: showEvent catches up on missed changes and hideEvent drops the list.
 */
#include "ruru_config_widget.h"

#include "afcq_action.h"
#include "ruru_frame_wnd.h"
#include "ruru_layout_widget.h"
#include "ruru_setting_faults.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"
#include "ruru_view.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

namespace {

constexpr int ACTION_CONFIG_PANE = 596;
constexpr int ICON_CLOSE_PANE = 29;
constexpr int ICON_TRIGGER_IN_TARGET = 149;
// A trigger-out item's target, whole; the item's text may show it cut short.
constexpr int TARGET_ROLE = Qt::UserRole;

// Set on the four controls listed in on_update when is_powerup_trigger(-1) holds, and taken off
// again with an empty style sheet.
const QString POWERUP_STYLE = QStringLiteral("background-color: rgb(153, 204, 255);");

struct ITEM {
    const char* text;
    int icon;  // host theme icon, 0 for none
};

void add_items(QComboBox* combo, std::initializer_list<ITEM> items)
{
    for (const ITEM& item : items) {
        if (item.icon != 0)
            combo->addItem(afcq_get_icon(item.icon), QString::fromLatin1(item.text));
        else
            combo->addItem(QString::fromLatin1(item.text));
    }
}

QPushButton* make_browse_button(QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("..."), parent);
    button->adjustSize();
    // Fixing the width at the size hint leaves the rest of the row to the line edit.
    button->setFixedWidth(button->sizeHint().width());
    return button;
}

// A line edit and its "..." button side by side without spacing.
QHBoxLayout* make_browse_row(QLineEdit* edit, QPushButton* button)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edit);
    row->addWidget(button);
    return row;
}

// Keeps a scroll area at least as wide as its form beside the vertical scroll bar, so the form
// never scrolls sideways and no control sits under the bar: the form's minimum width follows
// its contents, so it is read again whenever the form lays itself out.
class FORM_WIDTH_KEEPER : public QObject {
public:
    // Parented to the area, which deletes it. The area must already hold its form, because the
    // filter is installed on that widget here.
    explicit FORM_WIDTH_KEEPER(QScrollArea* area) : QObject(area), m_area(area)
    {
        area->widget()->installEventFilter(this);
        keep();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Polish)
            keep();
        // Returns the base result, so the events are watched but still reach the form.
        return QObject::eventFilter(watched, event);
    }

private:
    void keep()
    {
        QWidget* form = m_area->widget();
        // The bar is counted even while hidden, so its appearance does not squeeze the form: 300
        // for the form, 14 for the bar and 1 for each frame side make 316.
        const int width = form->minimumSizeHint().width() + m_area->verticalScrollBar()->sizeHint().width()
                          + 2 * m_area->frameWidth();
        if (m_area->minimumWidth() != width)
            m_area->setMinimumWidth(width);
    }

    QScrollArea* m_area;
};

void select_text(QComboBox* combo, const QString& text)
{
    ruru_set_current_index(combo, text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

}  // namespace

// m_pane_instance is built from m_tx_manager, so that member has to be declared before it in the
// class.
RURU_CONFIG_WIDGET::RURU_CONFIG_WIDGET(QWidget* parent, int instance, RURU_FRAME_WND* frame)
    : QFrame(parent), m_instance(instance), m_frame_wnd(frame), m_tx_manager(frame->get_tx_manager()),
      m_pane_instance(m_tx_manager, instance)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    QAction* pane_action = frame->get_pane_action(ACTION_CONFIG_PANE);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(7, 0, 0, 0);
    header->addWidget(new QLabel(QStringLiteral("Signal Configuration:"), this));
    header->addStretch(1);
    auto* close_button = new QToolButton(this);
    close_button->setAutoRaise(true);
    close_button->setIcon(afcq_get_icon(ICON_CLOSE_PANE));
    // hide() acts at once; the toggle keeps the pane's action in step, and its toggled signal
    // comes back to setVisible through the connection below.
    connect(close_button, &QToolButton::pressed, this, [this, pane_action] {
        hide();
        pane_action->toggle();
    });
    header->addWidget(close_button);
    box->addLayout(header);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setLineWidth(0);
    line->setMidLineWidth(1);
    line->setMaximumHeight(1);
    box->addWidget(line);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // get_controls_widget also sets m_controls, which the next line and on_update rely on.
    scroll->setWidget(get_controls_widget());
    ruru_wheel_turns_only_with_focus(m_controls);
    box->addWidget(scroll, 1);
    new FORM_WIDTH_KEEPER(scroll);

    connect(pane_action, &QAction::toggled, this, &QWidget::setVisible);
    // Queued, so the refresh runs from the event loop after the manager's edit has returned, not
    // in the middle of it.
    connect(m_tx_manager, &RURU_TX_MANAGER::updated, this, &RURU_CONFIG_WIDGET::on_update,
            Qt::QueuedConnection);
    // First fill, called directly: the two bits 0x20000000 and 0x4 are ones on_update asks for
    // before it shows anything.
    on_update(nullptr, 0x20000004);
}

RURU_CONFIG_WIDGET::~RURU_CONFIG_WIDGET() = default;

// Creates the controls, then the connections among them, then the layout. Each combo that has
// fixed items gets them before it is connected, so that filling it does not reach the manager as
// an edit. The form is returned without a parent; the caller hands it to the scroll area.
QWidget* RURU_CONFIG_WIDGET::get_controls_widget()
{
    auto* controls = new QWidget;
    m_controls = controls;
    RURU_TX_MANAGER* m = m_tx_manager;
    using M = RURU_TX_MANAGER;

    // 1, 2: clock.
    m_clock_edit = new RURU_LINE_EDIT(controls);
    connect(m_clock_edit, &RURU_LINE_EDIT::editing_finished, m, qOverload<const QString&>(&M::set_clock));
    m_clock_button = make_browse_button(controls);
    connect(m_clock_button, &QPushButton::clicked, m, &M::browse_clock);

    // 3, 4: sample depth and RAM type.
    m_sample_depth_combo = new RURU_SAMPLE_DEPTH_COMBO_BOX(controls);
    // Other methods test this combo by index: 0 or less means no depth, so "0" must stay the first
    // item.
    m_sample_depth_combo->addItems({"0", "64", "128", "256", "512", "1 K", "2 K", "4 K", "8 K", "16 K",
                                    "32 K", "64 K", "128 K"});
    m_sample_depth_combo->setCurrentIndex(0);
    connect(m_sample_depth_combo, &QComboBox::currentTextChanged, m, &M::set_sample_depth);
    m_ram_type_combo = new QComboBox(controls);
    m_ram_type_combo->addItems({"Auto", "Pebble/Silt", "Brook/Creek", "Lake/Bay"});
    connect(m_ram_type_combo, &QComboBox::currentTextChanged, m, &M::set_ram_type);

    // 5, 6: segmented acquisition.
    m_segmented_check = new QCheckBox(QStringLiteral("Segmented:"), controls);
    // clicked is not emitted by setChecked, unlike toggled, so showing a stored value in on_update
    // sends nothing back to the manager.
    connect(m_segmented_check, &QCheckBox::clicked, m, &M::set_segmented_acquisition_mode);
    m_segment_combo = new RURU_SEGMENT_COMBO_BOX(controls);
    m_segment_combo->sample_depth_changed(0);
    connect(m_segment_combo, &QComboBox::currentTextChanged, m, &M::set_number_of_segments);

    // 7 to 11: storage qualifier.
    m_storage_type_combo = new RURU_STORAGE_COMBO_BOX(controls);
    add_items(m_storage_type_combo, {{"Continuous", 457}, {"Input port", 148}, {"Transitional", 458},
                                     {"Conditional", 465}, {"Start/Stop", 466}, {"State-based", 170}});
    connect(m_storage_type_combo, &QComboBox::currentTextChanged, m, &M::set_storage_qualifier_type);
    m_input_port_edit = new RURU_LINE_EDIT(controls);
    connect(m_input_port_edit, &RURU_LINE_EDIT::editing_finished, m,
            qOverload<const QString&>(&M::set_storage_qualifier_input_port));
    m_input_port_button = make_browse_button(controls);
    connect(m_input_port_button, &QPushButton::clicked, m, &M::browse_storage_qualifier_input_port);
    m_record_discontinuities_check = new QCheckBox(QStringLiteral("Record data discontinuities"), controls);
    connect(m_record_discontinuities_check, &QCheckBox::clicked, m, &M::enable_data_discontinuities);
    m_disable_storage_qualifier_check = new QCheckBox(QStringLiteral("Disable storage qualifier"), controls);
    connect(m_disable_storage_qualifier_check, &QCheckBox::clicked, m, &M::disable_storage_qualifier);

    // 12 to 14: flow control, position, number of conditions.
    m_flow_control_combo = new QComboBox(controls);
    m_flow_control_combo->addItems({"Sequential", "State-based"});
    connect(m_flow_control_combo, &QComboBox::currentTextChanged, m, &M::set_trigger_flow_control);
    m_trigger_position_combo = new QComboBox(controls);
    add_items(m_trigger_position_combo, {{"Pre trigger position", 468}, {"Center trigger position", 465},
                                         {"Post trigger position", 467}});
    connect(m_trigger_position_combo, &QComboBox::currentTextChanged, m, &M::set_trigger_position);
    m_trigger_level_combo = new QComboBox(controls);
    for (int level = 1; level <= 10; ++level)
        m_trigger_level_combo->addItem(QString::number(level));
    connect(m_trigger_level_combo, &QComboBox::currentTextChanged, m, &M::set_trigger_level);

    // 15 to 18: trigger in.
    m_trigger_in_group = new QGroupBox(QStringLiteral("Trigger in"), controls);
    m_trigger_in_group->setCheckable(true);
    m_trigger_in_group->setChecked(false);
    // As with the check boxes, clicked leaves out changes made by setChecked.
    connect(m_trigger_in_group, &QGroupBox::clicked, m, &M::enable_trigger_in);
    m_trigger_in_edit = new RURU_LINE_EDIT(m_trigger_in_group);
    connect(m_trigger_in_edit, &RURU_LINE_EDIT::editing_finished, m, &M::set_trigger_in_pin);
    m_trigger_in_button = make_browse_button(m_trigger_in_group);
    connect(m_trigger_in_button, &QPushButton::clicked, m, &M::browse_trigger_in);
    m_trigger_in_combo = new QComboBox(m_trigger_in_group);
    add_items(m_trigger_in_combo, {{"Don't Care", 457}, {"Low", 461}, {"Falling Edge", 459},
                                   {"Rising Edge", 462}, {"High", 460}, {"Either Edge", 458}});
    connect(m_trigger_in_combo, &QComboBox::currentTextChanged, m, &M::set_trigger_in);

    // 19 to 22: trigger out. A typed target is committed when editing finishes, not per
    // keystroke, and never inserted as an item of its own.
    m_trigger_out_group = new QGroupBox(QStringLiteral("Trigger out"), controls);
    m_trigger_out_group->setCheckable(true);
    m_trigger_out_group->setChecked(false);
    connect(m_trigger_out_group, &QGroupBox::clicked, m, &M::enable_trigger_out);
    m_trigger_out_combo = new QComboBox(m_trigger_out_group);
    m_trigger_out_combo->setEditable(true);
    m_trigger_out_combo->setInsertPolicy(QComboBox::NoInsert);
    // Picking an item goes to set_trigger_out_node, while finishing an edit of the text goes to
    // set_trigger_out_pin; both pass the whole target kept under TARGET_ROLE when an item is
    // meant.
    connect(m_trigger_out_combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &RURU_CONFIG_WIDGET::on_trigger_out_target_chosen);
    connect(m_trigger_out_combo->lineEdit(), &QLineEdit::editingFinished, this,
            &RURU_CONFIG_WIDGET::on_trigger_out_target_edited);
    m_trigger_out_level_combo = new QComboBox(m_trigger_out_group);
    add_items(m_trigger_out_level_combo, {{"Active High", 463}, {"Active Low", 464}});
    connect(m_trigger_out_level_combo, &QComboBox::currentTextChanged, m, &M::set_trigger_out);
    m_latency_edit = new QLineEdit(m_trigger_out_group);
    m_latency_edit->setReadOnly(true);
    m_latency_edit->setPalette(RURU_GREY_BASE_PALETTE);

    // Between the form's own controls.
    connect(m_sample_depth_combo, &RURU_SAMPLE_DEPTH_COMBO_BOX::zero_sample_depth_selected, m_segmented_check,
            &QCheckBox::setChecked);
    // These two follow the check box alone and know nothing of locks or depth.
    // on_segmented_toggled is connected to the same signal further down, so it runs after them and
    // enable_dependent_controls has the last word.
    connect(m_segmented_check, &QCheckBox::toggled, m_segment_combo, &QWidget::setEnabled);
    connect(m_segmented_check, &QCheckBox::toggled, m_storage_type_combo, &QWidget::setDisabled);
    connect(m_storage_type_combo, &RURU_STORAGE_COMBO_BOX::input_port_selected, m_input_port_edit,
            &QWidget::setEnabled);
    connect(m_storage_type_combo, &RURU_STORAGE_COMBO_BOX::input_port_selected, m_input_port_button,
            &QWidget::setEnabled);
    connect(m_storage_type_combo, &RURU_STORAGE_COMBO_BOX::storage_qualifier_selected,
            m_record_discontinuities_check, &QWidget::setEnabled);
    connect(m_storage_type_combo, &RURU_STORAGE_COMBO_BOX::storage_qualifier_selected,
            m_disable_storage_qualifier_check, &QWidget::setEnabled);
    // The segment choices follow the depth once the manager has it, as no edit of their own.
    connect(m_sample_depth_combo, &QComboBox::currentTextChanged, this, &RURU_CONFIG_WIDGET::on_sample_depth_changed);
    connect(m_sample_depth_combo, &RURU_SAMPLE_DEPTH_COMBO_BOX::sample_depth_selected, m_ram_type_combo,
            &QWidget::setEnabled);
    connect(m_sample_depth_combo, &RURU_SAMPLE_DEPTH_COMBO_BOX::sample_depth_selected, m_segmented_check,
            &QWidget::setEnabled);
    connect(m_sample_depth_combo, &RURU_SAMPLE_DEPTH_COMBO_BOX::sample_depth_selected, m_storage_type_combo,
            &QWidget::setEnabled);
    connect(m_sample_depth_combo, &RURU_SAMPLE_DEPTH_COMBO_BOX::sample_depth_selected, m_trigger_position_combo,
            &QWidget::setEnabled);
    connect(m_segmented_check, &QCheckBox::toggled, this, &RURU_CONFIG_WIDGET::on_segmented_toggled);

    // Layout.
    auto* box = new QVBoxLayout(controls);
    auto* clock_row = new QHBoxLayout;
    clock_row->setSpacing(6);
    clock_row->addWidget(new QLabel(QStringLiteral("Clock:"), controls));
    clock_row->addLayout(make_browse_row(m_clock_edit, m_clock_button));
    box->addLayout(clock_row);

    auto* data_group = new QGroupBox(QStringLiteral("Data"), controls);
    auto* data_box = new QVBoxLayout(data_group);
    auto* depth_row = new QHBoxLayout;
    depth_row->addWidget(new QLabel(QStringLiteral("Sample depth:"), data_group));
    depth_row->addWidget(m_sample_depth_combo, 1);
    depth_row->addWidget(new QLabel(QStringLiteral("RAM type:"), data_group));
    depth_row->addWidget(m_ram_type_combo, 1);
    data_box->addLayout(depth_row);
    auto* segment_row = new QHBoxLayout;
    segment_row->addWidget(m_segmented_check);
    segment_row->addWidget(m_segment_combo, 1);
    data_box->addLayout(segment_row);
    auto* storage_group = new QGroupBox(QStringLiteral("Storage qualifier:"), data_group);
    auto* storage_grid = new QGridLayout(storage_group);
    storage_grid->addWidget(new QLabel(QStringLiteral("Type:"), storage_group), 0, 0);
    storage_grid->addWidget(m_storage_type_combo, 0, 1);
    storage_grid->addWidget(new QLabel(QStringLiteral("Input port:"), storage_group), 1, 0);
    storage_grid->addLayout(make_browse_row(m_input_port_edit, m_input_port_button), 1, 1);
    storage_grid->addWidget(m_record_discontinuities_check, 2, 0, 1, 2);
    storage_grid->addWidget(m_disable_storage_qualifier_check, 3, 0, 1, 2);
    storage_grid->setColumnStretch(1, 1);
    data_box->addWidget(storage_group);
    box->addWidget(data_group);

    auto* trigger_group = new QGroupBox(QStringLiteral("Trigger"), controls);
    auto* trigger_grid = new QGridLayout(trigger_group);
    trigger_grid->addWidget(new QLabel(QStringLiteral("Trigger flow control:"), trigger_group), 0, 0);
    trigger_grid->addWidget(m_flow_control_combo, 0, 1);
    trigger_grid->addWidget(new QLabel(QStringLiteral("Trigger position:"), trigger_group), 1, 0);
    trigger_grid->addWidget(m_trigger_position_combo, 1, 1);
    trigger_grid->addWidget(new QLabel(QStringLiteral("Trigger conditions:"), trigger_group), 2, 0);
    trigger_grid->addWidget(m_trigger_level_combo, 2, 1);
    m_trigger_in_group->setParent(trigger_group);
    auto* in_grid = new QGridLayout(m_trigger_in_group);
    in_grid->addWidget(new QLabel(QStringLiteral("Source:"), m_trigger_in_group), 0, 0);
    in_grid->addLayout(make_browse_row(m_trigger_in_edit, m_trigger_in_button), 0, 1);
    in_grid->addWidget(new QLabel(QStringLiteral("Pattern:"), m_trigger_in_group), 1, 0);
    in_grid->addWidget(m_trigger_in_combo, 1, 1);
    in_grid->setColumnStretch(1, 1);
    trigger_grid->addWidget(m_trigger_in_group, 3, 0, 1, 2);
    m_trigger_out_group->setParent(trigger_group);
    // Four columns: the target and level boxes span columns 1 to 3, while the latency label takes
    // 0 and 1, so its longer text need not widen the first column.
    auto* out_grid = new QGridLayout(m_trigger_out_group);
    out_grid->addWidget(new QLabel(QStringLiteral("Target:"), m_trigger_out_group), 0, 0);
    out_grid->addWidget(m_trigger_out_combo, 0, 1, 1, 3);
    out_grid->addWidget(new QLabel(QStringLiteral("Level:"), m_trigger_out_group), 1, 0);
    out_grid->addWidget(m_trigger_out_level_combo, 1, 1, 1, 3);
    out_grid->addWidget(new QLabel(QStringLiteral("Latency delay:"), m_trigger_out_group), 2, 0, 1, 2);
    out_grid->addWidget(m_latency_edit, 2, 2, 1, 2);
    out_grid->setColumnStretch(2, 1);
    trigger_grid->addWidget(m_trigger_out_group, 4, 0, 1, 2);
    trigger_grid->setColumnStretch(1, 1);
    box->addWidget(trigger_group);
    // Takes up spare height so the groups stay together at the top.
    box->addStretch(1);
    return controls;
}

void RURU_CONFIG_WIDGET::set_control_enabled(QWidget* control, bool enable)
{
    // A group box's children keep their own states: only its title check box follows.
    if (qobject_cast<QGroupBox*>(control) != nullptr)
        control->setAttribute(Qt::WA_Disabled, !enable);
    else
        control->setEnabled(enable);
    // Setting the attribute directly, unlike setEnabled, schedules no repaint, so the new look
    // needs this call.
    control->update();
}

// Lockable controls are those whose change needs a compile, and the manager decides for them. The
// others stay usable unless is_powerup_trigger(-1) holds, and even then when the lock mode is
// RURU_LOCK_MODE_ALLOW_ALL.
void RURU_CONFIG_WIDGET::enable_lockable_control(QWidget* control, bool is_lockable)
{
    bool enable;
    if (is_lockable)
        // A running acquisition keeps the configuration the device was programmed with: what
        // needs a compile waits until the instance stops acquiring.
        enable = m_tx_manager->is_edit_allowed(RURU_EDIT_SETUP, nullptr, m_instance);
    else
        enable = !m_tx_manager->is_powerup_trigger(-1) || m_tx_manager->get_lock_mode(false) == RURU_LOCK_MODE_ALLOW_ALL;
    set_control_enabled(control, enable);
}

// Works out afresh, from the values shown, the controls that depend on depth, segmentation or
// qualifier type. Call it after those have been set, because it reads them from the widgets and
// not from the manager.
void RURU_CONFIG_WIDGET::enable_dependent_controls()
{
    const bool has_depth = m_sample_depth_combo->currentIndex() > 0;
    const bool segmented = m_segmented_check->isChecked();
    const bool qualifier = has_depth && !segmented;
    const QString type = m_storage_type_combo->currentText();
    RURU_LAYOUT_WIDGET* layout = m_frame_wnd->get_layout_widget();
    const bool hide_ram_type = layout != nullptr && layout->get_view() != nullptr && layout->get_view()->hide_ram_type();

    // A setting that does not apply is disabled outright; one that applies still has to pass the
    // lock rules.
    const auto apply = [this](QWidget* control, bool applies, bool is_lockable) {
        if (applies)
            enable_lockable_control(control, is_lockable);
        else
            set_control_enabled(control, false);
    };
    apply(m_ram_type_combo, has_depth && !hide_ram_type, true);
    apply(m_segmented_check, has_depth, true);
    apply(m_trigger_position_combo, has_depth, false);
    apply(m_segment_combo, has_depth && segmented, true);
    apply(m_storage_type_combo, qualifier, true);
    // With a depth of "1 K", no segments and "Input port", the port fields and both check boxes
    // below apply; with "Transitional" just the check boxes do, and with "Continuous" none of
    // them.
    apply(m_input_port_edit, qualifier && type == QLatin1String("Input port"), true);
    apply(m_input_port_button, qualifier && type == QLatin1String("Input port"), true);
    apply(m_record_discontinuities_check, qualifier && type != QLatin1String("Continuous"), true);
    apply(m_disable_storage_qualifier_check, qualifier && type != QLatin1String("Continuous"), false);
}

void RURU_CONFIG_WIDGET::on_sample_depth_changed()
{
    {
        // Rebuilding the choices changes the current item twice: no edit may follow.
        RURU_BLOCK block;
        // The depth goes over as its index in the list, not as text, so reordering the depth items
        // changes what arrives here.
        m_segment_combo->sample_depth_changed(m_sample_depth_combo->currentIndex());
        show_number_of_segments();
    }
    enable_dependent_controls();
}

// Leaves the combo as it is when there is no depth or the manager has no count to give.
void RURU_CONFIG_WIDGET::show_number_of_segments()
{
    QString segments;
    if (m_sample_depth_combo->currentIndex() <= 0 || !m_tx_manager->get_number_of_segments(&segments, m_instance))
        return;
    // A count the list does not offer (one segment as deep as the whole depth) selects no
    // item: showing the first would claim a setting that is not stored, and choosing it would
    // then change nothing.
    m_segment_combo->setCurrentIndex(
        m_segment_combo->findText(segments, Qt::MatchStartsWith | Qt::MatchCaseSensitive));
}

void RURU_CONFIG_WIDGET::on_segmented_toggled()
{
    enable_dependent_controls();
}

// The index is -1 when the combo is cleared or left without a choice, and that must not reach the
// manager as a target.
void RURU_CONFIG_WIDGET::on_trigger_out_target_chosen(int index)
{
    if (index >= 0)
        m_tx_manager->set_trigger_out_node(m_trigger_out_combo->itemData(index, TARGET_ROLE).toString());
}

void RURU_CONFIG_WIDGET::on_trigger_out_target_edited()
{
    // An item shown as it stands is its target, which a long name shows cut short.
    const int index = m_trigger_out_combo->currentIndex();
    // Without this test, finishing an edit on a shortened item would send the cut text as the
    // target.
    if (index >= 0 && m_trigger_out_combo->currentText() == m_trigger_out_combo->itemText(index))
        m_tx_manager->set_trigger_out_pin(m_trigger_out_combo->itemData(index, TARGET_ROLE).toString());
    else
        m_tx_manager->set_trigger_out_pin(m_trigger_out_combo->currentText());
}

// Shows the target in use and, while the form is visible, the instances that can be chosen. The
// names wanted now are compared with m_listed_names first: if they agree, the existing items stay
// and only the extra last item is taken off; if not, everything is rebuilt. m_target_index maps a
// whole target to its row, and must be cleared and refilled together with the list.
void RURU_CONFIG_WIDGET::show_trigger_out_targets()
{
    RURU_TX_MANAGER* m = m_tx_manager;
    const int i = m_instance;
    RURU_BLOCK block;
    const bool list = isVisible();
    // The names a list would be made of: every other instance that is no power-up trigger.
    QVector<const char*> others;
    // Starts true only if a full list is wanted and one is already there; off screen it stays
    // false, so the combo is emptied and holds at most the target in use.
    bool same = list && m_targets_listed;
    if (list) {
        const char* own_name = m->get_instance_name_at(i, nullptr);
        const int count = m->get_num_instances();
        for (int other = 0; other < count; ++other) {
            if (m->is_powerup_trigger(other))
                continue;
            const char* name = m->get_instance_name_at(other, nullptr);
            if (std::strcmp(name, own_name) == 0)
                continue;
            // others.size() is the place this name would take, and the size test keeps the lookup
            // in range. With a and b listed, a and c fail at place 1.
            same = same && others.size() < m_listed_names.size()
                   && std::strcmp(m_listed_names[others.size()].constData(), name) == 0;
            others.append(name);
        }
        // Catches a list that has become shorter: a alone agrees with the start of a and b, but
        // the sizes are 1 and 2.
        same = same && others.size() == m_listed_names.size();
    }
    if (same) {
        // The unlisted target was added after the listed ones, so it is the last item; left there,
        // this refresh could add it a second time.
        if (m_unlisted_target)
            m_trigger_out_combo->removeItem(m_trigger_out_combo->count() - 1);
    } else {
        m_trigger_out_combo->clear();
        m_listed_names.clear();
        m_target_index.clear();
        m_targets_listed = list;
        // Made apart and added in one go: the combo box takes a row at a time as a change of
        // its own.
        QList<QStandardItem*> items;
        items.reserve(others.size());
        const QIcon icon = afcq_get_icon(ICON_TRIGGER_IN_TARGET);
        for (const char* name : std::as_const(others)) {
            const QString target = QString::fromLocal8Bit(name) + QStringLiteral("|trigger_in");
            // No rows exist yet, so items.size() is the row this item will get. For a repeated
            // name the first row is kept.
            if (!m_target_index.contains(target))
                m_target_index.insert(target, items.size());
            auto* item = new QStandardItem(ruru_shown_name(name) + QStringLiteral("|trigger_in"));
            if (!icon.isNull())
                item->setData(icon, Qt::DecorationRole);
            item->setData(target, TARGET_ROLE);
            items.append(item);
            m_listed_names.append(QByteArray(name));
        }
        // The cast relies on the combo keeping the QStandardItemModel that QComboBox creates by
        // default. appendRows passes ownership of the items to the model.
        if (!items.isEmpty())
            static_cast<QStandardItemModel*>(m_trigger_out_combo->model())->invisibleRootItem()->appendRows(items);
    }
    m_unlisted_target = false;
    QString text;
    if (m->get_trigger_out_source(&text, i) && !text.isEmpty()) {
        // A target not in the list, such as a typed pin, gets an item of its own at the end: after
        // 3 listed names it is row 3, and the flag lets the next refresh remove it.
        int index = m_target_index.value(text, -1);
        if (index < 0) {
            m_trigger_out_combo->addItem(ruru_shown_name(text), text);
            index = m_trigger_out_combo->count() - 1;
            m_unlisted_target = true;
        }
        m_trigger_out_combo->setCurrentIndex(index);
    } else {
        // No target: a selection left by the steps above must go too.
        m_trigger_out_combo->setCurrentIndex(-1);
    }
}

void RURU_CONFIG_WIDGET::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // What the form missed while its page was not shown.
    if (const int waiting = m_pane_instance.take_waiting())
        on_update(nullptr, waiting);
    // on_update may have returned without reaching the list, or nothing was waiting; the list
    // hideEvent dropped is made again here.
    if (!m_targets_listed && !m_pane_instance.is_gone())
        show_trigger_out_targets();
}

void RURU_CONFIG_WIDGET::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    // A form off screen holds just the target in use: its page keeps its hints for later, so
    // no refresh would drop the list, and every form shown once holding every instance would
    // cost the square of their number. The list goes as a refresh off screen would drop it,
    // from the combo box alone: a window being closed hides the form after its manager went.
    if (!m_targets_listed)
        return;
    // Read before the combo is cleared, because clearing drops the item that holds the target.
    const int index = m_trigger_out_combo->currentIndex();
    const QString target = index >= 0 ? m_trigger_out_combo->itemData(index, TARGET_ROLE).toString() : QString();
    // Clearing and selecting emit currentIndexChanged, whose slot calls the manager; blocked, no
    // such call is made.
    const QSignalBlocker blocker(m_trigger_out_combo);
    m_trigger_out_combo->clear();
    m_listed_names.clear();
    m_target_index.clear();
    m_targets_listed = false;
    m_unlisted_target = false;
    if (!target.isEmpty()) {
        m_trigger_out_combo->addItem(ruru_shown_name(target), target);
        // The flag and m_targets_listed keep telling what the combo holds: a single item outside
        // the list, so the next show_trigger_out_targets on screen rebuilds it.
        m_unlisted_target = true;
        m_trigger_out_combo->setCurrentIndex(0);
    } else {
        m_trigger_out_combo->setCurrentIndex(-1);
    }
}

// Refreshes the whole form from the manager. The order matters: depth, segmentation and qualifier
// type come first, then enable_dependent_controls reads them from the widgets; the trigger groups,
// the target list and the fault marks follow.
void RURU_CONFIG_WIDGET::on_update(QObject*, int hint)
{
    // Comes before the tests below, because it may hold back a hint for later; showEvent collects
    // what is waiting with take_waiting.
    hint = m_pane_instance.take_hint(this, sender(), hint);
    // Contents edited, or the start of its instance's acquisition (which locks the settings
    // that need a compile).
    if ((hint & 0x4) == 0 || (hint & (0x20000000 | 0x8000000)) == 0 || m_pane_instance.is_gone())
        return;
    RURU_TX_MANAGER* m = m_tx_manager;
    const int i = m_instance;

    const QString style = m->is_powerup_trigger(-1) ? POWERUP_STYLE : QString();
    for (QWidget* w : {static_cast<QWidget*>(m_disable_storage_qualifier_check),
                       static_cast<QWidget*>(m_trigger_position_combo), static_cast<QWidget*>(m_trigger_in_combo),
                       static_cast<QWidget*>(m_trigger_out_level_combo)})
        w->setStyleSheet(style);

    // An instance left with no trigger or no signal set in use has no settings to show or
    // change: the form stays, greyed, until one is made active again.
    m_controls->setEnabled(m->get_signal_nodes(i) != nullptr && m->get_trigger_nodes(i) != nullptr);

    // Held to the end of the method: the setters below make the combos emit the signals that are
    // connected to the manager's setters, and these must not be taken as edits.
    RURU_BLOCK block;
    QString text;
    if (m->get_clock(&text, i)) {
        enable_lockable_control(m_clock_edit, true);
        enable_lockable_control(m_clock_button, true);
        m_clock_edit->setText(text);
    }
    if (m->get_sample_depth(&text, i)) {
        enable_lockable_control(m_sample_depth_combo, true);
        select_text(m_sample_depth_combo, text);
    }

    // RAM types: the device's choice; the depth no longer drives the combo while it is hidden.
    disconnect(m_sample_depth_combo, &RURU_SAMPLE_DEPTH_COMBO_BOX::sample_depth_selected, m_ram_type_combo,
               &QWidget::setEnabled);
    RURU_LAYOUT_WIDGET* layout = m_frame_wnd->get_layout_widget();
    RURU_VIEW* view = layout != nullptr ? layout->get_view() : nullptr;
    if (view != nullptr && view->hide_ram_type()) {
        // When the view hides the RAM type, the combo shows "Auto", whatever is stored.
        m_ram_type_combo->setEnabled(false);
        select_text(m_ram_type_combo, QStringLiteral("Auto"));
    } else {
        // Filled afresh each time because the choices depend on the view; the stored type is then
        // selected again, since clearing lost the selection.
        m_ram_type_combo->clear();
        if (view != nullptr && view->hide_brook_creek_ram_type())
            m_ram_type_combo->addItems({"Auto", "Pebble/Silt", "Brook/Creek"});
        else
            m_ram_type_combo->addItems({"Auto", "Pebble/Silt", "Brook/Creek", "Lake/Bay"});
        if (m->get_ram_type(&text, i))
            select_text(m_ram_type_combo, text);
        // Restores the connection taken off above; Qt::UniqueConnection keeps repeated refreshes
        // from stacking up copies.
        connect(m_sample_depth_combo, &RURU_SAMPLE_DEPTH_COMBO_BOX::sample_depth_selected, m_ram_type_combo,
                &QWidget::setEnabled, Qt::UniqueConnection);
    }

    m_segmented_check->setChecked(m->is_segmented_acquisition_enabled(i));
    if (m->get_storage_qualifier_type(&text, i))
        select_text(m_storage_type_combo, text);
    bool post_fitting = false;
    if (m->get_storage_qualifier_input_port(&text, &post_fitting, i))
        m_input_port_edit->setText(text);
    m_record_discontinuities_check->setChecked(m->is_record_data_discontinuities_enabled(i));
    m_disable_storage_qualifier_check->setChecked(m->is_disable_storage_qualifier_enabled(i));
    // Needs the depth combo set first, as show_number_of_segments returns early at depth 0.
    if (m_segmented_check->isChecked())
        show_number_of_segments();
    // Every control the depth, segmentation or qualifier type rules on, from the values now
    // shown (a depth of 0 shown again, or a form just built, sent no change of its own).
    enable_dependent_controls();

    if (m->get_trigger_flow_control(&text, i)) {
        enable_lockable_control(m_flow_control_combo, true);
        select_text(m_flow_control_combo, text);
    }
    if (m->get_trigger_position(&text, i))
        select_text(m_trigger_position_combo, text);
    if (m->get_trigger_level(&text, i)) {
        enable_lockable_control(m_trigger_level_combo, true);
        select_text(m_trigger_level_combo, text);
    }

    if (m->is_trigger_in_enabled(i)) {
        // Qt does not enable a child while its parent is disabled. The group is therefore enabled
        // first, setChecked and the lock rules then set the children, and after the branch the
        // lock rules are applied to the group itself.
        set_control_enabled(m_trigger_in_group, true);
        m_trigger_in_group->setChecked(true);
        enable_lockable_control(m_trigger_in_combo, false);
        enable_lockable_control(m_trigger_in_edit, true);
        enable_lockable_control(m_trigger_in_button, true);
    } else {
        // Unchecking a checkable group box makes Qt disable its children, so they need no calls of
        // their own.
        m_trigger_in_group->setChecked(false);
    }
    enable_lockable_control(m_trigger_in_group, true);
    // Shown even while trigger in is off, so the stored source and pattern stay visible.
    if (m->get_trigger_in_source(&text, i))
        m_trigger_in_edit->setText(text);
    if (m->get_trigger_in(&text, i))
        select_text(m_trigger_in_combo, text);

    if (m->is_trigger_out_enabled(i)) {
        set_control_enabled(m_trigger_out_group, true);
        m_trigger_out_group->setChecked(true);
        enable_lockable_control(m_trigger_out_level_combo, false);
        enable_lockable_control(m_trigger_out_combo, true);
        // The combo's line edit is a child widget with its own enabled state, so it is set along
        // with the combo.
        enable_lockable_control(m_trigger_out_combo->lineEdit(), true);
    } else {
        m_trigger_out_group->setChecked(false);
    }
    enable_lockable_control(m_trigger_out_group, true);

    // Runs inside this method's block and opens another of its own, so RURU_BLOCK has to allow
    // nesting.
    show_trigger_out_targets();

    if (m->get_trigger_out(&text, i))
        select_text(m_trigger_out_level_combo, text);
    if (m->get_trigger_out_latency_delay(&text, i))
        m_latency_edit->setText(text);
    // The faults depend on the current settings, so the marks are worked out again on each
    // refresh.
    flag_faulty_fields();
}

void RURU_CONFIG_WIDGET::flag_faulty_fields()
{
    // Pairs each edit with the fault place it stands for. Faults elsewhere, such as NODES or FLOW,
    // match no pair and are not shown here.
    const std::pair<QLineEdit*, RURU_BUILD_FAULT::FIELD> fields[] = {
        {m_clock_edit, RURU_BUILD_FAULT::CLOCK},
        {m_input_port_edit, RURU_BUILD_FAULT::STORAGE_QUALIFIER_PORT},
        {m_trigger_in_edit, RURU_BUILD_FAULT::TRIGGER_IN},
        {m_trigger_out_combo->lineEdit(), RURU_BUILD_FAULT::TRIGGER_OUT}};
    const QList<RURU_BUILD_FAULT> faults = ruru_get_setting_faults(m_tx_manager, m_instance);
    for (const auto& [edit, field] : fields) {
        // One field can have several faults: two CLOCK faults give two tooltip lines and the fault
        // colour on the clock edit.
        QStringList texts;
        for (const RURU_BUILD_FAULT& fault : faults)
            if (fault.m_field == field)
                texts.append(fault.get_text());
        // Starts from the edit's own palette so that only the text colour changes; without a fault
        // that colour comes from the application's palette for the widget, which undoes an earlier
        // mark.
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Text, texts.isEmpty() ? QApplication::palette(edit).color(QPalette::Text)
                                                         : AFCQ_COLOR(5));
        edit->setPalette(palette);
        // With no faults the text is empty, which removes the tooltip set before.
        edit->setToolTip(texts.join(QLatin1Char('\n')));
    }
}
