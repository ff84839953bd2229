/*
 * Every change of the current text is re-emitted as two yes/no signals.
 */
#include "ruru_storage_combo_box.h"

RURU_STORAGE_COMBO_BOX::RURU_STORAGE_COMBO_BOX(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentTextChanged, this, &RURU_STORAGE_COMBO_BOX::current_index_changed);
}

RURU_STORAGE_COMBO_BOX::~RURU_STORAGE_COMBO_BOX() = default;

void RURU_STORAGE_COMBO_BOX::current_index_changed(QString text)
{
    // "Input port" sends true twice, "Continuous" false twice, "Conditional" false then true.
    emit input_port_selected(text == QLatin1String("Input port"));
    emit storage_qualifier_selected(text != QLatin1String("Continuous"));
}
