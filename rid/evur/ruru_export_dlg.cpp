/*
 * Turns a file name, a format and a clock period into one export, and tells the user how it went.
 * Both combo boxes are filled from tables in table order, so a combo index is enough for the
 * static helpers to find an extension, an output format, a multiplier or a unit. accept() drives
 * the run: it stores the period in m_clock_period, checks it, closes the dialog, builds the full
 * path and calls export_data. That method hands an image format to the view and a data format to a
 * request object, and its return value, reason and cancel flag decide which message appears, if
 * one does.
 */
#include "ruru_export_dlg.h"

#include "ruru_assert.h"
#include "ruru_frame_wnd.h"
#include "ruru_layout_widget.h"
#include "ruru_msgs.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"
#include "ruru_view.h"
#include "ruru_waveform_export_data.h"
#include "sdr_data.h"
#include "sdr_session.h"

#include <QComboBox>
#include <QDir>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace {

const char* const SOURCE = "rid/evur/ruru_export_dlg";

// One row per entry of the format combo, addressed by the combo's index. The two image formats sit
// at indexes 3 and 4, the values is_image_format tests, so reordering or inserting rows means
// changing that test as well.
struct FORMAT {
    const char* text;
    const char* extension;
    ICE_DATA_LOG_EXPORTER_OUTPUT_FORMAT format;
};

// In the combo's order, which is not the order of the format values.
constexpr FORMAT FORMATS[RURU_EXPORT_DLG::FORMAT_COUNT] = {
    {"Comma Separated Values - (*.csv)", ".csv", ICE_EXPORT_CSV},
    {"Table File - (*.tbl)", ".tbl", ICE_EXPORT_TABLE},
    {"Value Change Dump - (*.vcd)", ".vcd", ICE_EXPORT_VCD},
    {"BMP Image File - (*.bmp)", ".bmp", ICE_EXPORT_BMP},
    {"JPEG Image File - (*.jpg)", ".jpg", ICE_EXPORT_JPEG},
};

// One row per entry of the unit combo. The multiplier is applied to the typed number and gives
// picoseconds, while the unit goes into the request beside the interval, so both values of a row
// must describe the same unit.
struct UNIT {
    const char* text;
    double multiplier;  // to ps; for "MHz" the dividend of the period
    BIG_TIME::TIME_UNIT unit;
};

// Has to stay the position of the "MHz" row in UNITS: get_clock_interval divides instead of
// multiplying for this index alone.
constexpr int MHZ_INDEX = 5;
constexpr UNIT UNITS[RURU_EXPORT_DLG::UNIT_COUNT] = {
    {"s", 1e12, BIG_TIME::TU_S},   {"ms", 1e9, BIG_TIME::TU_MS}, {"us", 1e6, BIG_TIME::TU_US},
    {"ns", 1e3, BIG_TIME::TU_NS},  {"ps", 1.0, BIG_TIME::TU_PS}, {"MHz", 1e6, BIG_TIME::TU_MHZ},
};

// Where the file's own name starts: after the last "/", or the last "\" when there is none.
int name_start(const QString& path)
{
    int separator = int(path.lastIndexOf(QLatin1Char('/')));
    if (separator < 0)
        separator = int(path.lastIndexOf(QLatin1Char('\\')));
    // With neither separator the search gives -1, so the start is 0 and the whole text counts as
    // the file's own name. A path ending in a separator gives its length, that is, an empty name.
    return separator + 1;
}

}  // namespace

RURU_EXPORT_DLG::RURU_EXPORT_DLG(SDR_DATA_LOG* log, RURU_FRAME_WND* frame, QWidget* parent)
    : AFCQ_DIALOG(parent), m_log(log), m_frame_wnd(frame)
{
    setWindowTitle(QStringLiteral("Export"));

    auto* heading = new QLabel(QStringLiteral("Specify settings for exporting Lumiscope waveform data"), this);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* file_label = new QLabel(QStringLiteral("File name: "), this);
    // Created without a parent; adding it to the dialog's grid below gives it one, so it is
    // destroyed with the dialog like the other widgets.
    m_file_control = new AFCQ_LINE_EDIT_BROWSE_BUTTON(nullptr, Qt::WindowFlags(), false);
    const QStringList filters{QStringLiteral("Export Types(*.csv;*.tbl;*.vcd;*.bmp;*.jpg)"),
                              QStringLiteral("All Files(*.*)")};
    m_file_control->set_filter_list(filters);
    m_file_control->get_dir_model()->setNameFilters(filters);
    auto* format_label = new QLabel(QStringLiteral("Export format: "), this);
    m_format_combo = new QComboBox(this);
    // Added in table order: the index the combo reports later is used directly as an index into
    // FORMATS.
    for (const FORMAT& format : FORMATS)
        m_format_combo->addItem(QString::fromLatin1(format.text));
    auto* clock_label = new QLabel(QStringLiteral("Clock signal: "), this);
    m_clock_edit = new QLineEdit(this);
    auto* period_label = new QLabel(QStringLiteral("Clock period: "), this);
    m_period_edit = new QLineEdit(this);
    m_unit_combo = new QComboBox(this);
    for (const UNIT& unit : UNITS)
        m_unit_combo->addItem(QString::fromLatin1(unit.text));
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                        Qt::Horizontal, this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(heading, 0, 0, 1, 3);
    grid->addWidget(line, 1, 0, 1, 3);
    grid->addWidget(file_label, 2, 0);
    grid->addWidget(m_file_control, 2, 1, 1, 2);
    grid->addWidget(format_label, 3, 0);
    grid->addWidget(m_format_combo, 3, 1, 1, 2);
    grid->addWidget(clock_label, 4, 0);
    grid->addWidget(m_clock_edit, 4, 1, 1, 2);
    grid->addWidget(period_label, 5, 0);
    grid->addWidget(m_period_edit, 5, 1);
    grid->addWidget(m_unit_combo, 5, 2);
    grid->addWidget(m_button_box, 6, 1, 1, 2);

    connect(m_button_box, &QDialogButtonBox::accepted, this, &RURU_EXPORT_DLG::accept);
    connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_button_box, &QDialogButtonBox::helpRequested, this, &AFCQ_DIALOG::help_button_clicked);
    connect(m_format_combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &RURU_EXPORT_DLG::export_format_combo_changed);

    // Runs last because it fills the widgets created above.
    common_init();
    ruru_set_first_field(m_file_control->get_line_edit());
}

// Nothing to free by hand: the widgets go with their Qt parent, and the log and the frame are not
// deleted here.
RURU_EXPORT_DLG::~RURU_EXPORT_DLG() = default;

void RURU_EXPORT_DLG::common_init()
{
    QString session_name;
    // Each link of this chain may be null, and then the session name stays empty and so does the
    // offered file name.
    RURU_TX_MANAGER* manager = m_frame_wnd != nullptr ? m_frame_wnd->get_tx_manager() : nullptr;
    SDR_TX_SESSION* session = manager != nullptr ? manager->get_tx_session() : nullptr;
    SDR_DATA_SESSION* data_session = session != nullptr ? session->get_data_session() : nullptr;
    if (data_session != nullptr && data_session->get_name() != nullptr)
        session_name = QString::fromLocal8Bit(data_session->get_name());
    m_file_control->setText(get_default_file_name(session_name));

    // A log without a signal set has no clock to show.
    SDR_DATA_SIGNAL_SET* set = m_log != nullptr ? m_log->get_signal_set() : nullptr;
    const char* clock = set != nullptr ? set->get_clock_name() : nullptr;
    m_clock_edit->setText(clock != nullptr ? QString::fromUtf8(clock) : QString());
    m_clock_edit->setReadOnly(true);
    m_clock_edit->setPalette(RURU_GREY_BASE_PALETTE);

    // The first item added to a combo is already current, so this emits no change. The period
    // fields therefore start enabled, as index 0, a data format, needs them. The starting period
    // is 1 of unit 0, one second or 1e12 ps.
    m_format_combo->setCurrentIndex(0);
    m_unit_combo->setCurrentIndex(0);
    m_period_edit->setText(QStringLiteral("1"));
}

// The range test also covers -1, the index a combo reports when nothing is selected; such an index
// gets the table format here and in get_output_format, so the two agree.
const char* RURU_EXPORT_DLG::get_extension(int format_index)
{
    return format_index >= 0 && format_index < FORMAT_COUNT ? FORMATS[format_index].extension : ".tbl";
}

ICE_DATA_LOG_EXPORTER_OUTPUT_FORMAT RURU_EXPORT_DLG::get_output_format(int format_index)
{
    return format_index >= 0 && format_index < FORMAT_COUNT ? FORMATS[format_index].format : ICE_EXPORT_TABLE;
}

// For "MHz" the typed number is a frequency: 100 gives 1e6 / 100 = 10000 ps. For the other units
// it is a length of time: 2.5 with "ns" gives 1e3 * 2.5 = 2500 ps. An index outside the table
// leaves the number as it is, taken as ps to match get_time_unit.
std::int64_t RURU_EXPORT_DLG::get_clock_interval(double period, int unit_index)
{
    double interval = period;
    if (unit_index == MHZ_INDEX)
        interval = UNITS[MHZ_INDEX].multiplier / period;
    else if (unit_index >= 0 && unit_index < UNIT_COUNT)
        interval = UNITS[unit_index].multiplier * period;
    // A product this close to a whole number is that number: 1.005 ns is 1005 ps, not the
    // 1004.9999999999999 of binary fractions. Otherwise the fraction is dropped.
    const double whole = std::round(interval);
    // The tolerance is relative above 1 and absolute below it. 3 MHz gives 333333.33, which is
    // 0.33 away from a whole number and far outside the tolerance, so it is cut to 333333.
    if (std::fabs(interval - whole) <= 1e-9 * std::fmax(1.0, std::fabs(interval)))
        interval = whole;
    // Written as a negation so that NaN also ends here. The upper limit keeps the cast within 64
    // bits and catches the infinity of a frequency of 0; the largest accepted period, 10000 s, is
    // 1e16 and well below it.
    if (!(interval >= 0.0) || interval >= 9.2e18)
        return 0;
    return std::int64_t(interval);
}

BIG_TIME::TIME_UNIT RURU_EXPORT_DLG::get_time_unit(int unit_index)
{
    return unit_index >= 0 && unit_index < UNIT_COUNT ? UNITS[unit_index].unit : BIG_TIME::TU_PS;
}

// The first match counts, and everything after it goes: with ".csv", "wave.csv.bak" becomes
// "wave.csv". The extension of another format is not recognised, so "wave.tbl" becomes
// "wave.tbl.csv", and because case matters "wave.CSV" becomes "wave.CSV.csv".
QString RURU_EXPORT_DLG::get_export_file_name(const QString& typed, int format_index)
{
    const QString extension = QString::fromLatin1(get_extension(format_index));
    QString name = typed;
    const int start = name_start(name);
    const qsizetype found = name.indexOf(extension, start, Qt::CaseSensitive);
    if (found >= 0)
        name.truncate(found);
    return name + extension;
}

QString RURU_EXPORT_DLG::get_default_file_name(const QString& session_name)
{
    // The suffix is looked for in the file's own name only: a dot in a folder's name
    // ("/work/proj.d/top") would otherwise cut the name back to that folder's ("proj").
    const int start = name_start(session_name);
    const qsizetype dot = session_name.lastIndexOf(QLatin1Char('.'));
    if (start == 0 || dot < 0)
        return session_name;
    // From here on only the part behind the folder is used, and just its last suffix goes:
    // "/work/proj.d/top.a.b" becomes "top.a.b" and then "top.a", while "/work/proj.d/top" gives
    // "top".
    QString name = session_name.mid(start);
    const qsizetype suffix = name.lastIndexOf(QLatin1Char('.'));
    if (suffix >= 0)
        name.truncate(suffix);
    return name;
}

void RURU_EXPORT_DLG::export_format_combo_changed(int index)
{
    // An image has no use for a clock period, and accept() skips the range check for the same
    // formats.
    const bool data = !is_image_format(index);
    m_period_edit->setEnabled(data);
    m_unit_combo->setEnabled(data);
}

void RURU_EXPORT_DLG::accept()
{
    const int format_index = m_format_combo->currentIndex();
    bool parsed = false;
    double period = m_period_edit->text().toDouble(&parsed);
    // Text that is no number becomes 0, which is below MIN_PERIOD, so a data format refuses it
    // through the range test below and an image format goes on regardless.
    if (!parsed)
        period = 0.0;
    // Stored before the check, so the member holds the last period tried even when the dialog
    // stays open. export_data reads it from here and does not parse the text again.
    m_clock_period = period;
    // A data format needs a period in range: say so and let the user correct it.
    if (!is_image_format(format_index) && !(period >= MIN_PERIOD && period <= MAX_PERIOD)) {
        ruru_show_msg(MSG_RURU::O::VALUE_OUT_OF_RANGE("1", "10000"));
        return;
    }
    // The dialog closes before the export, so the messages below appear after it is gone. The file
    // name is read from its control after this call.
    AFCQ_DIALOG::accept();

    // A relative name is written in the working folder: the messages name the whole path, so
    // that the user finds the file.
    const QString file_name =
        QDir::current().absoluteFilePath(get_export_file_name(m_file_control->text(), format_index));
    QString reason;
    bool cancelled = false;
    const bool exported = export_data(file_name, format_index, &reason, &cancelled);
    // Held in a variable because the messages take a pointer into these bytes.
    const QByteArray name = file_name.toLocal8Bit();
    // "No data" only where the log has none: a file that cannot be written says why, and a
    // question the user cancelled needs no answer.
    if (exported)
        ruru_show_msg(MSG_RURU::O::SUCCESSFUL_EXPORT(name.constData()));
    else if (!reason.isEmpty())
        ruru_show_msg(MSG_RURU::O::EXPORT_NOT_WRITTEN(name.constData(), reason.toLocal8Bit().constData()));
    else if (!cancelled)
        ruru_show_msg(MSG_RURU::O::FAILED_EXPORT());
}

// A missing signal set or view returns false with an empty reason and without the cancel flag,
// which accept() reports as a failed export. Both pointers must be valid: the image branch writes
// through cancelled and reads reason.
bool RURU_EXPORT_DLG::export_data(const QString& file_name, int format_index, QString* reason, bool* cancelled)
{
    SDR_DATA_SIGNAL_SET* set = m_log != nullptr ? m_log->get_signal_set() : nullptr;
    // Nothing to export from a log without its node list.
    if (set == nullptr) {
        RURU_REPORT("signal_set != NULL", SOURCE);
        return false;
    }
    if (is_image_format(format_index)) {
        RURU_LAYOUT_WIDGET* layout = m_frame_wnd != nullptr ? m_frame_wnd->get_layout_widget() : nullptr;
        RURU_VIEW* view = layout != nullptr ? layout->get_view() : nullptr;
        if (view == nullptr) {
            RURU_REPORT("view != NULL", SOURCE);
            return false;
        }
        if (view->export_image(file_name, reason))
            return true;
        *cancelled = reason->isEmpty();
        return false;
    }
    // Allocated and released through the matching wrapper pair. No return lies between the two
    // calls, and one added there would leak the request.
    auto* request = mem_new_wrapper<RURU_WAVEFORM_EXPORT_DATA>("RURU", SOURCE);
    request->set_type(get_output_format(format_index));
    request->set_filename(file_name.toLocal8Bit().constData());
    const int unit_index = m_unit_combo->currentIndex();
    request->set_clock_interval(get_clock_interval(m_clock_period, unit_index));
    request->set_time_unit(get_time_unit(unit_index));
    const bool exported = request->create_vector_database(m_log, reason);
    mem_delete_wrapper(request);
    return exported;
}
