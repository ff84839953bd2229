// The node finder through the host loader, and the drag data it produces.

#include "design_fixture.h"

#include "afcq_data_transfer.h"
#include "design_state.h"
#include "hdb_database.h"
#include "node_finder.h"
#include "thr_drl.h"

#include <QDataStream>
#include <QIODevice>
#include <QListWidget>
#include <QMimeData>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Drives the node finder as a dynamically loaded library: it loads the library, looks up its
// entry, calls it and unloads it, and compares the nodes that come back. The answers come from a
// queue the tests fill beforehand, so the order of pushes decides which run gets which result.
// Other tests build the same instance records from a loaded design, then encode them into drag
// data and decode them again. One opens the real window and drags two of its rows. Damaged or
// foreign drag data has to decode to an empty list.
class NodeFinderTest : public DesignFixture {
protected:
    // Opens the finder the way the editor does: load, look up, call, unload.
    static QList<AFCQ_INSTANCE_NAME> run_finder(const QString& title)
    {
        QList<AFCQ_INSTANCE_NAME> nodes;
        // The handle has to stay loaded until the entry has returned, so the unload comes last.
        // Without a handle there is nothing to look up, and the empty list goes back to the
        // caller.
        void* lib = thr_drl_load(AFCQ_NODE_FINDER_LIBRARY);
        EXPECT_NE(lib, nullptr) << thr_drl_get_error();
        if (lib == nullptr)
            return nodes;
        // The loader hands out an untyped pointer, so the cast must name the entry's real
        // signature; the compiler cannot check it.
        auto exec = reinterpret_cast<AFCQ_NODE_FINDER_EXEC_FN>(thr_drl_find_function(lib, AFCQ_NODE_FINDER_ENTRY));
        EXPECT_NE(exec, nullptr) << thr_drl_get_error();
        if (exec != nullptr)
            exec(nullptr, &nodes, title);
        EXPECT_TRUE(thr_drl_unload(lib));
        return nodes;
    }
};

const QList<AFCQ_INSTANCE_NAME> SELECTION = {
    AFCQ_INSTANCE_NAME(QStringLiteral("top|count"), 1, 0x80002010u, 7, 0),
    AFCQ_INSTANCE_NAME(QStringLiteral("top|clk"), 0, 0x80000004u),
    AFCQ_INSTANCE_NAME(QStringLiteral("top|m"), 2, 0x80000080u, 1, 0, 4, 1),
};

TEST_F(NodeFinderTest, ReturnsTheScriptedSelectionThroughTheLoader)
{
    // Results are consumed in the order they were pushed: the first run gets SELECTION, the second
    // the empty list, which looks to the caller like a cancelled dialog.
    host_test::push_finder_result(SELECTION);
    host_test::push_finder_result({});
    EXPECT_EQ(host_test::pending_finder_results(), 2);

    EXPECT_EQ(run_finder(QStringLiteral("Lumiscope: post-fitting")), SELECTION);
    EXPECT_TRUE(run_finder(QStringLiteral("Lumiscope: pre-synthesis")).isEmpty());  // Cancel
    EXPECT_EQ(host_test::pending_finder_results(), 0);
    EXPECT_EQ(host_test::finder_titles(),
              (std::vector<std::string>{"Lumiscope: post-fitting", "Lumiscope: pre-synthesis"}));
}

TEST_F(NodeFinderTest, AnUnscriptedFinderCancelsAndFails)
{
    EXPECT_TRUE(run_finder(QStringLiteral("Lumiscope: pre-synthesis")).isEmpty());
    const std::vector<std::string> failures = host_test::failures();
    // A cancel that was scripted and one that was not both return an empty list; only the recorded
    // failure, which quotes the title, tells them apart.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "unanswered node finder \"Lumiscope: pre-synthesis\"");
    host_test::reset();
}

TEST_F(NodeFinderTest, LoaderFailuresLeaveAMessage)
{
    EXPECT_EQ(thr_drl_load("no_such_library_anywhere"), nullptr);
    EXPECT_STRNE(thr_drl_get_error(), "");

    host_test::drl_hide(AFCQ_NODE_FINDER_LIBRARY, true);
    EXPECT_EQ(thr_drl_load(AFCQ_NODE_FINDER_LIBRARY), nullptr);
    EXPECT_STREQ(thr_drl_get_error(), "Cannot load library afcq_node_finder: not found");
    host_test::drl_hide(AFCQ_NODE_FINDER_LIBRARY, false);

    // A null entry keeps the library loadable but its symbol unresolvable, which separates the
    // lookup error from the load error tested above.
    host_test::drl_register(AFCQ_NODE_FINDER_LIBRARY, AFCQ_NODE_FINDER_ENTRY, nullptr);
    void* lib = thr_drl_load(AFCQ_NODE_FINDER_LIBRARY);
    ASSERT_NE(lib, nullptr);
    // A successful load clears the error text, so what is read after the next call belongs to that
    // call.
    EXPECT_STREQ(thr_drl_get_error(), "");
    EXPECT_EQ(thr_drl_find_function(lib, AFCQ_NODE_FINDER_ENTRY), nullptr);
    EXPECT_STREQ(thr_drl_get_error(), "Cannot resolve symbol \"afcq_node_finder_exec\" in afcq_node_finder");
    EXPECT_TRUE(thr_drl_unload(lib));
    // The handle is spent after the first unload; a second one returns false and leaves an error
    // text.
    EXPECT_FALSE(thr_drl_unload(lib));
    EXPECT_STRNE(thr_drl_get_error(), "");

    // reset() brings the built-in entry back.
    host_test::reset();
    host_test::push_finder_result(SELECTION);
    EXPECT_EQ(run_finder(QStringLiteral("t")), SELECTION);
}

int s_fake_calls = 0;
int fake_entry()
{
    // The first call returns 1, which proves that the pointer coming back from the lookup really
    // reaches this function.
    return ++s_fake_calls;
}

TEST_F(NodeFinderTest, TestsRegisterFakeLibraries)
{
    // The function pointer travels through the loader as void* and must be cast back to exactly
    // int (*)() before the call.
    host_test::drl_register("fake_lib", "fake_entry", reinterpret_cast<void*>(&fake_entry));
    void* lib = thr_drl_load("fake_lib");
    ASSERT_NE(lib, nullptr);
    auto f = reinterpret_cast<int (*)()>(thr_drl_find_function(lib, "fake_entry"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f(), 1);
    EXPECT_EQ(thr_drl_find_function(lib, "other"), nullptr);
    thr_drl_unload(lib);

    // Nothing was registered here for this library, so its entry comes with the host. Calling it
    // leaves "help " plus the given key in the trace.
    void* help = thr_drl_load("hlpq_dyn");
    ASSERT_NE(help, nullptr);
    auto show = reinterpret_cast<void (*)(const char*)>(thr_drl_find_function(help, "hlpq_dyn_show_msg_help_impl"));
    ASSERT_NE(show, nullptr);
    show("RURU_LIMIT_PASSED");
    thr_drl_unload(help);
    const auto& trace = host_test::trace();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "help RURU_LIMIT_PASSED"), trace.end());
}

TEST_F(NodeFinderTest, RecordsOfDesignEntries)
{
    // The entries are looked up in two databases of one compiled design: count and m after
    // fitting, o before synthesis.
    load("input clk clock\nreg count[7:0] counter\nmem m[1:0][4:1]\noutput o\n", " compiled=yes");
    auto post = host_design::database(HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE_POST_FITTING);
    auto pre = host_design::database(HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE_PRE_SYNTHESIS);
    const HDB_INSTANCE_NAME* root = post->get_m_rooted_at();
    // count[7:0] has one dimension, so the record has kind 1, the range 7 to 0 and zeros for the
    // second range.
    EXPECT_EQ(afcq_make_instance_name(root->find_in_descendants("count", false)),
              AFCQ_INSTANCE_NAME(QStringLiteral("top|count"), 1, 0x80002010u, 7, 0, 0, 0));
    // m[1:0][4:1] keeps both ranges: kind 2, first 1 to 0, then 4 to 1.
    EXPECT_EQ(afcq_make_instance_name(root->find_in_descendants("m", false)),
              AFCQ_INSTANCE_NAME(QStringLiteral("top|m"), 2, 0x80002080u, 1, 0, 4, 1));
    // Choosing one word uses up the outer dimension. For m[0] the range 4 to 1 moves into first
    // place, the second becomes 0, 0 and the kind drops from 2 to 1.
    EXPECT_EQ(afcq_make_instance_name(root->find_in_descendants("m[0]", false)),
              AFCQ_INSTANCE_NAME(QStringLiteral("top|m[0]"), 1, 0x80002080u, 4, 1, 0, 0));
    EXPECT_EQ(afcq_make_instance_name(pre->get_m_rooted_at()->find_in_descendants("o", false)),
              AFCQ_INSTANCE_NAME(QStringLiteral("top|o"), 0, 0x80000008u));
}

TEST_F(NodeFinderTest, DragDataRoundTrips)
{
    AFCQ_DATA_TRANSFER_MANAGER* transfer = AFCQ_DATA_TRANSFER_MANAGER::get_instance();
    ASSERT_NE(transfer, nullptr);
    QMimeData data;
    transfer->set_instance_name_list_transfer_data(&data, SELECTION);
    EXPECT_TRUE(data.hasFormat(QStringLiteral("application/x-brimlow_instance_name_list_data")));
    EXPECT_TRUE(transfer->has_instance_name_list_transfer_data(&data));
    EXPECT_EQ(transfer->get_instance_name_list_transfer_data(&data), SELECTION);

    QMimeData empty;
    transfer->set_instance_name_list_transfer_data(&empty, {});
    // An empty list still writes its format, so a receiver can tell a drag of no nodes from data
    // that holds no node list at all.
    EXPECT_TRUE(transfer->has_instance_name_list_transfer_data(&empty));
    EXPECT_TRUE(transfer->get_instance_name_list_transfer_data(&empty).isEmpty());
}

TEST_F(NodeFinderTest, TheFinderWindowDragsTheSelectedNodesOfTheDesign)
{
    ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
    QWidget parent;
    QWidget* window = afcq_node_finder_window(&parent);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), &parent);
    auto* list = window->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->dragEnabled());

    // The whole text must match, so a longer name that merely contains top|data is not picked up.
    const QList<QListWidgetItem*> bus = list->findItems(QStringLiteral("top|data"), Qt::MatchExactly);
    const QList<QListWidgetItem*> bit = list->findItems(QStringLiteral("top|noise"), Qt::MatchExactly);
    ASSERT_EQ(bus.size(), 1);
    ASSERT_EQ(bit.size(), 1);
    // The bus is put before the single bit, and the dragged list is expected in this same order.
    const QModelIndexList rows = {list->indexFromItem(bus.front()), list->indexFromItem(bit.front())};
    // mimeData() returns a new object that belongs to the caller, hence the unique_ptr.
    const std::unique_ptr<QMimeData> data(list->model()->mimeData(rows));
    ASSERT_NE(data, nullptr);
    const AFCQ_INSTANCE_NAME_LIST dragged =
        AFCQ_DATA_TRANSFER_MANAGER::get_instance()->get_instance_name_list_transfer_data(data.get());
    ASSERT_EQ(dragged.size(), 2);
    EXPECT_EQ(dragged[0].get_full_name(), QStringLiteral("top|data"));
    EXPECT_EQ(dragged[0].get_kind(), 1);
    int from = 0;
    int to = 0;
    // The range is returned through two out parameters; 3 and 0 show that the bus travels as one
    // entry with its bounds, not as four bits.
    dragged[0].get_first_dimension(&from, &to);
    EXPECT_EQ(from, 3);
    EXPECT_EQ(to, 0);
    EXPECT_EQ(dragged[1].get_full_name(), QStringLiteral("top|noise"));
    EXPECT_EQ(dragged[1].get_kind(), 0);

    // Opened again, the window lists the design afresh in place of the old one.
    QWidget* again = afcq_node_finder_window(&parent);
    // Exactly one child carries the window's object name after the second opening, so windows do
    // not pile up under the parent. The list is then read through the new pointer, not the earlier
    // one.
    EXPECT_EQ(parent.findChildren<QWidget*>(QStringLiteral("afcq_node_finder_window")).size(), 1);
    EXPECT_GT(again->findChild<QListWidget*>()->count(), 10);
    host_test::unload_design();
}

TEST_F(NodeFinderTest, ForeignDragDataGivesAnEmptyList)
{
    AFCQ_DATA_TRANSFER_MANAGER* transfer = AFCQ_DATA_TRANSFER_MANAGER::get_instance();
    QMimeData text;
    text.setText(QStringLiteral("count clk"));
    EXPECT_FALSE(transfer->has_instance_name_list_transfer_data(&text));
    EXPECT_TRUE(transfer->get_instance_name_list_transfer_data(&text).isEmpty());
    // A null pointer is accepted and treated like data without the format.
    EXPECT_TRUE(transfer->get_instance_name_list_transfer_data(nullptr).isEmpty());

    const QByteArray good = transfer->encode_instance_name_list(SELECTION);
    // Tries each proper prefix, from no bytes up to one byte short. A cut after a complete first
    // entry must also give nothing: the decoder may not return the part it managed to read.
    for (int cut = 0; cut < good.size(); ++cut)
        EXPECT_TRUE(transfer->decode_instance_name_list(good.left(cut)).isEmpty()) << cut;

    QByteArray other_version;
    {
        QDataStream out(&other_version, QIODevice::WriteOnly);
        out << quint32(2) << quint32(0);
    }
    EXPECT_TRUE(transfer->decode_instance_name_list(other_version).isEmpty());
    QByteArray huge_count;
    {
        QDataStream out(&huge_count, QIODevice::WriteOnly);
        // The count claims 4294967295 entries but no bytes follow it. The decoder must refuse this
        // instead of relying on the count.
        out << quint32(1) << quint32(0xFFFFFFFFu);
    }
    EXPECT_TRUE(transfer->decode_instance_name_list(huge_count).isEmpty());
    // One byte after a complete encoding spoils it too: the input has to be used up exactly.
    EXPECT_TRUE(transfer->decode_instance_name_list(good + QByteArray("x")).isEmpty());
}

}  // namespace
