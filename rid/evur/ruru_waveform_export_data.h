#pragma once
// The data-log export request handed to the host exporter: the target file, the output
// format, the clock interval in picoseconds and the unit the user chose (kept for the host;
// the exporter is not given it). The host can build and run one without the dialog.

#include "ice_export.h"
#include "mem_alloc_sys.h"

#include <cstdint>
#include <string>

class QString;
class SDR_DATA_LOG;

class __attribute__((visibility("default"))) RURU_WAVEFORM_EXPORT_DATA {
public:
    using STRING = std::basic_string<char, std::char_traits<char>, MEM_STL_ALLOCATOR<char>>;

    RURU_WAVEFORM_EXPORT_DATA();
    ~RURU_WAVEFORM_EXPORT_DATA();

    // A null name changes nothing and answers false. The name is in the local 8-bit encoding.
    bool set_filename(const char* name);
    STRING get_filename() const;
    bool set_type(ICE_DATA_LOG_EXPORTER_OUTPUT_FORMAT format);
    // An interval below 1 stores 0 and answers false.
    bool set_clock_interval(std::int64_t interval);
    std::int64_t get_clock_interval() const;
    bool set_time_unit(BIG_TIME::TIME_UNIT unit);
    BIG_TIME::TIME_UNIT get_time_unit() const;

    // Writes the log to the file through the host exporter; true on success, false (no file
    // written) for a null log, a log the exporter refuses (no data) or a failed write; only
    // a failed write gives a reason, the system's, in *reason when given.
    bool create_vector_database(SDR_DATA_LOG* log, QString* reason = nullptr);
    // The name of the data wire at index of the log's signal set; null at or past its width
    // or without a set. The index is 0 or more.
    const char* get_full_data_signal_by_index(SDR_DATA_LOG* log, int index) const;

private:
    STRING m_file_name;
    ICE_DATA_LOG_EXPORTER_OUTPUT_FORMAT m_output_format;
    std::int64_t m_clock_interval;
    BIG_TIME::TIME_UNIT m_time_unit;
};
