#pragma once
// Host design partitions of an incremental compilation. The partition manager exists while a
// project is open. Partition 0 is the top partition, short path "|"; the others follow the
// design description, with ids from 1.
//
// Decisions where the callers leave the form open: netlist types are plain ints (0 empty,
// 2 source file, 8 post-fit, 32 synthesized); set_netlist_type works only between
// begin_modify and end_modify and fails on a partition the project locks.

class IDU_PARTITION {
public:
    enum NETLIST_TYPE {
        NETLIST_EMPTY = 0,
        NETLIST_SOURCE = 2,
        NETLIST_POST_FIT = 8,
        NETLIST_SYNTH = 32,
    };
    virtual ~IDU_PARTITION() = default;
    virtual int get_id() const = 0;
    virtual const char* get_name() const = 0;
    // The design path of the partition's root instance ("|" for the top partition).
    virtual const char* get_short_hpath() const = 0;
    virtual int get_partition_type() const = 0;
    virtual int get_netlist_type() const = 0;
};

class IDU_PROJECT_INFO {
public:
    virtual ~IDU_PROJECT_INFO() = default;
    // 2 when the project compiles incrementally, 0 otherwise.
    virtual int get_effective_incremental_compilation_mode() const = 0;
};

class IDU_PARTITION_MANAGER {
public:
    // Null without an open project. The arguments (an id, create, quiet) are accepted and ignored.
    static IDU_PARTITION_MANAGER* get_instance(int id, bool create, bool quiet);
    virtual ~IDU_PARTITION_MANAGER() = default;

    virtual IDU_PROJECT_INFO* get_project_info() = 0;
    virtual int get_partition_count() const = 0;
    // In id order; null out of range.
    virtual IDU_PARTITION* get_partition_at(int index) const = 0;
    virtual IDU_PARTITION* get_partition_by_id(int id) const = 0;
    virtual IDU_PARTITION* get_partition_by_short_hpath(const char* path) const = 0;

    // A modification holds changes of netlist types; begin fails while one is open.
    virtual bool begin_modify() = 0;
    virtual bool set_netlist_type(IDU_PARTITION* partition, int netlist_type) = 0;
    // Ends the modification; cancel drops its changes. False when none was open.
    virtual bool end_modify(bool cancel) = 0;
};
