/*
 * Relays Qt's editingFinished, which carries no text, as editing_finished with the text read at
 * that moment.
 */
#include "ruru_line_edit.h"

RURU_LINE_EDIT::RURU_LINE_EDIT(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::editingFinished, this, &RURU_LINE_EDIT::on_editing_finished);
}

RURU_LINE_EDIT::~RURU_LINE_EDIT() = default;

void RURU_LINE_EDIT::on_editing_finished()
{
    emit editing_finished(text());
}
