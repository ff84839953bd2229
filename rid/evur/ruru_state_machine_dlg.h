#pragma once
// Adding the state registers of the design's state machines as nodes.

#include <QString>

// Status texts of the state machines listed in the dialog.
extern QString RURU_STATE_MACHINE_NOT_TAPPED_STRING;
extern QString RURU_STATE_MACHINE_MNEMONICS_UNCHANGED_STRING;
extern QString RURU_STATE_MACHINE_ALREADY_TAPPED_STRING;
extern QString RURU_STATE_MACHINE_UNTAPPABLE_STRING;
extern QString RURU_STATE_MACHINE_NO_PRE_SYNTHESIS_FOUND_STRING;
extern QString RURU_STATE_MACHINE_NO_POST_FITTING_FOUND_STRING;
extern QString RURU_STATE_MACHINE_NO_PRE_SYNTHESIS_TAPPED_STRING;
extern QString RURU_STATE_MACHINE_NO_POST_FITTING_TAPPED_STRING;

#include "afcq_dialog.h"

class QComboBox;
class QTreeWidget;
class RURU_FRAME_WND;
class RURU_KPT_MANAGER;

// Lists the design's state machines; adds their state registers as nodes, or recreates their
// mnemonic tables (recreate_mnemonics). It makes its own changes.
class RURU_STATE_MACHINE_DLG : public AFCQ_DIALOG {
    Q_OBJECT
public:
    RURU_STATE_MACHINE_DLG(RURU_FRAME_WND* frame, bool recreate_mnemonics, QWidget* parent);
    ~RURU_STATE_MACHINE_DLG() override;

    bool is_recreate_mnemonics() const { return m_recreate_mnemonics; }
    QTreeWidget* get_state_machine_list() const { return m_list; }

    // What the design-database facade reads: the netlist (index 0 "Pre-synthesis", 1
    // "Post-fitting") and the keypoint reader cached for the dialog's life, which the dialog
    // owns and deletes.
    QComboBox* get_netlist_combo_box() const { return m_netlist_combo_box; }
    RURU_KPT_MANAGER* get_kpt_manager() const { return m_kpt_manager; }
    void set_kpt_manager(RURU_KPT_MANAGER* kpt_manager) { m_kpt_manager = kpt_manager; }

private:
    RURU_FRAME_WND* m_frame_wnd;
    bool m_recreate_mnemonics;
    QTreeWidget* m_list = nullptr;
    QComboBox* m_netlist_combo_box = nullptr;
    RURU_KPT_MANAGER* m_kpt_manager = nullptr;
};
