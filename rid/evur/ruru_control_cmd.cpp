#include "ruru_control_cmd.h"

#include <QCoreApplication>
#include <QObject>

namespace {

// Status words by host status 0..16.
constexpr int STATUS_WORD[] = {
    0x800000,   // 0 started
    0x2000,     // 1 trigger progress
    0x8000,     // 2 trigger level met
    0x2008000,  // 3 power-up trigger level met
    0x4000,     // 4 pre-trigger
    0x2004000,  // 5 power-up pre-trigger
    0x10000,    // 6 post-trigger
    0x2010000,  // 7 power-up post-trigger
    0x20000,    // 8 offloading
    0x2020000,  // 9 power-up offloading
    0x400000,   // 10 data ready
    0x2400000,  // 11 power-up data ready
    0x40000,    // 12 ended
    0x2040000,  // 13 power-up ended
    0x200000,   // 14 waiting for the clock
    0x1000000,  // 15 JTAG busy
    0x80000,    // 16 error
};

}  // namespace

RURU_CONTROL_CMD_ELA_INT::RURU_CONTROL_CMD_ELA_INT(QObject* receiver, int instance)
    : m_receiver(receiver), m_instance(instance)
{
}

int RURU_CONTROL_CMD_ELA_INT::get_status_word(int status)
{
    if (status < 0 || status >= int(sizeof STATUS_WORD / sizeof STATUS_WORD[0]))
        return 0;
    return STATUS_WORD[status];
}

void RURU_CONTROL_CMD_ELA_INT::update_acquisition_status(ELA_STATUS status, int code, SDR_DATA_LOG* log)
{
    if (status == ELA_DATA_READY || status == ELA_POWERUP_DATA_READY)
        m_data_log = log;
    m_code = code;
    const bool final = status == ELA_ENDED || status == ELA_POWERUP_ENDED || status == ELA_ERROR;
    if (m_orphaned) {
        if (final)
            delete this;  // the host never calls it again
        return;
    }
    if (!final)
        m_started = true;
    RURU_UPDATE_STATE_EVENT event(get_status_word(status), this);
    if (QCoreApplication::instance() != nullptr && m_receiver != nullptr)
        QCoreApplication::sendEvent(m_receiver, &event);
}

RURU_UPDATE_STATE_EVENT::RURU_UPDATE_STATE_EVENT(int state, RURU_CONTROL_CMD_ELA_INT* sender)
    : QEvent(TYPE), m_state(state), m_sender(sender)
{
}

RURU_UPDATE_STATE_EVENT::~RURU_UPDATE_STATE_EVENT() = default;
