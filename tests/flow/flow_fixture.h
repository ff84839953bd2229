#pragma once
// A frame with a new setup whose trigger flow is state-based, and short ways to its flow
// object, its host trigger and the texts the tests write.

#include "../manager/manager_fixture.h"

#include "ruru_object.h"
#include "ruru_state_text_edit.h"

#include <QStringList>

#include <vector>

// Texts and token lists are written as the user types them; "|" stands for the cursor where
// a test needs one.
inline QStringList words(const char* text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

class FlowFixture : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        ASSERT_TRUE(manager()->new_document(nullptr));
        trigger()->set_state_machine_flow_control(true);
        ASSERT_NE(object(), nullptr);
        take_hints();
    }

    SDR_TX_SESSION* session() const { return manager()->get_tx_session(); }
    SDR_TX_TRIGGER* trigger() const { return session()->get_trigger_at(manager()->get_current_instance()); }
    RURU_STATE_MACHINE_OBJECT* object() const
    {
        return dynamic_cast<RURU_STATE_MACHINE_OBJECT*>(trigger()->get_state_machine_flow_control());
    }
    int undo_steps() const { return host_test::undo_depth(manager()->get_tx_instance()); }

    // The trigger's levels ("condition1".."conditionN"), flags ("f1"..) and counters ("c1"..,
    // each of the width given).
    void set_resources(int levels, int flags, const std::vector<int>& counter_widths)
    {
        trigger()->set_trigger_level(levels);
        trigger()->set_flow_control_flag_count(flags);
        trigger()->set_flow_control_counter_count(int(counter_widths.size()));
        for (int i = 0; i < int(counter_widths.size()); ++i)
            trigger()->set_flow_control_counter_at(i, nullptr, &counter_widths[std::size_t(i)], nullptr);
        ASSERT_EQ(trigger()->get_trigger_level(), levels);
        ASSERT_EQ(trigger()->get_flow_control_flag_count(), flags);
        ASSERT_EQ(trigger()->get_flow_control_counter_count(), int(counter_widths.size()));
    }

    QString unified_text() const
    {
        QString text;
        object()->get_unified_state_text(&text);
        return text;
    }
};
