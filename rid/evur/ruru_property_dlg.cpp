#include "ruru_property_dlg.h"

#include "ruru_enum.h"
#include "ruru_msgs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QString take_text(MSG_BASE* msg)
{
    const QString text = QString::fromStdString(msg->get_text());
    delete msg;
    return text;
}

}  // namespace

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

}  // namespace

RURU_OBJECT_PROPERTIES_DLG::RURU_OBJECT_PROPERTIES_DLG(QWidget* parent, QList<RURU_OBJECT*>* objects,
                                                       SDR_DATA_MNEMONICS*, RURU_OBJECT::RURU_OBJECT_TYPE type,
                                                       bool new_object, unsigned int lock_mode, bool powerup)
    : AFCQ_DIALOG(parent), m_object_list(objects), m_new_object(new_object),
      m_read_only(lock_mode != RURU_LOCK_MODE_ALLOW_ALL || powerup)
{
    setWindowTitle(QStringLiteral("Object Properties"));
    m_type_combo = new QComboBox(this);
    for (RURU_OBJECT::RURU_OBJECT_TYPE offered : OFFERED_TYPES)
        m_type_combo->addItem(QString::fromLatin1(RURU_OBJECT::OBJECT_STRING[offered]), int(offered));
    m_name_edit = new QLineEdit(this);
    m_name_edit->setReadOnly(true);

    // The first selected object shows its type and name; a preset type wins.
    RURU_OBJECT* first = nullptr;
    if (objects != nullptr)
        for (RURU_OBJECT* object : *objects)
            if (object->m_property[RURU_INT_SELECTED] == 1) {
                first = object;
                break;
            }
    const int shown = type != RURU_OBJECT::RURU_UNKNOWN_OBJECT ? type : first != nullptr ? first->get_type() : 0;
    m_type_combo->setCurrentIndex(m_type_combo->findData(shown));
    if (first != nullptr)
        m_name_edit->setText(first->get_name());
    m_type_combo->setEnabled(!m_read_only);
    m_initial_index = m_type_combo->currentIndex();

    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                        Qt::Horizontal, this);
    connect(m_button_box, &QDialogButtonBox::accepted, this, &RURU_OBJECT_PROPERTIES_DLG::accept);
    connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_button_box, &QDialogButtonBox::helpRequested, this, &AFCQ_DIALOG::help_button_clicked);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Object type:"), m_type_combo);
    form->addRow(QStringLiteral("Object name:"), m_name_edit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_button_box);
}

RURU_OBJECT_PROPERTIES_DLG::~RURU_OBJECT_PROPERTIES_DLG() = default;

void RURU_OBJECT_PROPERTIES_DLG::accept()
{
    const int index = m_type_combo->currentIndex();
    // Only a chosen type is written, and never over the Result or the incremental condition.
    if (!m_read_only && index >= 0 && m_object_list != nullptr && (m_new_object || index != m_initial_index)) {
        const auto type = RURU_OBJECT::RURU_OBJECT_TYPE(m_type_combo->itemData(index).toInt());
        for (RURU_OBJECT* object : *m_object_list) {
            const int current = object->get_type();
            if (object->m_property[RURU_INT_SELECTED] == 1 && current != RURU_OBJECT::RURU_RESULT
                && current != RURU_OBJECT::RURU_INCREMENTAL_CONDITION && current != type)
                object->set_type(type);
        }
    }
    QDialog::accept();
}
