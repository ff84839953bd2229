/*
 * Turns a change of the current entry into one or two signals; index -1, as after the list is
 * emptied, reports no depth and leaves the second signal unsent.
 */
#include "ruru_sample_depth_combo_box.h"

RURU_SAMPLE_DEPTH_COMBO_BOX::RURU_SAMPLE_DEPTH_COMBO_BOX(QWidget* parent) : QComboBox(parent)
{
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &RURU_SAMPLE_DEPTH_COMBO_BOX::current_index_changed);
}

RURU_SAMPLE_DEPTH_COMBO_BOX::~RURU_SAMPLE_DEPTH_COMBO_BOX() = default;

void RURU_SAMPLE_DEPTH_COMBO_BOX::current_index_changed(int index)
{
    emit sample_depth_selected(index >= 1);
    if (index == 0)
        emit zero_sample_depth_selected(false);
}
