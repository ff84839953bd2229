#pragma once
// Design locations that a locate request carries to the suite's other tools: a schema of
// located objects (here hierarchy names by id), and the design-file location of a name.

#include <memory>
#include <string>
#include <vector>

class HDB_INSTANCE_NAME;

class MSG_GEN_LOC_OBJECT {
public:
    virtual ~MSG_GEN_LOC_OBJECT() = default;
    // What a recorder shows of the object.
    virtual std::string get_text() const = 0;
};

// A design node, by the id HDB_NAME_MGR::get_iname_id gave its hierarchy name.
class MSG_GEN_LOC_NODE : public MSG_GEN_LOC_OBJECT {
public:
    explicit MSG_GEN_LOC_NODE(unsigned long iname_id) : m_iname_id(iname_id) {}
    unsigned long get_iname_id() const { return m_iname_id; }
    std::string get_text() const override { return "node " + std::to_string(m_iname_id); }

private:
    unsigned long m_iname_id;
};

class MSG_GEN_LOCATION_SCHEMA {
public:
    MSG_GEN_LOCATION_SCHEMA() = default;
    // Takes the object.
    void add_object(MSG_GEN_LOC_OBJECT* object) { m_objects.emplace_back(object); }
    int get_object_count() const { return int(m_objects.size()); }
    const MSG_GEN_LOC_OBJECT* get_object(int index) const { return m_objects[index].get(); }
    // A design-file location: the source place ("file:line") and the node located there.
    void set_file_location(const std::string& location) { m_file_location = location; }
    const std::string& get_file_location() const { return m_file_location; }
    void set_node_name(const std::string& name) { m_node_name = name; }
    const std::string& get_node_name() const { return m_node_name; }

private:
    std::vector<std::unique_ptr<MSG_GEN_LOC_OBJECT>> m_objects;
    std::string m_file_location;
    std::string m_node_name;
};

// The design-file location of a hierarchy name (its source place); null for a null name or
// one without a recorded source. The caller deletes it.
MSG_GEN_LOCATION_SCHEMA* hdb_get_design_file_location(const HDB_INSTANCE_NAME* name);
