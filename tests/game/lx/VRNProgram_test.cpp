// varnelo-lx as a whole, started as its own process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/yTempFolder.h"

namespace {

// Runs the program with a fresh HOME and no display; its exit code and
// standard error.
int RunWithoutDisplay(const std::string& home, std::string* err)
{
    const std::string command =
        "env -u DISPLAY HOME='" + home + "' '" VARNELO_PROGRAM "' </dev/null 2>&1 >/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out)
        return -1;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, out)) > 0)
        err->append(buffer, n);
    const int status = pclose(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Program, WithoutDisplayFailsWithTheDriversText)
{
    yTempFolder home;
    ASSERT_TRUE(home.Made());
    std::string err;
    EXPECT_EQ(RunWithoutDisplay(home.Path(), &err), 1);
    EXPECT_NE(err.find("\nERROR: "), std::string::npos) << err;
    EXPECT_EQ(err.find("unreported error"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::is_empty(home.Path()));  // no save file made
}

}  // namespace
