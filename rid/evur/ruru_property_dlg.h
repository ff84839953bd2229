#pragma once
// Object properties and parameters of the advanced-trigger logic objects.

#include <QString>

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
