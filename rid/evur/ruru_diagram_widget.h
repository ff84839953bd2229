#pragma once
// The state diagram pane of an instance's state-based trigger flow. Its least form draws the
// states in a row; the transitions grow here.

#include "ruru_pane_instance.h"

#include <QFrame>

class RURU_FRAME_WND;

class RURU_DIAGRAM_WIDGET : public QFrame {
    Q_OBJECT
public:
    RURU_DIAGRAM_WIDGET(QWidget* parent, int instance, RURU_FRAME_WND* frame);
    ~RURU_DIAGRAM_WIDGET() override;

    int get_instance() const { return m_instance; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_instance;
    RURU_FRAME_WND* m_frame_wnd;
    RURU_PANE_INSTANCE m_pane_instance;
};
