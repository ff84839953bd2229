#pragma once
// Small shared enums and flags of the editor.

enum RURU_LOCK_MODE {
    RURU_LOCK_MODE_ALLOW_INCREMENTAL = 0,  // "Allow incremental route changes only"
    RURU_LOCK_MODE_ALLOW_TRIGGER = 1,      // "Allow trigger condition changes only"
    RURU_LOCK_MODE_ALLOW_ALL = 2,          // "Allow all changes"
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
