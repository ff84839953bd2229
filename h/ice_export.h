#pragma once
// Host data-log exporter: writes the captured samples of one log to a file as a fixed-width
// table, comma-separated values or a Value Change Dump.
//
// create_vector_database() keeps what the log holds, sharing the log's sample buffers (the
// log copies a buffer before it writes to it while shared, so the log may change before
// export_file and nothing is copied when it does not); export_file() writes it through the
// host's safe write: a temporary file that takes the target's place only when every write
// succeeded.
//
// What is exported: each row of the log's signal set in node-list order; a node (or group
// member) as one bit, a group as a bus of its members. Values are the Data tab's: a member's
// inversion applies, and a group's first member is its most significant bit unless the group
// is shown least significant bit first. A sample the log marks invalid has no value. The wires
// the log holds that no row names any more (captured before the node list changed) follow, as
// single bits under their names, as captured.
//
// Samples that are not consecutive cycles: after a break mark (the storage qualifier left
// cycles out and the capture recorded it) and at each segment's start, the log may say how
// many cycles were left out (get_cycles_left_out). Times count those cycles in: a sample's time
// is its cycle from the trigger's times the interval, while its number stays the Data tab's
// (the stored sample's, from the trigger). A discontinuity whose length the log lacks counts
// no cycle. Each format marks every discontinuity with "segment N" and/or "N cycles left out".
//
// Layouts:
// - Table (0): '#' header lines (clock, interval, trigger position, depth, the column names),
//   then one line per sample: its number from the trigger, its time in ps and a column per
//   row, fixed widths; "x" where a sample is invalid. A '#' line before a sample after a
//   discontinuity says what lies between.
// - CSV (1), RFC 4180: CRLF line ends, a header row "sample", "time (<unit>)" and the row
//   names; per sample its number from the trigger, its time from the trigger in the VCD's
//   unit, 0/1 per node, buses in binary (most significant bit first), empty where invalid.
//   Last, a segmented log's "segment" column (the sample's segment from 0) and, where the log
//   has discontinuities, a "cycles left out" column: the count (or "unknown") at a sample
//   after one, empty elsewhere. Fields holding a comma, a quote or a line end are quoted,
//   quotes doubled.
// - VCD (2), IEEE 1364: $date, $version, $timescale (the largest 1, 10 or 100 s .. ps that
//   divides the interval), a $scope module per level of the '|' paths, a $var wire per node
//   and bus (blanks in names become '_'), a scalar "trigger" that is 1 at each trigger
//   sample, $dumpvars at #0, then changes only, and a final timestamp that closes the last
//   sample. At a discontinuity a $comment says what lies between; cycles left out are x from
//   the cycle after the last sample before them, and every variable is dumped at the sample
//   after them. Identifier codes are drawn from the 94 printable characters, longer past 94.

#include <memory>
#include <string>

class SDR_DATA_LOG;

enum ICE_DATA_LOG_EXPORTER_OUTPUT_FORMAT {
    ICE_EXPORT_TABLE = 0,
    ICE_EXPORT_CSV = 1,
    ICE_EXPORT_VCD = 2,
    // Images are the view's own; the exporter refuses them.
    ICE_EXPORT_BMP = 3,
    ICE_EXPORT_JPEG = 4,
};

// Units of time as the host names them.
class BIG_TIME {
public:
    enum TIME_UNIT {
        TU_NONE = 0,
        TU_FS = 1,
        TU_PS = 2,
        TU_NS = 3,
        TU_US = 4,
        TU_MS = 5,
        TU_S = 6,
        TU_MHZ = 7,
    };
};

class ICE_DATA_LOG_EXPORTER {
public:
    ICE_DATA_LOG_EXPORTER();
    ~ICE_DATA_LOG_EXPORTER();
    ICE_DATA_LOG_EXPORTER(const ICE_DATA_LOG_EXPORTER&) = delete;
    ICE_DATA_LOG_EXPORTER& operator=(const ICE_DATA_LOG_EXPORTER&) = delete;

    // Keeps the log's samples for the format; false (nothing kept) for a null log, a log
    // without samples or without a signal set, an interval below 1 ps or a format that is
    // not a data format.
    bool create_vector_database(SDR_DATA_LOG* log, ICE_DATA_LOG_EXPORTER_OUTPUT_FORMAT format,
                                long long clock_interval_ps);
    // Writes the kept samples to the file (a path in the local 8-bit encoding); false without a
    // database, for an empty path, for a target that is no regular file or on an I/O error
    // (the old file then stays whole), with the reason in *error when given.
    bool export_file(const char* path, std::string* error = nullptr);

    // The VCD timescale of an interval, e.g. "10 ns" for 10000 ps, "100 ps" for 2500 ps;
    // its size in ps goes to *unit_ps when given. "" for an interval below 1.
    static const char* get_timescale(long long clock_interval_ps, long long* unit_ps = nullptr);
    // The identifier code of the n-th variable of a VCD (from 0): "!" .. "~", then "!!" ..
    static std::string get_identifier_code(long long index);

private:
    struct DATABASE;
    std::unique_ptr<DATABASE> m_database;
};
