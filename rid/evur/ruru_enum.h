#pragma once
// Small shared enums and flags of the editor.

enum RURU_LOCK_MODE {
    RURU_LOCK_MODE_ALLOW_INCREMENTAL = 0,  // "Allow incremental route changes only"
    RURU_LOCK_MODE_ALLOW_TRIGGER = 1,      // "Allow trigger condition changes only"
    RURU_LOCK_MODE_ALLOW_ALL = 2,          // "Allow all changes"
};

// What an edit changes, for the one rule of when it may be made (RURU_TX_MANAGER::is_edit_allowed).
enum RURU_EDIT_KIND {
    RURU_EDIT_SETUP = 0,   // what the device is compiled with: nodes, settings, flow, instances
    RURU_EDIT_ROUTE = 1,   // the taps of incremental-route nodes, which lock mode 0 also allows
    // The trigger conditions, runtime settings and the active signal set or trigger: any lock
    // allows them, but a running acquisition keeps what it captures with.
    RURU_EDIT_RUNTIME = 2,
    // The setup's instances (add, delete, power-up triggers): while any instance acquires the
    // device keeps what it was programmed with; under a lock the set of instances stays.
    RURU_EDIT_INSTANCES = 3,
    RURU_EDIT_INSTANCE_NAME = 4,  // an instance's name: any lock, while no instance acquires
};

// Argument of end_action.
enum RURU_CHECK_COMPILATION_STATUS {
    RURU_NO_CHECK = 0,
    RURU_CHECK = 1,
    RURU_CHECK_IF_POWERUP = 2,
};

// How a node chosen as clock, storage-qualifier port or trigger in is stored.
enum RURU_IS_POST_FITTING_TYPE {
    RURU_POST_FITTING = 0,
    RURU_PRE_SYNTHESIS = 1,
    RURU_KEEP_FLAG = 2,
};
