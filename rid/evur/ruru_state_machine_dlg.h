#pragma once
// Adding the state registers of the design's state machines as nodes, or recreating the
// mnemonic tables of those already in the node list.

#include "afcq_dialog.h"

#include <QString>
#include <QHash>
#include <QSet>
#include <QStringList>

// Status texts of the state machines listed in the dialog.
extern QString RURU_STATE_MACHINE_NOT_TAPPED_STRING;
extern QString RURU_STATE_MACHINE_MNEMONICS_UNCHANGED_STRING;
extern QString RURU_STATE_MACHINE_ALREADY_TAPPED_STRING;
extern QString RURU_STATE_MACHINE_UNTAPPABLE_STRING;
extern QString RURU_STATE_MACHINE_NO_PRE_SYNTHESIS_FOUND_STRING;
extern QString RURU_STATE_MACHINE_NO_POST_FITTING_FOUND_STRING;
extern QString RURU_STATE_MACHINE_NO_PRE_SYNTHESIS_TAPPED_STRING;
extern QString RURU_STATE_MACHINE_NO_POST_FITTING_TAPPED_STRING;

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class RURU_FRAME_WND;
class RURU_KPT_MANAGER;
class RURU_STATE_MACHINE_TABLE_VIEW;
class RURU_TX_MANAGER;
class SDR_DATA_MNEMONICS;

// Design names carry the entity before the first ':'; node list names do not. Drops it.
void ruru_remove_entity_name(QString* name);
void ruru_remove_entity_name(QStringList* names);

// Lists the state machines of the pre-synthesis hierarchy or of the post-fitting keypoints.
// Add mode turns the chosen machines into node groups, each with a mnemonic table naming its
// states; recreate mode rebuilds the tables of machines already in the node list. All of an
// accept is one undo step.
class RURU_STATE_MACHINE_DLG : public AFCQ_DIALOG {
    Q_OBJECT
public:
    RURU_STATE_MACHINE_DLG(RURU_FRAME_WND* frame, bool recreate, QWidget* parent);
    ~RURU_STATE_MACHINE_DLG() override;

    bool is_recreate() const { return m_recreate; }
    QLabel* get_netlist_label() const { return m_netlist_label; }
    QComboBox* get_netlist_combo_box() const { return m_netlist_combo; }
    QCheckBox* get_overwrite_check_box() const { return m_overwrite_check_box; }
    QDialogButtonBox* get_button_box() const { return m_button_box; }
    QLabel* get_found_label() const { return m_found_label; }
    RURU_STATE_MACHINE_TABLE_VIEW* get_table_view() const { return m_table_view; }
    // The keypoint reader shared by every post-fitting step; the dialog owns it once set.
    RURU_KPT_MANAGER* get_kpt_manager() const { return m_kpt_manager; }
    void set_kpt_manager(RURU_KPT_MANAGER* manager) { m_kpt_manager = manager; }
    void set_ok_enabled(bool enabled);

    void update_state_machine_node_list(const QStringList& state_machines);
    bool is_state_machine_in_document(const QString& name, QStringList* nodes);
    bool is_state_machine_in_hdb(const QString& name, QStringList* nodes);
    // The row of the machine's register group in the node list, -1 when it has none.
    int find_state_machine_in_document(const QString& name);
    // True when the group's table already holds exactly the states the database gives.
    bool is_mnemonic_table_already_in_document(int node_index, const QString& name);
    bool is_state_machine_name_disabled(int row);
    bool is_mnemonic_table_name_disabled(int row);
    // True when a row of this dialog proposes the table name.
    bool find_table(const QString& table_name);
    void get_unique_mnemonic_table_name(const QString& name, QString* table_name);
    SDR_DATA_MNEMONICS* get_sdr_data_mnemonics();

public slots:
    void accept() override;
    void on_state_machine_filter_combo_changed(int index);
    void on_state_machine_overwrite_table_check_box(int state);
    void on_double_click_state_machine_node_list();

private:
    void on_init_dlg();
    RURU_TX_MANAGER* tx_manager() const;
    bool is_post_fitting() const;

    QLabel* m_netlist_label = nullptr;
    QComboBox* m_netlist_combo = nullptr;
    QCheckBox* m_overwrite_check_box = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
    QLabel* m_found_label = nullptr;
    RURU_STATE_MACHINE_TABLE_VIEW* m_table_view = nullptr;
    bool m_post_fitting_status_cached = false;
    RURU_FRAME_WND* m_frame_wnd;
    bool m_recreate;
    RURU_KPT_MANAGER* m_kpt_manager = nullptr;
    QStringList m_pre_synthesis_state_machines;
    QStringList m_post_fitting_state_machines;
    QStringList m_post_fitting_status_texts;
    // While the rows are filled: the table names proposed so far, and per base name the
    // first suffix not yet tried, so that many machines stay one lookup a row.
    QSet<QString>* m_filling_names = nullptr;
    QHash<QString, int>* m_filling_suffixes = nullptr;
    // While the rows are filled or accepted the node list does not change: its names and
    // groups are read once, so that each machine is one lookup instead of a scan.
    struct DOCUMENT_INDEX;
    DOCUMENT_INDEX* m_document_index = nullptr;
    const QSet<QString>& document_node_names(RURU_TX_MANAGER* manager);
    const QHash<QStringList, int>& document_groups(RURU_TX_MANAGER* manager, int tap_mode);
};
