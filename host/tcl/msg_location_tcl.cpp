// Location schemas from Tcl words, and the objects the host keeps for scripts by name.

#include "msg_location.h"

#include "atcl_glue.h"

#include <tcl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Named objects, kept for the life of the process (scripts may name them again at any time).
std::map<std::string, void*>& named_objects()
{
    // The map is allocated once and never deleted, so it stays usable even while other static
    // objects are being destroyed at exit. It stores bare pointers and owns none of the objects.
    static auto* s_objects = new std::map<std::string, void*>;
    return *s_objects;
}

// Owns the schemas made from Tcl. Nothing here erases an entry, which keeps the registered
// pointers valid and the names numbered by size unique.
std::map<std::string, std::unique_ptr<MSG_LOCATION_SCHEMA>>& schemas()
{
    static auto* s_schemas = new std::map<std::string, std::unique_ptr<MSG_LOCATION_SCHEMA>>;
    return *s_schemas;
}

// Leaves the message as the interpreter's result and returns 1, the value of TCL_ERROR, so a
// caller can return it directly.
int parse_error(Tcl_Interp* interp, const std::string& message)
{
    if (interp != nullptr)
        Tcl_SetObjResult(interp, Tcl_NewStringObj(message.c_str(), int(message.size())));
    return 1;
}

}  // namespace

void atcl_register_ptr(const std::string& name, void* object)
{
    // Registering a name again replaces the pointer; the object it pointed to before is not freed.
    named_objects()[name] = object;
}

bool atcl_get_ptr(Tcl_Interp* interp, const char* name, long* object)
{
    // Cleared before the other checks, so a failed lookup leaves 0 rather than an old value.
    if (object != nullptr)
        *object = 0;
    if (interp == nullptr || name == nullptr || object == nullptr)
        return false;
    const auto it = named_objects().find(name);
    if (it == named_objects().end())
        return false;
    *object = reinterpret_cast<long>(it->second);
    return true;
}

int MSG_LOCATION_SCHEMA::from_tcl_string(void*, Tcl_Interp* interp, int argc, const char** argv)
{
    if (interp == nullptr)
        return 1;
    if (argc < 1 || argv == nullptr || std::string(argv[0]) != "func")
        return parse_error(interp, "location: expected \"func\" and its options");
    std::string file;
    bool has_file = false;
    std::vector<std::string> nodes;
    // Options come in pairs after argv[0]. With argc 4, i reaches 3 and i + 1 is 4, so the last
    // option has no value and is refused.
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return parse_error(interp, "location: option " + option + " needs a value");
        if (option == "-file") {
            file = argv[i + 1];
            has_file = true;
        } else if (option == "-nodes") {
            int count = 0;
            const char** words = nullptr;
            // On failure Tcl leaves its reason in the interpreter result, which is copied into the
            // new message before parse_error overwrites it.
            if (Tcl_SplitList(interp, argv[i + 1], &count, &words) != TCL_OK)
                return parse_error(interp, "location: -nodes is not a list: " + std::string(Tcl_GetStringResult(interp)));
            // The words lie in the single block that Tcl_SplitList allocated, so they must be
            // copied before it is freed. A repeated -nodes replaces the earlier list.
            nodes.assign(words, words + count);
            Tcl_Free(reinterpret_cast<char*>(words));
        } else {
            return parse_error(interp, "location: unknown option \"" + option + "\"; valid options are -file or -nodes");
        }
    }
    if (!has_file || file.empty())
        return parse_error(interp, "location: missing the source file (-file)");
    // Tcl holds a NUL character as the bytes C0 80: no file name holds one.
    if (file.find("\xC0\x80") != std::string::npos) {
        std::string shown = file;
        // The search resumes at the replaced spot; the inserted backslash and zero cannot match
        // again, so the loop ends.
        for (size_t at = shown.find("\xC0\x80"); at != std::string::npos; at = shown.find("\xC0\x80", at))
            shown.replace(at, 2, "\\0");
        return parse_error(interp, "location: the file name \"" + shown
                                       + "\" holds a NUL character, which no file name can hold");
    }

    auto schema = std::make_unique<MSG_GEN_LOCATION_SCHEMA>();
    schema->set_source(file);
    for (const std::string& node : nodes)
        schema->add_object(new MSG_GEN_LOC_NODE(node));
    const std::string name = "loc_schema_" + std::to_string(schemas().size() + 1);
    // The cast fixes which address goes into the void pointer: readers must cast back to
    // MSG_LOCATION_SCHEMA. This has to precede the move below, which empties schema but leaves the
    // object where it is.
    atcl_register_ptr(name, static_cast<MSG_LOCATION_SCHEMA*>(schema.get()));
    schemas()[name] = std::move(schema);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(name.c_str(), int(name.size())));
    return 0;
}
