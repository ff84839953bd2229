#include "ruru_property_dlg.h"

#include "ruru_msgs.h"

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
