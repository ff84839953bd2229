#pragma once
// Editor of the user options of one or more mnemonic-table plug-in tables together.

#include "afcq_dialog.h"
#include "ruru_tx_manager.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

#include <string>
#include <vector>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// One row per option name ("Name", "Setting"): options of the same name in several tables
// share one value. The selected row is edited in the "Setting:" field, with a file dialog for
// options of type "file". OK writes the values into the records and hands them to the plug-ins
// through the manager; every value a plug-in refuses gets its own critical box with the
// plug-in's text, and the dialog stays open on the last refused row. Cancel leaves the records
// and the setup as they were when the dialog opened, even after a refused OK.
class RURU_PLUGIN_OPTION_DLG : public AFCQ_DIALOG {
    Q_OBJECT
public:
    RURU_PLUGIN_OPTION_DLG(RURU_TX_MANAGER* tx_manager, QList<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT*>* plugins);
    ~RURU_PLUGIN_OPTION_DLG() override;

    // The working value of a name; a name not yet known is added with an empty value.
    QString get_option_value(const QString& name);
    // Stores the value and shows it in the row of that name.
    void set_option_value(const QString& name, const QString& value);
    // Of the last table in the list that has an option of that name; empty when none has.
    QString get_option_type(const QString& name) const;
    QString get_option_description(const QString& name) const;

    QLabel* get_name_label() const { return m_name_label; }
    QLineEdit* get_value_edit() const { return m_value_edit; }
    QPushButton* get_browse_button() const { return m_browse_button; }
    QLabel* get_description_label() const { return m_description_label; }
    QTreeWidget* get_tree() const { return m_tree; }
    QDialogButtonBox* get_button_box() const { return m_button_box; }

public slots:
    void accept() override;
    void reject() override;
    void on_text_changed(const QString& text);
    void on_file_browse();
    void on_selection_changed();

private:
    // What an OK may overwrite: the records' values and the options stored with their groups.
    struct STORED_OPTION {
        std::string name, value, description;
        SDR_DATA_MNEMONICS_PLUGIN_OPTION_TYPE type;
    };
    struct OPENING_STATE {
        QVector<QByteArray> values;
        bool has_info = false;
        std::vector<STORED_OPTION> stored;
    };
    void restore_opening_state();
    // The first option of that name in the last table that has one; null when none has.
    const RURU_TX_MANAGER::RURU_PLUGIN_USER_OPTION* find_option(const QString& name) const;

    RURU_TX_MANAGER* m_tx_manager;
    QList<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT*>* m_plugins;
    QMap<QString, QString> m_option_values;
    QVector<OPENING_STATE> m_opening;
    bool m_written = false;  // an OK has written values that Cancel must take back

    QLabel* m_name_label = nullptr;
    QLineEdit* m_value_edit = nullptr;
    QPushButton* m_browse_button = nullptr;
    QLabel* m_description_label = nullptr;
    QTreeWidget* m_tree = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
};
