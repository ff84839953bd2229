#pragma once
// Logic objects of the advanced-trigger diagrams.

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>

class RURU_OBJECT {
public:
    enum RURU_OBJECT_TYPE {
        RURU_INCREMENTAL_CONDITION = 1,  // condition for incrementally routed nodes
        RURU_RESULT = 2,                 // "Advanced Trigger Level Result"
        RURU_COUNTER_OPERATOR = 13,      // "Counter Operator"
    };

    explicit RURU_OBJECT(RURU_OBJECT_TYPE type) : m_type(type) {}
    virtual ~RURU_OBJECT() = default;
    RURU_OBJECT(const RURU_OBJECT&) = delete;
    RURU_OBJECT& operator=(const RURU_OBJECT&) = delete;

    RURU_OBJECT_TYPE get_type() const { return m_type; }
    // The objects wired into this one, in order.
    QList<RURU_OBJECT*>& get_inputs() { return m_inputs; }
    // True when the output is connected to nothing: the top of a diagram of its own.
    bool is_root() const { return m_output == nullptr; }
    RURU_OBJECT* get_output() const { return m_output; }
    // Wires this object's output into the target's inputs.
    void connect_to(RURU_OBJECT* target);

    // Patterns of the condition for incrementally routed nodes: power-up view, normal view,
    // and the node list ('a','b').
    QByteArray m_powerup_pattern;
    QByteArray m_pattern;
    QByteArray m_node_list;

    static QPoint ORIGIN_POINT;

private:
    RURU_OBJECT_TYPE m_type;
    QList<RURU_OBJECT*> m_inputs;
    RURU_OBJECT* m_output = nullptr;
};

// Returned by the objects' text getters when nothing is set.
extern QString ruru_global_qstring1;
extern QString ruru_global_qstring2;
extern QString ruru_global_qstring3;
extern QString ruru_global_qstring4;
extern QString ruru_global_qstring5;
extern QString ruru_global_qstring6;
extern QString ruru_global_qstring7;
extern QString ruru_global_qstring8;
extern QString ruru_global_qstring9;
extern QString ruru_global_qstring10;
extern QString ruru_global_qstring11;
extern QString ruru_global_qstring12;
