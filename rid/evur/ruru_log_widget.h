#pragma once
// The data log pane of an instance. Its least form is the titled, empty tree; the tree of
// signal sets, triggers and logs and its commands grow here.

#include <QFrame>

class QTreeView;
class RURU_FRAME_WND;

class RURU_LOG_WIDGET : public QFrame {
    Q_OBJECT
public:
    RURU_LOG_WIDGET(QWidget* parent, int instance, RURU_FRAME_WND* frame);
    ~RURU_LOG_WIDGET() override;

    int get_instance() const { return m_instance; }

private:
    int m_instance;
    RURU_FRAME_WND* m_frame_wnd;
    QTreeView* m_tree;
};
