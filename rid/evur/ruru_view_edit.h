#pragma once
// The one-line editor the view places over a cell: a node's alias or name, a trigger level's
// name in the header, or a group's value in a trigger-condition column. It commits when it
// loses the keyboard focus, once, and closes.

#include <QLineEdit>
#include <QRect>
#include <QString>

class RURU_TX_MANAGER;
class RURU_VIEW;

class RURU_EDIT : public QLineEdit {
    Q_OBJECT
public:
    // node -1 edits the name of trigger level column - 12; column 1 the alias, 2 the name,
    // 9 to 21 a group row's value at level column - 12. A cell that is not shown leaves the
    // editor hidden and without the focus.
    RURU_EDIT(RURU_VIEW* view, RURU_TX_MANAGER* manager, int node, int column);
    ~RURU_EDIT() override;

    int get_node() const { return m_node; }
    int get_column() const { return m_column; }
    const QString& get_valid_characters() const { return m_valid_characters; }
    const QRect& get_rect() const { return m_rect; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Writes the text when the cell may still be edited; one undo step.
    void commit();

    RURU_VIEW* m_view;
    RURU_TX_MANAGER* m_tx_manager;
    int m_node;
    int m_column;
    QString m_text;
    QString m_valid_characters;
    QRect m_rect;
    bool m_closed = false;
};
