#pragma once
// Host design database: the hierarchy names of the open project, in a pre-synthesis database
// (file type 3, always there while a design is loaded) and a post-fitting one (file type 0,
// only after a compile). A client borrows a database's compiler action point from
// DBMUI_MANAGER and gives it back under the same client name; the host counts both per client.
//
// Decisions where the callers leave the form open:
// - Paths are '|'-separated and relative to the top entity ("ctrl|state"); the root's short
//   path is "|", get_hpath_to_root() puts the top name in front ("top|ctrl|state", root "top").
// - Entry kinds: 0 bit, 1 bus (size_dimension() 1 or 2), 2 instance (the root too),
//   5 hidden entry.
// - Descendant iteration visits the entry itself first, then its descendants depth first,
//   children in the order of the design description.
// - find_descendants_matching_wildcard matches short paths, '*' standing for any run of
//   characters ('|' included); every other character is literal.

#include "mem_alloc_sys.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

class HDB_INSTANCE_NAME;
class HDB_ACTION_PT_INSTANCE;

// The host's list type for entries.
typedef std::vector<HDB_INSTANCE_NAME*, MEM_STL_ALLOCATOR<HDB_INSTANCE_NAME*>> HDB_INSTANCE_NAME_LIST;

enum HDB_HPATH_FORMAT_TYPE {
    HDB_HPATH_FORMAT_SHORT = 0,  // '|'-separated, relative to the top entity
};

// The flag word of an entry: type bits (input 0x4, output 0x8, reg 0x10, bidir 0x20,
// wire 0x40, mem 0x80, state machine 0x400), untappable 0x200, post-fitting 0x2000, and
// 0x80000000 on every entry.
class HDB_INSTANCE_NAME_FLAG {
public:
    enum : unsigned {
        INPUT = 0x4,
        OUTPUT = 0x8,
        REG = 0x10,
        BIDIR = 0x20,
        WIRE = 0x40,
        MEM = 0x80,
        UNTAPPABLE = 0x200,
        STATE_MACHINE = 0x400,
        POST_FITTING = 0x2000,
        EXISTS = 0x80000000u,
    };
    explicit HDB_INSTANCE_NAME_FLAG(unsigned word = 0) : m_word(word) {}
    // True when any bit of the mask is set.
    bool test_flag(unsigned mask) const { return (m_word & mask) != 0; }
    unsigned get_word() const { return m_word; }

private:
    unsigned m_word;
};

// Children of one entry, in description order. Dereferences to HDB_INSTANCE_NAME*.
class HDB_CONST_NAME_ITERATOR {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = const HDB_INSTANCE_NAME*;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = value_type;

    HDB_CONST_NAME_ITERATOR() = default;
    explicit HDB_CONST_NAME_ITERATOR(HDB_INSTANCE_NAME* const* p) : m_p(p) {}
    const HDB_INSTANCE_NAME* operator*() const { return *m_p; }
    HDB_CONST_NAME_ITERATOR& operator++() { ++m_p; return *this; }
    HDB_CONST_NAME_ITERATOR operator++(int) { HDB_CONST_NAME_ITERATOR o = *this; ++m_p; return o; }
    bool operator==(const HDB_CONST_NAME_ITERATOR& o) const { return m_p == o.m_p; }
    bool operator!=(const HDB_CONST_NAME_ITERATOR& o) const { return m_p != o.m_p; }

private:
    HDB_INSTANCE_NAME* const* m_p = nullptr;
};

class HDB_NAME_ITERATOR {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = HDB_INSTANCE_NAME*;
    using difference_type = std::ptrdiff_t;
    using pointer = value_type*;
    using reference = value_type;

    HDB_NAME_ITERATOR() = default;
    explicit HDB_NAME_ITERATOR(HDB_INSTANCE_NAME* const* p) : m_p(p) {}
    HDB_INSTANCE_NAME* operator*() const { return *m_p; }
    HDB_NAME_ITERATOR& operator++() { ++m_p; return *this; }
    HDB_NAME_ITERATOR operator++(int) { HDB_NAME_ITERATOR o = *this; ++m_p; return o; }
    bool operator==(const HDB_NAME_ITERATOR& o) const { return m_p == o.m_p; }
    bool operator!=(const HDB_NAME_ITERATOR& o) const { return m_p != o.m_p; }

private:
    HDB_INSTANCE_NAME* const* m_p = nullptr;
};

// An entry and all entries below it, the entry first (see the header comment).
class HDB_DESCENDANT_ITERATOR {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = HDB_INSTANCE_NAME*;
    using difference_type = std::ptrdiff_t;
    using pointer = value_type*;
    using reference = value_type;

    HDB_DESCENDANT_ITERATOR() = default;
    HDB_DESCENDANT_ITERATOR(HDB_INSTANCE_NAME* start, HDB_INSTANCE_NAME* current)
        : m_start(start), m_current(current) {}
    HDB_INSTANCE_NAME* operator*() const { return m_current; }
    HDB_DESCENDANT_ITERATOR& operator++();
    HDB_DESCENDANT_ITERATOR operator++(int) { HDB_DESCENDANT_ITERATOR o = *this; ++*this; return o; }
    bool operator==(const HDB_DESCENDANT_ITERATOR& o) const { return m_current == o.m_current; }
    bool operator!=(const HDB_DESCENDANT_ITERATOR& o) const { return m_current != o.m_current; }

private:
    HDB_INSTANCE_NAME* m_start = nullptr;
    HDB_INSTANCE_NAME* m_current = nullptr;
};

// An identifier of the database, as text.
class HDB_IDENTIFIER {
public:
    HDB_IDENTIFIER() = default;
    explicit HDB_IDENTIFIER(std::string text) : m_text(std::move(text)) {}
    const std::string& get_string() const { return m_text; }

private:
    std::string m_text;
};

// Where a hierarchy name is declared: the entity (design unit) whose body declares it, the
// top entity for names at the top.
class HDB_INAME_SCHEMA {
public:
    const HDB_IDENTIFIER& get_entity_id() const { return m_entity; }

private:
    friend struct HDB_DATABASE_BUILDER;
    HDB_IDENTIFIER m_entity;
};

// A design entity (the top or the unit of an instance) and its source.
class HDB_ENTITY {
public:
    HDB_ENTITY(std::string name, std::string src) : m_name(std::move(name)), m_src(std::move(src)) {}
    const std::string& get_name() const { return m_name; }
    bool has_src_file() const { return !m_src.empty(); }
    // "file:line", "" when the description gives none.
    const std::string& get_src_location() const { return m_src; }

private:
    std::string m_name;
    std::string m_src;
};

// One name of the design hierarchy. Owned by its database; valid while the action point it
// came from is borrowed.
class HDB_INSTANCE_NAME {
public:
    HDB_INSTANCE_NAME(const HDB_INSTANCE_NAME&) = delete;
    HDB_INSTANCE_NAME& operator=(const HDB_INSTANCE_NAME&) = delete;

    int get_kind() const { return m_kind; }
    // 0 for bits, instances and hidden entries; 1 or 2 for buses.
    int size_dimension() const { return m_dimension; }
    const HDB_INSTANCE_NAME_FLAG& get_flags() const { return m_flags; }
    unsigned get_flag_word() const { return m_flags.get_word(); }
    bool check_flag(unsigned mask) const { return m_flags.test_flag(mask); }

    // The last path component ("count[3]").
    const std::string& get_name() const { return m_name; }
    std::string get_short_hpath(HDB_HPATH_FORMAT_TYPE format = HDB_HPATH_FORMAT_SHORT) const;
    std::string get_hpath_to_root() const;
    // The design unit: the last component, or what the description names.
    const std::string& get_unit_name() const { return m_unit; }
    const std::string& get_unit_name_str() const { return m_unit; }
    // "file:line" of the declaration, "" when the description gives none.
    const std::string& get_src_location() const { return m_src; }
    // The entity that declares the name; never null for an entry of a database.
    const HDB_INAME_SCHEMA* get_schema() const { return &m_schema; }

    HDB_INSTANCE_NAME* get_parent() const { return m_parent; }
    int get_child_count() const { return int(m_children.size()); }

    HDB_NAME_ITERATOR begin_child() { return HDB_NAME_ITERATOR(m_children.data()); }
    HDB_NAME_ITERATOR end_child() { return HDB_NAME_ITERATOR(m_children.data() + m_children.size()); }
    HDB_CONST_NAME_ITERATOR begin_child() const { return HDB_CONST_NAME_ITERATOR(m_children.data()); }
    HDB_CONST_NAME_ITERATOR end_child() const
    {
        return HDB_CONST_NAME_ITERATOR(m_children.data() + m_children.size());
    }
    HDB_DESCENDANT_ITERATOR begin_descendant() { return HDB_DESCENDANT_ITERATOR(this, this); }
    HDB_DESCENDANT_ITERATOR end_descendant() { return HDB_DESCENDANT_ITERATOR(this, nullptr); }

    // The declared bounds of a bus dimension (0 the outer, 1 the inner): count[7:0] has
    // 7..0 in dimension 0. False when the entry has no such dimension.
    bool get_range(int dimension, int* from, int* to) const;

    // Members of a bus, in description order ("count[7]" .. "count[0]" for count[7:0]); false
    // and an empty list for an entry that is no bus.
    bool get_members(HDB_INSTANCE_NAME_LIST* members) const;

    // The entry at a path relative to this one ("" is the entry itself); null when absent.
    HDB_INSTANCE_NAME* find_in_descendants(const char* path, bool ignore_case) const;
    HDB_INSTANCE_NAME* find_in_descendants(const std::string& path, bool ignore_case) const
    {
        return find_in_descendants(path.c_str(), ignore_case);
    }
    // Appends the descendants (not this entry) whose short path matches the pattern, in
    // descendant order; returns the number appended.
    int find_descendants_matching_wildcard(const char* pattern, HDB_INSTANCE_NAME_LIST* found) const;
    int find_descendants_matching_wildcard(const std::string& pattern, HDB_INSTANCE_NAME_LIST* found) const
    {
        return find_descendants_matching_wildcard(pattern.c_str(), found);
    }

private:
    friend class HDB_DESCENDANT_ITERATOR;
    friend struct HDB_DATABASE_BUILDER;
    HDB_INSTANCE_NAME() = default;
    ~HDB_INSTANCE_NAME() = default;

    int m_kind = 0;
    int m_dimension = 0;
    HDB_INSTANCE_NAME_FLAG m_flags;
    std::string m_name;
    std::string m_path;  // short path, "|" for the root
    std::string m_unit;
    std::string m_src;
    HDB_INAME_SCHEMA m_schema;
    HDB_INSTANCE_NAME* m_parent = nullptr;
    int m_index_in_parent = 0;
    std::vector<HDB_INSTANCE_NAME*> m_children;
    std::unordered_map<std::string, HDB_INSTANCE_NAME*> m_child_index;
    std::vector<HDB_INSTANCE_NAME*> m_children_by_name;  // sorted by name, for prefix lookups
    std::vector<HDB_INSTANCE_NAME*> m_members;
    int m_range[2][2] = {};
    int m_decl = -1;  // the declaration it came from
};

// Assignments the compiler recorded with a database (289: the top entity's name).
class HDB_ASGN_CONTAINER {
public:
    virtual ~HDB_ASGN_CONTAINER() = default;
    // The value of an assignment, null when absent.
    virtual const char* find_assignment(int variable_type) const = 0;
};

// A compiled database as a client borrows it.
class HDB_ACTION_PT_INSTANCE {
public:
    enum PDB_FILE_TYPE {
        PDB_FILE_TYPE_POST_FITTING = 0,
        PDB_FILE_TYPE_PRE_SYNTHESIS = 3,
    };
    virtual ~HDB_ACTION_PT_INSTANCE() = default;
    virtual PDB_FILE_TYPE get_file_type() const = 0;
    // The root entry (the top entity).
    virtual HDB_INSTANCE_NAME* get_m_rooted_at() const = 0;
    // Looks a node up by the name a user or a node list gives: the short path, or the path
    // with the top name in front; exact first, then ignoring case. Null when absent.
    virtual HDB_INSTANCE_NAME* get_instance_name(const char* name) const = 0;
    virtual const HDB_ASGN_CONTAINER* get_asgn_container() const = 0;
    // The entity of that name (the top or an instance's unit); null when the design has none.
    virtual const HDB_ENTITY* find_entity(const char* name, bool ignore_case) const
    {
        (void)name;
        (void)ignore_case;
        return nullptr;
    }
};

// Opaque services that locate clients register with the database manager.
class HDB_CMP_MANAGER;
class HDB_NAME_MGR {
public:
    // A stable id per hierarchy name (by short path), from 1 in first-request order; 0 for null.
    unsigned long get_iname_id(const HDB_INSTANCE_NAME* name);
};
HDB_CMP_MANAGER* hdb_get_cmp_manager();
HDB_NAME_MGR* hdb_get_ui_name_mgr();

// The project database manager. One per process; the id argument is accepted and ignored.
class DBMUI_MANAGER {
public:
    static DBMUI_MANAGER* get_dbmui_manager(int id);

    void set_hdb_cmp_manager(HDB_CMP_MANAGER* manager) { m_cmp_manager = manager; }
    void set_ui_name_mgr(HDB_NAME_MGR* manager) { m_name_mgr = manager; }
    HDB_CMP_MANAGER* get_hdb_cmp_manager() const { return m_cmp_manager; }
    HDB_NAME_MGR* get_ui_name_mgr() const { return m_name_mgr; }

    // Borrows the action point of a database; null when that database does not exist. The
    // host never compiles on demand, so create is ignored; options must be null.
    HDB_ACTION_PT_INSTANCE* get_hdb_cmp_action_pt_instance(const char* client,
                                                           HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE file_type,
                                                           bool create, void* options);
    HDB_ACTION_PT_INSTANCE* get_hdb_cmp_action_pt_instance(const char* client, int file_type,
                                                           bool create, void* options)
    {
        return get_hdb_cmp_action_pt_instance(
            client, static_cast<HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE>(file_type), create, options);
    }
    // Gives a borrowed action point back and clears the pointer; false (and a contract
    // warning) when the client does not hold it.
    bool unget_hdb_cmp_action_pt_instance(HDB_ACTION_PT_INSTANCE** instance, const char* client);

    // The project's revision name; null without a project.
    const char* get_project_revision_name() const;

private:
    DBMUI_MANAGER() = default;
    HDB_CMP_MANAGER* m_cmp_manager = nullptr;
    HDB_NAME_MGR* m_name_mgr = nullptr;
};
