#pragma once
// The object library palette of the advanced-trigger pages: the logic-object kinds, by
// category, that are dragged onto the canvas. Its least form is the titled, empty tree; the
// object kinds come with the logic objects.

#include <QFrame>

class QTreeWidget;

class RURU_OPERATOR_WIDGET : public QFrame {
    Q_OBJECT
public:
    explicit RURU_OPERATOR_WIDGET(QWidget* parent);
    ~RURU_OPERATOR_WIDGET() override;

    QTreeWidget* get_tree() const { return m_tree; }

private:
    QTreeWidget* m_tree;
};
