#pragma once
// Design locations that a locate request carries to the suite's other tools: a schema of
// located objects (here hierarchy names by id), and the design-file location of a name.

#include <memory>
#include <string>
#include <vector>

class HDB_INSTANCE_NAME;
struct Tcl_Interp;

class MSG_GEN_LOC_OBJECT {
public:
    virtual ~MSG_GEN_LOC_OBJECT() = default;
    // What a recorder shows of the object.
    virtual std::string get_text() const = 0;
};

// A design node, by the id HDB_NAME_MGR::get_iname_id gave its hierarchy name, or by its name
// as a location text gave it (id 0).
class MSG_GEN_LOC_NODE : public MSG_GEN_LOC_OBJECT {
public:
    explicit MSG_GEN_LOC_NODE(unsigned long iname_id) : m_iname_id(iname_id) {}
    explicit MSG_GEN_LOC_NODE(const std::string& name) : m_iname_id(0), m_name(name) {}
    unsigned long get_iname_id() const { return m_iname_id; }
    const std::string& get_name() const { return m_name; }
    std::string get_text() const override
    {
        return m_name.empty() ? "node " + std::to_string(m_iname_id) : "node " + m_name;
    }

private:
    unsigned long m_iname_id;
    std::string m_name;
};

// The name of a location's source (a design or setup file).
class MSG_IDENTIFIER {
public:
    MSG_IDENTIFIER() = default;
    explicit MSG_IDENTIFIER(const std::string& text) : m_text(text) {}
    const std::string& get_string() const { return m_text; }

private:
    std::string m_text;
};

class MSG_GEN_LOCATION_SCHEMA;

// A location as the suite's tools pass it around. The only kind the stand-in makes is the
// general schema (kind 11).
class MSG_LOCATION_SCHEMA {
public:
    enum { GEN_LOCATION_SCHEMA_KIND = 11 };
    virtual ~MSG_LOCATION_SCHEMA() = default;
    virtual int get_kind() const = 0;
    // The object as a general schema; null for another kind.
    virtual MSG_GEN_LOCATION_SCHEMA* get_gen_location_schema() = 0;
    const MSG_IDENTIFIER& get_source() const { return m_source; }
    void set_source(const std::string& source) { m_source = MSG_IDENTIFIER(source); }

    // Parses a location given as Tcl words: "func -file PATH ?-nodes {NAME ...}?" (-file is
    // required, the node list may be empty). On success the new general schema is kept by the
    // host under the name "loc_schema_<n>" (for atcl_get_ptr), that name is the interpreter's
    // result, and the answer is 0. Otherwise the answer is 1 and the result says what is wrong.
    static int from_tcl_string(void* reserved, Tcl_Interp* interp, int argc, const char** argv);

private:
    MSG_IDENTIFIER m_source;
};

class MSG_GEN_LOCATION_SCHEMA : public MSG_LOCATION_SCHEMA {
public:
    MSG_GEN_LOCATION_SCHEMA() = default;
    int get_kind() const override { return GEN_LOCATION_SCHEMA_KIND; }
    MSG_GEN_LOCATION_SCHEMA* get_gen_location_schema() override { return this; }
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
