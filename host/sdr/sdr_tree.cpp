// Tree objects of the editor: their attribute pairs reach the host through add_attribute while
// the host asks for them, and the host rebuilds a tree top-down from stored pairs.

#include "sdr_model.h"

#include <algorithm>

namespace {

// Installed around each get_attributes() call.
sdr::ATTRS* s_sink = nullptr;

// Deeper than any diagram; a deeper walk means the objects report a cycle.
constexpr int MAX_TREE_DEPTH = 256;

void capture(SDR_TX_TREE_OBJECT* object, sdr::TREE_RECORD& out, std::vector<SDR_TX_TREE_OBJECT*>& path)
{
    out.attrs = sdr::collect_attributes(object);
    if (int(path.size()) >= MAX_TREE_DEPTH) {
        sdr::contract("tree object nesting too deep");
        return;
    }
    path.push_back(object);
    const int n = object->get_child_count();
    for (int i = 0; i < n; ++i) {
        SDR_TX_TREE_OBJECT* child = object->get_child_object(i);
        if (child == nullptr)
            continue;
        if (std::find(path.begin(), path.end(), child) != path.end()) {
            sdr::contract("tree object is its own descendant");
            continue;
        }
        out.children.emplace_back();
        capture(child, out.children.back(), path);
    }
    path.pop_back();
}

}  // namespace

void SDR_TX_TREE_OBJECT::add_attribute(const char* key, const char* value)
{
    if (s_sink == nullptr) {
        sdr::contract("add_attribute outside get_attributes");
        return;
    }
    if (key == nullptr || *key == '\0') {
        sdr::contract("add_attribute without a key");
        return;
    }
    s_sink->emplace_back(key, value ? value : "");
}

namespace sdr {

ATTRS collect_attributes(SDR_TX_TREE_OBJECT* object)
{
    ATTRS out;
    ATTRS* previous = s_sink;
    s_sink = &out;
    object->get_attributes();
    s_sink = previous;
    return out;
}

TREE_RECORD capture_tree(SDR_TX_TREE_OBJECT* root)
{
    TREE_RECORD record;
    std::vector<SDR_TX_TREE_OBJECT*> path;
    capture(root, record, path);
    return record;
}

void replay_tree(SDR_TX_TREE_OBJECT* root, const TREE_RECORD& tree)
{
    for (const auto& a : tree.attrs)
        root->set_attribute(a.first.c_str(), a.second.c_str());
    for (const TREE_RECORD& child : tree.children)
        if (SDR_TX_TREE_OBJECT* object = root->create_child_object(SDR_TX_TREE_OBJECT::CHILD_TRIGGER_CONDITION))
            replay_tree(object, child);
}

}  // namespace sdr
