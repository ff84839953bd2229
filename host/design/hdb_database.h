#pragma once
// One compiled database of the loaded design (pre-synthesis or post-fitting) as the HDB
// interface hands it out.

#include "design_model.h"
#include "hdb_design.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct HDB_DATABASE_BUILDER;

namespace host_design {

class HDB_DATABASE final : public HDB_ACTION_PT_INSTANCE, public HDB_ASGN_CONTAINER {
public:
    // The post-fitting database drops, renames and marks entries as the description's
    // postfit lines say, and flags every entry 0x2000.
    static std::shared_ptr<HDB_DATABASE> build(const DESIGN_MODEL& model, PDB_FILE_TYPE file_type);
    ~HDB_DATABASE() override;

    PDB_FILE_TYPE get_file_type() const override { return m_file_type; }
    HDB_INSTANCE_NAME* get_m_rooted_at() const override { return m_root; }
    HDB_INSTANCE_NAME* get_instance_name(const char* name) const override;
    const HDB_ASGN_CONTAINER* get_asgn_container() const override { return this; }
    const char* find_assignment(int variable_type) const override;
    const HDB_ENTITY* find_entity(const char* name, bool ignore_case) const override;

    // Every entry, root first, in description order.
    const std::vector<HDB_INSTANCE_NAME*>& entries() const { return m_entries; }
    // The pre-synthesis short path an entry of this database stands for ("" when unknown).
    std::string origin_of(const std::string& path) const;

private:
    HDB_DATABASE() = default;
    friend struct ::HDB_DATABASE_BUILDER;

    PDB_FILE_TYPE m_file_type = PDB_FILE_TYPE_PRE_SYNTHESIS;
    HDB_INSTANCE_NAME* m_root = nullptr;
    std::vector<HDB_INSTANCE_NAME*> m_entries;
    std::unordered_map<std::string, std::string> m_origin;  // renamed paths only
    std::string m_top;
    std::vector<std::unique_ptr<HDB_ENTITY>> m_entities;  // the top first, then instance units
};

}  // namespace host_design
