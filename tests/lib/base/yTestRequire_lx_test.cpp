// The test support's skip that a run requiring every part turns into a
// failure (tests/support/yTestRequire.h).
#include "tests/support/yTestRequire.h"

#include <gtest/gtest.h>

#include "tests/support/yTestChild.h"

CHILD_TEST(TestRequireChild, NeedsAMissingPart)
{
    SKIP_UNLESS_REQUIRED() << "no such part";
}

TEST(TestRequire, SkipsOrFailsWithTheReason)
{
    struct Row {
        const char* requireAll;
        // Exit status of the child's run: a skip still ends with 0, a failure with 1.
        int status;
        const char* outcome;
    } rows[] = {
        {"", 0, "[  SKIPPED ] TestRequireChild.NeedsAMissingPart"},
        {"0", 0, "[  SKIPPED ] TestRequireChild.NeedsAMissingPart"},
        {"1", 1, "[  FAILED  ] TestRequireChild.NeedsAMissingPart"},
    };
    for (const Row& row : rows) {
        // The child case runs apart with the variable set, so its skip or failure arrives here as
        // a status and output text and does not count as this test's own result.
        yTestChildResult child = RunChild("TestRequireChild.NeedsAMissingPart",
                                          {{"VARNELO_REQUIRE_ALL", row.requireAll}});
        EXPECT_EQ(child.status, row.status) << row.requireAll << "\n" << child.output;
        EXPECT_NE(child.output.find(row.outcome), std::string::npos) << child.output;
        // The reason has to be printed for the skip and for the failure alike.
        EXPECT_NE(child.output.find("no such part"), std::string::npos) << child.output;
    }
}
