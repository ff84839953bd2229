/*
 * Declares a childless tree object that keeps a flow as plain text and passes it to and from the
 * host as one attribute.
 */
#pragma once
// Host tree object that holds one trigger's state-based trigger flow.

#include "sdr_session.h"

#include <QList>
#include <QString>
#include <QStringList>

enum RURU_STATE_TYPE {
    RURU_STATE_NORMAL = 0,
};

class RURU_STATE_MACHINE_OBJECT : public SDR_TX_TREE_OBJECT {
public:
    // get_attributes writes under this key and set_attribute compares with it, so a text stored
    // under another key is not read back.
    static constexpr const char* FLOW_EXPRESSION_KEY = "state_machine_flow_expression";

    RURU_STATE_MACHINE_OBJECT() = default;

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

    // Starts at 1 while both lists below start empty, so on a fresh object it is no bound for
    // indexing them.
    int m_state_count = 1;
    QStringList m_state_names;
    QList<RURU_STATE_TYPE> m_state_types;
    QString m_text;  // the flow, in the flow language
};
