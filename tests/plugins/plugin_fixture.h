#pragma once
// Plug-in tests: module directories of test plug-in variants, a look at which libraries the
// process holds, the message boxes shown, and frames with plug-in groups in their setups.

#include "host_fixture.h"
#include "qui_frame.h"
#include "ruru_frame_wnd.h"
#include "ruru_plugin.h"
#include "ruru_tx_manager.h"

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <memory>
#include <string>
#include <vector>

// Every QMessageBox as it opens: title, icon and text.
class BOX_SPY : public QObject {
public:
    struct BOX {
        QString title;
        QMessageBox::Icon icon;
        QString text;
    };
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                m_boxes.push_back({box->windowTitle(), box->icon(), box->text()});
        }
        return false;
    }
    std::vector<BOX> m_boxes;
};

// One plug-in group as a setup stores it.
struct PLUGIN_GROUP {
    const char* plugin = "alpha";
    const char* table = "tbl";
    std::vector<const char*> values;  // of the user options "o0", "o1", ...
    std::vector<std::pair<const char*, const char*>> internal;
};

class PluginFixture : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        qApp->installEventFilter(&m_boxes);
    }
    void TearDown() override
    {
        m_frames.clear();
        qApp->removeEventFilter(&m_boxes);
        host_test::set_module_path("");
        EXPECT_EQ(s_ruru_plugin_reference_count, 0u);
        EXPECT_TRUE(s_ruru_plugin_map.isEmpty());
        for (const auto& w : host_test::contract_warnings())
            ADD_FAILURE() << "contract warning: " << w;
        HostFixture::TearDown();
    }

    static std::string modules(const char* folder) { return std::string(RURU_TEST_MODULES) + "/" + folder; }
    static std::string library(const char* folder, const char* name)
    {
        return modules(folder) + "/libdbg_sed_" + name + ".so";
    }
    static void use_modules(const char* folder) { host_test::set_module_path(modules(folder)); }

    // Whether the process holds the library now (asked without loading it).
    static bool is_loaded(const std::string& path)
    {
        void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (handle != nullptr)
            dlclose(handle);
        return handle != nullptr;
    }
    // The calls a loaded test plug-in has seen, one a line.
    static std::string plugin_log(const std::string& path)
    {
        void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (handle == nullptr)
            return "<not loaded>";
        auto log = reinterpret_cast<const char* (*)()>(dlsym(handle, "test_plugin_log"));
        std::string text = log != nullptr ? log() : "<no log>";
        dlclose(handle);
        return text;
    }

    // Texts of the message boxes recorded by the host since the test began.
    static std::vector<std::string> box_texts()
    {
        std::vector<std::string> texts;
        for (const auto& m : host_test::messages())
            if (m.kind == "QMessageBox")
                texts.push_back(m.text);
        return texts;
    }

    RURU_TX_MANAGER* open_frame()
    {
        m_frames.emplace_back(new RURU_FRAME_WND(qui_get_lmx_frame_info(), QUI_FW_NORMAL));
        RURU_TX_MANAGER* manager = m_frames.back()->get_tx_manager();
        EXPECT_TRUE(manager->new_document(nullptr));
        return manager;
    }

    // Appends three nodes named after the table and groups them as a plug-in bus in the
    // list; returns the group's row.
    static int add_plugin_group(SDR_TX_SIGNAL_NODES* nodes, const PLUGIN_GROUP& g)
    {
        int first = -1;
        for (int bit = 2; bit >= 0; --bit) {
            const std::string name = std::string(g.table) + "_bus[" + std::to_string(bit) + "]";
            const int row = nodes->insert(name.c_str(), SDR_STYPE_UNKNOWN, SDR_TAP_PRE_SYNTHESIS, false);
            EXPECT_GE(row, 0) << name;
            if (first < 0)
                first = row;
        }
        EXPECT_TRUE(nodes->group_node(first, first + 2, 0));
        EXPECT_TRUE(nodes->set_node_group_display_type(first, SDR_GTYPE_PLUGIN));
        SDR_TX_PLUGIN_MNEMONICS_INFO* info = nodes->get_mnemonics_plugin_info(first);
        EXPECT_NE(info, nullptr);
        if (info == nullptr)
            return first;
        info->set_plugin_name(g.plugin);
        info->set_table_name(g.table);
        info->set_width(3);
        for (std::size_t i = 0; i < g.values.size(); ++i)
            info->add_user_option(("o" + std::to_string(i)).c_str(), g.values[i],
                                  i == 1 ? SDR_PLUGIN_OPTION_FILE : SDR_PLUGIN_OPTION_STRING,
                                  ("option " + std::to_string(i)).c_str());
        for (const auto& o : g.internal)
            info->add_internal_option(o.first, o.second);
        return first;
    }

    BOX_SPY m_boxes;
    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<RURU_FRAME_WND>> m_frames;
};
