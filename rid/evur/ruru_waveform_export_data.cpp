/*
 * Collects the settings of one data-log export and runs it through a host exporter made for that
 * run alone. The setters only store values, so they may come in any order, and
 * create_vector_database reads the name, format and interval as they stand when it is called. The
 * signal lookup is separate: it works on the log it is given and uses none of the stored settings.
 */
#include "ruru_waveform_export_data.h"

#include "sdr_data.h"

#include <QString>

namespace {

const char* const SOURCE = "rid/evur/ruru_waveform_export_data";

}  // namespace

RURU_WAVEFORM_EXPORT_DATA::RURU_WAVEFORM_EXPORT_DATA()
    : m_output_format(ICE_DATA_LOG_EXPORTER_OUTPUT_FORMAT(0)), m_clock_interval(0), m_time_unit(BIG_TIME::TU_NS)
{
}

RURU_WAVEFORM_EXPORT_DATA::~RURU_WAVEFORM_EXPORT_DATA() = default;

bool RURU_WAVEFORM_EXPORT_DATA::set_filename(const char* name)
{
    if (name == nullptr)
        return false;
    m_file_name = name;
    return true;
}

RURU_WAVEFORM_EXPORT_DATA::STRING RURU_WAVEFORM_EXPORT_DATA::get_filename() const
{
    return m_file_name;
}

bool RURU_WAVEFORM_EXPORT_DATA::set_type(ICE_DATA_LOG_EXPORTER_OUTPUT_FORMAT format)
{
    m_output_format = format;
    return true;
}

bool RURU_WAVEFORM_EXPORT_DATA::set_clock_interval(std::int64_t interval)
{
    // A refused interval also drops the one stored before: after 1000, a call with -5 leaves 0.
    if (interval < 1) {
        m_clock_interval = 0;
        return false;
    }
    m_clock_interval = interval;
    return true;
}

std::int64_t RURU_WAVEFORM_EXPORT_DATA::get_clock_interval() const
{
    return m_clock_interval;
}

bool RURU_WAVEFORM_EXPORT_DATA::set_time_unit(BIG_TIME::TIME_UNIT unit)
{
    m_time_unit = unit;
    return true;
}

BIG_TIME::TIME_UNIT RURU_WAVEFORM_EXPORT_DATA::get_time_unit() const
{
    return m_time_unit;
}

bool RURU_WAVEFORM_EXPORT_DATA::create_vector_database(SDR_DATA_LOG* log, QString* reason)
{
    if (log == nullptr)
        return false;
    auto* exporter = mem_new_wrapper<ICE_DATA_LOG_EXPORTER>("RURU", SOURCE);
    bool exported = false;
    std::string error;
    // The exporter must accept the log before a file is attempted, so a refusal here leaves
    // *reason untouched.
    if (exporter->create_vector_database(log, m_output_format, m_clock_interval)) {
        exported = exporter->export_file(m_file_name.c_str(), &error);
        if (!exported && reason != nullptr)
            *reason = QString::fromStdString(error);
    }
    // Every path after the allocation reaches this release.
    mem_delete_wrapper(exporter);
    return exported;
}

const char* RURU_WAVEFORM_EXPORT_DATA::get_full_data_signal_by_index(SDR_DATA_LOG* log, int index) const
{
    SDR_DATA_SIGNAL_SET* set = log != nullptr ? log->get_signal_set() : nullptr;
    // With a width of 8, index 7 is the last one answered and 8 gives null.
    if (set == nullptr || index >= set->get_data_wire_width())
        return nullptr;
    return set->get_data_wire_at(index);
}
