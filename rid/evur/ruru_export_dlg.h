#pragma once
// The modal data-log export dialog: a file name, one of five formats (three data formats that
// the host exporter writes, two image formats that the shared view renders), the clock signal
// and the clock period with its unit. OK checks the period of a data format first and stays
// open on a bad one; otherwise the dialog closes, exports and reports the result.

#include "afcq_dialog.h"
#include "ice_export.h"

#include <QString>

#include <cstdint>

class AFCQ_LINE_EDIT_BROWSE_BUTTON;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class RURU_FRAME_WND;
class SDR_DATA_LOG;

class RURU_EXPORT_DLG : public AFCQ_DIALOG {
    Q_OBJECT
public:
    static constexpr int FORMAT_COUNT = 5;
    static constexpr int UNIT_COUNT = 6;
    // The range of the clock period.
    static constexpr double MIN_PERIOD = 1.0;
    static constexpr double MAX_PERIOD = 10000.0;

    // The log may lack a signal set (no clock name is shown; OK refuses the export).
    RURU_EXPORT_DLG(SDR_DATA_LOG* log, RURU_FRAME_WND* frame, QWidget* parent);
    ~RURU_EXPORT_DLG() override;

    // Per format index: the extension appended to the file name and the exporter's format
    // (".tbl" and the table format for an index outside 0..4).
    static const char* get_extension(int format_index);
    static ICE_DATA_LOG_EXPORTER_OUTPUT_FORMAT get_output_format(int format_index);
    static bool is_image_format(int format_index) { return format_index == 3 || format_index == 4; }
    // Per unit index: the clock interval in ps of a period (a frequency for "MHz"), and the
    // unit stored with the request (ps for an index outside 0..5).
    static std::int64_t get_clock_interval(double period, int unit_index);
    static BIG_TIME::TIME_UNIT get_time_unit(int unit_index);
    // The typed name with the format's extension: an occurrence of it in the file's own name
    // (not in a folder) cuts the name there, then the extension is appended.
    static QString get_export_file_name(const QString& typed, int format_index);
    // The name offered first: the session's file name without folder and suffix.
    static QString get_default_file_name(const QString& session_name);

    AFCQ_LINE_EDIT_BROWSE_BUTTON* get_file_control() const { return m_file_control; }
    QComboBox* get_format_combo() const { return m_format_combo; }
    QLineEdit* get_clock_edit() const { return m_clock_edit; }
    QLineEdit* get_period_edit() const { return m_period_edit; }
    QComboBox* get_unit_combo() const { return m_unit_combo; }
    QDialogButtonBox* get_button_box() const { return m_button_box; }
    double get_clock_period() const { return m_clock_period; }

public slots:
    void accept() override;
    void export_format_combo_changed(int index);

private:
    void common_init();
    // Runs the export the accepted settings ask for; true on success. A failure gives its
    // reason, except for a log without data (or without its node list) and for an image size
    // question the user cancelled, which sets *cancelled.
    bool export_data(const QString& file_name, int format_index, QString* reason, bool* cancelled);

    SDR_DATA_LOG* m_log;
    RURU_FRAME_WND* m_frame_wnd;
    double m_clock_period = 0.0;
    AFCQ_LINE_EDIT_BROWSE_BUTTON* m_file_control = nullptr;
    QComboBox* m_format_combo = nullptr;
    QLineEdit* m_clock_edit = nullptr;
    QLineEdit* m_period_edit = nullptr;
    QComboBox* m_unit_combo = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
};
