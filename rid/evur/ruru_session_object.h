#pragma once
// The root tree object the editor gives to every session it creates: it owns the advanced
// trigger conditions and the state-machine flows that the host asks it to create.

#include "sdr_session.h"

#include <QList>

class RURU_TRIGGER_OBJECT;
class RURU_STATE_MACHINE_OBJECT;

class RURU_SESSION_OBJECT : public SDR_TX_TREE_OBJECT {
public:
    RURU_SESSION_OBJECT() = default;
    ~RURU_SESSION_OBJECT() override;
    RURU_SESSION_OBJECT(const RURU_SESSION_OBJECT&) = delete;
    RURU_SESSION_OBJECT& operator=(const RURU_SESSION_OBJECT&) = delete;

    SDR_TX_TREE_OBJECT* get_child_object(int index) override;
    int get_child_count() const override;
    SDR_TX_TREE_OBJECT* create_child_object(CHILD_OBJECT_TYPE type) override;
    bool delete_child_object(SDR_TX_TREE_OBJECT* child) override;
    bool get_equation(std::string* out, SDR_DATA_MNEMONICS* mnemonics, SDR_TX_TRIGGER* trigger,
                      int level, bool flag) override;
    bool duplicate_trigger(bool to_power_up) override;
    void generate_tree(void* factory) override;
    void set_attribute(const char* key, const char* value) override;
    void get_attributes() override;

    const QList<RURU_TRIGGER_OBJECT*>& get_trigger_children() const { return m_trigger_children; }
    const QList<RURU_STATE_MACHINE_OBJECT*>& get_state_machine_children() const
    {
        return m_state_machine_children;
    }

private:
    QList<RURU_TRIGGER_OBJECT*> m_trigger_children;
    QList<RURU_STATE_MACHINE_OBJECT*> m_state_machine_children;
};
