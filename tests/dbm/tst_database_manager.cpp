// The design-database facade: which reader it makes, who releases it, and what it forwards.

#include "dbm_fixture.h"

#include "mem_alloc_sys.h"
#include "ruru_database_manager.h"
#include "ruru_frame_wnd.h"
#include "ruru_hdb_manager.h"
#include "ruru_kpt_manager.h"
#include "ruru_state_machine_dlg.h"

#include <QComboBox>

#include <memory>

namespace {

// Compares a facade's answers with those of the reader it fronts, then counts what is left once
// the facade is gone: action points borrowed under CLIENT, live RURU allocations and loaded
// keypoint databases. The selection, given as a number or taken from a dialog's netlist combo box,
// picks the reader: 0 the hierarchy, 1 the keypoint files. A facade made from a number releases
// its reader itself, while post-fitting facades on a dialog leave the reader to the dialog. The
// inner blocks matter, because they end a facade's life before the counts are read.
const char* const CLIENT = "ruru_tx_manager";

class DatabaseManagerTest : public DbmFixture {
protected:
    void SetUp() override
    {
        // A design that fails to load is a fatal failure inside SetUp, and GoogleTest then skips
        // the test body.
        DbmFixture::SetUp();
        load_demo();
    }
};

// What a reader answers, in one record, for comparing a facade with the reader it fronts.
struct ANSWERS {
    QStringList machines;
    QStringList nodes;
    QStringList states;
    QStringList patterns;
    bool loaded = false;
    // The lists compare in order, so the same machines listed in another order make two records
    // unequal.
    bool operator==(const ANSWERS& o) const
    {
        return machines == o.machines && nodes == o.nodes && states == o.states && patterns == o.patterns
               && loaded == o.loaded;
    }
};

template <class READER>
ANSWERS ask(READER& reader)
{
    // The machine asked about tells the netlists apart: five one-hot registers before synthesis,
    // three binary ones after fitting.
    ANSWERS a;
    reader.get_state_machine_list(&a.machines);
    reader.get_node_list(QStringLiteral("ctrl|seq|mode"), &a.nodes);
    reader.get_mnemonic_list(QStringLiteral("ctrl|seq|mode"), &a.states, &a.patterns);
    a.loaded = reader.is_database_loaded();
    return a;
}

TEST_F(DatabaseManagerTest, ForwardsEveryCallToTheReaderOfItsNetlist)
{
    ANSWERS pre;
    ANSWERS post;
    {
        RURU_HDB_MANAGER reader(0);
        pre = ask(reader);
    }
    {
        RURU_KPT_MANAGER reader;
        post = ask(reader);
    }
    ASSERT_FALSE(pre == post);  // the netlists differ for this machine
    // The 7 shows that a selection above 1 also ends at the keypoint reader.
    for (int selection : {0, 1, 7}) {
        SCOPED_TRACE(selection);
        RURU_DATABASE_MANAGER facade(selection);
        EXPECT_TRUE(ask(facade) == (selection == 0 ? pre : post));
    }
}

TEST_F(DatabaseManagerTest, PreSynthesisFacadeHoldsTheHierarchyForItsLifeOnly)
{
    // Taken after SetUp has loaded the design, so only what the facade allocates can change the
    // figure.
    const long live = MEM_MANAGER::live("RURU");
    {
        RURU_DATABASE_MANAGER facade(0);
        EXPECT_EQ(host_test::hdb_outstanding(CLIENT), 1);
        EXPECT_GT(MEM_MANAGER::live("RURU"), live);
    }
    EXPECT_EQ(host_test::hdb_outstanding(CLIENT), 0);
    EXPECT_EQ(MEM_MANAGER::live("RURU"), live);
}

TEST_F(DatabaseManagerTest, PostFittingFacadeOfItsOwnReleasesTheKeypointsItRead)
{
    const long live = MEM_MANAGER::live("RURU");
    // The second round shows that keypoints released by one facade can be loaded again by the
    // next.
    for (int round = 0; round < 2; ++round) {
        RURU_DATABASE_MANAGER facade(1);
        EXPECT_TRUE(facade.is_database_loaded()) << "round " << round;
        EXPECT_FALSE(host_test::kpt_loaded().empty());
    }
    EXPECT_TRUE(host_test::kpt_loaded().empty());
    EXPECT_EQ(MEM_MANAGER::live("RURU"), live);
}

TEST_F(DatabaseManagerTest, InvalidSelectionIsReportedAndReadsTheKeypoints)
{
    // Registered ahead of the code that reports it. The facade still works afterwards and names
    // the three fitted registers, as it would for selection 1.
    host_test::expect_internal_error("this->m_current_selection != -1");
    RURU_DATABASE_MANAGER facade(-1);
    QStringList nodes;
    facade.get_node_list(QStringLiteral("ctrl|seq|mode"), &nodes);
    EXPECT_EQ(nodes, list({"ctrl|seq|mode~0", "ctrl|seq|mode~1", "ctrl|seq|mode~2"}));
}

TEST_F(DatabaseManagerTest, PostFittingFacadesOnOneDialogShareTheDialogsReader)
{
    const long live = MEM_MANAGER::live("RURU");
    {
        // The dialog reads the setup through its frame, as the node list's command gives it one.
        RURU_FRAME_WND frame(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
        ASSERT_TRUE(frame.new_file());
        RURU_STATE_MACHINE_DLG dialog(&frame, false, nullptr);
        dialog.get_netlist_combo_box()->setCurrentIndex(1);
        QStringList first_machines;
        {
            RURU_DATABASE_MANAGER first(&dialog);
            first.get_state_machine_list(&first_machines);
        }
        // The first facade is already gone here, yet the reader and its databases remain, because
        // they live as long as the dialog.
        RURU_KPT_MANAGER* reader = dialog.get_kpt_manager();
        ASSERT_NE(reader, nullptr);
        EXPECT_FALSE(host_test::kpt_loaded().empty());
        {
            RURU_DATABASE_MANAGER second(&dialog);
            QStringList machines;
            second.get_state_machine_list(&machines);
            EXPECT_EQ(machines, first_machines);
        }
        EXPECT_EQ(dialog.get_kpt_manager(), reader);
        // The keypoint files were read once for both.
        EXPECT_EQ(traces_starting("kpt load my_lumiscope_db"), 1);
        // Pre-synthesis facades on the same dialog make and release their own readers.
        dialog.get_netlist_combo_box()->setCurrentIndex(0);
        {
            RURU_DATABASE_MANAGER pre(&dialog);
            EXPECT_EQ(host_test::hdb_outstanding(CLIENT), 1);
        }
        EXPECT_EQ(host_test::hdb_outstanding(CLIENT), 0);
        EXPECT_EQ(dialog.get_kpt_manager(), reader);
    }
    EXPECT_TRUE(host_test::kpt_loaded().empty());
    EXPECT_EQ(MEM_MANAGER::live("RURU"), live);
}

}  // namespace
