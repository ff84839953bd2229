#pragma once
// Fixture of the design tests: a loaded design goes away after each test, and no test may
// leave an action point borrowed.

#include "host_fixture.h"

#include <string>

class DesignFixture : public HostFixture {
protected:
    void TearDown() override
    {
        EXPECT_EQ(host_test::hdb_outstanding(""), 0);
        host_test::unload_design();
        HostFixture::TearDown();
    }

    // A design of the given body lines under a fixed header.
    static std::string design(const std::string& body, const std::string& project_options = "")
    {
        return "brimlow-design 1\n"
               "project demo revision=rev1 family=Alpha" + project_options + "\n"
               "top top src=rtl/top.v:1\n" + body;
    }

    void load(const std::string& body, const std::string& project_options = "")
    {
        ASSERT_TRUE(host_test::load_design(design(body, project_options))) << host_test::design_error();
    }
};
