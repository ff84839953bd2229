#pragma once
// Damaged copies of a file's bytes for the readers' robustness tests: every truncation, then
// rounds of one to three changed bytes from a fixed seed, so that a failing copy comes back
// the same on the next run.

#include <gtest/gtest.h>

#include <random>
#include <string>

// Hands each copy to try_copy under a trace naming it, and stops at the first fatal failure
// (the caller checks HasFatalFailure() or wraps the call in ASSERT_NO_FATAL_FAILURE). Three in
// four changed bytes are taken from significant, the characters the format gives a meaning.
template <class TRY>
void for_each_damaged_copy(const std::string& bytes, unsigned seed, int rounds, const std::string& significant,
                           TRY try_copy)
{
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        SCOPED_TRACE("truncated to " + std::to_string(n));
        try_copy(bytes.substr(0, n));
        if (::testing::Test::HasFatalFailure())
            return;
    }
    std::mt19937 random(seed);
    for (int round = 0; round < rounds; ++round) {
        std::string text = bytes;
        const int changes = 1 + int(random() % 3);
        for (int k = 0; k < changes; ++k) {
            const std::size_t at = random() % text.size();
            text[at] = random() % 4 == 0 ? char(random() % 256) : significant[random() % significant.size()];
        }
        SCOPED_TRACE("round " + std::to_string(round));
        try_copy(text);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}
