#pragma once
// Host project assignments: global assignments by variable type, with read and write locks.
// The project comes from the design description the host loaded; without one there is no
// assignment manager.

#include <string>

class ACF_ASSIGNMENT {
public:
    virtual ~ACF_ASSIGNMENT() = default;
    virtual const char* get_value() const = 0;
    virtual bool does_any_arguments_exist() const = 0;
    virtual bool does_argument_exist(int index) const = 0;  // index 0..9
    virtual const char* get_argument_value(int index) const = 0;
};

struct ACF_MGR_INPUT_PARAMETERS {
    int variable_type = 0;
    std::string value;
    bool has_argument[10] = {};
    std::string argument[10];
};

class ACF_MANAGER {
public:
    // Null when no project is open.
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
    // Null unless write-locked.
    virtual ACF_ASSIGNMENT* set_global_assignment(const ACF_MGR_INPUT_PARAMETERS& params) = 0;
};
