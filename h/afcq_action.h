#pragma once
// Host actions by numeric id, and the host theme.

class QAction;
class QObject;

typedef int AFCQ_ACTION_ENUM;

// A new enabled action with the id's text, shortcut and checkability; an unknown id gets
// "Action <id>" and a contract warning.
QAction* afcq_create_action(AFCQ_ACTION_ENUM id, QObject* parent);
