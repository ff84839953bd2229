#pragma once
// The loaded design (project) of the process: its description, databases and project
// directory. The host's families (HDB, IDU, ACF, node values) read it from here; the
// application loads a file with load_file.

#include "design_model.h"
#include "hdb_design.h"

#include <QString>

#include <memory>
#include <string>

namespace host_design {

class HDB_DATABASE;

// Loads a description; project_dir "" gives a new temporary directory that goes with the
// design. On failure the previous design stays unloaded and error reads "line N: reason".
bool load(const std::string& text, const std::string& project_dir, std::string* error);
// A design description lists each node, bus and instance of the design on a line of its own:
// a large design takes some megabytes. A file over this is refused, not read.
constexpr long long MAX_FILE_BYTES = 64LL * 1024 * 1024;

// Loads a file; its directory is the project directory, and saved assignments there are read.
bool load_file(const std::string& path, std::string* error);
void unload();
bool is_loaded();

// Null when no design is loaded.
const DESIGN_MODEL* model();
// The same, kept alive for as long as the caller holds it.
std::shared_ptr<const DESIGN_MODEL> shared_model();
// The project directory with a trailing '/', "" without a design.
std::string project_dir();
// "<project>/db/", "" without a design.
std::string db_dir();

// The database of a file type (3 pre-synthesis, 0 post-fitting); null when it does not exist.
std::shared_ptr<HDB_DATABASE> database(HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE file_type);
// Makes the post-fitting database, as a compile does; false without a design.
bool create_post_fitting_database();

// The keypoint files of a compile: ".map.kpt" from the state machines, ".cmp.kpt" from the
// post-fitting renames (format in h/kpt_keypoints.h).
void keypoint_texts(const DESIGN_MODEL& model, std::string* map_text, std::string* cmp_text);
// Writes "<db dir><revision>.map.kpt" and ".cmp.kpt"; false without a design or on a failed write,
// which names the file and the reason (both empty without a design).
bool write_keypoints(QString* file = nullptr, QString* reason = nullptr);

// Called by load and unload for the other families' state.
void acf_load(const DESIGN_MODEL& model, const std::string& project_dir, bool read_saved);
void acf_unload();
// Tells every notification target that the project's assignments changed (as a project that
// opens or closes changes all of them).
void acf_announce_change();
void idu_load(const DESIGN_MODEL& model);
void idu_unload();

}  // namespace host_design
