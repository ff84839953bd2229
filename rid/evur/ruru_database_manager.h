#pragma once
// The design-database facade of the state machine node dialog: picks a reader by netlist
// (0 pre-synthesis, any other value post-fitting) and forwards every call to it.

#include "ruru_base_manager.h"

#include <QString>
#include <QStringList>

class RURU_STATE_MACHINE_DLG;

class __attribute__((visibility("default"))) RURU_DATABASE_MANAGER {
public:
    // A pre-synthesis selection makes a hierarchy reader, any other a keypoint reader that
    // this facade also releases.
    explicit RURU_DATABASE_MANAGER(int selection);
    // The selection is the dialog's netlist; post-fitting uses the dialog's keypoint reader,
    // made on first use and owned by the dialog from then on.
    explicit RURU_DATABASE_MANAGER(RURU_STATE_MACHINE_DLG* dialog);
    ~RURU_DATABASE_MANAGER();
    RURU_DATABASE_MANAGER(const RURU_DATABASE_MANAGER&) = delete;
    RURU_DATABASE_MANAGER& operator=(const RURU_DATABASE_MANAGER&) = delete;

    void get_state_machine_list(QStringList* state_machines);
    void get_node_list(const QString& state_machine, QStringList* nodes);
    void get_mnemonic_list(const QString& state_machine, QStringList* state_names, QStringList* patterns);
    void dump();
    bool is_database_loaded();

private:
    RURU_BASE_MANAGER* m_ruru_base_manager = nullptr;
    int m_current_selection = -1;
    // A keypoint reader made by the (int) form; the dialog form leaves its reader to the dialog.
    bool m_owns_kpt_manager = false;
};
