// Fuzz target of the setup reader: any bytes as a setup file, opened by an editor window's
// manager as File > Open does. A refused file leaves nothing behind that a save could write; an
// opened setup is read back through the manager (instances, the current one's
// nodes with their names, signal types and display types, a symbolic group's table) without an
// internal error, and saved again, and the saved file opens again with
// as many instances. A check that fails aborts, so that libFuzzer keeps the input.

#include "host_test.h"
#include "qui_frame.h"
#include "ruru_frame_wnd.h"
#include "ruru_tx_manager.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

QTemporaryDir* s_dir = nullptr;
RURU_FRAME_WND* s_frame = nullptr;

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz_lmx: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    s_dir = new QTemporaryDir;
    host_test::set_settings_dir(s_dir->filePath(QStringLiteral("settings")).toStdString());
    host_test::enable();
    s_frame = new RURU_FRAME_WND(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
    s_frame->new_file();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    host_test::reset();
    // Questions (an older setup to upgrade) are answered Yes.
    host_test::push_answers({1, 1, 1, 1});
    const QString file = s_dir->filePath(QStringLiteral("input.lmx"));
    {
        QFile out(file);
        require(out.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input");
        out.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    RURU_TX_MANAGER* manager = s_frame->get_tx_manager();
    if (!manager->open_document(file.toLocal8Bit().constData())) {
        require(manager->get_num_instances() == 0, "a refused setup left instances behind for a save to write");
        return 0;
    }
    const int instances = manager->get_num_instances();
    for (int i = 0; i < instances; ++i)
        manager->get_node_count(i);
    const std::size_t errors = host_test::internal_errors().size();
    const int nodes = manager->get_node_count(-1);
    for (int n = 0; n < nodes; ++n) {
        SDR_DATA_NODE_DISPLAY_TYPE type;
        SDR_DATA_SIGNAL_TYPE signal_type;
        QString name;
        manager->get_node(n, &type, &name, &signal_type, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
        // What a group's value cell asks when it is drawn.
        if (manager->is_parent_item(n, -1)) {
            SDR_DATA_GROUP_DISPLAY_TYPE display;
            int width = 0;
            if (manager->get_node_group_display_type(n, &display)
                && (display == SDR_GTYPE_MNEMONICS || display == SDR_GTYPE_PLUGIN))
                manager->get_node_mnemonics_width(n, &width);
        }
    }
    if (host_test::internal_errors().size() != errors)
        std::fprintf(stderr, "fuzz_lmx: %s\n", host_test::internal_errors().back().condition.c_str());
    require(host_test::internal_errors().size() == errors, "a row of an opened setup raised an internal error");
    const QString saved = s_dir->filePath(QStringLiteral("saved.lmx"));
    if (manager->save_document(saved.toLocal8Bit().constData())) {
        require(manager->open_document(saved.toLocal8Bit().constData()), "a saved setup does not open again");
        require(manager->get_num_instances() == instances, "a saved setup opens with other instances");
    }
    return 0;
}
