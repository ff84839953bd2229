#pragma once
// The faults of the nodes the signal configuration form names (the sample clock, the storage
// qualifier's input port, the trigger in source, the trigger out node), checked against the
// design as the compile checks them; no node list is checked again.

#include "ruru_build_fault.h"

class RURU_TX_MANAGER;

QList<RURU_BUILD_FAULT> ruru_get_setting_faults(RURU_TX_MANAGER* manager, int instance);
