#pragma once
// Choice of the design instance whose nodes a mnemonic-table plug-in adds.

#include "afcq_dialog.h"

#include <QStringList>

class QDialogButtonBox;
class QListWidget;
class QListWidgetItem;

// Lists the given hierarchy paths in order. Every change of the selection writes the
// selected path to the caller's string; OK needs a selection, a double-click accepts.
class RURU_PLUGIN_HIERARCHY_DLG : public AFCQ_DIALOG {
    Q_OBJECT
public:
    RURU_PLUGIN_HIERARCHY_DLG(const QStringList& paths, QString* chosen, QWidget* parent = nullptr);
    ~RURU_PLUGIN_HIERARCHY_DLG() override;

    QListWidget* get_list() const { return m_list; }
    QDialogButtonBox* get_button_box() const { return m_buttons; }

private slots:
    void on_selection_changed();
    void on_item_double_clicked(QListWidgetItem* item);

private:
    QString* m_chosen;
    QListWidget* m_list;
    QDialogButtonBox* m_buttons;
};
