/*
 * Checks four conversions of the Windows layer that take plain values and return plain values:
 * splitting a command line, deriving a title from a module path, judging colour masks, and mapping
 * key codes. Each test walks a table of inputs and expected results and streams the input into the
 * failure message, so a failing row names itself. The tests share no state and can run in any
 * order.
 */
#include "platform/win32/yMSWIO.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/platform/win32/yWinTestUtil.h"

using namespace yWinTest;

namespace {

TEST(MSWIOText, CommandLineSplit)
{
    // With its dash this makes an argument of 301 characters that must come back whole, so a short
    // fixed buffer in the splitter would show up here.
    const std::string long300(300, 'x');
    const struct {
        std::string line;
        std::vector<std::string> args;
    } kCases[] = {
        {"", {}},
        {"   ", {}},
        {"-reset", {"-reset"}},
        {"\"my levels\" -reset", {"my levels", "-reset"}},
        {"a  b", {"a", "b"}},
        {"\"open quote", {"open quote"}},
        {"\"\" x", {"", "x"}},
        {"-" + long300, {"-" + long300}},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(yMSWIO::SplitCommandLine(c.line.c_str()), c.args) << c.line;
}

TEST(MSWIOText, TitleFromModuleName)
{
    // A drive colon ends the path as a backslash does, a dot in a folder name is no extension, a
    // leading dot stays, and just the last extension goes.
    const struct {
        const char* module;
        const char* title;
    } kCases[] = {
        {"C:\\games\\varnelo.exe", "varnelo"},
        {"C:varnelo.exe", "varnelo"},
        {"Z:\\a.b\\game", "game"},
        {"Z:\\x\\.hidden", ".hidden"},
        {"Z:\\x\\two.dots.exe", "two.dots"},
    };
    for (const auto& c : kCases) {
        char title[yMSWIO::kTitleSize];
        yMSWIO::TitleFromModuleName(c.module, title, sizeof title);
        EXPECT_STREQ(title, c.title) << c.module;
    }
    // The name is cut to kTitleSize - 1 characters, which leaves room for the terminator; the
    // extension lies beyond the cut.
    std::string longName = "Z:\\" + std::string(200, 'n') + ".exe";
    char title[yMSWIO::kTitleSize];
    yMSWIO::TitleFromModuleName(longName.c_str(), title, sizeof title);
    EXPECT_EQ(std::string(title), std::string(yMSWIO::kTitleSize - 1, 'n'));
}

TEST(MSWIOText, PixelFormatFromMasks)
{
    // Reversed masks are accepted at 24 and 32 bits with kFormatBGR but refused at 16; 32 bits
    // with the colours in the upper three bytes is refused too.
    const struct {
        uint32_t bits, red, green, blue;
        bool ok;
        uint32_t flags;
    } kCases[] = {
        {16, 0xF800, 0x07E0, 0x001F, true, 0},
        {16, 0x7C00, 0x03E0, 0x001F, true, yMSWIO::kFormat555},
        {16, 0x001F, 0x07E0, 0xF800, false, 0},
        {24, 0xFF0000, 0xFF00, 0xFF, true, 0},
        {24, 0xFF, 0xFF00, 0xFF0000, true, yMSWIO::kFormatBGR},
        {32, 0xFF0000, 0xFF00, 0xFF, true, yMSWIO::kFormat32For24},
        {32, 0xFF, 0xFF00, 0xFF0000, true, yMSWIO::kFormat32For24 | yMSWIO::kFormatBGR},
        {32, 0xFF000000, 0xFF0000, 0xFF00, false, 0},
        {8, 0, 0, 0, false, 0},
    };
    for (const auto& c : kCases) {
        // Preset to a junk value, so that a success which leaves flags unwritten fails the
        // comparison below.
        uint32_t flags = 0xdead;
        EXPECT_EQ(yMSWIO::PixelFormatFlags(c.bits, c.red, c.green, c.blue, &flags), c.ok)
            << c.bits << " " << std::hex << c.red;
        if (c.ok) {
            EXPECT_EQ(flags, c.flags) << c.bits << " " << std::hex << c.red;
        }
    }
}

TEST(MSWIOText, KeyToVirtualKey)
{
    // Virtual keys of letters are the capitals' codes, hence 'z' gives 'Z'; codes without a key
    // give 0.
    const struct {
        yKeyCode code;
        int virtualKey;
    } kCases[] = {
        {'A', 'A'},
        {'z', 'Z'},
        {'5', '5'},
        {kKeyUp, VK_UP},
        {kKeyDown, VK_DOWN},
        {kKeyLeft, VK_LEFT},
        {kKeyRight, VK_RIGHT},
        {kKeyPageUp, VK_PRIOR},
        {kKeyPageDown, VK_NEXT},
        {kKeyDelete, VK_DELETE},
        {kKeyBackspace, VK_BACK},
        {kKeyTab, VK_TAB},
        {kKeyEnter, VK_RETURN},
        {kKeyEscape, VK_ESCAPE},
        {kKeySpace, VK_SPACE},
        {kKeyHome, VK_HOME},
        {kKeyEnd, VK_END},
        {kKeyInsert, VK_INSERT},
        {kKeyF1, VK_F1},
        {kKeyF10, VK_F10},
        {kKeyShift, VK_SHIFT},
        {kKeyAlt, VK_MENU},
        {kKeyControl, VK_CONTROL},
        {'*', VK_MULTIPLY},
        {'+', VK_ADD},
        {'-', VK_SUBTRACT},
        {'/', VK_DIVIDE},
        {0, 0},
        {'!', 0},
        {0xe4, 0},
        {31, 0},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(yMSWIO::KeyToVirtualKey(c.code), c.virtualKey) << c.code;
}

}  // namespace
