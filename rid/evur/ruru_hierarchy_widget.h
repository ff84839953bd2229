#pragma once
// The hierarchy display pane of an instance: the design hierarchy of its nodes, used to filter
// the node list. Its least form is the titled, empty tree that filters nothing; the hierarchy,
// its check states and the filter grow here.

#include <QFrame>

class QStandardItem;
class QTreeView;
class RURU_FRAME_WND;

class RURU_HIERARCHY_WIDGET : public QFrame {
    Q_OBJECT
public:
    RURU_HIERARCHY_WIDGET(QWidget* parent, int instance, RURU_FRAME_WND* frame);
    ~RURU_HIERARCHY_WIDGET() override;

    int get_instance() const { return m_instance; }
    // With a null item: whether the node of that name is filtered out of the node list.
    bool is_hidden(const QString& name, QStandardItem* item) const;

private:
    int m_instance;
    RURU_FRAME_WND* m_frame_wnd;
    QTreeView* m_tree;
};
