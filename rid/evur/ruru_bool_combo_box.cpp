/*
 * Index 1 means true; every other index, including -1 for no selection, reads as false.
 */
#include "ruru_bool_combo_box.h"

RURU_BOOL_COMBO_BOX::RURU_BOOL_COMBO_BOX(QWidget* parent) : QComboBox(parent) {}

void RURU_BOOL_COMBO_BOX::set_current_index(bool value)
{
    setCurrentIndex(value ? 1 : 0);
}

void RURU_BOOL_COMBO_BOX::on_current_index_changed(int index)
{
    emit current_index_changed(index == 1);
}
