// Locate requests: recorded in the trace and shown in the status bar of the main frame.

#include "msg_location.h"

#include "afcq_dialog.h"
#include "hdb_design.h"
#include "host_test.h"
#include "qui_frame.h"

#include "../design/design_state.h"

#include <QDir>
#include <QFileInfo>
#include <QStatusBar>

#include <algorithm>

#include <cstring>

namespace {

void show(const std::string& text)
{
    // Traced first, so the request is on record even when no document frame is open to show it.
    host_test::record_trace(text);
    if (QUI_FRAME_WND* frame = qui_get_main_frame_wnd())
        frame->statusBar()->showMessage(QString::fromStdString(text));
}

std::string target_text(const CLSID& target)
{
    // Gives the target's index in the locate menu as decimal text, or "?" for a class id the menu
    // does not list.
    for (int i = 0; i < AFCQ_LOCATE_MENU::TOOL_COUNT; ++i) {
        const CLSID tool = AFCQ_LOCATE_MENU::get_locate_target(i);
        if (std::memcmp(&tool, &target, sizeof(CLSID)) == 0)
            return std::to_string(i);
    }
    return "?";
}

QUI_DESIGN_FILE_OPENER& design_file_opener()
{
    static QUI_DESIGN_FILE_OPENER opener;
    return opener;
}

// Hands "file:line" to the opener; a location without a line opens at the top.
void open_design_file(const std::string& location)
{
    // Without a registered opener a locate request ends with its trace and status text.
    if (location.empty() || !design_file_opener())
        return;
    QString path = QString::fromStdString(location);
    int line = 1;
    const qsizetype colon = path.lastIndexOf(u':');
    if (colon > 0) {
        bool ok = false;
        const int value = path.mid(colon + 1).toInt(&ok);
        if (ok) {
            line = std::max(1, value);
            path.truncate(colon);
        }
    }
    // Relative locations are taken from the project directory, not from the process's working
    // directory.
    if (QFileInfo(path).isRelative())
        path = QDir(QString::fromStdString(host_design::project_dir())).filePath(path);
    design_file_opener()(path, line);
}

}  // namespace

void qui_set_design_file_opener(QUI_DESIGN_FILE_OPENER opener)
{
    // Replaces the earlier opener; an empty one turns opening off again.
    design_file_opener() = std::move(opener);
}

void qui_locate(const CLSID& target, MSG_GEN_LOCATION_SCHEMA* schema, bool)
{
    if (schema == nullptr) {
        host_test::contract_warning("qui_locate: no schema");
        return;
    }
    std::string text = "qui_locate " + target_text(target);
    for (int i = 0; i < schema->get_object_count(); ++i)
        text += " " + schema->get_object(i)->get_text();
    show(text);
}

void qui_locate_to_design_file(MSG_GEN_LOCATION_SCHEMA* schema, bool)
{
    if (schema == nullptr) {
        host_test::contract_warning("qui_locate_to_design_file: no schema");
        return;
    }
    // The node name goes only into the text; the opener receives just path and line.
    show("qui_locate_to_design_file " + schema->get_file_location() + " " + schema->get_node_name());
    open_design_file(schema->get_file_location());
}

MSG_GEN_LOCATION_SCHEMA* hdb_get_design_file_location(const HDB_INSTANCE_NAME* name)
{
    if (name == nullptr || name->get_src_location().empty())
        return nullptr;
    // Nothing here keeps the schema, so the caller owns it. The null returned above makes
    // qui_locate_to_design_file warn and do nothing.
    auto* schema = new MSG_GEN_LOCATION_SCHEMA;
    schema->set_file_location(name->get_src_location());
    return schema;
}
