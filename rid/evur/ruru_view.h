#pragma once
// The node list and waveform view: one grid per frame window, shared by all instance tabs.
// Its least form: the node list painted as a plain grid, the row selection, the lock-mode and
// Basic/Advanced choices, printing and the frame's edit commands; the grid geometry, the cell
// painters, the node commands and the waveforms grow here.

#include "ntfq_notify.h"

#include <QComboBox>
#include <QWidget>

#include <array>

class QPrinter;
class RURU_FRAME_WND;
class RURU_TX_MANAGER;
class RURU_VIEW;

class RURU_VIEW_NTFQ_HANDLER : public NTFQ_NOTIFY_TARGET {
public:
    // Host notifications the view handles; the first entry's id is filled in at load with
    // the host's id of "NTFQ_MSG_ACF_ASSIGNMENTS_CHANGED".
    static NTFQ_NOTIFY_MAP_ENTRY m_notify_map_entries[];

    const NTFQ_NOTIFY_MAP* get_notify_map() const override;
    bool on_assignments_changed(unsigned long param, bool flag);

    void set_ruru_view(RURU_VIEW* view) { m_view = view; }

private:
    RURU_VIEW* m_view = nullptr;
};

class RURU_VIEW : public QWidget {
    Q_OBJECT
public:
    static constexpr int MAX_NODES = 4096;
    static constexpr int ADVANCED_TRIGGER_COMBO_COUNT = 13;  // levels -3 to 9

    RURU_VIEW(QWidget* parent, RURU_TX_MANAGER* manager);
    ~RURU_VIEW() override;

    // Device flags of the project, read by the signal configuration form for its RAM types.
    bool hide_ram_type() const { return m_hide_ram_type; }
    bool hide_brook_creek_ram_type() const { return m_hide_brook_creek_ram_type; }

    bool is_item_selected(int node) const;
    void select_all_items(bool select);
    int get_focus_item() const { return m_focus_item; }
    void set_focus_item(int node) { m_focus_item = node; }
    QComboBox* get_lock_mode_combo() { return &m_lock_mode_combo; }
    QComboBox* get_advanced_trigger_combo(int level) { return &m_advanced_trigger_combo[level + 3]; }

    // Paints the whole grid into the painter over the rectangle, as on screen; the event may
    // be null. Printing goes through it too.
    virtual void paint(QPainter* painter, QPaintEvent* event, QWidget* widget, QRect rect, bool flag);
    QSize sizeHint() const override;

public slots:
    void on_update(QObject* sender, int hint);
    void on_edit_select_all();
    void on_edit_delete();
    void on_edit_find();
    void on_edit_find_next();
    void on_print(QPrinter* printer);
    void on_update_edit_menu();
    void on_update_waveform_menu();
    void on_sel_change_advanced_trigger_combo(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fill_lock_mode_combo();
    void fill_advanced_trigger_combos();

    int m_focus_item = 0;
    std::array<bool, MAX_NODES> m_selection{};
    bool m_hide_ram_type = false;
    bool m_hide_brook_creek_ram_type = false;
    RURU_VIEW_NTFQ_HANDLER m_ntfq_handler;
    QComboBox m_lock_mode_combo;
    QComboBox m_advanced_trigger_combo[ADVANCED_TRIGGER_COMBO_COUNT];
    int m_painted_row_count = 0;
    RURU_FRAME_WND* m_frame_wnd = nullptr;
    RURU_TX_MANAGER* m_tx_manager = nullptr;
};
