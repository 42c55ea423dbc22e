// Tests that need a part which the test scripts install (a program, a
// driver, a device file, the data builder's output). Where the part may be
// missing they skip; when the run says it requires everything
// (VARNELO_REQUIRE_ALL=1, set by scripts/test.sh), the skip is a failure
// with the same reason:
//
//     if (access("/dev/full", W_OK) != 0)
//         SKIP_UNLESS_REQUIRED() << "no /dev/full";
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

inline bool yTestRequireAll()
{
    const char* v = getenv("VARNELO_REQUIRE_ALL");
    return v && strcmp(v, "1") == 0;
}

// Returns from the test function (or SetUp) like GTEST_SKIP or FAIL.
#define SKIP_UNLESS_REQUIRED()                                                           \
    return GTEST_MESSAGE_AT_(                                                            \
        __FILE__, __LINE__,                                                              \
        yTestRequireAll() ? "required (VARNELO_REQUIRE_ALL=1) but missing:" : "Skipped", \
        yTestRequireAll() ? ::testing::TestPartResult::kFatalFailure                     \
                          : ::testing::TestPartResult::kSkip)
