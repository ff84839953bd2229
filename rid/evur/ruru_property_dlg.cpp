/*
 * Lets a user edit the type, alias and parameters of the selected objects in a dialog with two
 * tabs. The general page merges the selected objects' properties into one working bag owned by the
 * dialog, and both pages then edit that bag. The parameter page rebuilds its table from the bag
 * when its tab is activated; the table's selection fills the editor above it, and the editor's
 * signals write back to the bag and the table. The objects themselves are written on OK, when the
 * bag is assigned to each selected one.
 */
#include "ruru_property_dlg.h"

#include "ruru_enum.h"
#include "ruru_msgs.h"

#include "ruru_util.h"
#include "sdr_data.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Takes ownership of msg: the text is copied out before the delete, so the caller must not touch
// the message afterwards. A null msg would be dereferenced, so there must be one.
QString take_text(MSG_BASE* msg)
{
    const QString text = QString::fromStdString(msg->get_text());
    delete msg;
    return text;
}

}  // namespace

// The message getters from here to the counter hold one share this pattern: the MSG_RURU call
// supplies the message and take_text destroys it. Each call must therefore yield an object of its
// own; a shared one would be deleted while others still use it.
QString get_pattern_message()
{
    return take_text(MSG_RURU::I::PARAMETER_PATTERN());
}

QString get_bus_value_message()
{
    return take_text(MSG_RURU::I::PARAMETER_BUS_VALUE());
}

QString get_bus_name_message()
{
    return take_text(MSG_RURU::I::PARAMETER_BUS_NAME());
}

QString get_comparison_type_message()
{
    return take_text(MSG_RURU::I::PARAMETER_COMPARISON_TYPE());
}

QString get_signed_comparison_type_message()
{
    return take_text(MSG_RURU::I::PARAMETER_SIGNED_COMPARISON_TYPE());
}

QString get_bit_value_message()
{
    return take_text(MSG_RURU::I::PARAMETER_BIT_VALUE());
}

QString get_shift_type_message()
{
    return take_text(MSG_RURU::I::PARAMETER_SHIFT_TYPE());
}

QString get_shift_direction_message()
{
    return take_text(MSG_RURU::I::PARAMETER_SHIFT_DIRECTION());
}

QString get_shift_distance_message()
{
    return take_text(MSG_RURU::I::PARAMETER_SHIFT_DISTANCE());
}

QString get_bus_display_format_message()
{
    return take_text(MSG_RURU::I::PARAMETER_BUS_DISPLAY_FORMAT());
}

QString get_bit_order_message()
{
    return take_text(MSG_RURU::I::PARAMETER_BIT_ORDER());
}

QString get_pipeline_message()
{
    return take_text(MSG_RURU::I::PARAMETER_PIPELINE());
}

QString get_data_delay_message()
{
    return take_text(MSG_RURU::I::PARAMETER_DATA_DELAY());
}

QString get_bitwise_operator_type_message()
{
    return take_text(MSG_RURU::I::PARAMETER_BITWISE_OPERATOR_TYPE());
}

QString get_logical_operator_type_message()
{
    return take_text(MSG_RURU::I::PARAMETER_LOGICAL_OPERATOR_TYPE());
}

QString get_reduction_operator_type_message()
{
    return take_text(MSG_RURU::I::PARAMETER_REDUCTION_OPERATOR_TYPE());
}

QString get_counter_type_message()
{
    return take_text(MSG_RURU::I::PARAMETER_COUNTER_TYPE());
}

QString get_counter_width_message()
{
    return take_text(MSG_RURU::I::PARAMETER_COUNTER_WIDTH());
}

QString get_counter_value_message()
{
    return take_text(MSG_RURU::I::PARAMETER_COUNTER_VALUE());
}

QString get_counter_hold_message()
{
    return take_text(MSG_RURU::I::PARAMETER_COUNTER_HOLD());
}

// ---- Object Properties ----

namespace {

// The types a user can give an object, in the order offered.
const RURU_OBJECT::RURU_OBJECT_TYPE OFFERED_TYPES[] = {
    RURU_OBJECT::RURU_EDGE_LEVEL_DETECTOR, RURU_OBJECT::RURU_BUS_OBJECT,         RURU_OBJECT::RURU_BIT_VALUE_OBJECT,
    RURU_OBJECT::RURU_BUS_VALUE_OBJECT,    RURU_OBJECT::RURU_COMPARISON_OPERATOR, RURU_OBJECT::RURU_BITWISE_OPERATOR,
    RURU_OBJECT::RURU_LOGICAL_OPERATOR,    RURU_OBJECT::RURU_REDUCTION_OPERATOR,  RURU_OBJECT::RURU_SHIFT_OPERATOR,
};

// Offset that lets one number name either a string or an integer property. An integer property is
// stored as its plain id, a string property j as 65536 + j: string property 3 becomes 65539 and is
// decoded as 65539 - 65536 = 3. This holds as long as integer ids stay below 65536.
constexpr int STRING_ROW = 65536;

// Only the exact value 1 counts as selected. The pointer is not checked, so the object list must
// hold no null entries.
bool is_selected_object(const RURU_OBJECT* object)
{
    return object->m_property[RURU_INT_SELECTED] == 1;
}

}  // namespace

RURU_OBJECT_PROPERTIES_DLG::RURU_OBJECT_PROPERTIES_DLG(QWidget* parent, QList<RURU_OBJECT*>* objects,
                                                       SDR_DATA_MNEMONICS* mnemonics, RURU_OBJECT::RURU_OBJECT_TYPE type,
                                                       bool new_object, unsigned int lock_mode, bool powerup)
    : AFCQ_DIALOG(parent), m_new_object(new_object)
{
    // The first object in the list becomes the bag's parent whether or not it is selected; with a
    // null or empty list no parent is set here.
    if (objects != nullptr && !objects->isEmpty())
        m_property.set_parent(objects->first());
    setWindowTitle(QStringLiteral("Object Properties"));

    // The button box must exist before the general page: for a new object, that page's combo slot
    // reaches for the OK button while the combo is still being filled.
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                        Qt::Horizontal, this);
    m_tab_widget = new QTabWidget(this);
    m_tab_widget->setTabPosition(QTabWidget::North);
    m_tab_widget->setTabShape(QTabWidget::Triangular);
    auto* layout = new QVBoxLayout(this);
    auto* tab_row = new QHBoxLayout;
    tab_row->addWidget(m_tab_widget);
    auto* button_row = new QHBoxLayout;
    button_row->addStretch();
    button_row->addWidget(m_button_box);
    layout->addLayout(tab_row);
    layout->addLayout(button_row);

    // Built before the parameter page because its constructor merges the selected objects into
    // m_property, which the other page shares. insertTab moves both pages under the tab widget, so
    // the parent passed here does not stay their parent.
    m_general_widget =
        new RURU_GENERAL_WIDGET(parent, this, objects, &m_property, type, new_object, lock_mode, powerup);
    m_tab_widget->insertTab(0, m_general_widget, QStringLiteral("General"));
    m_parameter_widget = new RURU_PARAMETER_WIDGET(parent, this, objects, &m_property, mnemonics, lock_mode, powerup);
    m_tab_widget->insertTab(1, m_parameter_widget, QStringLiteral("Parameters"));
    m_tab_widget->setCurrentIndex(0);

    connect(m_button_box, &QDialogButtonBox::accepted, this, &RURU_OBJECT_PROPERTIES_DLG::accept);
    connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_button_box, &QDialogButtonBox::helpRequested, this, &AFCQ_DIALOG::help_button_clicked);
    // Must be connected before the setCurrentIndex(1) below: that switch from tab 0 to tab 1 is
    // what runs on_set_active and fills the parameter table for an existing object.
    connect(m_tab_widget, &QTabWidget::currentChanged, this, &RURU_OBJECT_PROPERTIES_DLG::on_tab_change);

    // OK stays disabled for a new object until object_type_combo_changed sees a type other than 0.
    if (m_new_object)
        m_button_box->button(QDialogButtonBox::Ok)->setEnabled(false);
    else
        m_tab_widget->setCurrentIndex(1);
    // A new object needs its type first; an object that has one opens on its parameters.
    ruru_set_first_field(m_new_object ? static_cast<QWidget*>(m_general_widget->m_type_combo)
                                      : m_parameter_widget->m_setting_combo);
}

RURU_OBJECT_PROPERTIES_DLG::~RURU_OBJECT_PROPERTIES_DLG() = default;

// The bag goes into the objects before the base class closes the dialog, so whoever waits for the
// accepted result finds them already updated.
void RURU_OBJECT_PROPERTIES_DLG::accept()
{
    m_general_widget->on_ok();
    QDialog::accept();
}

// Runs on every switch to the parameter tab, not just the first, because the general page may have
// changed the type in the shared bag in the meantime.
void RURU_OBJECT_PROPERTIES_DLG::on_tab_change(int index)
{
    if (index == 1)
        m_parameter_widget->on_set_active();
}

// ---- General ----

RURU_GENERAL_WIDGET::RURU_GENERAL_WIDGET(QWidget* parent, RURU_OBJECT_PROPERTIES_DLG* dialog,
                                         QList<RURU_OBJECT*>* objects, RURU_PROPERTY* working,
                                         RURU_OBJECT::RURU_OBJECT_TYPE type, bool new_object, unsigned int lock_mode,
                                         bool powerup)
    : QWidget(parent), m_object_list(objects), m_property(working), m_object_type(type), m_new_object(new_object),
      m_lock_mode(lock_mode), m_powerup(powerup), m_dialog(dialog)
{
    m_type_label = new QLabel(tr("Object type:"), this);
    m_type_combo = new QComboBox(this);
    m_type_combo->setEditable(false);
    m_alias_label = new QLabel(tr("Object alias:"), this);
    m_alias_edit = new QLineEdit(this);
    m_name_label = new QLabel(tr("Object name:"), this);
    m_name_edit = new QLineEdit(this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_type_label, 0, 0);
    grid->addWidget(m_type_combo, 0, 1, 1, 3);
    grid->addWidget(m_alias_label, 1, 0);
    grid->addWidget(m_alias_edit, 1, 1, 1, 3);
    grid->addWidget(m_name_label, 2, 0);
    grid->addWidget(m_name_edit, 2, 1, 1, 3);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(3, 1);

    // The slots are connected before the fields are filled, but they leave the bag alone until
    // m_initialized is set at the end of this constructor. Without that guard the first addItem,
    // which makes entry 0 current, would write the first offered type into the bag.
    connect(m_type_combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &RURU_GENERAL_WIDGET::object_type_combo_changed);
    connect(m_alias_edit, &QLineEdit::textChanged, this, &RURU_GENERAL_WIDGET::object_alias_edit_changed);
    connect(m_name_edit, &QLineEdit::textChanged, this, &RURU_GENERAL_WIDGET::object_name_edit_changed);

    m_type_combo->clear();
    // The type value travels as item data, so the slot does not depend on the order of the entries
    // or on their text.
    for (RURU_OBJECT::RURU_OBJECT_TYPE offered : OFFERED_TYPES)
        m_type_combo->addItem(QString::fromLatin1(RURU_OBJECT::OBJECT_STRING[offered]), int(offered));

    int count = 0;
    bool special = false;
    if (m_object_list != nullptr) {
        for (RURU_OBJECT* object : *m_object_list) {
            if (!is_selected_object(object))
                continue;
            // The count serves the name field further down, which cannot show one name for several
            // objects.
            ++count;
            m_property->union_property(object->m_property);
            const int object_type = object->get_type();
            if (object_type == RURU_OBJECT::RURU_INCREMENTAL_CONDITION || object_type == RURU_OBJECT::RURU_RESULT)
                special = true;
        }
    }
    // One incremental condition or result among the selected objects locks the type for all of
    // them. Dropping m_object_type here keeps the next step from forcing the caller's type onto
    // the bag.
    if (special) {
        m_type_combo->setEnabled(false);
        m_object_type = RURU_OBJECT::RURU_UNKNOWN_OBJECT;
        m_type_combo->setCurrentIndex(-1);
    }
    // A type given by the caller wins over the merged one. As in object_type_combo_changed, a
    // change of type also clears the name.
    if (m_object_type != RURU_OBJECT::RURU_UNKNOWN_OBJECT && (*m_property)[RURU_INT_TYPE] != int(m_object_type)) {
        m_property->set(RURU_INT_TYPE, int(m_object_type), RURU_AUTOMATIC_COPY);
        m_property->set(RURU_STRING_NAME, QString(), RURU_AUTOMATIC_COPY);
    }
    if (!special) {
        // The range test protects the index into OBJECT_STRING. A type that is not among the
        // offered ones finds no match, and the -1 from findText leaves the combo with nothing
        // selected.
        const int shown = (*m_property)[RURU_INT_TYPE];
        const QString text = shown >= 0 && shown < RURU_OBJECT::RURU_OBJECT_TYPE_COUNT
                                 ? QString::fromLatin1(RURU_OBJECT::OBJECT_STRING[shown])
                                 : QString();
        m_type_combo->setCurrentIndex(m_type_combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    m_alias_edit->setText((*m_property)[RURU_STRING_ALIAS]);
    m_name_edit->setText((*m_property)[RURU_STRING_NAME]);
    // This text is for display only: object_name_edit_changed ignores it while m_initialized is
    // unset, so it does not become the name in the bag.
    if (count > 1)
        m_name_edit->setText(QStringLiteral("Multiple Objects"));
    m_name_edit->setReadOnly(true);
    m_name_edit->setPalette(RURU_GREY_BASE_PALETTE);
    // Either condition alone fixes the type; alias edits remain possible in both cases.
    if (m_lock_mode != RURU_LOCK_MODE_ALLOW_ALL || m_powerup)
        m_type_combo->setEnabled(false);
    m_initialized = true;
}

RURU_GENERAL_WIDGET::~RURU_GENERAL_WIDGET() = default;

// Applies the same selection test as the merge in the constructor, so the objects written are
// those that were read, provided their selected flags have not changed while the dialog was open.
// Unselected objects in the list are left alone.
void RURU_GENERAL_WIDGET::on_ok()
{
    if (m_object_list == nullptr)
        return;
    for (RURU_OBJECT* object : *m_object_list)
        if (is_selected_object(object))
            object->m_property = *m_property;
}

// Reads the combo instead of the argument and treats an empty selection (index -1) as type 0,
// which keeps OK disabled for a new object.
void RURU_GENERAL_WIDGET::object_type_combo_changed(int)
{
    const int index = m_type_combo->currentIndex();
    const int type = index >= 0 ? m_type_combo->itemData(index).toInt() : 0;
    if (m_initialized) {
        m_property->set(RURU_INT_TYPE, type, RURU_AUTOMATIC_COPY);
        m_name_edit->setText(QString());
        // Set directly as well, because clearing the field emits textChanged only if it held some
        // text; with an already empty field the slot would not run.
        m_property->set(RURU_STRING_NAME, QString(), RURU_AUTOMATIC_COPY);
    }
    if (m_new_object)
        m_dialog->m_button_box->button(QDialogButtonBox::Ok)->setEnabled(type != 0);
}

void RURU_GENERAL_WIDGET::object_alias_edit_changed(const QString& text)
{
    if (m_initialized)
        m_property->set(RURU_STRING_ALIAS, text, RURU_AUTOMATIC_COPY);
}

// The field is read-only, so only setText calls arrive here, such as the clearing done on a type
// change.
void RURU_GENERAL_WIDGET::object_name_edit_changed(const QString& text)
{
    if (m_initialized)
        m_property->set(RURU_STRING_NAME, text, RURU_AUTOMATIC_COPY);
}

// ---- Parameters ----

RURU_PARAMETER_WIDGET::RURU_PARAMETER_WIDGET(QWidget* parent, RURU_OBJECT_PROPERTIES_DLG*,
                                             QList<RURU_OBJECT*>* objects, RURU_PROPERTY* working,
                                             SDR_DATA_MNEMONICS* mnemonics, unsigned int lock_mode, bool powerup)
    : QWidget(parent), m_powerup(powerup), m_lock_mode(lock_mode), m_object_list(objects), m_property(working),
      m_mnemonics(mnemonics)
{
    m_parameter_group = new QGroupBox(QStringLiteral("Parameter"), this);
    m_name_label = new QLabel(tr("Name:"), m_parameter_group);
    m_parameter_name_label = new QLabel(tr("Bus Name"), m_parameter_group);
    m_setting_label = new QLabel(tr("Setting:"), m_parameter_group);
    m_setting_combo = new QComboBox(m_parameter_group);
    // Editable because several parameters have no fixed list of choices and take typed text, which
    // arrives through editTextChanged.
    m_setting_combo->setEditable(true);
    if (m_powerup) {
        QPalette palette = m_setting_combo->palette();
        // Only the Active colour group is tinted, so the combo loses the tint when it is disabled
        // or its window is inactive.
        palette.setBrush(QPalette::Active, QPalette::Base, QBrush(QColor(153, 204, 255)));
        m_setting_combo->setPalette(palette);
    }
    m_configurable_check =
        new QCheckBox(QStringLiteral("&Allow this setting to be configurable at runtime"), m_parameter_group);
    m_description_label = new QLabel(tr("Description:"), m_parameter_group);
    m_description_edit = new QTextEdit(m_parameter_group);
    m_description_edit->setReadOnly(true);
    {
        QPalette palette = m_description_edit->palette();
        palette.setBrush(QPalette::Base, QPalette().brush(QPalette::Window));
        m_description_edit->setPalette(palette);
    }
    m_description_edit->setFixedHeight(60);
    m_reset_button = new QPushButton(QStringLiteral("&Reset"), this);
    m_reset_button->setFixedWidth(75);
    m_reset_all_button = new QPushButton(QStringLiteral("Reset &All"), this);
    m_reset_all_button->setFixedWidth(75);
    m_existing_label = new QLabel(tr(" Existing parameter settings:"), this);
    // Created after the editor widgets because its selectionChanged reaches straight into them.
    // The view starts without a Qt parent and becomes a child of this page when it is added to the
    // grid.
    m_setting_view = new RURU_PARAMETER_SETTING_VIEW(this);

    auto* group_grid = new QGridLayout(m_parameter_group);
    group_grid->addWidget(m_name_label, 0, 0);
    group_grid->addWidget(m_parameter_name_label, 0, 1, 1, 4);
    group_grid->addWidget(m_setting_label, 1, 0);
    group_grid->addWidget(m_setting_combo, 1, 1, 1, 4);
    group_grid->addWidget(m_configurable_check, 2, 1, 1, 4);
    group_grid->addWidget(m_description_label, 3, 0);
    group_grid->addWidget(m_description_edit, 3, 1, 3, 4);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_parameter_group, 0, 0, 6, 5);
    grid->addWidget(m_reset_button, 0, 6);
    grid->addWidget(m_reset_all_button, 1, 6);
    grid->addWidget(m_existing_label, 6, 0, 1, 7);
    grid->addWidget(m_setting_view, 7, 0, 5, 7);

    connect(m_setting_combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &RURU_PARAMETER_WIDGET::on_setting_combo_changed);
    connect(m_setting_combo, &QComboBox::editTextChanged, this,
            &RURU_PARAMETER_WIDGET::on_setting_combo_edit_text_changed);
    connect(m_reset_button, &QPushButton::clicked, this, &RURU_PARAMETER_WIDGET::on_reset_button);
    connect(m_reset_all_button, &QPushButton::clicked, this, &RURU_PARAMETER_WIDGET::on_reset_all_button);
    connect(m_configurable_check, &QCheckBox::stateChanged, this,
            &RURU_PARAMETER_WIDGET::on_parameter_configurable_check);
    m_initialized = true;
}

RURU_PARAMETER_WIDGET::~RURU_PARAMETER_WIDGET()
{
    // The table fills this page while its selection goes: it must go while the page is whole.
    delete m_setting_view;
}

namespace {

// Reads the property id that build_parameter_list stored in column 0. A row without an item gives
// -1, which the callers treat as no property at all.
int row_id(const QStandardItemModel& model, int row)
{
    const QStandardItem* item = model.item(row, 0);
    return item != nullptr ? item->data(Qt::AccessibleTextRole).toInt() : -1;
}

}  // namespace

// Tells which copy of a row's property the automatic choice resolves to. Outside power-up mode
// this is the normal copy, as it is for a row without a property.
RURU_IS_POWERUP_TRIGGER RURU_PARAMETER_WIDGET::get_copy(int row) const
{
    if (!m_powerup)
        return RURU_NORMAL_COPY;
    const int id = row_id(m_setting_view->m_model, row);
    if (id >= STRING_ROW) {
        const int j = id - STRING_ROW;
        // Compares addresses, not values: the bag returns a reference to the storage it picked,
        // and two copies may well hold equal values.
        return &m_property->get_string_data(j, RURU_AUTOMATIC_COPY) == &m_property->m_powerup_string_data[j]
                   ? RURU_POWERUP_COPY
                   : RURU_NORMAL_COPY;
    }
    if (id < 0)
        return RURU_NORMAL_COPY;
    return &m_property->get_int_data(id, RURU_AUTOMATIC_COPY) == &m_property->m_powerup_int_data[id]
               ? RURU_POWERUP_COPY
               : RURU_NORMAL_COPY;
}

// In these modes a row can be edited or reset only if it is marked configurable; selectionChanged
// and reset both rely on this answer.
bool RURU_PARAMETER_WIDGET::is_configurable_only() const
{
    return m_powerup || m_lock_mode != RURU_LOCK_MODE_ALLOW_ALL;
}

// Gives the topmost selected row, or -1 if there is none. A selected row contributes an index for
// each of its three columns, hence the column test, and the indexes come in no guaranteed order:
// with rows 4 and 2 selected the result is 2.
int RURU_PARAMETER_WIDGET::get_first_selected_row() const
{
    int first = -1;
    const QModelIndexList indexes = m_setting_view->selectionModel()->selectedIndexes();
    for (const QModelIndex& index : indexes)
        if (index.column() == 0 && (first < 0 || index.row() < first))
            first = index.row();
    return first;
}

// Rebuilds the rows first and then fills them, since update_parameter_list works on whatever rows
// the model holds.
void RURU_PARAMETER_WIDGET::on_set_active()
{
    build_parameter_list();
    update_parameter_list(*m_property, true, false);
    if (m_setting_view->m_model.rowCount() > 0) {
        m_configurable_check->setEnabled(m_lock_mode == RURU_LOCK_MODE_ALLOW_ALL && !m_powerup);
        // Selecting the row runs selectionChanged, which fills the editor and sets the check box
        // again for this particular row; it must therefore follow the filling of the table.
        m_setting_view->selectRow(0);
        m_reset_button->setEnabled(true);
        m_reset_all_button->setEnabled(true);
        return;
    }
    m_parameter_name_label->setText(QStringLiteral("No Parameters"));
    // Clearing the editor would otherwise run the slots that write to the bag.
    const QSignalBlocker combo_blocker(m_setting_combo);
    const QSignalBlocker check_blocker(m_configurable_check);
    m_setting_combo->clear();
    m_setting_combo->setEnabled(false);
    m_configurable_check->setChecked(false);
    m_configurable_check->setEnabled(false);
    m_description_edit->setPlainText(QString());
    m_reset_button->setEnabled(false);
    m_reset_all_button->setEnabled(false);
}

// Creates one row for each property that the bag reports as used, strings first and then integers.
// Columns 1 and 2 stay blank until update_parameter_list fills them.
void RURU_PARAMETER_WIDGET::build_parameter_list()
{
    QStandardItemModel& model = m_setting_view->m_model;
    m_setting_view->reset_model();
    // The id goes into column 0 because row_id looks for it there; the label is for display and
    // for the lookup in selectionChanged. The model takes ownership of the items.
    auto append = [&](const char* label, int id) {
        auto* item = new QStandardItem(QString::fromLatin1(label));
        item->setData(id, Qt::AccessibleTextRole);
        model.appendRow(QList<QStandardItem*>{item, new QStandardItem, new QStandardItem});
        m_setting_view->resizeRowToContents(model.rowCount() - 1);
    };
    for (const RURU_PROPERTY_ROW& row : RURU_PROPERTY::STRING_TABLE)
        if (m_property->is_used(RURU_STRING_PROPERTY(row.id)))
            append(row.label, STRING_ROW + row.id);
    for (const RURU_PROPERTY_ROW& row : RURU_PROPERTY::INT_TABLE)
        if (m_property->is_used(RURU_INT_PROPERTY(row.id)))
            append(row.label, row.id);
}

// Refreshes the setting and configurable columns from source. This is more than a redraw:
// get_setting_text also stores what it reads in the working bag, which is how reset puts default
// values there.
void RURU_PARAMETER_WIDGET::update_parameter_list(const RURU_PROPERTY& source, bool all_rows, bool configurable_only)
{
    QStandardItemModel& model = m_setting_view->m_model;
    const QItemSelectionModel* selection = m_setting_view->selectionModel();
    for (int row = 0; row < model.rowCount(); ++row) {
        if (!all_rows && !selection->isSelected(model.index(row, 0)))
            continue;
        // Rows that may not be configured keep both their text and their value in the bag.
        if (configurable_only) {
            bool configurable = false;
            bool choice = false;
            get_configurable(row, &configurable, &choice);
            if (!configurable)
                continue;
        }
        QString text;
        get_setting_text(row, &text, source);
        // setItem deletes the item it replaces, so no pointer to an old cell may be kept across
        // this call.
        model.setItem(row, 1, new QStandardItem(text));
        get_configurable_text(row, &text);
        model.setItem(row, 2, new QStandardItem(text));
    }
}

// Fetches the row's text from source and also writes it to the working bag, so calling it with
// another source changes the bag.
void RURU_PARAMETER_WIDGET::get_setting_text(int row, QString* text, const RURU_PROPERTY& source)
{
    const int id = row_id(m_setting_view->m_model, row);
    // The copy is chosen by the working bag, even when the text comes from another source.
    const RURU_IS_POWERUP_TRIGGER copy = get_copy(row);
    text->clear();
    if (id >= STRING_ROW) {
        const auto j = RURU_STRING_PROPERTY(id - STRING_ROW);
        source.get_setting_text(j, text, copy);
        // A text on which the selected objects differ stays unset in the working bag, so that
        // OK leaves each object's own; a reset (another source) writes its empty text.
        if (&source != m_property || source.get_string_data(j, copy).m_set)
            m_property->set_setting_text(j, *text, RURU_AUTOMATIC_COPY);
        return;
    }
    if (id < 0)
        return;
    const auto i = RURU_INT_PROPERTY(id);
    // The radix row also stands for the mnemonic table: where source names a table, the table's
    // name is shown in place of the radix.
    if (i == RURU_INT_DISPLAY_FORMAT) {
        QString table;
        source.get_setting_text(RURU_STRING_MNEMONIC_TABLE, &table, get_copy(row));
        if (!table.isEmpty()) {
            *text = table;
            m_property->set_setting_text(i, *text, RURU_AUTOMATIC_COPY);
            return;
        }
    }
    // If source has no text for this property, the cell turns blank and the bag keeps its value.
    if (source.get_setting_text(i, text, copy))
        m_property->set_setting_text(i, *text, RURU_AUTOMATIC_COPY);
    else
        text->clear();
}

// Stores an edited text in the bag. The return value of the bag's setter matters only for the
// radix row, where it tells a radix from a mnemonic table name.
void RURU_PARAMETER_WIDGET::set_setting_text(int row, const QString& text)
{
    const int id = row_id(m_setting_view->m_model, row);
    if (id >= STRING_ROW) {
        m_property->set_setting_text(RURU_STRING_PROPERTY(id - STRING_ROW), text, RURU_AUTOMATIC_COPY);
        return;
    }
    if (id < 0)
        return;
    const bool ok = m_property->set_setting_text(RURU_INT_PROPERTY(id), text, RURU_AUTOMATIC_COPY);
    if (id != RURU_INT_DISPLAY_FORMAT)
        return;
    // A text accepted as a radix clears the table name. Any other text is taken as a table name
    // and the radix falls back to Binary. Both properties are written in each case, so a table
    // name from an earlier choice cannot outlive a new radix.
    if (ok) {
        m_property->set(RURU_STRING_MNEMONIC_TABLE, QString(), RURU_AUTOMATIC_COPY);
    } else {
        m_property->set(RURU_STRING_MNEMONIC_TABLE, text, RURU_AUTOMATIC_COPY);
        m_property->set_setting_text(RURU_INT_DISPLAY_FORMAT, QStringLiteral("Binary"), RURU_AUTOMATIC_COPY);
    }
}

// Both results start as false, so a row without a property can be neither configured nor given the
// choice.
void RURU_PARAMETER_WIDGET::get_configurable(int row, bool* configurable, bool* choice)
{
    const int id = row_id(m_setting_view->m_model, row);
    *configurable = false;
    *choice = false;
    if (id >= STRING_ROW)
        m_property->get_configurable(RURU_STRING_PROPERTY(id - STRING_ROW), configurable, choice);
    else if (id >= 0)
        m_property->get_configurable(RURU_INT_PROPERTY(id), configurable, choice);
    // With power-up mode and a lock together, no row counts as configurable. Since
    // is_configurable_only is then true as well, selectionChanged disables the combo for every
    // row.
    if (m_powerup && m_lock_mode != RURU_LOCK_MODE_ALLOW_ALL)
        *configurable = false;
}

void RURU_PARAMETER_WIDGET::set_configurable(int row, bool configurable)
{
    const int id = row_id(m_setting_view->m_model, row);
    if (id >= STRING_ROW)
        m_property->set_configurable(RURU_STRING_PROPERTY(id - STRING_ROW), configurable);
    else if (id >= 0)
        m_property->set_configurable(RURU_INT_PROPERTY(id), configurable);
}

void RURU_PARAMETER_WIDGET::get_configurable_text(int row, QString* text)
{
    const int id = row_id(m_setting_view->m_model, row);
    text->clear();
    if (id >= STRING_ROW)
        m_property->get_configurable_text(RURU_STRING_PROPERTY(id - STRING_ROW), text);
    else if (id >= 0)
        m_property->get_configurable_text(RURU_INT_PROPERTY(id), text);
    // Power-up mode shows one fixed text in this column, whatever the bag says.
    if (m_powerup)
        *text = QLatin1String(RURU_OBJECT::CONFIGURABLE_STRING[3]);
}

// Handles the choice of a list entry. The text goes to the table cell and to the bag, for the
// topmost selected row.
void RURU_PARAMETER_WIDGET::on_setting_combo_changed(int index)
{
    if (!m_initialized)
        return;
    const int row = get_first_selected_row();
    if (row < 0)
        return;
    QString text = index >= 0 ? m_setting_combo->itemText(index) : QString();
    // For a bus value with a mnemonic table, the list shows value and symbol together but the
    // symbol alone is stored. Picking "0101 : READ" stores "READ". The entry text must be built
    // exactly as in selectionChanged, or the comparison finds nothing and the whole entry is
    // stored.
    if (row_id(m_setting_view->m_model, row) == STRING_ROW + RURU_STRING_BUS_VALUE && m_mnemonics != nullptr) {
        const QString name = m_property->get_string_data(RURU_STRING_MNEMONIC_TABLE, get_copy(row)).m_value;
        if (SDR_DATA_MNEMONICS_TABLE* table = m_mnemonics->find_table(name.toLocal8Bit().constData())) {
            for (int e = 0; e < table->get_num_entries(); ++e) {
                const char* value = table->get_value_at(e);
                // A value may have no symbol; the null result is then replaced by an empty text
                // here and in selectionChanged alike.
                const char* symbol = table->get_first_symbol(value);
                const QString entry = QString::fromLocal8Bit(value) + QStringLiteral(" : ")
                                      + QString::fromLocal8Bit(symbol != nullptr ? symbol : "");
                if (text == entry) {
                    text = QString::fromLocal8Bit(symbol != nullptr ? symbol : "");
                    break;
                }
            }
        }
    }
    m_setting_view->m_model.setItem(row, 1, new QStandardItem(text));
    set_setting_text(row, text);
}

// Runs on each change of the text, so the bag follows the typing and there is no separate commit
// step.
void RURU_PARAMETER_WIDGET::on_setting_combo_edit_text_changed(const QString& text)
{
    if (!m_initialized)
        return;
    const int row = get_first_selected_row();
    if (row < 0)
        return;
    m_setting_view->m_model.setItem(row, 1, new QStandardItem(text));
    set_setting_text(row, text);
}

// The row test also covers a check box change that arrives while nothing is selected.
void RURU_PARAMETER_WIDGET::on_parameter_configurable_check(int state)
{
    const int row = get_first_selected_row();
    if (row < 0)
        return;
    set_configurable(row, state == Qt::Checked);
    QString text;
    // Read back from the bag instead of being derived from the check state, so the cell has the
    // same wording as after a full refresh.
    get_configurable_text(row, &text);
    m_setting_view->m_model.setItem(row, 2, new QStandardItem(text));
}

// Puts default values into the selected rows, or into all rows, and then refreshes the editor
// through the selection.
void RURU_PARAMETER_WIDGET::reset(bool all_rows)
{
    QList<int> rows;
    // The row numbers are collected first because clearSelection below would lose them.
    for (const QModelIndex& index : m_setting_view->selectionModel()->selectedIndexes())
        if (index.column() == 0)
            rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    // A freshly constructed bag supplies the defaults. Since it is not the working bag,
    // get_setting_text also writes back texts that are unset in it.
    const RURU_PROPERTY defaults;
    // Must run while the selection still stands: with all_rows false it asks the selection model
    // which rows to reset.
    update_parameter_list(defaults, all_rows, is_configurable_only());
    // Selecting a row that is still selected changes nothing; the editor must show the new text.
    m_setting_view->clearSelection();
    for (int row : rows)
        m_setting_view->selectRow(row);
}

void RURU_PARAMETER_WIDGET::on_reset_button()
{
    reset(false);
}

void RURU_PARAMETER_WIDGET::on_reset_all_button()
{
    reset(true);
}

// ---- Parameter settings table ----

// Each column starts at its set width, or wider where its title needs more in the header's
// font, so no title is cut.
namespace {

// A title that needs 170 pixels widens the first column from 161 to 170, while one that needs 100
// leaves it at 161.
void size_setting_columns(QTableView* view)
{
    const int widths[] = {161, 139, 146};
    for (int column = 0; column < 3; ++column)
        view->setColumnWidth(column, std::max(widths[column], view->horizontalHeader()->sectionSizeHint(column)));
}

}  // namespace

// The page pointer is kept without ownership and must stay valid as long as the view can report
// selection changes.
RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_SETTING_VIEW(RURU_PARAMETER_WIDGET* page)
    : QTableView(nullptr), m_parameter_widget(page)
{
    reset_model();
    setModel(&m_model);
    // Repeated here because the call inside reset_model came before setModel, when the header had
    // no sections to size.
    size_setting_columns(this);
    // Cells are not edited in place; changes go through the page's editor, which also updates the
    // bag.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    verticalHeader()->hide();
    setShowGrid(false);
}

RURU_PARAMETER_SETTING_VIEW::~RURU_PARAMETER_SETTING_VIEW()
{
    // The view lets go of the model before the model (a member) goes.
    setModel(nullptr);
}

// Empties the table and makes it ready for new rows. clear() removes the columns and header items
// along with the rows, so the titles and widths have to be set again each time.
void RURU_PARAMETER_SETTING_VIEW::reset_model()
{
    m_model.clear();
    const char* const titles[] = {"Name", "Setting", "Configurable at Runtime"};
    for (int column = 0; column < 3; ++column) {
        auto* header = new QStandardItem(QString::fromLatin1(titles[column]));
        header->setData(int(Qt::AlignLeft), Qt::TextAlignmentRole);
        m_model.setHorizontalHeaderItem(column, header);
    }
    size_setting_columns(this);
}

namespace {

// Describes the editor contents for one parameter. The label must equal the text in column 0, or
// the row gets no choices and no description.
struct CHOICES {
    const char* label;
    // Null together with a count of 0 means that there is no fixed list.
    const char* const* texts;
    // Must not exceed the length of texts, as add_texts reads that many entries and looks for no
    // terminator.
    int count;
    const QString* description;
};

void add_texts(QComboBox* combo, const char* const* texts, int count)
{
    for (int i = 0; i < count; ++i)
        combo->addItem(QString::fromLatin1(texts[i]));
}

}  // namespace

// Fills the page's editor for the current selection. Each path ends in the base class call,
// without which the view would not repaint the selected rows.
void RURU_PARAMETER_SETTING_VIEW::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    RURU_PARAMETER_WIDGET* page = m_parameter_widget;
    // Filling the editor is no edit: the page's slots must not see these signals.
    const QSignalBlocker combo_blocker(page->m_setting_combo);
    const QSignalBlocker check_blocker(page->m_configurable_check);
    const bool editable_lock = page->m_lock_mode == RURU_LOCK_MODE_ALLOW_ALL;
    // Used where there is no single row to edit; both inputs are disabled so that nothing can be
    // typed for an unknown row.
    auto clear_editor = [page](const QString& label) {
        page->m_parameter_name_label->setText(label);
        page->m_setting_combo->clear();
        page->m_setting_combo->setEnabled(false);
        page->m_configurable_check->setChecked(false);
        page->m_configurable_check->setEnabled(false);
        page->m_description_edit->setPlainText(QString());
    };
    if (selected.isEmpty()) {
        clear_editor(QStringLiteral("No Selection"));
        page->m_reset_button->setEnabled(false);
        QTableView::selectionChanged(selected, deselected);
        return;
    }
    page->m_reset_button->setEnabled(true);
    if (selected.size() > 1) {
        clear_editor(QStringLiteral("Multiple Items"));
        QTableView::selectionChanged(selected, deselected);
        return;
    }
    // Picks the topmost selected row, the same one that get_first_selected_row gives the page's
    // slots, so an edit lands on the row shown here.
    int row = -1;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        if (index.column() == 0 && (row < 0 || index.row() < row))
            row = index.row();
    if (row < 0)
        row = 0;
    const QString name = m_model.item(row, 0) != nullptr ? m_model.item(row, 0)->text() : QString();
    QString setting = m_model.item(row, 1) != nullptr ? m_model.item(row, 1)->text() : QString();
    QComboBox* combo = page->m_setting_combo;
    page->m_parameter_name_label->setText(name);
    combo->setEnabled(true);
    combo->clear();

    // The table holds pointers to the description strings, so only the matching entry's
    // description is copied.
    const CHOICES table[] = {
        {"Edge & Level Detector Pattern", nullptr, 0, &RURU_PARAMETER_PATTERN_STR},
        {"Bus Value", nullptr, 0, &RURU_PARAMETER_BUS_VALUE_STR},
        {"Bus Name", nullptr, 0, &RURU_PARAMETER_BUS_NAME_STR},
        {"Comparison Type", RURU_OBJECT::COMPARISON_TYPE_STRING, 8, &RURU_PARAMETER_COMPARISON_TYPE_STR},
        {"Signed/Unsigned Type", RURU_OBJECT::SIGNED_COMPARISON_TYPE_STRING, 2,
         &RURU_PARAMETER_SIGNED_COMPARISON_TYPE_STR},
        {"Bit Value", RURU_OBJECT::BIT_VALUE_STRING, 2, &RURU_PARAMETER_BIT_VALUE_STR},
        {"Shift Type", RURU_OBJECT::SHIFT_TYPE_STRING, 3, &RURU_PARAMETER_SHIFT_TYPE_STR},
        {"Shift Direction", RURU_OBJECT::SHIFT_DIRECTION_STRING, 2, &RURU_PARAMETER_SHIFT_DIRECTION_STR},
        {"Shift Distance", nullptr, 0, &RURU_PARAMETER_SHIFT_DISTANCE_STR},
        {"Bus Value Radix", RURU_OBJECT::DISPLAY_FORMAT_STRING, 5, &RURU_PARAMETER_BUS_DISPLAY_FORMAT_STR},
        {"Bit Order", RURU_OBJECT::BIT_ORDER_STRING, 2, &RURU_PARAMETER_BIT_ORDER_STR},
        {"Pipeline", nullptr, 0, &RURU_PARAMETER_PIPELINE_STR},
        {"Data Delay", nullptr, 0, &RURU_PARAMETER_DATA_DELAY_STR},
        {"Bitwise Operator Type", RURU_OBJECT::BITWISE_OPERATOR_TYPE_STRING, 4,
         &RURU_PARAMETER_BITWISE_OPERATOR_TYPE_STR},
        {"Logical Operator Type", RURU_OBJECT::LOGICAL_OPERATOR_TYPE_STRING, 4,
         &RURU_PARAMETER_LOGICAL_OPERATOR_TYPE_STR},
        {"Reduction Operator Type", RURU_OBJECT::REDUCTION_OPERATOR_TYPE_STRING, 3,
         &RURU_PARAMETER_REDUCTION_OPERATOR_TYPE_STR},
        {"Counter Type", RURU_OBJECT::COUNTER_TYPE_STRING, 3, &RURU_PARAMETER_COUNTER_TYPE_STR},
        {"Max Counter Value", nullptr, 0, &RURU_PARAMETER_COUNTER_WIDTH_STR},
        {"Counter Value", nullptr, 0, &RURU_PARAMETER_COUNTER_VALUE_STR},
        {"Counter Hold", RURU_OBJECT::COUNTER_HOLD_TYPE_STRING, 2, &RURU_PARAMETER_COUNTER_HOLD_STR},
    };
    QString description;
    for (const CHOICES& entry : table) {
        if (name != QLatin1String(entry.label))
            continue;
        description = *entry.description;
        add_texts(combo, entry.texts, entry.count);
        // With a mnemonic table named in the bag, its entries are offered as "value : symbol".
        // on_setting_combo_changed turns a picked entry back into its symbol.
        if (name == QLatin1String("Bus Value") && page->m_mnemonics != nullptr) {
            const QString table_name =
                page->m_property->get_string_data(RURU_STRING_MNEMONIC_TABLE, page->get_copy(row)).m_value;
            if (SDR_DATA_MNEMONICS_TABLE* mnemonic =
                    page->m_mnemonics->find_table(table_name.toLocal8Bit().constData())) {
                bool replaced = false;
                for (int e = 0; e < mnemonic->get_num_entries(); ++e) {
                    const char* value = mnemonic->get_value_at(e);
                    const char* first = mnemonic->get_first_symbol(value);
                    const QString symbol = QString::fromLocal8Bit(first != nullptr ? first : "");
                    const QString text = QString::fromLocal8Bit(value) + QStringLiteral(" : ") + symbol;
                    combo->addItem(text);
                    // The cell holds only the symbol, so it is expanded to the full entry for
                    // findText to match: "READ" becomes "0101 : READ". If several values share a
                    // symbol, the first one wins.
                    if (!replaced && setting == symbol) {
                        setting = text;
                        replaced = true;
                    }
                }
            }
        }
        // Table names join the radix choices in the same list; set_setting_text later tells the
        // two kinds apart.
        if (name == QLatin1String("Bus Value Radix") && page->m_mnemonics != nullptr) {
            for (int i = 0; i < page->m_mnemonics->get_num_tables(); ++i)
                combo->addItem(QString::fromLocal8Bit(page->m_mnemonics->get_table_at(i)->get_name()));
        }
        break;
    }
    // Without a list of choices, the present setting becomes the only entry and can be typed over.
    if (combo->count() == 0) {
        combo->addItem(setting);
        combo->setCurrentIndex(0);
    } else {
        // A setting that matches no entry leaves the combo blank. The blocked signals keep that
        // blank from overwriting the value in the bag.
        combo->setCurrentIndex(combo->findText(setting, Qt::MatchExactly | Qt::MatchCaseSensitive));
        if (combo->currentIndex() < 0)
            combo->setEditText(QString());
    }
    page->m_description_edit->setPlainText(description);

    bool configurable = false;
    bool choice = false;
    page->get_configurable(row, &configurable, &choice);
    // The check box needs all three: a property that offers the choice, no lock, and normal mode.
    page->m_configurable_check->setEnabled(choice && editable_lock && !page->m_powerup);
    page->m_configurable_check->setChecked(configurable);
    // On a locked or power-up page, the combo stays usable only for a row marked configurable.
    if (page->is_configurable_only()) {
        page->get_configurable(row, &configurable, &choice);
        if (!configurable)
            combo->setEnabled(false);
    }
    QTableView::selectionChanged(selected, deselected);
}
