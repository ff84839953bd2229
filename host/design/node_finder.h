#pragma once
// The host's node finder, the entry point of its built-in library "afcq_node_finder".

#include "afcq_data_transfer.h"

#include <QList>
#include <QString>

class QWidget;

// Test mode: the next scripted result (none: Cancel and a recorded failure). Otherwise a
// checklist of the loaded design's nodes. Returns the number of nodes chosen.
int afcq_node_finder_exec(QWidget* parent, QList<AFCQ_INSTANCE_NAME>* nodes, const QString& title);

// The node finder window of Tools > Node Finder: the loaded design's nodes (pre-synthesis
// names), from which selected rows are dragged as an instance-name list
// (AFCQ_INSTANCE_NAME_LIST_MIME_TYPE). One per parent, which owns it; shown by the caller.
QWidget* afcq_node_finder_window(QWidget* parent);

// The finder's record of a design entry: full name, kind by dimensions, the flag word, bounds.
class HDB_INSTANCE_NAME;
AFCQ_INSTANCE_NAME afcq_make_instance_name(const HDB_INSTANCE_NAME* entry);
