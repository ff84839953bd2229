/*
 * Configures a sunken QFrame line whose height stays capped at one pixel, whatever line widths the
 * caller passes.
 */
#include "ruru_line_widget.h"

RURU_LINE_WIDGET::RURU_LINE_WIDGET(QWidget* parent, int line_width, int mid_line_width)
    : QFrame(parent)
{
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
    setLineWidth(line_width);
    setMidLineWidth(mid_line_width);
    setMaximumHeight(1);
}

RURU_LINE_WIDGET::~RURU_LINE_WIDGET() = default;
