#pragma once
// The "Object Library:" pane beside the advanced-trigger canvas: a tree of the kinds of logic
// object that the user drags onto the canvas. The canvas makes the objects when the drag ends
// on it; the pane keeps nothing but its widgets.

#include <QFrame>

class QStandardItem;
class QStandardItemModel;
class QTreeView;

class RURU_OPERATOR_WIDGET : public QFrame {
    Q_OBJECT
public:
    explicit RURU_OPERATOR_WIDGET(QWidget* parent);
    ~RURU_OPERATOR_WIDGET() override;

    QTreeView* get_tree() const { return m_tree_view; }
    QStandardItemModel* get_model() const { return m_model; }

    // One entry with the library icon, the last child of parent (a top-level row for null).
    QStandardItem* add_item(const QString& text, QStandardItem* parent);

public slots:
    // Fills the tree afresh, every group collapsed.
    void update_operator_tree();

private:
    QTreeView* m_tree_view;
    QStandardItemModel* m_model;
};
