#pragma once
// The list of state machines in the state machine node dialog.

#include <QList>
#include <QModelIndex>
#include <QStandardItemModel>
#include <QTableView>

class RURU_STATE_MACHINE_DLG;

// Column 0 the state machine, column 1 its mnemonic table name or its status. Keeps the
// indexes of the current selection for the dialog's accept, and a tooltip of the machine's
// registers or states for the cell under the mouse.
class RURU_STATE_MACHINE_TABLE_VIEW : public QTableView {
    Q_OBJECT
public:
    explicit RURU_STATE_MACHINE_TABLE_VIEW(RURU_STATE_MACHINE_DLG* dialog);
    ~RURU_STATE_MACHINE_TABLE_VIEW() override;

    QStandardItemModel* get_model() { return &m_model; }
    const QList<QModelIndex>& get_selected_indexes() const { return m_selected_indexes; }
    bool is_selected(const QModelIndex& index) const { return m_selected_indexes.contains(index); }
    // Drops the selection and the kept indexes; the table is about to be filled anew.
    void clear_selected_indexes();
    // Clears the model and puts back the two header items.
    void reset_model();

protected slots:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void set_header_items();
    QString tool_tip_at(const QModelIndex& index);

    QStandardItemModel m_model;
    QList<QModelIndex> m_selected_indexes;
    RURU_STATE_MACHINE_DLG* m_dialog;
};
