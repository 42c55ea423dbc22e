// Golden text files: lines compared exactly with a stored file, first
// difference reported; VARNELO_UPDATE_GOLDEN=1 rewrites the file instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// Each line ends in "\n".
inline void ExpectGoldenLines(const std::string& path, const std::vector<std::string>& lines)
{
    const char* update = std::getenv("VARNELO_UPDATE_GOLDEN");
    if (update && *update == '1') {
        std::ofstream out(path, std::ios::binary);
        for (const std::string& line : lines)
            out << line;
        ASSERT_TRUE(out.good()) << path;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "missing " << path;
    std::string expected;
    size_t index = 0;
    while (std::getline(in, expected)) {
        ASSERT_LT(index, lines.size()) << "golden file is longer";
        ASSERT_EQ(lines[index], expected + "\n") << "first difference in line " << index + 1;
        index++;
    }
    EXPECT_EQ(index, lines.size());
}
