#pragma once
// Host compiler keypoints: the register transformations a compile recorded, read from the
// project's keypoint files ("<db dir><revision>.map.kpt" and ".cmp.kpt").
//
// File format, one statement per line, '#' starts a comment, names use '/' between
// hierarchy levels:
//   fsm NAME                 a state machine's register transformation, up to "end"
//     reg K NAME             register bit K (1 .. M, each once) is the keypoint NAME
//     state NAME E1 .. EM    a state and its entry per bit: 0, 1 or anything else (open)
//   end
//   rename OLD NEW           a register keypoint renamed by a later compiler stage
// Any other statement, a missing or repeated bit, or a state without one entry per bit makes
// the file unreadable.
//
// Transformation kinds (the filter of the register iterator): 0x200 state machine register
// transformations, 0x100 register renames.

#include <map>
#include <memory>
#include <string>
#include <vector>

class KPT_REGISTER_KEYPOINT {
public:
    explicit KPT_REGISTER_KEYPOINT(std::string name) : m_name(std::move(name)) {}
    const std::string& get_name() const { return m_name; }
    void set_name(const std::string& name) { m_name = name; }

private:
    std::string m_name;
};

// The states of a machine and the register value of each, bit by bit.
class KPT_STATE_TABLE {
public:
    enum : int { ENTRY_OPEN = 2 };

    const std::string& get_fsm_name() const { return m_fsm_name; }
    int get_number_of_states() const { return int(m_states.size()); }
    // States count from 1; "" for a state the table lacks.
    std::string get_state_name(int state) const;
    // States and bits count from 1: 0, 1, ENTRY_OPEN for an open entry, -1 outside the table.
    int get_transformed_entry(int state, int bit) const;

private:
    friend class KPT_KEYPOINTS_MANAGER;
    struct STATE {
        std::string name;
        std::vector<int> entries;  // bit 1 first
    };
    std::string m_fsm_name;
    std::vector<STATE> m_states;
};

class KPT_REGISTER_TRANSFORMATION {
public:
    unsigned get_kind() const { return m_kind; }
    // Null for a rename.
    const KPT_STATE_TABLE* get_state_table() const { return m_state_table.get(); }
    // The number of register bits the transformation produced (a rename: 1).
    int get_state_transformed_size() const { return int(m_transformed.size()); }
    // Bits count from 1; null outside 1 .. size.
    KPT_REGISTER_KEYPOINT* get_transformed(int bit) const;
    // A rename: the keypoint's name before it.
    const std::string& get_original_name() const { return m_original; }

private:
    friend class KPT_KEYPOINTS_MANAGER;
    friend class KPT_KEYPOINTS_DB;
    unsigned m_kind = 0;
    std::unique_ptr<KPT_STATE_TABLE> m_state_table;
    std::vector<std::unique_ptr<KPT_REGISTER_KEYPOINT>> m_transformed;
    std::string m_original;
};

class KPT_TRANSFORMATION_SET {
public:
    int size() const { return int(m_transformations.size()); }

private:
    friend class KPT_KEYPOINTS_MANAGER;
    friend class KPT_KEYPOINTS_DB;
    friend class KPT_TRANSFORMATION_SET_REGISTER_ITERATOR;
    std::vector<std::unique_ptr<KPT_REGISTER_TRANSFORMATION>> m_transformations;  // file order
};

// The register transformations of a set whose kind shares a bit with the filter, in file order.
class KPT_TRANSFORMATION_SET_REGISTER_ITERATOR {
public:
    KPT_TRANSFORMATION_SET_REGISTER_ITERATOR(const KPT_TRANSFORMATION_SET* set, unsigned filter);
    void first();
    bool done() const;
    void next();
    // Null when done.
    KPT_REGISTER_TRANSFORMATION* item() const;

private:
    void skip();
    const KPT_TRANSFORMATION_SET* m_set;
    unsigned m_filter;
    std::size_t m_index = 0;
};

class KPT_KEYPOINTS_DB {
public:
    // The name it was loaded under.
    const std::string& get_name() const { return m_name; }
    KPT_TRANSFORMATION_SET* get_transformation_set() { return &m_set; }
    // Applies the other database's renames to this database's register keypoints. Only the
    // whole database composes: name must be ""; otherwise nothing happens and false.
    bool compose_on_transformed(const KPT_KEYPOINTS_DB* other, const char* name);

private:
    friend class KPT_KEYPOINTS_MANAGER;
    std::string m_name;
    KPT_TRANSFORMATION_SET m_set;
};

// The largest keypoint file read: far above what any design's state machines need.
constexpr long long KPT_MAX_FILE_BYTES = 64LL * 1024 * 1024;

// Keeps the loaded databases by name until they are destroyed.
class KPT_KEYPOINTS_MANAGER {
public:
    static KPT_KEYPOINTS_MANAGER* get_instance();

    // Loads a keypoint file under a name; null when the file is missing or unreadable, or the
    // name is taken. A database loaded under "" has no name to destroy it by. A path that is
    // not a regular file, or a file over KPT_MAX_FILE_BYTES, is refused with a message.
    KPT_KEYPOINTS_DB* load_keypoints_db(const char* path, const char* name);
    // Unloads the database of that name; false when none has it.
    bool destroy_keypoints_db(const char* name);
    // Parses keypoint text; null and a reason ("line N: ...") when it is unreadable.
    static std::unique_ptr<KPT_KEYPOINTS_DB> parse(const std::string& text, std::string* error);

private:
    KPT_KEYPOINTS_MANAGER() = default;
    friend struct KPT_MANAGER_ACCESS;
    std::map<std::string, std::unique_ptr<KPT_KEYPOINTS_DB>> m_named;
    std::vector<std::unique_ptr<KPT_KEYPOINTS_DB>> m_unnamed;
};
