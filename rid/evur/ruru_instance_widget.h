#pragma once
// The instance manager pane. For now only its status texts, which are read from the
// message catalogue at load.

#include <QString>

class RURU_INSTANCE_WIDGET {
public:
    static QString RURU_NO_INSTANCES_STR;
    static QString RURU_NO_NODES_STR;
    static QString RURU_READY_TO_ACQUIRE_STR;
    static QString RURU_NOT_RUNNING_STR;
    static QString RURU_ACQUISITION_IN_PROGRESS_STR;
    static QString RURU_WAITING_FOR_CLOCK_STR;
    static QString RURU_COMPILE_DESIGN_STR;
    static QString RURU_REROUTE_DESIGN_STR;
    static QString RURU_PROGRAM_DEVICE_STR;
    static QString RURU_ACQUIRING_PRE_TRIGGER_DATA_STR;
    static QString RURU_ACQUIRING_POST_TRIGGER_DATA_STR;
    static QString RURU_OFFLOADING_DATA_STR;
    static QString RURU_WAITING_FOR_TRIGGER_STR;
    static QString RURU_TRIGGER_IN_MET_STR;
    static QString RURU_TRIGGER_LEVEL_STR;
    static QString RURU_INVALID_JTAG_CONFIGURATION_STR;
    static QString RURU_JTAG_COMMUNICATION_ERROR_STR;
    static QString RURU_JTAG_COMMUNICATION_BUSY_STR;
    static QString RURU_WAITING_FOR_JTAG_STR;
    static QString RURU_POWERUP_WAITING_FOR_CLOCK_STR;
    static QString RURU_POWERUP_WAITING_FOR_TRIGGER_STR;
    static QString RURU_POWERUP_ACQUIRING_PRE_TRIGGER_DATA_STR;
    static QString RURU_POWERUP_ACQUIRING_POST_TRIGGER_DATA_STR;
    static QString RURU_POWERUP_OFFLOADING_DATA_STR;
    static QString RURU_JTAG_ERR_VERSION_DIFF_STR;
    static QString RURU_JTAG_ERR_VERSION_MISMATCH_STR;
    static QString RURU_JTAG_ERR_NO_HARDWARE_STR;
    static QString RURU_JTAG_ERR_HANDWARE_CHANGED_STR;
    static QString RURU_JTAG_ERR_HANDWARE_BUSY_STR;
    static QString RURU_JTAG_ERR_NO_DBG_NODE_STR;
    static QString RURU_JTAG_ERR_JTAG_ERROR_STR;
    static QString RURU_JTAG_ERR_SIF_INCOMPATIBLE_STR;
};
