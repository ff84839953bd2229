/*
 * Keeps the one design the process has open and swaps it in and out. Both ways of loading unload
 * first, then parse the text and hand the model to one shared routine, which builds the databases,
 * puts the result in a single holder and sets up the ACF and IDU state from it. Unloading takes
 * that state down before it empties the holder. The accessors read the holder and give null or an
 * empty string while it is empty.
 */
#include "design_state.h"

#include "fio_file.h"
#include "hdb_database.h"
#include "host_test.h"

#include "../ui/ui_internal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace host_design {

namespace {

struct LOADED_DESIGN {
    // Shared with readers beside the GUI thread (the simulated target), which keep it while
    // they read, whatever loads meanwhile.
    std::shared_ptr<const DESIGN_MODEL> model;
    std::string project_dir;
    // Set when no directory was given. QTemporaryDir removes its directory when destroyed, so the
    // files there go with the design, even if a reader still holds the model.
    std::unique_ptr<QTemporaryDir> temp_dir;
    std::shared_ptr<HDB_DATABASE> pre;
    std::shared_ptr<HDB_DATABASE> post;
};

std::unique_ptr<LOADED_DESIGN>& loaded()
{
    static std::unique_ptr<LOADED_DESIGN>* s_loaded = new std::unique_ptr<LOADED_DESIGN>;
    return *s_loaded;
}

std::string& last_error()
{
    static std::string* s_error = new std::string;
    return *s_error;
}

// Builds the databases in a local object, so a failed temporary directory returns with the holder
// untouched. Callers have already unloaded and parsed.
bool load_model(DESIGN_MODEL model, const std::string& dir, bool read_saved, std::string* error)
{
    auto design = std::make_unique<LOADED_DESIGN>();
    design->model = std::make_shared<const DESIGN_MODEL>(std::move(model));
    if (dir.empty()) {
        design->temp_dir = std::make_unique<QTemporaryDir>();
        if (!design->temp_dir->isValid()) {
            if (error != nullptr)
                *error = "cannot create a project directory";
            return false;
        }
        design->project_dir = design->temp_dir->path().toStdString();
    } else {
        design->project_dir = QDir(QString::fromStdString(dir)).absolutePath().toStdString();
    }
    // db_dir appends "db/" directly, so the slash must be there: "/work/p" becomes "/work/p/",
    // while a root "/" is left alone.
    if (design->project_dir.empty() || design->project_dir.back() != '/')
        design->project_dir += '/';
    design->pre = HDB_DATABASE::build(*design->model, HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE_PRE_SYNTHESIS);
    if (design->model->compiled)
        design->post = HDB_DATABASE::build(*design->model, HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE_POST_FITTING);
    // From here design is empty, so the calls below take their references from the holder, which
    // must be filled before them.
    loaded() = std::move(design);
    acf_load(*loaded()->model, loaded()->project_dir, read_saved);
    idu_load(*loaded()->model);
    // Frames may start flows (compiles) while a project is open.
    host_ui::set_project_open(true);
    host_test::record_trace("design loaded " + loaded()->model->project);
    acf_announce_change();
    return true;
}

}  // namespace

bool load(const std::string& text, const std::string& project_dir, std::string* error)
{
    unload();
    if (error != nullptr)
        error->clear();
    DESIGN_MODEL model;
    std::string reason;
    if (!parse_design(text, &model, &reason)) {
        if (error != nullptr)
            *error = reason;
        return false;
    }
    return load_model(std::move(model), project_dir, false, error);
}

bool load_file(const std::string& path, std::string* error)
{
    // Unloading comes before the read, so a file that cannot be read also closes the previous
    // design.
    unload();
    if (error != nullptr)
        error->clear();
    std::string why;
    QByteArray bytes;
    const FIO_READ_REFUSAL refused = fio_read_regular_file(QString::fromStdString(path), &bytes, MAX_FILE_BYTES, &why);
    // These refusals get their text here; for others why keeps what the read call left in it.
    if (refused == FIO_READ_REFUSAL::DIRECTORY)
        why = "it is a directory";
    else if (refused == FIO_READ_REFUSAL::NOT_REGULAR)
        why = "it is not a regular file";
    else if (refused == FIO_READ_REFUSAL::TOO_LARGE)
        why = fio_larger_than(MAX_FILE_BYTES);
    if (refused != FIO_READ_REFUSAL::NONE) {
        if (error != nullptr)
            *error = "cannot read " + path + ": " + why;
        return false;
    }
    const std::string text = bytes.toStdString();
    DESIGN_MODEL model;
    std::string reason;
    if (!parse_design(text, &model, &reason)) {
        if (error != nullptr)
            *error = path + ": " + reason;
        return false;
    }
    return load_model(std::move(model), QFileInfo(QString::fromStdString(path)).absolutePath().toStdString(), true, error);
}

void unload()
{
    if (!loaded())
        return;
    // The dependent state goes while the model still exists, the trace needs the project name
    // before the reset, and the announcement follows it so that targets find no design.
    idu_unload();
    acf_unload();
    host_ui::set_project_open(false);
    host_test::record_trace("design unloaded " + loaded()->model->project);
    loaded().reset();
    acf_announce_change();
}

bool is_loaded()
{
    return loaded() != nullptr;
}

// The raw pointer is good until the next unload, which a load also performs; longer use needs
// shared_model.
const DESIGN_MODEL* model()
{
    return loaded() ? loaded()->model.get() : nullptr;
}

std::shared_ptr<const DESIGN_MODEL> shared_model()
{
    return loaded() ? loaded()->model : nullptr;
}

std::string project_dir()
{
    return loaded() ? loaded()->project_dir : std::string();
}

std::string db_dir()
{
    return loaded() ? loaded()->project_dir + "db/" : std::string();
}

std::shared_ptr<HDB_DATABASE> database(HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE file_type)
{
    if (!loaded())
        return nullptr;
    switch (file_type) {
    case HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE_PRE_SYNTHESIS: return loaded()->pre;
    case HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE_POST_FITTING: return loaded()->post;
    }
    return nullptr;
}

bool create_post_fitting_database()
{
    if (!loaded())
        return false;
    // A new compile replaces the database; clients holding the old one keep it until they
    // give it back.
    loaded()->post = HDB_DATABASE::build(*loaded()->model, HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE_POST_FITTING);
    return true;
}

}  // namespace host_design

namespace host_test {

// The error string is cleared at the start of each load, so design_error tells about the latest
// one and is empty after a success.
bool load_design(const std::string& text)
{
    return host_design::load(text, std::string(), &host_design::last_error());
}

bool load_design_file(const std::string& path)
{
    return host_design::load_file(path, &host_design::last_error());
}

const std::string& design_error()
{
    return host_design::last_error();
}

void unload_design()
{
    host_design::unload();
}

}  // namespace host_test
