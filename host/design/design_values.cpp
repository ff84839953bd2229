#include "design_values.h"

#include "design_state.h"
#include "hdb_database.h"

namespace host_design {

namespace {

// The model node a name stands for, or -1.
int resolve(const std::string& name)
{
    const DESIGN_MODEL* m = model();
    if (m == nullptr)
        return -1;
    std::string path = name;
    const std::string prefix = m->top + "|";
    if (path.compare(0, prefix.size(), prefix) == 0)
        path = path.substr(prefix.size());
    const int node = m->find_node(path);
    if (node >= 0)
        return node;
    if (auto post = database(HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE_POST_FITTING)) {
        const std::string origin = post->origin_of(path);
        if (!origin.empty() && origin != path)
            return m->find_node(origin);
    }
    return -1;
}

}  // namespace

int node_width(const std::string& name)
{
    const int node = resolve(name);
    return node < 0 ? -1 : model()->nodes[std::size_t(node)].width;
}

int node_bit(const std::string& name, std::int64_t t)
{
    const int node = resolve(name);
    if (node < 0)
        return -1;
    const NODE_REF& ref = model()->nodes[std::size_t(node)];
    if (ref.width != 1)
        return -1;
    if (ref.offset >= 128)
        return 0;
    return int((decl_value(*model(), ref.decl, t) >> ref.offset) & 1u);
}

bool node_bits(const std::string& name, std::int64_t from, std::size_t count, std::vector<unsigned char>* bits)
{
    const int node = resolve(name);
    if (node < 0 || bits == nullptr)
        return false;
    const NODE_REF& ref = model()->nodes[std::size_t(node)];
    if (ref.width != 1)
        return false;
    bits->assign(count, 0);
    if (ref.offset >= 128)
        return true;
    std::vector<U128> values(count);
    decl_values(*model(), ref.decl, from, count, values.data());
    for (std::size_t i = 0; i < count; ++i)
        (*bits)[i] = static_cast<unsigned char>((values[i] >> ref.offset) & 1u);
    return true;
}

bool node_value(const std::string& name, std::int64_t t, std::vector<bool>* bits)
{
    const int node = resolve(name);
    if (node < 0 || bits == nullptr)
        return false;
    const NODE_REF& ref = model()->nodes[std::size_t(node)];
    const U128 whole = decl_value(*model(), ref.decl, t);
    bits->assign(std::size_t(ref.width), false);
    for (int i = 0; i < ref.width && ref.offset + i < 128; ++i)
        (*bits)[std::size_t(i)] = ((whole >> (ref.offset + i)) & 1u) != 0;
    return true;
}

}  // namespace host_design
