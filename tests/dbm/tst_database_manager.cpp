// The design-database facade: which reader it makes, who releases it, and what it forwards.

#include "host_fixture.h"
#include "mem_alloc_sys.h"
#include "ruru_database_manager.h"
#include "ruru_state_machine_dlg.h"

#include <QComboBox>

namespace {

const char* const CLIENT = "ruru_tx_manager";

class DatabaseManagerTest : public HostFixture {
protected:
    void TearDown() override
    {
        EXPECT_EQ(host_test::hdb_outstanding(""), 0);
        host_test::unload_design();
        HostFixture::TearDown();
    }
    void load_demo() { ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error(); }
};

TEST_F(DatabaseManagerTest, PreSynthesisFacadeHoldsTheHierarchyForItsLifeOnly)
{
    load_demo();
    const long live = MEM_MANAGER::live("RURU");
    {
        RURU_DATABASE_MANAGER facade(0);
        EXPECT_EQ(host_test::hdb_outstanding(CLIENT), 1);
        EXPECT_TRUE(facade.is_database_loaded());
        QStringList machines;
        facade.get_state_machine_list(&machines);
        EXPECT_TRUE(machines.contains(QStringLiteral("ctrl|state")));
    }
    EXPECT_EQ(host_test::hdb_outstanding(CLIENT), 0);
    EXPECT_EQ(MEM_MANAGER::live("RURU"), live);
}

TEST_F(DatabaseManagerTest, PostFittingFacadesOnOneDialogShareTheDialogsReader)
{
    load_demo();
    RURU_STATE_MACHINE_DLG dialog(nullptr, false, nullptr);
    dialog.get_netlist_combo_box()->setCurrentIndex(1);
    {
        RURU_DATABASE_MANAGER first(&dialog);
        EXPECT_NE(dialog.get_kpt_manager(), nullptr);
    }
    auto* reader = dialog.get_kpt_manager();
    ASSERT_NE(reader, nullptr);
    {
        RURU_DATABASE_MANAGER second(&dialog);
    }
    EXPECT_EQ(dialog.get_kpt_manager(), reader);
}

}  // namespace
