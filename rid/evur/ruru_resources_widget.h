#pragma once
// The resources pane of an instance's state-based trigger flow: its flags and counters. Its
// least form lists them; editing and the runtime-configurable options grow here.

#include <QFrame>

class QTreeWidget;
class RURU_FRAME_WND;

class RURU_RESOURCES_WIDGET : public QFrame {
    Q_OBJECT
public:
    RURU_RESOURCES_WIDGET(QWidget* parent, int instance, RURU_FRAME_WND* frame);
    ~RURU_RESOURCES_WIDGET() override;

    int get_instance() const { return m_instance; }
    QTreeWidget* get_tree() const { return m_tree; }

private:
    void fill();

    int m_instance;
    RURU_FRAME_WND* m_frame_wnd;
    QTreeWidget* m_tree;
};
