// The options screen's sub-menus over the builder's data: the mode menu's
// entries and its choice of row over both programs' tables, the resolution
// menu, the sound menu and the view dialog's steps, limits and keys, with
// golden pictures of each in both languages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/core/VRNConfig.h"
#include "game/core/VRNGraphicsMode.h"
#include "game/screens/VRNModeMenus.h"
#include "game/screens/VRNSoundMenu.h"
#include "game/screens/VRNViewDialog.h"
#include "lib/gui/yFixedText.h"
#include "tests/game/screens/VRNOptionsTestKit.h"

// The program's table: the screens' tests run as varnelo-lx.
const VRNGraphicsModeTable& GraphicsModes = GraphicsModesLX;

namespace {

// Copies each label into a std::string, so the tests compare text rather than addresses and a
// failure prints the whole list. Count is what the builder returned; slots of the caller's array
// beyond it are not read.
std::vector<std::string> Labels(const VRNModeEntry* entries, int count)
{
    std::vector<std::string> labels;
    for (int i = 0; i < count; ++i)
        labels.push_back(entries[i].label);
    return labels;
}

// The table row behind each entry, in menu order. Comparing the whole list pins the order and the
// number of entries together.
std::vector<int> Rows(const VRNModeEntry* entries, int count)
{
    std::vector<int> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(entries[i].row);
    return rows;
}

// The row of the table with this driver and resolution.
int RowOf(const VRNGraphicsModeTable& modes, const char* driver, int w, int h)
{
    // The driver name is compared by its text and both dimensions must match exactly, so a test
    // can name a mode without knowing its index. The first match wins.
    for (int i = 0; i < modes.count; ++i)
        if (!strcmp(modes.rows[i].driverName, driver) && modes.rows[i].width == w &&
            modes.rows[i].height == h)
            return i;
    // No valid index: a caller that casts it to uint8_t for graphicsMode gets 255, not a row.
    return -1;
}

// The mode menu shows a driver once however many rows it has. The entry keeps the driver's first
// row, and its number in the label counts entries from 1, not table rows.
TEST(VRNModeEntries, OneModeEntryPerDriverInTableOrder)
{
    VRNModeEntry entries[32];
    int n = GraphicsModeEntries(GraphicsModesLX, entries);
    // The literals are split after \x11 because a hex escape takes every hex digit that follows:
    // "\x111" would be read as one escape instead of the byte and the digit 1.
    EXPECT_EQ(Labels(entries, n), (std::vector<std::string>{"\x11"
                                                            "1\x10 - Conventional",
                                                            "\x11"
                                                            "2\x10 - OpenGL"}));
    // The first row of each driver: the Conventional rows are 0 to 5, so OpenGL begins at 6.
    EXPECT_EQ(Rows(entries, n), (std::vector<int>{0, 6}));
    n = GraphicsModeEntries(GraphicsModesWin, entries);
    EXPECT_EQ(Labels(entries, n), (std::vector<std::string>{"\x11"
                                                            "1\x10 - Conventional",
                                                            "\x11"
                                                            "2\x10 - Direct3D",
                                                            "\x11"
                                                            "3\x10 - OpenGL"}));
}

// The row passed in only selects the driver; the entries are then that driver's rows. Each entry
// keeps its index in the full table, so a choice can be stored in graphicsMode directly.
TEST(VRNModeEntries, ResolutionEntriesAreTheCurrentDriversRows)
{
    VRNModeEntry entries[32];
    // Row 8 is an OpenGL row, so the list runs from 6 to 11 and the first label is numbered 1
    // although its row is 6.
    int n = GraphicsResEntries(GraphicsModesLX, 8, entries);
    EXPECT_EQ(Rows(entries, n), (std::vector<int>{6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(std::string(entries[0].label),
              "\x11"
              "1\x10 - 320x240 16 Bit");
    EXPECT_EQ(std::string(entries[5].label),
              "\x11"
              "6\x10 - 1600x1200 16 Bit");
    // The Windows table has seven Conventional rows, among them 320x480 at row 1, which the tests
    // below use as a size the other drivers do not match.
    n = GraphicsResEntries(GraphicsModesWin, 1, entries);
    EXPECT_EQ(Rows(entries, n), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(std::string(entries[1].label),
              "\x11"
              "2\x10 - 320x480 16 Bit");
    // A stored row past the table counts as the default row.
    n = GraphicsResEntries(GraphicsModesLX, 200, entries);
    EXPECT_EQ(Rows(entries, n), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// Changing the driver must keep a resolution as near as possible to the current one. Hand-written
// cases come first, then a search over both tables that works out the wanted row independently of
// ChooseModeRow.
TEST(VRNModeEntries, ChoiceOfRowForAnotherDriver)
{
    // The current mode is given by from, w and h, the driver asked for by to, and the expected
    // resolution by wantW and wantH. From 320x480 the other drivers give 320x240: 640x480 has the
    // right height but is too wide.
    const struct {
        const VRNGraphicsModeTable& modes;
        const char* from;
        int w, h;
        const char* to;
        int wantW, wantH;
    } rows[] = {
        {GraphicsModesLX, "Conventional", 800, 600, "OpenGL", 800, 600},
        {GraphicsModesLX, "OpenGL", 1600, 1200, "Conventional", 1600, 1200},
        {GraphicsModesLX, "OpenGL", 320, 240, "Conventional", 320, 240},
        {GraphicsModesLX, "Conventional", 640, 480, "Conventional", 640, 480},
        {GraphicsModesWin, "Conventional", 320, 480, "OpenGL", 320, 240},
        {GraphicsModesWin, "Conventional", 320, 480, "Direct3D", 320, 240},
        {GraphicsModesWin, "Direct3D", 1024, 768, "Conventional", 1024, 768},
        {GraphicsModesWin, "OpenGL", 320, 240, "Conventional", 320, 240},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.from) + " " + std::to_string(r.w) + " to " + r.to);
        // Both sides become row indices through RowOf, so the cases stay true if rows move within
        // a table.
        EXPECT_EQ(ChooseModeRow(r.modes, RowOf(r.modes, r.from, r.w, r.h), r.to),
                  RowOf(r.modes, r.to, r.wantW, r.wantH));
    }
    // The LX table has no Direct3D rows, and a driver without rows gives -1 instead of a row of
    // another driver.
    EXPECT_EQ(ChooseModeRow(GraphicsModesLX, 0, "Direct3D"), -1);

    // Over every row and driver of both tables: the largest row that fits
    // inside the current one, or the smallest when none fits.
    for (const VRNGraphicsModeTable* modes : {&GraphicsModesLX, &GraphicsModesWin}) {
        for (int current = 0; current < modes->count; ++current) {
            const VRNGraphicsMode& now = modes->rows[current];
            for (int d = 0; d < modes->count; ++d) {
                // The driver name comes from the table itself, so at least one row matches and
                // want does not stay -1. A driver with several rows is tried once for each of
                // them, which repeats the check without changing it.
                const char* driver = modes->rows[d].driverName;
                int want = -1;
                bool wantFits = false;
                long wantArea = 0;
                for (int i = 0; i < modes->count; ++i) {
                    const VRNGraphicsMode& m = modes->rows[i];
                    if (strcmp(m.driverName, driver))
                        continue;
                    // Both dimensions must fit; a smaller area alone is not enough. 640x480 does
                    // not fit inside 320x480, for example.
                    const bool fits = m.width <= now.width && m.height <= now.height;
                    const long area = long(m.width) * m.height;
                    // The first matching row is taken as it is. After that a fitting row replaces
                    // a non-fitting one whatever the areas, and among fitting rows the larger
                    // wins. Non-fitting rows compete, the smaller winning, only while nothing
                    // fits. The comparisons are strict, so of two equal areas the earlier row
                    // stays.
                    if (want < 0 || (fits && (!wantFits || area > wantArea)) ||
                        (!fits && !wantFits && area < wantArea)) {
                        want = i;
                        wantFits = fits;
                        wantArea = area;
                    }
                }
                EXPECT_EQ(ChooseModeRow(*modes, current, driver), want) << current << driver;
            }
        }
    }
}

// The step functions take the stored value and a direction and return the new value, without a
// dialog. Stored values outside the range must also come back to a usable one.
TEST(VRNViewSteps, StepsAndLimits)
{
    // Window size moves by 10 between 40 and 100. Visibility moves by 50 up to 500 and by 100
    // above it, so 500 goes down to 450 but up to 600. The filter runs from 0 to 2. The starts
    // 255, 0 and 9 are outside these ranges and land on the limit in the direction of the step.
    const struct {
        int (*step)(int, bool);
        int from;
        bool up;
        int want;
    } rows[] = {
        {StepWindowSize, 90, true, 100},    {StepWindowSize, 100, true, 100},
        {StepWindowSize, 50, false, 40},    {StepWindowSize, 40, false, 40},
        {StepWindowSize, 255, true, 100},   {StepWindowSize, 0, false, 40},
        {StepVisibility, 500, false, 450},  {StepVisibility, 500, true, 600},
        {StepVisibility, 600, false, 500},  {StepVisibility, 450, true, 500},
        {StepVisibility, 400, true, 450},   {StepVisibility, 50, false, 50},
        {StepVisibility, 1500, true, 1500}, {StepVisibility, 1450, true, 1500},
        {StepTextureFilter, 2, false, 1},   {StepTextureFilter, 1, false, 0},
        {StepTextureFilter, 0, false, 0},   {StepTextureFilter, 0, true, 1},
        {StepTextureFilter, 1, true, 2},    {StepTextureFilter, 2, true, 2},
        {StepTextureFilter, 9, true, 2},    {StepTextureFilter, 9, false, 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.step(r.from, r.up), r.want) << r.from << (r.up ? " up" : " down");
    // From the default 400 m down to the bottom and up to the top.
    std::vector<int> down, up;
    // The loop feeds each result back in and ends only once the limit is reached, so each step has
    // to make progress. The pushed values form the full path, without the start value.
    for (int v = 400; v > 50;)
        down.push_back(v = StepVisibility(v, false));
    EXPECT_EQ(down, (std::vector<int>{350, 300, 250, 200, 150, 100, 50}));
    for (int v = 400; v < 1500;)
        up.push_back(v = StepVisibility(v, true));
    EXPECT_EQ(up,
              (std::vector<int>{450, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500}));
}

// Builds the menus over the fixture's config. The tests set config before making a window, press
// keys, and read the choice back from config, since the window itself may be gone by then.
class VRNOptionMenus : public VRNOptionsTest {
protected:
    // Creates a window of type T, or reports the error and returns null. ADD_FAILURE is used
    // because a fatal gtest assertion needs a function returning void; callers therefore stop the
    // test themselves with ASSERT_TRUE on the result.
    template <class T>
    T* Make()
    {
        auto* w = new T;
        if (!w->Create(App.background, App.look, config)) {
            ADD_FAILURE() << GetError();
            delete w;
            return nullptr;
        }
        return w;
    }
    // Closes the window unless the tree has deleted it.
    template <class T>
    void Drop(T*& w, uint32_t id)
    {
        if (Exists(id))
            CloseNow(w);
        w = nullptr;
    }
};

TEST_F(VRNOptionMenus, ModeMenuChoosesADriverAndIgnoresEsc)
{
    Open();
    config->graphicsMode = uint8_t(RowOf(GraphicsModesLX, "Conventional", 800, 600));
    auto* m = Make<VRNGraphicsModeMenu>();
    ASSERT_TRUE(m);
    // The id is kept because a choice closes the menu: Exists(id) can then be asked without
    // touching the pointer.
    const uint32_t id = m->GetId();
    ASSERT_EQ(m->count, 2);
    // The highlight follows the driver of the current row, not the row itself: 800x600 is row 2,
    // yet button 0 is lit.
    EXPECT_TRUE(m->buttons[0]->IsHighlighted());
    EXPECT_FALSE(m->buttons[1]->IsHighlighted());
    EXPECT_STREQ(m->title->GetText(), "Graphics Mode");
    Press(27);
    Steps(3);
    EXPECT_TRUE(Exists(id));
    EXPECT_EQ(config->graphicsMode, 2);
    Press('2');
    EXPECT_FALSE(Exists(id));
    // Choosing the second driver keeps 800x600, since OpenGL has a row of that size.
    EXPECT_EQ(config->graphicsMode, RowOf(GraphicsModesLX, "OpenGL", 800, 600));
    m = nullptr;
}

TEST_F(VRNOptionMenus, ResolutionMenuChoosesARowOfTheDriverAndIgnoresEsc)
{
    Open();
    SetLanguage(1);
    config->graphicsMode = 8;
    auto* m = Make<VRNGraphicsResMenu>();
    ASSERT_TRUE(m);
    const uint32_t id = m->GetId();
    ASSERT_EQ(m->count, 6);
    // Buttons count from the driver's first row: row 8 less 6 is button 2.
    EXPECT_TRUE(m->buttons[2]->IsHighlighted());
    EXPECT_STREQ(m->title->GetText(), "Aufl\xf6sung");
    Press(27);
    Steps(3);
    EXPECT_TRUE(Exists(id));
    EXPECT_EQ(config->graphicsMode, 8);
    // Right and Enter: the next row.
    Press(kKeyRight);
    // Right moved the highlight from button 2 to button 3, and Enter takes the highlighted one: 6
    // + 3 is row 9.
    Press(13);
    EXPECT_FALSE(Exists(id));
    EXPECT_EQ(config->graphicsMode, 9);
    m = nullptr;
}

TEST_F(VRNOptionMenus, SoundMenuChoosesOrLeavesAndGivesTheKeyboardBack)
{
    Open();
    for (int language : {0, 1}) {
        SetLanguage(language);
        // The casts give the list a single element type; a mix of char and int could not be
        // deduced for the loop.
        for (int key : {int('2'), 27, int('1')}) {
            SCOPED_TRACE(key);
            // Set back in each round, since the round with '2' leaves 1 behind and Esc must be
            // seen to keep the value it found.
            config->soundDriver = 0;
            // The window that had the keyboard before the menu.
            auto* opener = new yDialog;
            ASSERT_TRUE(opener->Create(App.background, 0, 0, App.look, 0, nullptr, 50, 50, 0, 0, 0,
                                       0, nullptr));
            opener->Activate();
            auto* m = Make<VRNSoundMenu>();
            ASSERT_TRUE(m);
            const uint32_t id = m->GetId();
            EXPECT_TRUE(m->buttons[0]->IsHighlighted());
            EXPECT_STREQ(m->title->GetText(), "Sound");
            // The menu takes the keyboard on creation. Without this check, the later one that the
            // opener is active again could pass although it had never lost it.
            EXPECT_FALSE(opener->IsActive());
            Press(key);
            EXPECT_FALSE(Exists(id));
            EXPECT_EQ(config->soundDriver, key == '2' ? 1 : 0);
            EXPECT_TRUE(opener->IsActive());
            CloseNow(opener);
        }
    }
    // A stored code past the buttons lights none.
    config->soundDriver = 7;
    auto* m = Make<VRNSoundMenu>();
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->buttons[0]->IsHighlighted() || m->buttons[1]->IsHighlighted());
    CloseNow(m);
}

TEST_F(VRNOptionMenus, ViewDialogKeysStepEachSetting)
{
    Open();
    // Each row holds the settings after its press, and the presses build on one another from 90,
    // 400 and 2. The second press stays at 100, the visibility presses cross 500 in both
    // directions, and the second filter-down press at 0 changes nothing.
    const struct {
        int key;
        int size, distance, filter;
    } presses[] = {
        {kKeyF1 + 2, 100, 400, 2}, {kKeyF1 + 2, 100, 400, 2}, {kKeyF1 + 1, 90, 400, 2},
        {kKeyF1 + 4, 90, 450, 2},  {kKeyF1 + 4, 90, 500, 2},  {kKeyF1 + 4, 90, 600, 2},
        {kKeyF1 + 3, 90, 500, 2},  {kKeyF1 + 3, 90, 450, 2},  {kKeyF1 + 5, 90, 450, 1},
        {kKeyF1 + 5, 90, 450, 0},  {kKeyF1 + 5, 90, 450, 0},  {kKeyF1 + 6, 90, 450, 1},
        {kKeyF1 + 6, 90, 450, 2},
    };
    // OpenGL, because under the Conventional driver the filter row is disabled and its keys do
    // nothing.
    config->graphicsMode = uint8_t(RowOf(GraphicsModesLX, "OpenGL", 640, 480));
    for (int language : {0, 1}) {
        SetLanguage(language);
        // Both languages share the config, and the first round ends at 90, 450 and 2, so the start
        // values are set again.
        config->windowSize = 90;
        config->visibility = 400;
        config->textureFilter = 2;
        auto* d = Make<VRNViewDialog>();
        ASSERT_TRUE(d);
        const uint32_t id = d->GetId();
        EXPECT_TRUE(d->okButton->IsHighlighted());
        for (const auto& p : presses) {
            SCOPED_TRACE(p.key);
            Press(p.key);
            EXPECT_EQ(config->windowSize, p.size);
            EXPECT_EQ(config->visibility, uint32_t(p.distance));
            EXPECT_EQ(config->textureFilter, p.filter);
        }
        // These texts match the last row of presses. The German literal is split before the e,
        // which is a hex digit and would otherwise join the \xdf escape.
        EXPECT_STREQ(d->sizeLabel->GetText(), language ? "Fenstergr\xf6\xdf"
                                                         "e: 90%"
                                                       : "Window Size: 90%");
        EXPECT_STREQ(d->distanceLabel->GetText(),
                     language ? "Sichtweite: 450m" : "Visibility: 450m");
        EXPECT_STREQ(d->filterLabel->GetText(),
                     language ? "Texturfilter: Voll" : "Texture Filter: Full");
        // Esc leaves as OK does, changing nothing.
        Press(27);
        Steps(2);
        EXPECT_FALSE(Exists(id));
        EXPECT_EQ(config->visibility, 450u);
    }
}

TEST_F(VRNOptionMenus, ViewDialogWithoutFilteringDisablesTheFilterRow)
{
    Open();
    config->graphicsMode = uint8_t(RowOf(GraphicsModesLX, "Conventional", 640, 480));
    // The label reads None for each stored value, but the value itself must survive, so that
    // switching back to a driver with filtering finds it again.
    for (int filter : {0, 1, 2, 9}) {
        SCOPED_TRACE(filter);
        config->textureFilter = uint8_t(filter);
        auto* d = Make<VRNViewDialog>();
        ASSERT_TRUE(d);
        EXPECT_FALSE(d->filterLabel->IsEnabled());
        EXPECT_FALSE(d->filterMinus->IsEnabled());
        EXPECT_FALSE(d->filterPlus->IsEnabled());
        EXPECT_STREQ(d->filterLabel->GetText(), "Texture Filter: None");
        Press(kKeyF1 + 5);
        Press(kKeyF1 + 6);
        EXPECT_EQ(config->textureFilter, filter);
        CloseNow(d);
    }
    // With filtering, a value no step makes shows as none.
    config->graphicsMode = uint8_t(RowOf(GraphicsModesLX, "OpenGL", 640, 480));
    // The filter is still 9 here, left by the last round above. The row is enabled now, so None
    // comes from the unknown value and not from the driver.
    auto* d = Make<VRNViewDialog>();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->filterPlus->IsEnabled());
    EXPECT_STREQ(d->filterLabel->GetText(), "Texture Filter: None");
    CloseNow(d);
}

TEST_F(VRNOptionMenus, GoldenPictures)
{
    Open();
    for (int language : {0, 1}) {
        SetLanguage(language);
        const std::string suffix = language ? "_de" : "_en";
        // Set for each language, because the view dialogs at the end of a round leave the mode at
        // row 2.
        config->graphicsMode = 8;
        config->soundDriver = 1;
        config->visibility = 600;
        config->windowSize = 80;
        config->textureFilter = 1;
        auto* mode = Make<VRNGraphicsModeMenu>();
        ASSERT_TRUE(mode);
        EXPECT_TRUE(Golden(mode, "mode_menu" + suffix));
        CloseNow(mode);
        auto* res = Make<VRNGraphicsResMenu>();
        ASSERT_TRUE(res);
        EXPECT_TRUE(Golden(res, "resolution_menu" + suffix));
        CloseNow(res);
        auto* sound = Make<VRNSoundMenu>();
        ASSERT_TRUE(sound);
        EXPECT_TRUE(Golden(sound, "sound_menu" + suffix));
        CloseNow(sound);
        // Row 8 is OpenGL and row 2 is Conventional, giving one picture with the filter row
        // enabled and one with it disabled.
        for (int row : {8, 2}) {
            config->graphicsMode = uint8_t(row);
            auto* view = Make<VRNViewDialog>();
            ASSERT_TRUE(view);
            EXPECT_TRUE(Golden(
                view, std::string(row == 8 ? "view_dialog" : "view_dialog_nofilter") + suffix));
            CloseNow(view);
        }
    }
}

}  // namespace
