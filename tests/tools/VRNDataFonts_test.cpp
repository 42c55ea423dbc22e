// The fonts source's size lines: numbers beyond their bounds stop the build
// with the file, the line and the reason.
#include "tools/VRNDataFonts.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/base/yError.h"
#include "tests/tools/VRNDataTestKit.h"

namespace {

class DataFonts : public VRNDataTest {
protected:
    DataFonts() : VRNDataTest("unused.yrc") {}
};

// Boundary failures and the positive-scale rule are checked through the error text, because a
// plain false would not show which rule stopped the line.
TEST_F(DataFonts, SizeNumbersBeyondTheirBoundsFailWithTheLine)
{
    // The bound depends on the field: 1e30 right after the 16 breaks 0..8, one field later it
    // breaks 0..64. A scale of 0 passes 0..8 and is stopped by a rule of its own.
    struct Case {
        const char* size;
        const char* reason;
    } cases[] = {
        {"size f16.yrc 16 1.0 1e30 2.0 11 1.0 1.2 1.2", "fonts.txt:2: 1e+30 is outside 0..64\n"},
        {"size f16.yrc 16 1.0 2.0 2.0 11 1.0 1.2 65", "fonts.txt:2: 65 is outside 0..64\n"},
        {"size f16.yrc 16 1e30 2.0 2.0 11 1.0 1.2 1.2", "fonts.txt:2: 1e+30 is outside 0..8\n"},
        {"size f16.yrc 16 1.0 -1 2.0 11 1.0 1.2 1.2", "fonts.txt:2: -1 is outside 0..64\n"},
        {"size f16.yrc 16 0 2.0 2.0 11 1.0 1.2 1.2", "fonts.txt:2: the scale must be above 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Write("fonts.txt",
              {"font font_t_ menu text opaque ink 16 16 80 paper 144 144 218", c.size});
        // Otherwise a text left by the case before could satisfy the search below.
        ClearError();
        EXPECT_FALSE(ReadFontsSource(&builder, dir + "/fonts.txt"));
        std::string text = GetError() ? GetError() : "";
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
}

}  // namespace
