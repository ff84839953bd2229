#pragma once
// Host acquisition control: starting, stopping and offloading acquisitions of the analyser
// instances programmed into the device, the status reports they send back, and the scan of
// the JTAG chain.
//
// Decisions where the callers leave the form open:
// - The instance of a run request is the one its record's data log belongs to: the caller
//   stores a new log of the instance in each record before calling run.
// - Status reports come one per step of the host's acquisition timer, on the GUI thread.
//   After a final status (ended or error) the host never calls that receiver again, so the
//   receiver may be deleted inside that call. Every started receiver hears a final status:
//   a run whose setup is closed under it ends with ELA_ENDED, without a log.
// - Error codes of ELA_ERROR: 2 no JTAG hardware or device, 5 instance not on the device,
//   6 JTAG communication error, 7 the device holds another version of the instance.

#include "mem_alloc_sys.h"
#include "sdr_enums.h"

#include <cstdint>
#include <string>
#include <vector>

class SDR_DATA_INSTANCE;
class SDR_DATA_LOG;
class SDR_DATA_TRIGGER;

// Receives the status reports of one instance's acquisition.
class CHI_CONTROL_ELA_INT {
public:
    enum ELA_STATUS {
        ELA_STARTED = 0,
        ELA_TRIGGER_PROGRESS = 1,          // code: 0 waiting, 1 trigger in, -(s+1) state s
        ELA_TRIGGER_LEVEL = 2,             // code: level number + 1
        ELA_POWERUP_TRIGGER_LEVEL = 3,
        ELA_PRE_TRIGGER = 4,
        ELA_POWERUP_PRE_TRIGGER = 5,
        ELA_POST_TRIGGER = 6,
        ELA_POWERUP_POST_TRIGGER = 7,
        ELA_OFFLOADING = 8,
        ELA_POWERUP_OFFLOADING = 9,
        ELA_DATA_READY = 10,               // carries the filled log
        ELA_POWERUP_DATA_READY = 11,       // carries the filled power-up log
        ELA_ENDED = 12,                    // final
        ELA_POWERUP_ENDED = 13,            // final
        ELA_WAITING_FOR_CLOCK = 14,
        ELA_JTAG_BUSY = 15,
        ELA_ERROR = 16,                    // final; code: the error
    };

    // Hardware interrupts of the analyser node; the stand-in has none.
    virtual void node_interrupt_handler();
    virtual void update_acquisition_status(ELA_STATUS status, int code, SDR_DATA_LOG* log) = 0;

protected:
    CHI_CONTROL_ELA_INT() = default;
    // Receivers are deleted through their own class, never through this interface.
    ~CHI_CONTROL_ELA_INT() = default;
};

class CHI_CONTROL {
public:
    // One instance to start.
    struct ACQ_PARAMETER {
        SDR_DATA_LOG* log = nullptr;  // the log the capture fills
        std::uint64_t reserved_0 = 0;
        bool reserved_1 = false;
        CHI_CONTROL_ELA_INT* receiver = nullptr;
        bool repeat = false;          // acquire again, each time into a new log, until stop
        std::uint64_t reserved_2 = 0;
    };
    typedef std::vector<ACQ_PARAMETER, MEM_STL_ALLOCATOR<ACQ_PARAMETER>> ACQ_PARAMETER_VECTOR;

    // Starts one acquisition per record; false for an empty or null vector (nothing starts).
    // Records without a log or a receiver are skipped.
    static bool run(ACQ_PARAMETER_VECTOR* params);
    // Asks the instance's running acquisition to end at its next step; false when none runs.
    static bool stop(SDR_DATA_INSTANCE* instance);
    // Fills the log from the device's last capture of the log's instance; false when the
    // device holds none or the chain is not available.
    static bool offload(SDR_DATA_LOG* log);
    // Whether a started acquisition holds the receiver, so that it will hear from the host
    // (at least its final status); false once that final status was made.
    static bool is_receiver_active(const CHI_CONTROL_ELA_INT* receiver);
};

// A scan of the JTAG chain for one hardware and device.
class CHI_CONTROL_NODES_SCAN {
public:
    CHI_CONTROL_NODES_SCAN(const char* hardware, const char* device);
    ~CHI_CONTROL_NODES_SCAN();
    CHI_CONTROL_NODES_SCAN(const CHI_CONTROL_NODES_SCAN&) = delete;
    CHI_CONTROL_NODES_SCAN& operator=(const CHI_CONTROL_NODES_SCAN&) = delete;

    const char* get_hardware_name() const { return m_hardware.c_str(); }
    const char* get_device_name() const { return m_device.c_str(); }
    // Reads the chain; until then the scan reports nothing available. Cheap (the simulated
    // chain is in memory): the instance manager pane scans on every refresh of its status.
    void rescan();
    // Both the hardware and the device are on the chain.
    bool is_device_available() const;
    bool is_jtag_comm_error() const;
    // The CRC the device holds for the instance of that node information, 0 for none.
    unsigned get_node_crc_value(const SDR_DATA_INSTANCE_INFO& info) const;
    // The power-up CRC (SDR_DATA_TRIGGER::get_power_up_crc_value) of the conditions the device
    // armed the instance's power-up capture with when it was programmed, 0 for none.
    unsigned get_node_power_up_crc_value(const SDR_DATA_INSTANCE_INFO& info) const;

private:
    std::string m_hardware;
    std::string m_device;
    bool m_scanned = false;
    bool m_available = false;
    bool m_comm_error = false;
};

// (trigger, false): the compiled design holds the trigger: its compiled CRC equals its current
// CRC, or the CRC without post-fitting rows (what an incremental reroute adds), so that
// SDR_TX_SESSION::check_instance_compilation_type_at can tell compile from reroute. With
// true, the device must also hold the trigger's instance at its current CRC and power-up CRC.
bool ice_lmx_check_compatibility(SDR_DATA_TRIGGER* trigger, bool check_device);
// (log, true): the chain is available and the device holds the log's instance with the
// current CRC of its trigger, its power-up capture armed with the power-up conditions the
// trigger has now. With false, the compile test of the log's trigger.
bool ice_lmx_check_compatibility(SDR_DATA_LOG* log, bool check_device);
