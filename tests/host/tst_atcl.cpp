#include "atcl_glue.h"
#include "host_fixture.h"

namespace {

int echo_cmd(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    Tcl_SetResult(interp, const_cast<char*>(argc > 1 ? argv[1] : "none"), TCL_VOLATILE);
    return TCL_OK;
}

class AtclTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        m_interp = Tcl_CreateInterp();
        atcl_set_interpreter(m_interp);
    }
    void TearDown() override
    {
        atcl_set_interpreter(nullptr);
        Tcl_DeleteInterp(m_interp);
        HostFixture::TearDown();
    }
    std::string eval(const char* script)
    {
        m_code = Tcl_Eval(m_interp, script);
        return Tcl_GetStringResult(m_interp);
    }
    Tcl_Interp* m_interp = nullptr;
    int m_code = TCL_OK;
};

TEST_F(AtclTest, PackageSetupCreatesNamespacedCommandsImportedGlobally)
{
    const ATCL_CMD_DEFINITION_ROW rows[] = {{echo_cmd, "ruru_echo", 0}, {nullptr, nullptr, 0}};
    atcl_begin_package_setup("::test::pkg", "1.0", "lib", "ruru_", false);
    atcl_register_callbacks(rows);
    ASSERT_EQ(atcl_end_package_setup(), TCL_OK);
    EXPECT_EQ(eval("::test::pkg::ruru_echo hi"), "hi");
    EXPECT_EQ(eval("ruru_echo there"), "there");
    EXPECT_EQ(eval("package present ::test::pkg"), "1.0");

    EXPECT_TRUE(atcl_unregister_package("::test::pkg"));
    eval("ruru_echo gone");
    EXPECT_EQ(m_code, TCL_ERROR);
    EXPECT_FALSE(atcl_unregister_package("::test::pkg"));
}

TEST_F(AtclTest, PackageRequireReportsMissingPackagesAndNeedsAnInterpreter)
{
    EXPECT_EQ(atcl_package_require(m_interp, "no_such_package_here", nullptr, true, true), TCL_ERROR);
    eval("package provide present_pkg 2.0");
    EXPECT_EQ(atcl_package_require(m_interp, "present_pkg", nullptr, false, true), TCL_OK);
    EXPECT_EQ(atcl_package_require(nullptr, "present_pkg", nullptr, false, true), TCL_ERROR);
    EXPECT_FALSE(atcl_is_dynamically_loading());
}

TEST_F(AtclTest, SetupWithoutInterpreterFails)
{
    atcl_set_interpreter(nullptr);
    atcl_begin_package_setup("::test::none", "1.0", "lib", "ruru_", false);
    EXPECT_EQ(atcl_end_package_setup(), TCL_ERROR);
    atcl_set_interpreter(m_interp);
}

}  // namespace
