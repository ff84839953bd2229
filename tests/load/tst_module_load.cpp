// Loads the built module as the host does and watches, through the host, its load-time
// objects being built in order and destroyed in reverse; loads it again and again in one
// process, as a host may.

#include "atcl_glue.h"
#include "host_fixture.h"
#include "qui_frame.h"
#include "timers_due.h"

#include <QMenu>
#include <QMenuBar>
#include <QMetaType>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <dlfcn.h>
#include <link.h>
#include <map>
#include <sys/mman.h>
#include <unistd.h>

namespace {

const char* const STATUS_IDS[] = {
    "IRURU_NO_INSTANCES", "IRURU_NO_NODES", "IRURU_READY_TO_ACQUIRE", "IRURU_NOT_RUNNING",
    "IRURU_ACQUISITION_IN_PROGRESS", "IRURU_WAITING_FOR_CLOCK", "IRURU_COMPILE_DESIGN",
    "IRURU_REROUTE_DESIGN", "IRURU_PROGRAM_DEVICE", "IRURU_ACQUIRING_PRE_TRIGGER_DATA",
    "IRURU_ACQUIRING_POST_TRIGGER_DATA", "IRURU_OFFLOADING_DATA", "IRURU_WAITING_FOR_TRIGGER",
    "IRURU_TRIGGER_IN_MET", "IRURU_TRIGGER_LEVEL", "IRURU_INVALID_JTAG_CONFIGURATION",
    "IRURU_JTAG_COMMUNICATION_ERROR", "IRURU_JTAG_COMMUNICATION_BUSY", "IRURU_WAITING_FOR_JTAG",
    "IRURU_POWERUP_WAITING_FOR_CLOCK", "IRURU_POWERUP_WAITING_FOR_TRIGGER",
    "IRURU_POWERUP_ACQUIRING_PRE_TRIGGER_DATA", "IRURU_POWERUP_ACQUIRING_POST_TRIGGER_DATA",
    "IRURU_POWERUP_OFFLOADING_DATA", "ERURU_JTAG_ERR_VERSION_DIFF",
    "ERURU_JTAG_ERR_VERSION_MISMATCH", "ERURU_JTAG_ERR_NO_HARDWARE",
    "ERURU_JTAG_ERR_HANDWARE_CHANGED", "ERURU_JTAG_ERR_HANDWARE_BUSY",
    "ERURU_JTAG_ERR_NO_DBG_NODE", "ERURU_JTAG_ERR_JTAG_ERROR", "ERURU_JTAG_ERR_SIF_INCOMPATIBLE",
};

const char* const PARAMETERS[] = {
    "PATTERN", "BUS_VALUE", "BUS_NAME", "COMPARISON_TYPE", "SIGNED_COMPARISON_TYPE", "BIT_VALUE",
    "SHIFT_TYPE", "SHIFT_DIRECTION", "SHIFT_DISTANCE", "BUS_DISPLAY_FORMAT", "BIT_ORDER",
    "PIPELINE", "DATA_DELAY", "BITWISE_OPERATOR_TYPE", "LOGICAL_OPERATOR_TYPE",
    "REDUCTION_OPERATOR_TYPE", "COUNTER_TYPE", "COUNTER_WIDTH", "COUNTER_VALUE", "COUNTER_HOLD",
};

std::vector<std::string> expected_load_trace()
{
    std::vector<std::string> t{"mem_initializer RURU", "atcl_is_dynamically_loading"};
    for (const char* id : STATUS_IDS)
        t.push_back(std::string("msg_new ") + id);
    t.push_back("ntfq_get_message NTFQ_MSG_ACF_ASSIGNMENTS_CHANGED");
    for (const char* p : PARAMETERS) {
        t.push_back(std::string("msg_new IRURU_PARAMETER_") + p);
        t.push_back(std::string("msg_delete IRURU_PARAMETER_") + p);
    }
    return t;
}

class ModuleLoadTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        m_interp = Tcl_CreateInterp();
        atcl_set_interpreter(m_interp);
    }
    void TearDown() override
    {
        host_test::set_qt_mode(true);
        atcl_set_interpreter(nullptr);
        Tcl_DeleteInterp(m_interp);
        HostFixture::TearDown();
    }
    Tcl_Interp* m_interp = nullptr;
};

TEST_F(ModuleLoadTest, GlobalsAreBuiltInOrderAndDestroyedInReverse)
{
    void* module = dlopen(RURU_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    EXPECT_EQ(host_test::trace(), expected_load_trace());
    EXPECT_EQ(host_test::mem_live("RURU"), 32);  // the status messages, kept for their help

    // The static package runs Ruru_Init, which provides the command package under both names.
    ASSERT_EQ(Tcl_Eval(m_interp, "load {} Ruru"), TCL_OK) << Tcl_GetStringResult(m_interp);
    for (const char* name : {"::brimlow::ruru", "ruru"}) {
        ASSERT_EQ(Tcl_Eval(m_interp, (std::string("package present ") + name).c_str()), TCL_OK) << name;
        EXPECT_STREQ(Tcl_GetStringResult(m_interp), "1.0");
    }

    const size_t loaded = host_test::trace().size();
    ASSERT_EQ(dlclose(module), 0);
    std::vector<std::string> unload(host_test::trace().begin() + long(loaded), host_test::trace().end());
    ASSERT_EQ(unload.size(), 32u + 2u);
    // The map deletes its messages first (in its own order), then the Tcl object unloads the
    // package, and the memory tag goes last.
    std::vector<std::string> deleted(unload.begin(), unload.begin() + 32);
    std::vector<std::string> expected_deleted;
    for (const char* id : STATUS_IDS)
        expected_deleted.push_back(std::string("msg_delete ") + id);
    std::sort(deleted.begin(), deleted.end());
    std::sort(expected_deleted.begin(), expected_deleted.end());
    EXPECT_EQ(deleted, expected_deleted);
    EXPECT_EQ(unload[32], "atcl_unregister_package ::brimlow::ruru");
    EXPECT_EQ(unload[33], "mem_finalizer RURU");
    EXPECT_EQ(host_test::mem_live("RURU"), 0);
}

// A fresh load, so the command cache starts empty: a command's object is made on its first
// call only, kept for later calls, and goes with the module.
TEST_F(ModuleLoadTest, CommandObjectsAreMadeOnceAndOnlyForCommandsCalled)
{
    void* module = dlopen(RURU_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    ASSERT_EQ(Tcl_Eval(m_interp, "load {} Ruru"), TCL_OK) << Tcl_GetStringResult(m_interp);
    const long loaded = host_test::mem_live("RURU");
    ASSERT_EQ(Tcl_Eval(m_interp, "llength [info commands ruru_*]"), TCL_OK);
    EXPECT_STREQ(Tcl_GetStringResult(m_interp), "35");
    EXPECT_EQ(host_test::mem_live("RURU"), loaded);

    for (int call = 0; call < 3; ++call) {
        ASSERT_EQ(Tcl_Eval(m_interp, "ruru_undo_view -h"), TCL_OK);
        EXPECT_EQ(host_test::mem_live("RURU"), loaded + 1);
    }
    // A faulty line still goes through the command's parser.
    EXPECT_EQ(Tcl_Eval(m_interp, "ruru_find -bogus 1"), TCL_ERROR);
    EXPECT_EQ(host_test::mem_live("RURU"), loaded + 2);
    EXPECT_EQ(Tcl_Eval(m_interp, "ruru_find -h"), TCL_OK);
    EXPECT_EQ(host_test::mem_live("RURU"), loaded + 2);

    ASSERT_EQ(dlclose(module), 0);
    EXPECT_EQ(host_test::mem_live("RURU"), 0);
}

TEST_F(ModuleLoadTest, UnloadLeavesThePackageAloneOutsideQtMode)
{
    void* module = dlopen(RURU_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    host_test::set_qt_mode(false);
    const size_t loaded = host_test::trace().size();
    ASSERT_EQ(dlclose(module), 0);
    std::vector<std::string> unload(host_test::trace().begin() + long(loaded), host_test::trace().end());
    EXPECT_EQ(std::count(unload.begin(), unload.end(), "atcl_unregister_package ::brimlow::ruru"), 0);
    ASSERT_FALSE(unload.empty());
    EXPECT_EQ(unload.back(), "mem_finalizer RURU");
}

TEST_F(ModuleLoadTest, CreateFrameRequiresThePackageAndReportsWhenItIsMissing)
{
    void* module = dlopen(RURU_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    typedef QWidget* (*CREATE)(int, void*);
    auto create = reinterpret_cast<CREATE>(dlsym(module, "dbg_ruru_create_frame_wnd"));
    ASSERT_NE(create, nullptr);
    ASSERT_NE(dlsym(module, "Ruru_Init"), nullptr);
    ASSERT_NE(dlsym(module, "Ruru_Unload"), nullptr);

    // No "ruru" package is known to this interpreter: reported, and the window is built anyway.
    host_test::expect_internal_error("::atcl_package_require(::atcl_get_interpreter(), \"ruru\") == TCL_OK");
    QWidget* frame = create(0, nullptr);
    ASSERT_NE(frame, nullptr);
    delete frame;

    // Ruru_Init itself provides "ruru".
    ASSERT_EQ(Tcl_Eval(m_interp, "package ifneeded ruru 1.0 {load {} Ruru}"), TCL_OK);
    frame = create(0, nullptr);
    ASSERT_NE(frame, nullptr);
    delete frame;
    EXPECT_EQ(host_test::internal_errors().size(), 1u);
    ASSERT_EQ(dlclose(module), 0);
}

// Where the module and its plug-ins lie in memory while they are loaded.
struct LOADED_RANGE {
    std::string file;
    uintptr_t begin;
    uintptr_t end;
};

std::vector<LOADED_RANGE> editor_libraries()
{
    std::vector<LOADED_RANGE> ranges;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const std::string file = info->dlpi_name != nullptr ? info->dlpi_name : "";
            const std::string base = file.substr(file.rfind('/') + 1);
            if (file != RURU_MODULE_FILE && base.rfind("libdbg_sed_", 0) != 0)
                return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type == PT_LOAD) {
                    const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
                    static_cast<std::vector<LOADED_RANGE>*>(data)->push_back({file, begin, begin + segment.p_memsz});
                }
            }
            return 0;
        },
        &ranges);
    return ranges;
}

bool is_loaded(const std::string& base_name)
{
    for (const LOADED_RANGE& range : editor_libraries())
        if (range.file.substr(range.file.rfind('/') + 1) == base_name)
            return true;
    return false;
}

// Holds, without access, what is free of the address spans where libraries lay, so that the
// next load of each goes elsewhere and a pointer left into one faults when followed instead
// of reaching what a later load put there.
class RESERVED_SPANS {
public:
    RESERVED_SPANS() = default;
    RESERVED_SPANS(const RESERVED_SPANS&) = delete;
    RESERVED_SPANS& operator=(const RESERVED_SPANS&) = delete;
    ~RESERVED_SPANS() { release(); }

    // One span per library, from its first segment to the end of its last, once it is gone.
    void reserve(const std::vector<LOADED_RANGE>& ranges)
    {
        std::map<std::string, std::pair<uintptr_t, uintptr_t>> spans;
        for (const LOADED_RANGE& range : ranges) {
            auto found = spans.emplace(range.file, std::make_pair(range.begin, range.end)).first;
            found->second.first = std::min(found->second.first, range.begin);
            found->second.second = std::max(found->second.second, range.end);
        }
        const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
        for (const auto& [file, span] : spans)
            reserve_free(span.first & ~(page - 1), (span.second + page - 1) & ~(page - 1), page);
    }
    void release()
    {
        for (const auto& [at, size] : m_spans)
            munmap(at, size);
        m_spans.clear();
    }
    void take(RESERVED_SPANS& other)
    {
        release();
        m_spans.swap(other.m_spans);
    }

private:
    // Halves a span that is partly taken (the process maps memory as the libraries go) until
    // its pieces are free or single taken pages.
    void reserve_free(uintptr_t begin, uintptr_t end, uintptr_t page)
    {
        void* at = mmap(reinterpret_cast<void*>(begin), end - begin, PROT_NONE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
        if (at != MAP_FAILED)
            m_spans.emplace_back(at, end - begin);
        else if (end - begin > page) {
            const uintptr_t middle = begin + (end - begin) / page / 2 * page;
            reserve_free(begin, middle, page);
            reserve_free(middle, end, page);
        }
    }

    std::vector<std::pair<void*, size_t>> m_spans;
};

// The types of Qt's registry, by id, whose description lies in one of the ranges. Reads only
// the registry's pointers: after a library goes, they may point into nothing.
std::map<int, std::string> meta_types_in(const std::vector<LOADED_RANGE>& ranges)
{
    std::map<int, std::string> found;
    for (int id = QMetaType::User + 1, misses = 0; misses < 4096; ++id) {
        if (!QMetaType::isRegistered(id)) {
            ++misses;
            continue;
        }
        misses = 0;
        const auto where = reinterpret_cast<uintptr_t>(QMetaType(id).iface());
        for (const LOADED_RANGE& range : ranges)
            if (where >= range.begin && where < range.end)
                found[id] = range.file;
    }
    return found;
}

// Lets queued calls, zero timers and deferred deletes run.
void process()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Opens the menu and, in turn, each of its submenus, as the user browsing it would.
void browse(QMenu* menu, QSet<QMenu*>& seen)
{
    if (menu == nullptr || seen.contains(menu))
        return;
    seen.insert(menu);
    menu->popup(QPoint(10, 10));
    process();
    for (QAction* action : menu->actions())
        browse(action->menu(), seen);
    menu->hide();
    process();
}

// Every page of every tab widget of the window, again until showing pages makes no new ones.
void show_every_tab(QWidget* window)
{
    QSet<QWidget*> shown;
    for (bool more = true; more;) {
        more = false;
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (shown.contains(tabs->widget(i)) || !tabs->isVisible())
                    continue;
                shown.insert(tabs->widget(i));
                tabs->setCurrentIndex(i);
                process();
                more = true;
            }
        }
    }
}

// A host unloads the module and loads it again in one process, and the last manager's end
// unloads the plug-ins that the next manager loads again: nothing either leaves behind in
// Qt's type registry may be read after it is gone, and nothing Tcl keeps may reach into it.
// Each load lands away from where the one before lay, which stays reserved until the load
// after: so a load comes back to the place of the one before last, and a pointer that Tcl
// kept from the last load meets the reservation.
TEST_F(ModuleLoadTest, TheModuleAndItsPlugInsLoadAndUnloadTwentyTimesInOneProcess)
{
    ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
    typedef QWidget* (*CREATE)(int, void*);
    RESERVED_SPANS last_load;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        {
            // The module is not loaded: requiring its package is an error, and runs nothing of it.
            Tcl_Interp* without = Tcl_CreateInterp();
            EXPECT_EQ(Tcl_Eval(without, "package ifneeded ruru 1.0 {load {} Ruru}\npackage require ruru"), TCL_ERROR);
            Tcl_DeleteInterp(without);
        }
        Tcl_Interp* interp = Tcl_CreateInterp();
        atcl_set_interpreter(interp);
        ASSERT_EQ(Tcl_Eval(interp, "package ifneeded ruru 1.0 {load {} Ruru}"), TCL_OK);
        void* module = dlopen(RURU_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        auto create = reinterpret_cast<CREATE>(dlsym(module, "dbg_ruru_create_frame_wnd"));
        ASSERT_NE(create, nullptr);

        auto* frame = qobject_cast<QUI_FRAME_WND*>(create(QUI_FW_NORMAL, qui_get_lmx_frame_info()));
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(is_loaded("libdbg_sed_ctrl.so")) << "the manager loads the shipped plug-in";
        ASSERT_TRUE(frame->QUI_FRAME_WND::open_file(QStringLiteral(RURU_DEMO_SETUP), false, false, false));
        frame->resize(1200, 800);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame, SAFETY_TIMEOUT_MS));
        process();
        show_every_tab(frame);
        QSet<QMenu*> seen;
        for (QAction* entry : frame->menuBar()->actions())
            browse(entry->menu(), seen);
        EXPECT_GT(seen.size(), 5);

        const std::vector<LOADED_RANGE> ranges = editor_libraries();
        // Their names, while the descriptions can still be read.
        std::map<int, std::string> registered = meta_types_in(ranges);
        for (auto& [id, file] : registered)
            file = QMetaType(id).name() + std::string(" of ") + file;
        delete frame;
        process();
        EXPECT_FALSE(is_loaded("libdbg_sed_ctrl.so")) << "the last manager unloads the plug-ins";
        ASSERT_EQ(dlclose(module), 0);
        ASSERT_EQ(dlopen(RURU_MODULE_FILE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the module stays loaded";
        RESERVED_SPANS this_load;
        this_load.reserve(ranges);
        last_load.take(this_load);
        for (const auto& [id, file] : meta_types_in(ranges))
            ADD_FAILURE() << "Qt's registry keeps type " << id << " ("
                          << (registered.count(id) != 0 ? registered[id] : file) << ") after its library went";

        atcl_set_interpreter(m_interp);
        Tcl_DeleteInterp(interp);
        if (::testing::Test::HasFailure())
            break;
    }
    host_test::unload_design();
}

}  // namespace
