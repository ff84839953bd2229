#pragma once
// Object properties and parameters of the advanced-trigger logic objects.

#include "afcq_dialog.h"
#include "ruru_object.h"

#include <QList>
#include <QString>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class SDR_DATA_MNEMONICS;

// The parameter descriptions shown beside an object's parameters, read from the message
// catalogue at load.
class RURU_PARAMETER_SETTING_VIEW {
public:
    static QString RURU_PARAMETER_PATTERN_STR;
    static QString RURU_PARAMETER_BUS_VALUE_STR;
    static QString RURU_PARAMETER_BUS_NAME_STR;
    static QString RURU_PARAMETER_COMPARISON_TYPE_STR;
    static QString RURU_PARAMETER_SIGNED_COMPARISON_TYPE_STR;
    static QString RURU_PARAMETER_BIT_VALUE_STR;
    static QString RURU_PARAMETER_SHIFT_TYPE_STR;
    static QString RURU_PARAMETER_SHIFT_DIRECTION_STR;
    static QString RURU_PARAMETER_SHIFT_DISTANCE_STR;
    static QString RURU_PARAMETER_BUS_DISPLAY_FORMAT_STR;
    static QString RURU_PARAMETER_BIT_ORDER_STR;
    static QString RURU_PARAMETER_PIPELINE_STR;
    static QString RURU_PARAMETER_DATA_DELAY_STR;
    static QString RURU_PARAMETER_BITWISE_OPERATOR_TYPE_STR;
    static QString RURU_PARAMETER_LOGICAL_OPERATOR_TYPE_STR;
    static QString RURU_PARAMETER_REDUCTION_OPERATOR_TYPE_STR;
    static QString RURU_PARAMETER_COUNTER_TYPE_STR;
    static QString RURU_PARAMETER_COUNTER_WIDTH_STR;
    static QString RURU_PARAMETER_COUNTER_VALUE_STR;
    static QString RURU_PARAMETER_COUNTER_HOLD_STR;
};

// Each returns the text of the parameter's catalogue message.
QString get_pattern_message();
QString get_bus_value_message();
QString get_bus_name_message();
QString get_comparison_type_message();
QString get_signed_comparison_type_message();
QString get_bit_value_message();
QString get_shift_type_message();
QString get_shift_direction_message();
QString get_shift_distance_message();
QString get_bus_display_format_message();
QString get_bit_order_message();
QString get_pipeline_message();
QString get_data_delay_message();
QString get_bitwise_operator_type_message();
QString get_logical_operator_type_message();
QString get_reduction_operator_type_message();
QString get_counter_type_message();
QString get_counter_width_message();
QString get_counter_value_message();
QString get_counter_hold_message();

// "Object Properties" of the objects selected on the canvas. Its least form chooses the type
// (the one thing a new object needs) and carries the name along; OK writes the type into
// every selected object, Cancel writes nothing.
class RURU_OBJECT_PROPERTIES_DLG : public AFCQ_DIALOG {
    Q_OBJECT
public:
    RURU_OBJECT_PROPERTIES_DLG(QWidget* parent, QList<RURU_OBJECT*>* objects, SDR_DATA_MNEMONICS* mnemonics,
                               RURU_OBJECT::RURU_OBJECT_TYPE type, bool new_object, unsigned int lock_mode,
                               bool powerup);
    ~RURU_OBJECT_PROPERTIES_DLG() override;

    QComboBox* get_type_combo() const { return m_type_combo; }
    QDialogButtonBox* get_button_box() const { return m_button_box; }

public slots:
    void accept() override;

private:
    QDialogButtonBox* m_button_box = nullptr;
    QComboBox* m_type_combo = nullptr;
    QLineEdit* m_name_edit = nullptr;
    QList<RURU_OBJECT*>* m_object_list;
    bool m_new_object;
    bool m_read_only;
    int m_initial_index = -1;
};
