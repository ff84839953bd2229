#pragma once
// Adding the state registers of the design's state machines as nodes.

#include <QString>

// Status texts of the state machines listed in the dialog.
extern QString RURU_STATE_MACHINE_NOT_TAPPED_STRING;
extern QString RURU_STATE_MACHINE_MNEMONICS_UNCHANGED_STRING;
extern QString RURU_STATE_MACHINE_ALREADY_TAPPED_STRING;
extern QString RURU_STATE_MACHINE_UNTAPPABLE_STRING;
extern QString RURU_STATE_MACHINE_NO_PRE_SYNTHESIS_FOUND_STRING;
extern QString RURU_STATE_MACHINE_NO_POST_FITTING_FOUND_STRING;
extern QString RURU_STATE_MACHINE_NO_PRE_SYNTHESIS_TAPPED_STRING;
extern QString RURU_STATE_MACHINE_NO_POST_FITTING_TAPPED_STRING;
