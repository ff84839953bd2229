#pragma once
// The editor's receiver of acquisition status: one per instance of a run request. It turns
// each host report into a status word and sends it, synchronously, to the instance manager
// pane as a RURU_UPDATE_STATE_EVENT.

#include "chi_control.h"

#include <QEvent>

class QObject;
class SDR_DATA_LOG;

// Final: the pane deletes receivers through this class, and the host interface has no
// virtual destructor.
class RURU_CONTROL_CMD_ELA_INT final : public CHI_CONTROL_ELA_INT {
public:
    RURU_CONTROL_CMD_ELA_INT(QObject* receiver, int instance);
    RURU_CONTROL_CMD_ELA_INT(const RURU_CONTROL_CMD_ELA_INT&) = delete;
    RURU_CONTROL_CMD_ELA_INT& operator=(const RURU_CONTROL_CMD_ELA_INT&) = delete;

    // Stores the code (and, for data ready, the log), then sends the event. The receiver may
    // delete this object while it handles a final status: nothing here touches it afterwards.
    void update_acquisition_status(ELA_STATUS status, int code, SDR_DATA_LOG* log) override;

    // The status word of a host status; 0 for a status the editor does not know.
    static int get_status_word(int status);

    QObject* get_receiver() const { return m_receiver; }
    SDR_DATA_LOG* get_data_log() const { return m_data_log; }
    int get_code() const { return m_code; }
    int get_instance() const { return m_instance; }
    // The entry index follows the instance when an edit moves it (-1: the instance is gone).
    void set_instance(int instance) { m_instance = instance; }
    // The pane that made it is gone while the host still holds it: it sends nothing more and
    // deletes itself at its final status.
    void orphan() { m_orphaned = true; }
    // The log the run request made for this run and the log the instance showed before it:
    // a run that never starts gives its empty log back.
    void set_run_log(SDR_DATA_LOG* log, SDR_DATA_LOG* previous)
    {
        m_run_log = log;
        m_previous_log = previous;
    }
    SDR_DATA_LOG* get_run_log() const { return m_run_log; }
    SDR_DATA_LOG* get_previous_log() const { return m_previous_log; }
    // Whether the host reported anything before the final status: the acquisition started.
    bool has_started() const { return m_started; }

private:
    QObject* m_receiver;
    SDR_DATA_LOG* m_data_log = nullptr;
    int m_code = 0;
    int m_instance;
    bool m_orphaned = false;
    SDR_DATA_LOG* m_run_log = nullptr;
    SDR_DATA_LOG* m_previous_log = nullptr;
    bool m_started = false;
};

// Qt event 1000: a status word and the receiver that reports it.
class RURU_UPDATE_STATE_EVENT : public QEvent {
public:
    static constexpr QEvent::Type TYPE = static_cast<QEvent::Type>(1000);

    RURU_UPDATE_STATE_EVENT(int state, RURU_CONTROL_CMD_ELA_INT* sender);
    ~RURU_UPDATE_STATE_EVENT() override;

    int get_state() const { return m_state; }
    RURU_CONTROL_CMD_ELA_INT* get_sender() const { return m_sender; }

private:
    int m_state;
    RURU_CONTROL_CMD_ELA_INT* m_sender;
};
