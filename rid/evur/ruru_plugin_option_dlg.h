#pragma once
// Editor of the user options of mnemonic-table plug-in tables.

#include "afcq_dialog.h"
#include "ruru_tx_manager.h"

#include <QList>

class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// One branch per table, one editable row per option ("Parameter", "Setting"), the selected
// option's description below, and a browse button for options of type "file". OK hands the
// values to the manager; an option the plug-in then complains about is selected, its text
// shown, and the dialog stays open. Cancel changes nothing.
class RURU_PLUGIN_OPTION_DLG : public AFCQ_DIALOG {
    Q_OBJECT
public:
    RURU_PLUGIN_OPTION_DLG(RURU_TX_MANAGER* manager, QList<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT*>* tables,
                           QWidget* parent = nullptr);
    ~RURU_PLUGIN_OPTION_DLG() override;

    QTreeWidget* get_tree() const { return m_tree; }
    QToolButton* get_browse_button() const { return m_browse; }
    QDialogButtonBox* get_button_box() const { return m_buttons; }
    QPlainTextEdit* get_description() const { return m_description; }
    // The row of an option, or null.
    QTreeWidgetItem* find_option_item(const RURU_TX_MANAGER::RURU_PLUGIN_USER_OPTION* option) const;

public slots:
    void accept() override;

private slots:
    void on_current_item_changed(QTreeWidgetItem* current);
    void on_browse_clicked();

private:
    RURU_TX_MANAGER::RURU_PLUGIN_USER_OPTION* option_of(QTreeWidgetItem* item) const;

    RURU_TX_MANAGER* m_manager;
    QList<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT*>* m_tables;
    QTreeWidget* m_tree;
    QPlainTextEdit* m_description;
    QToolButton* m_browse;
    QDialogButtonBox* m_buttons;
};
