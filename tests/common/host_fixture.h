#pragma once
// Base fixture: clean host recorders before each test; after it, any unexpected internal
// error, unanswered question or expected-but-missing internal error fails the test.

#include "host_test.h"

#include <gtest/gtest.h>

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override { host_test::reset(); }
    void TearDown() override
    {
        for (const auto& f : host_test::failures())
            ADD_FAILURE() << f;
        host_test::reset();
    }
};
