#pragma once
// The signal configuration form of an instance: clock, sample depth and RAM type, segmented
// acquisition, storage qualifier, trigger flow control, position and condition count, trigger
// in and trigger out. Every control drives a setter slot of the frame's editor manager; the
// form refreshes from the manager when a hint carries 0x4 with 0x20000000 (contents edited)
// or 0x8000000 (an acquisition started).

#include "ruru_line_edit.h"
#include "ruru_pane_instance.h"
#include "ruru_sample_depth_combo_box.h"
#include "ruru_segment_combo_box.h"
#include "ruru_storage_combo_box.h"

#include <QByteArray>
#include <QFrame>
#include <QHash>
#include <QVector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class RURU_FRAME_WND;
class RURU_TX_MANAGER;

class RURU_CONFIG_WIDGET : public QFrame {
    Q_OBJECT
public:
    RURU_CONFIG_WIDGET(QWidget* parent, int instance, RURU_FRAME_WND* frame);
    ~RURU_CONFIG_WIDGET() override;

    int get_instance() const { return m_instance; }

    // Builds the controls with their connections, inside a plain widget.
    QWidget* get_controls_widget();
    // Lockable controls (the settings a change of needs a compile) follow the edit lock
    // ("Allow all changes" only, never for a power-up trigger) and are locked while the form's
    // instance acquires; the others (trigger-condition settings) are locked only for a power-up
    // trigger outside "Allow all changes". A group box keeps its children's own states.
    void enable_lockable_control(QWidget* control, bool is_lockable);

    QWidget* get_controls() const { return m_controls; }
    RURU_LINE_EDIT* get_clock_edit() const { return m_clock_edit; }
    QPushButton* get_clock_button() const { return m_clock_button; }
    RURU_SAMPLE_DEPTH_COMBO_BOX* get_sample_depth_combo() const { return m_sample_depth_combo; }
    QComboBox* get_ram_type_combo() const { return m_ram_type_combo; }
    QCheckBox* get_segmented_check() const { return m_segmented_check; }
    RURU_SEGMENT_COMBO_BOX* get_segment_combo() const { return m_segment_combo; }
    RURU_STORAGE_COMBO_BOX* get_storage_type_combo() const { return m_storage_type_combo; }
    RURU_LINE_EDIT* get_input_port_edit() const { return m_input_port_edit; }
    QPushButton* get_input_port_button() const { return m_input_port_button; }
    QCheckBox* get_record_discontinuities_check() const { return m_record_discontinuities_check; }
    QCheckBox* get_disable_storage_qualifier_check() const { return m_disable_storage_qualifier_check; }
    QComboBox* get_flow_control_combo() const { return m_flow_control_combo; }
    QComboBox* get_trigger_position_combo() const { return m_trigger_position_combo; }
    QComboBox* get_trigger_level_combo() const { return m_trigger_level_combo; }
    QGroupBox* get_trigger_in_group() const { return m_trigger_in_group; }
    RURU_LINE_EDIT* get_trigger_in_edit() const { return m_trigger_in_edit; }
    QPushButton* get_trigger_in_button() const { return m_trigger_in_button; }
    QComboBox* get_trigger_in_combo() const { return m_trigger_in_combo; }
    QGroupBox* get_trigger_out_group() const { return m_trigger_out_group; }
    QComboBox* get_trigger_out_combo() const { return m_trigger_out_combo; }
    QComboBox* get_trigger_out_level_combo() const { return m_trigger_out_level_combo; }
    QLineEdit* get_latency_edit() const { return m_latency_edit; }

public slots:
    void on_update(QObject* sender, int hint);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    // After the manager has the new depth: the segment choices for it (no edit), and the
    // controls that depend on the depth.
    void on_sample_depth_changed();
    void on_segmented_toggled();
    void on_trigger_out_target_chosen(int index);
    void on_trigger_out_target_edited();

private:
    // The enabled states that follow from depth, segmentation and storage qualifier type.
    void enable_dependent_controls();
    void set_control_enabled(QWidget* control, bool enable);
    // Selects the segment item of the stored number of segments (under RURU_BLOCK).
    void show_number_of_segments();
    // Trigger-out targets: the trigger in of every other instance, then the target in use.
    // Only a form on screen lists the others (every form listing every instance would cost
    // the square of their number); a hidden one holds the target in use and lists the others
    // once it is shown.
    void show_trigger_out_targets();
    // Flags each field whose setting the compile would refuse (a node the design lacks): its
    // text in the colour of an invalid node row, and what is wrong as its tool tip.
    void flag_faulty_fields();

    int m_instance;
    RURU_FRAME_WND* m_frame_wnd;
    RURU_TX_MANAGER* m_tx_manager;
    RURU_PANE_INSTANCE m_pane_instance;
    bool m_targets_listed = false;
    // The instance names the listed targets were made of, in list order, and the index of each
    // target: a refresh on screen that finds the same names (a switch of instance shows the
    // form, then refreshes it) keeps the list. Whether the list ends with a target of no
    // instance, added to show the setting in use.
    QVector<QByteArray> m_listed_names;
    QHash<QString, int> m_target_index;
    bool m_unlisted_target = false;

    QWidget* m_controls = nullptr;
    RURU_LINE_EDIT* m_clock_edit = nullptr;
    QPushButton* m_clock_button = nullptr;
    RURU_SAMPLE_DEPTH_COMBO_BOX* m_sample_depth_combo = nullptr;
    QComboBox* m_ram_type_combo = nullptr;
    QCheckBox* m_segmented_check = nullptr;
    RURU_SEGMENT_COMBO_BOX* m_segment_combo = nullptr;
    RURU_STORAGE_COMBO_BOX* m_storage_type_combo = nullptr;
    RURU_LINE_EDIT* m_input_port_edit = nullptr;
    QPushButton* m_input_port_button = nullptr;
    QCheckBox* m_record_discontinuities_check = nullptr;
    QCheckBox* m_disable_storage_qualifier_check = nullptr;
    QComboBox* m_flow_control_combo = nullptr;
    QComboBox* m_trigger_position_combo = nullptr;
    QComboBox* m_trigger_level_combo = nullptr;
    QGroupBox* m_trigger_in_group = nullptr;
    RURU_LINE_EDIT* m_trigger_in_edit = nullptr;
    QPushButton* m_trigger_in_button = nullptr;
    QComboBox* m_trigger_in_combo = nullptr;
    QGroupBox* m_trigger_out_group = nullptr;
    QComboBox* m_trigger_out_combo = nullptr;
    QComboBox* m_trigger_out_level_combo = nullptr;
    QLineEdit* m_latency_edit = nullptr;
};
