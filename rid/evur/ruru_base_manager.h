#pragma once
// The reader of a design database as the state machine node dialog sees it: the design's
// state machines, the state register bits of each and the state names with their register
// patterns.
//
// Contracts every reader keeps:
// - get_state_machine_list clears the list and appends every machine's hierarchical name;
//   an absent database yields an empty list.
// - get_node_list clears the list and appends the machine's register bits; node k is the
//   bit shown by the character k places from the right end of every pattern. An unknown
//   machine yields an empty list.
// - get_mnemonic_list clears both lists and appends one state name and one pattern of '0'
//   and '1' (or 'X' for a bit the database leaves open) per state; both lists are as long
//   as each other, and every pattern is as wide as the node list.
// - dump shows the whole content in one host message box (a debugging aid).
// - is_database_loaded tells whether the reader found its database.

#include <QString>
#include <QStringList>

class RURU_BASE_MANAGER {
public:
    virtual ~RURU_BASE_MANAGER() = default;
    virtual void get_state_machine_list(QStringList* state_machines) = 0;
    virtual void get_node_list(const QString& state_machine, QStringList* nodes) = 0;
    virtual void get_mnemonic_list(const QString& state_machine, QStringList* state_names,
                                   QStringList* patterns) = 0;
    virtual void dump() = 0;
    virtual bool is_database_loaded() = 0;
};
