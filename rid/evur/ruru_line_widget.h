#pragma once
// A 1-pixel horizontal separator line between panes.

#include <QFrame>

class RURU_LINE_WIDGET : public QFrame {
    Q_OBJECT
public:
    RURU_LINE_WIDGET(QWidget* parent, int line_width, int mid_line_width);
    ~RURU_LINE_WIDGET() override;
};
