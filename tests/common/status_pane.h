#pragma once
// A stand-in for the instance manager pane where a test needs only its part in acquisitions:
// the receivers of its run requests and what it does with their status events.

#include "chi_control.h"
#include "ruru_control_cmd.h"
#include "ruru_tx_manager.h"

#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <set>
#include <vector>

// What the instance manager pane does with a status event, as far as these tests need it:
// it stores the word, attaches an offloaded log and deletes the receiver on the final status.
class STATUS_PANE : public QObject {
public:
    struct EVENT {
        int instance;
        int word;
        int code;
        SDR_DATA_LOG* log;
    };

    explicit STATUS_PANE(RURU_TX_MANAGER* manager) : m_manager(manager) {}
    // Receivers the host still holds outlive the pane and go at their final status.
    ~STATUS_PANE() override
    {
        for (RURU_CONTROL_CMD_ELA_INT* receiver : m_live) {
            if (CHI_CONTROL::is_receiver_active(receiver))
                receiver->orphan();
            else
                delete receiver;
        }
    }

    RURU_CONTROL_CMD_ELA_INT* make_receiver(int instance)
    {
        auto* receiver = new RURU_CONTROL_CMD_ELA_INT(this, instance);
        m_live.insert(receiver);
        return receiver;
    }

    bool event(QEvent* e) override
    {
        if (e->type() != RURU_UPDATE_STATE_EVENT::TYPE)
            return QObject::event(e);
        auto* update = static_cast<RURU_UPDATE_STATE_EVENT*>(e);
        RURU_CONTROL_CMD_ELA_INT* receiver = update->get_sender();
        EXPECT_EQ(m_live.count(receiver), 1u) << "a status for a receiver already deleted";
        const int word = update->get_state();
        const int masked = word & 0x1ffe000;
        m_manager->set_instance_acq_state(receiver->get_instance(), word);
        m_events.push_back({receiver->get_instance(), word, receiver->get_code(),
                            masked == 0x400000 ? receiver->get_data_log() : nullptr});
        if (masked == 0x400000 && m_attach_logs)
            m_manager->set_view_log(receiver->get_instance(), receiver->get_data_log());
        if (masked == 0x40000 || masked == 0x80000) {
            m_live.erase(receiver);
            delete receiver;
        }
        return true;
    }

    std::vector<int> words() const
    {
        std::vector<int> list;
        for (const EVENT& e : m_events)
            list.push_back(e.word);
        return list;
    }

    RURU_TX_MANAGER* m_manager;
    std::vector<EVENT> m_events;
    std::set<RURU_CONTROL_CMD_ELA_INT*> m_live;
    bool m_attach_logs = true;
};
