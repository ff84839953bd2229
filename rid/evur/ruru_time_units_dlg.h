#pragma once
// A time and its unit, in two modes. "Time Units": the sample clock of the captured data, as a
// period ("s" to "ps") or a frequency ("MHz"). Insert-time-bar mode: the time of a new time
// bar, turned into a sample offset from the trigger with get_transition_number().
//
// Calling order: construct, set_time_units_number (Time Units only), set_time_units_string,
// on_init_dlg(), exec(); after an accepted exec() read the getters (Time Units) or
// get_transition_number() and the master box (insert-time-bar mode).
//
// In "MHz" the clock period holds the frequency; times are then read in microseconds, and the
// range and the transition number use the period 1/f.

#include "afcq_dialog.h"

#include <QString>

class MSG_BASE;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

class RURU_TIME_UNITS_DLG : public AFCQ_DIALOG {
    Q_OBJECT
public:
    static constexpr int UNIT_COUNT = 6;
    // "s", "ms", "us", "ns", "ps", "MHz", in the combo's order.
    static const char* const UNITS[UNIT_COUNT];

    // "Time Units" mode.
    explicit RURU_TIME_UNITS_DLG(QWidget* parent);
    // Insert-time-bar mode: times from min_samples to max_samples samples of clock_period (in
    // the unit the caller sets next); the master box checked (and fixed) as master.
    RURU_TIME_UNITS_DLG(QWidget* parent, int min_samples, int max_samples, double clock_period, bool master);
    ~RURU_TIME_UNITS_DLG() override;

    bool set_time_units_number(double number);
    bool get_time_units_number(double* number) const;
    bool set_time_units_string(const QString& unit);
    bool get_time_units_string(QString* unit) const;

    void on_init_dlg();
    // ceil(time / sample period) as an int: the sample offset of the time.
    int get_transition_number() const;

    bool is_insert_time_bar_mode() const { return m_insert_time_bar_mode; }
    double get_clock_period() const { return m_clock_period; }
    // The accepted range of the number in the current unit.
    double get_minimum() const;
    double get_maximum() const;
    // The message OK gives for a time outside the range it takes (the caller owns it).
    MSG_BASE* new_range_message() const;

    QLineEdit* get_time_edit() const { return m_time_edit; }
    QComboBox* get_unit_combo() const { return m_unit_combo; }
    QLineEdit* get_sample_edit() const { return m_sample_edit; }
    QCheckBox* get_master_box() const { return m_master_box; }
    QDialogButtonBox* get_button_box() const { return m_button_box; }

    static bool is_unit(const QString& text);

public slots:
    void accept() override;
    void on_update_time_units_edit(const QString& text);
    void on_sel_change_time_units_combo(const QString& unit);

private:
    void initialize_widget();
    // The time field's validator takes the range in the current unit.
    void update_time_range();
    // The length of one sample in the current unit (microseconds in "MHz").
    double get_sample_period() const;

    QString m_unit_text;
    double m_number = 0;
    QLabel* m_time_label = nullptr;
    QLineEdit* m_time_edit = nullptr;
    QComboBox* m_unit_combo = nullptr;
    QLabel* m_sample_label = nullptr;
    QLineEdit* m_sample_edit = nullptr;
    QCheckBox* m_master_box = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
    // Time Units mode: the range itself; insert-time-bar mode: the range in samples.
    double m_minimum;
    double m_maximum;
    double m_clock_period;
    bool m_insert_time_bar_mode;
};
