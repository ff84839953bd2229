#pragma once
// Host project assignments: global assignments by variable type, with read and write locks.
// The project comes from the design description the host loaded. The manager itself always
// exists (callers report its absence as an internal error); without a project
// is_project_open() is false, locks fail and no assignment is found.
// "NTFQ_MSG_ACF_ASSIGNMENTS_CHANGED" goes to every notification target after a write_unlock
// that changed something, and when a project opens or closes.

#include <string>

// assignments.ini holds one line per assignment and argument of a project; a file over this is
// not read (the design's own assignments hold, and a message says why).
constexpr long long ACF_MAX_FILE_BYTES = 4LL * 1024 * 1024;

class ACF_ASSIGNMENT {
public:
    virtual ~ACF_ASSIGNMENT() = default;
    virtual const char* get_value() const = 0;
    virtual bool does_any_arguments_exist() const = 0;
    virtual bool does_argument_exist(int index) const = 0;  // index 0..9
    virtual const char* get_argument_value(int index) const = 0;
    // The flag is accepted and ignored (the host keeps no expanded form of values).
    const char* get_value(bool) const { return get_value(); }
};

struct ACF_MGR_INPUT_PARAMETERS {
    int variable_type = 0;
    std::string value;
    bool has_argument[10] = {};
    std::string argument[10];

    void set_variable_type(int type) { variable_type = type; }
};

class ACF_MANAGER {
public:
    // Never null (see above).
    static ACF_MANAGER* get_acf_manager();
    virtual ~ACF_MANAGER() = default;

    virtual bool is_project_open() const = 0;
    // The project directory, with a trailing '/'.
    virtual const char* get_project_path() const = 0;

    // Locks fail while another client holds a lock.
    virtual bool read_lock(bool wait, bool quiet, bool flag) = 0;
    virtual void read_unlock() = 0;
    virtual bool write_lock(bool wait, bool quiet, bool flag) = 0;
    // Saves the assignments when asked and broadcasts the change when something changed.
    virtual void write_unlock(bool save) = 0;
    virtual bool is_read_locked() const = 0;
    virtual bool is_write_locked() const = 0;

    // Null when absent.
    virtual ACF_ASSIGNMENT* get_global_assignment(int variable_type) = 0;
    ACF_ASSIGNMENT* get_global_assignment_ptr(const ACF_MGR_INPUT_PARAMETERS& params)
    {
        return get_global_assignment(params.variable_type);
    }
    // Null unless write-locked.
    virtual ACF_ASSIGNMENT* set_global_assignment(const ACF_MGR_INPUT_PARAMETERS& params) = 0;
    // Takes an assignment away; false unless write-locked or when it is absent. A pointer to it
    // that a caller holds stays valid (and sees the value when the assignment is set again).
    virtual bool remove_global_assignment(int variable_type) = 0;
};
