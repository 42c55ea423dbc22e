// The title screen on the memory driver with the data builder's files: its
// generator and star show, its clocks, input and ticker, its texts, the two
// render paths, the files it refuses, and the frames a person has looked at.
#include "game/screens/VRNTitle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine3d/yEngineTypes.h"
#include "engine3d/yObjSet.h"
#include "game/core/VRNApp.h"
#include "game/core/VRNFrameClock.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "lib/base/yMemoryStack.h"
#include "lib/base/yNewInit.h"
#include "lib/base/yTimer.h"
#include "lib/dev/yMouse.h"
#include "lib/gfx/yFontFineVBI.h"
#include "lib/gui/yWindow.h"
#include "lib/res/yResManager.h"
#include "tests/support/yGolden.h"
#include "tests/support/yGraphics16Mem.h"
#include "tests/support/yTempFolder.h"
#include "tests/support/yTestFiles.h"

namespace {

// The application record as start-up leaves it for the title: the driver,
// the main and screen-size files, the scratch stack and the resource folder.
class TitleFixture : public testing::Test {
protected:
    void SetUp() override
    {
#ifndef VARNELO_RES_DIR
        GTEST_SKIP() << "no resource folder of the data builder";
#endif
        // The fake clock goes in before anything else is set up, so times are counted from 5000
        // and move when a test moves them.
        clock.Install();
        clock.Set(5000);
        SetLanguage(0);
        InstallEngineTypes();
        ASSERT_TRUE(stack.Create(1 << 18));
        App.memoryStack = &stack;
        App.soundDriver = nullptr;
        SetResourceDir(ResDir());
        std::snprintf(App.colourName, sizeof App.colourName, "16");
    }
    void TearDown() override
    {
        // The order matters: the title goes before its parent, the windows before the resources,
        // and those before the driver they were made with. The null and on checks let this run
        // when a test stopped before StartScreen or OpenTitle.
        CloseTitle();
        if (root) {
            root->Close();
            delete root;
            root = nullptr;
        }
        DoneDelete(&App.resources);
        if (driver.IsOn())
            driver.GraphicsOff();
        App.gfx = nullptr;
        App.memoryStack = nullptr;
        App.resourceDir[0] = 0;
        stack.Done();
        SetLanguage(0);
        clock.Uninstall();
    }
    static std::string ResDir()
    {
#ifdef VARNELO_RES_DIR
        return VARNELO_RES_DIR;
#else
        return "";
#endif
    }
    static void SetResourceDir(const std::string& folder)
    {
        // The folder is stored with a closing slash, whereas ResDir gives it without one; paths
        // built from ResDir therefore add their own.
        std::snprintf(App.resourceDir, sizeof App.resourceDir, "%s/", folder.c_str());
    }
    // The driver, the application's manager with the main and size files,
    // and a root window over the screen.
    void StartScreen(int width, int height, bool backBuffer, bool mainFile = true)
    {
        // Each step needs the one before: the manager takes the running driver, the files go into
        // the manager, and the root window draws on the driver's screen region. Without the main
        // file the title finds no car1, which the bad-input test uses.
        ASSERT_TRUE(driver.Init());
        yRegion* screen = nullptr;
        ASSERT_TRUE(driver.GraphicsOn(&screen, width, height, backBuffer, 0, 0, 0, 0));
        App.gfx = &driver;
        ASSERT_TRUE(CreateResManager(&App.resources, &driver, nullptr));
        yResFile* file = nullptr;
        if (mainFile) {
            ASSERT_TRUE(App.resources->LoadResFile((ResDir() + "/vrn16.yrc").c_str(), &file))
                << GetError();
        }
        ASSERT_TRUE(App.resources->LoadResFile((ResDir() + "/vrn6416.yrc").c_str(), &file))
            << GetError();
        root = new yWindow;
        ASSERT_TRUE(root->Create(nullptr, 0, 0, width, height, 0, 0, driver.GetScreenRegion()));
    }
    bool OpenTitle()
    {
        title = new VRNTitleWindow;
        if (title->Create(root))
            return true;
        // A title that failed Create is deleted without Close, and the null pointer keeps
        // CloseTitle from touching it again.
        delete title;
        title = nullptr;
        return false;
    }
    void CloseTitle()
    {
        if (title) {
            title->Close();
            delete title;
            title = nullptr;
        }
    }
    // One interface step: the input to the tree, then the repaint.
    bool Step(int key = 0, uint32_t buttons = 0, int x = 10, int y = 10)
    {
        // The tree may change the key it is handed; what remains is kept in lastKey, where 0 means
        // that a window took it. Update comes after the input so the picture already shows its
        // effect.
        bool handled = false;
        bool ok = root->DispatchInput(x, y, true, buttons, &handled, &key);
        root->Update();
        lastKey = key;
        return ok;
    }
    const uint16_t* Screen() const
    {
        return driver.GetScreenPixels();
    }

    yFakeClock clock;
    yMemoryStack stack;
    yGraphics16Mem driver;
    yWindow* root = nullptr;
    VRNTitleWindow* title = nullptr;
    int lastKey = 0;
};

// --- the star show

// The generator's step written out on 64-bit numbers.
uint32_t NextState(uint32_t s)
{
    // The largest product is about 6.0e18, which fits 64 bits, so the mask is the plain remainder
    // by 2^32. From 432 the first state is 1504194572; its upper half is 22952, and Random(100)
    // gives 22952 * 100 / 65535, about 35.02.
    return uint32_t(((uint64_t(s) + 65347876u) * 1375702231u) & 0xFFFFFFFFu);
}

TEST_F(TitleFixture, GeneratorStartsFrom432AndRandomIntKeepsItsLimits)
{
    // Neither Create nor a screen is needed for this: the generator's state is part of the object
    // and starts at 432.
    VRNTitleStars stars;
    uint32_t s = 432;
    for (int i = 0; i < 8; i++) {
        s = NextState(s);
        const float expected = float(s >> 16) * 100.0f / 65535.0f;
        EXPECT_FLOAT_EQ(stars.Random(100.0f), expected) << "value " << i;
        EXPECT_EQ(stars.randomState, s);
    }
    // RandomInt reaches both ends of 0..max and never leaves them.
    for (int max : {0, 1, 6, 8}) {
        // One counter for each value from 0 to max, both ends included; with max 0 the single
        // counter takes all 4000 draws.
        std::vector<int> seen(size_t(max) + 1, 0);
        for (int i = 0; i < 4000; i++) {
            const int n = stars.RandomInt(max);
            ASSERT_GE(n, 0);
            ASSERT_LE(n, max);
            seen[size_t(n)]++;
        }
        for (int k = 0; k <= max; k++)
            EXPECT_GT(seen[size_t(k)], 0) << "max " << max << " never gave " << k;
    }
}

TEST_F(TitleFixture, FirstSecondSpawnsEvery12To20MsFromAllMembersAndSortsFreeSlotsLast)
{
    StartScreen(320, 240, true);
    VRNTitleStars stars;
    ASSERT_TRUE(stars.Create(320, 240)) << GetError();
    const int members = stars.set->count;
    // The first star from the generator's first values.
    uint32_t s = NextState(432);
    // A spawn draws the member first, then x, then y, so a changed order of draws fails here. The
    // limit is needed for the top value 65535, which would give an index equal to the member
    // count. With 10 members the first value, 22952, gives 3.50 and so member 3.
    const int firstMember =
        std::min(int(std::floor(float(s >> 16) * float(members) / 65535.0f)), members - 1);
    s = NextState(s);
    const float firstX = float(s >> 16) * 200000.0f / 65535.0f - 100000.0f;
    s = NextState(s);
    const float firstY = float(s >> 16) * 150000.0f / 65535.0f - 75000.0f;

    std::vector<int> spawnTimes;
    std::vector<bool> used(size_t(members), false);
    int alive = 0;
    for (int t = 0; t <= 1000; t++) {
        // The first call passes no time at all and must still spawn a star. After that one
        // millisecond per call gives every spawn an exact time.
        ASSERT_TRUE(stars.Update(t == 0 ? 0 : 1));
        int now = 0;
        for (const VRNTitleStar& star : stars.stars) {
            if (!star.object)
                continue;
            now++;
            for (int m = 0; m < members; m++)
                used[size_t(m)] = used[size_t(m)] || stars.set->children[m] == star.object;
        }
        // Spawns are recognised by the number of stars going up, so two in one step would be
        // counted as one and spoil the gaps below.
        ASSERT_LE(now - alive, 1) << "two stars at " << t << " ms";
        if (now > alive)
            spawnTimes.push_back(t);
        alive = now;
        if (t == 0) {
            ASSERT_EQ(now, 1);
            EXPECT_EQ(stars.stars[0].object, stars.set->children[firstMember]);
            EXPECT_FLOAT_EQ(stars.stars[0].x, firstX);
            EXPECT_FLOAT_EQ(stars.stars[0].y, firstY);
            EXPECT_FLOAT_EQ(stars.stars[0].z, 100000.0f);
            const float* a = stars.stars[0].axis;
            // The spin axis must have length 1; its squared length is compared, which needs no
            // root.
            EXPECT_NEAR(a[0] * a[0] + a[1] * a[1] + a[2] * a[2], 1.0f, 1e-5f);
        }
    }
    ASSERT_FALSE(spawnTimes.empty());
    EXPECT_EQ(spawnTimes[0], 0);
    for (size_t i = 1; i < spawnTimes.size(); i++) {
        const int gap = spawnTimes[i] - spawnTimes[i - 1];
        EXPECT_TRUE(gap >= 12 && gap <= 20) << "gap " << gap << " before star " << i;
    }
    // nextSpawn is a point in time, not a waiting time: after 1000 ms it lies ahead, by no more
    // than the longest gap of 20.
    EXPECT_GT(stars.nextSpawn, 1000);
    EXPECT_LE(stars.nextSpawn, 1020);
    for (int m = 0; m < members; m++)
        EXPECT_TRUE(used[size_t(m)]) << "member " << m << " never flew";
    // Far stars first, the free slots last.
    for (int i = 1; i < VRNTitleStars::kSlots; i++)
        ASSERT_GE(stars.stars[i - 1].distance2, stars.stars[i].distance2) << i;
    // The star count of the last step is also the index of the first free slot, so this checks
    // that no gap is left among the flying stars.
    for (int i = 0; i < VRNTitleStars::kSlots; i++)
        EXPECT_EQ(stars.stars[i].object == nullptr, i >= alive) << i;
    stars.Release();
}

TEST_F(TitleFixture, WithEverySlotTakenSpawningSkipsButNextSpawnAdvances)
{
    StartScreen(320, 240, true);
    VRNTitleStars stars;
    ASSERT_TRUE(stars.Create(320, 240)) << GetError();
    // Each slot is filled by hand with the same member at z 90000. In the 200 ms that follow at
    // least ten spawns fall due, and not one may replace a star; each star just comes 200 nearer.
    for (VRNTitleStar& star : stars.stars)
        star = {stars.set->children[0], 0, 0, 90000, {1, 0, 0}, 1, 0, 0, 0};
    ASSERT_TRUE(stars.Update(200));
    for (const VRNTitleStar& star : stars.stars) {
        EXPECT_EQ(star.object, stars.set->children[0]);
        EXPECT_FLOAT_EQ(star.z, 89800.0f);
    }
    EXPECT_GT(stars.nextSpawn, 200);
    EXPECT_LE(stars.nextSpawn, 220);
    // A star that reaches the viewer frees its slot for the next spawn.
    stars.stars[0].z = 10;
    // The star at z 10 passes the viewer within these 20 ms. The time is then 220 and nextSpawn
    // was at most 220, so a spawn is due in the same call and finds the one free slot.
    ASSERT_TRUE(stars.Update(20));
    int newOnes = 0;
    // A star made in this call has not moved yet and stands at exactly 100000. All slots are
    // searched because sorting may have moved it away from the freed one.
    for (const VRNTitleStar& star : stars.stars)
        newOnes += star.z == 100000.0f;
    EXPECT_EQ(newOnes, 1);
    stars.Release();
}

// --- clocks, input, render paths

TEST_F(TitleFixture, LongStepAdvancesEveryPartBy1000MsAndASmallerReadingNothing)
{
    StartScreen(320, 240, true);
    ASSERT_TRUE(OpenTitle()) << GetError();
    // 5000 ms have passed since the title opened, but text, car and stars must each advance by
    // 1000. One part left out of the limit would run ahead of the others.
    clock.Set(5000 + 5000);
    ASSERT_TRUE(Step());
    EXPECT_EQ(title->text->time, 1000u);
    EXPECT_EQ(title->car->camera.clock, 1000u);
    EXPECT_EQ(title->stars->time, 1000);
    EXPECT_EQ(title->stars->camera.clock, 1000u);
    // The frame clock never reads backwards by itself; a reading below the
    // last one is limited to no time.
    title->lastTime = title->frameClock->GetTime() + 500;
    clock.Advance(10);
    ASSERT_TRUE(Step());
    EXPECT_EQ(title->text->time, 1000u);
    EXPECT_EQ(title->car->camera.clock, 1000u);
    EXPECT_EQ(title->stars->time, 1000);
    EXPECT_FALSE(title->done);
}

TEST_F(TitleFixture, KeyOrClickEndsTheScreenAndThatFrameIsStillShown)
{
    for (bool click : {false, true}) {
        SCOPED_TRACE(click ? "click" : "key");
        StartScreen(320, 240, true);
        ASSERT_TRUE(OpenTitle()) << GetError();
        clock.Set(5100);
        ASSERT_TRUE(Step());
        EXPECT_FALSE(title->done);
        const uint32_t before = title->text->time;
        clock.Set(5200);
        // A click counts on release: the press alone leaves the screen running. A key ends it in a
        // single step.
        if (click) {
            ASSERT_TRUE(Step(0, kMouseLeftHeld | kMouseLeftPressed, 200, 100));
            EXPECT_FALSE(title->done);
            ASSERT_TRUE(Step(0, kMouseLeftReleased, 200, 100));
        } else {
            ASSERT_TRUE(Step('x'));
            EXPECT_EQ(lastKey, 0) << "the key was not taken";
        }
        // The ending step still has to do its full work: it moves the time on, draws, and copies
        // the back buffer to the screen.
        EXPECT_TRUE(title->done);
        EXPECT_GT(title->text->time, before);
        // The frame of the ending step is on the screen.
        EXPECT_EQ(std::memcmp(Screen(), driver.GetBackPixels(), 320 * 240 * 2), 0);
        CloseTitle();
        // The fixture's own functions are called by hand to give the next pass a new driver and a
        // clock back at 5000. TearDown closes the title again, which does nothing on a null
        // pointer.
        TearDown();
        SetUp();
    }
}

TEST_F(TitleFixture, BackBufferAndOffscreenBitmapGiveTheSameFrames)
{
    std::vector<std::vector<uint16_t>> frames[2];
    for (int path = 0; path < 2; path++) {
        StartScreen(320, 240, path == 0);
        ASSERT_TRUE(OpenTitle()) << GetError();
        // Without a back buffer the title must make its own bitmap, and with one it must not. This
        // makes sure the two passes really take different paths.
        EXPECT_EQ(title->offscreen == nullptr, path == 0);
        for (int t = 1; t <= 4; t++) {
            // Steps of 700 ms stay under the 1000 ms limit, so the frames stand at 700, 1400, 2100
            // and 2800 ms on both paths.
            clock.Set(5000 + uint32_t(t) * 700);
            ASSERT_TRUE(Step());
            frames[path].emplace_back(Screen(), Screen() + 320 * 240);
        }
        CloseTitle();
        TearDown();
        SetUp();
    }
    for (size_t i = 0; i < frames[0].size(); i++)
        EXPECT_TRUE(frames[0][i] == frames[1][i]) << "frame " << i;
}

// --- bad input

TEST_F(TitleFixture, MissingOrBadFilesFailCreateWithTheirText)
{
    yTempFolder folder;
    ASSERT_TRUE(folder.Made());
    // A star file with a set of the given count, or none; written by the
    // library under its final name.
    auto writeStarFile = [&](int count) {
        yResManager* manager = nullptr;
        ASSERT_TRUE(CreateResManager(&manager, nullptr, nullptr));
        yResFile* file = nullptr;
        ASSERT_TRUE(manager->CreateResFile(folder.At("ts16.yrc").c_str(), &file)) << GetError();
        // A negative count writes a set under another name, so the file loads but tstars is
        // missing. A count of 0 writes tstars itself with nothing in it.
        if (count >= 0) {
            auto* set = new yObjSet;
            ASSERT_TRUE(set->Create(file, "tstars", count)) << GetError();
        } else {
            auto* set = new yObjSet;
            ASSERT_TRUE(set->Create(file, "otherstars", 0)) << GetError();
        }
        ASSERT_TRUE(manager->SaveResFile(file, 0)) << GetError();
        manager->Done();
        delete manager;
    };
    // The builder's real file serves twice: its first half as the cut file, and whole in the last
    // case, where the missing main file must be the reason for the failure.
    const std::vector<uint8_t> good = FileBytes(ResDir() + "/ts16.yrc");
    ASSERT_GT(good.size(), 64u);
    struct Case {
        const char* what;
        std::function<void()> make;
        bool mainFile;
        const char* error;  // a part of the text
    };
    const Case cases[] = {
        {"no star file", [] {}, true, "ts16.yrc"},
        {"a cut star file",
         [&] {
             PutBytes(folder.At("ts16.yrc"), {good.begin(), good.begin() + long(good.size() / 2)});
         },
         true, "ts16.yrc"},
        {"no tstars", [&] { writeStarFile(-1); }, true,
         "resource tstars of type obj_set not present\n"},
        {"an empty tstars", [&] { writeStarFile(0); }, true,
         "the star set tstars has no members\n"},
        {"no car", [&] { PutBytes(folder.At("ts16.yrc"), good); }, false,
         "resource car1 of type obj not present\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(folder.At("ts16.yrc").c_str());
        c.make();
        // StartScreen loads its files from the real folder through ResDir; the application's
        // folder is then pointed at the temporary one, where the title looks for its star file.
        // SetUp restores it for the next case.
        StartScreen(320, 240, false, c.mainFile);
        SetResourceDir(folder.Path());
        // Cleared so the text found below comes from this Create and not from an earlier case.
        ClearError();
        EXPECT_FALSE(OpenTitle());
        EXPECT_NE(std::string(GetError()).find(c.error), std::string::npos) << GetError();
        // Nothing of the title is left in the tree.
        EXPECT_EQ(root->GetFirstChild(), nullptr);
        TearDown();
        SetUp();
    }
}

// --- texts and ticker

TEST_F(TitleFixture, FontSizesFollowTheScreenAndTheTextsFitInBothLanguages)
{
    struct Row {
        int width;
        int height;
        int headline;
        int ticker;
    };
    // In both rows the headline is a tenth of the screen's width and the ticker a fortieth.
    for (const Row& r : {Row{640, 480, 64, 16}, Row{320, 240, 32, 8}}) {
        for (int language : {0, 1}) {
            SCOPED_TRACE(testing::Message() << r.width << " across, language " << language);
            SetLanguage(language);
            StartScreen(r.width, r.height, true);
            VRNTitleText text;
            ASSERT_TRUE(text.Create(&driver, r.width, r.height));
            EXPECT_EQ(text.headlineFont->Height(), r.headline);
            EXPECT_EQ(text.tickerFont->Height(), r.ticker);
            EXPECT_EQ(text.headlineFont->GetLayerCount(), 4);
            // Centred, with the widest pen's outline inside the screen.
            const float outline = 15.0f * text.sx;
            // Centred text carries the outline on both sides, hence twice its width. The subtitle
            // is checked with a narrower pen, 9 in place of 15.
            EXPECT_LE(text.headlineWidth + 2 * outline, r.width) << text.headline;
            EXPECT_LE(text.subtitleWidth + 2 * 9.0f * text.sx, r.width) << text.subtitle;
            EXPECT_GT(text.tickerLength, 0);
            EXPECT_LT(text.tickerLength, VRNTitleText::kTickerSize);
            // Every byte moves the ticker on: a zero advance would stall it.
            for (const char* t : {text.headline, text.subtitle, text.ticker}) {
                for (const char* p = t; *p; p++) {
                    const uint8_t ch = uint8_t(*p);
                    // Control codes are refused: below 32, 127, and 128 to 159. Umlauts such as
                    // 0xF6 pass. The cast comes first because a plain char may be negative for
                    // them.
                    EXPECT_TRUE(ch >= 32 && ch != 127 && (ch < 128 || ch >= 160)) << int(ch);
                    EXPECT_GT(text.tickerFont->CharWidth(ch), 0) << "byte " << int(ch);
                }
            }
            text.Release();
            TearDown();
            SetUp();
        }
    }
}

TEST_F(TitleFixture, TickerEntersAtTheRightAndRepeatsWithoutAGap)
{
    struct Row {
        int width;
        int height;
        int length;  // 0: the built-in ticker
    };
    // The first row tries the ticker as shipped; the second uses a long line on a wide screen to
    // make the numbers large.
    for (const Row& r : {Row{640, 480, 0}, Row{1600, 1200, 2047}}) {
        SCOPED_TRACE(testing::Message() << r.width << " across");
        StartScreen(r.width, r.height, true);
        VRNTitleText text;
        ASSERT_TRUE(text.Create(&driver, r.width, r.height));
        if (r.length) {
            std::string line;
            for (int i = 0; i < r.length; i++)
                line += char('A' + i % 26);
            text.SetTexts(text.headline, text.subtitle, line.c_str());
            ASSERT_EQ(text.tickerLength, r.length);
            // Wide enough that (time mod period) x width leaves 32 bits.
            ASSERT_GT(uint64_t(text.tickerPeriod) * uint64_t(text.tickerWidth), 1ull << 33);
        }
        const int64_t w = r.width;
        const int64_t tw = text.tickerWidth;
        const uint32_t period = text.tickerPeriod;
        ASSERT_GT(tw, 0);
        EXPECT_EQ(text.TickerStart(), r.width) << "just beyond the right edge at 0";
        // Every later start is the left-most copy that still covers x 0, at
        // the exact distance the text has moved.
        // The distance moved by time t, written out: whole widths per period.
        auto moved = [&](uint32_t t) {
            // Whole periods are counted apart from the rest, and half a period is added to round
            // to the nearest pixel. Say the period is 1000 and the text 300 wide: at 1500 this
            // gives 300 + (500 + 150000) / 1000 = 450.
            return int64_t(t / period) * tw +
                   int64_t((uint64_t(period / 2) + uint64_t(t % period) * uint64_t(tw)) / period);
        };
        struct At {
            uint32_t time;
        };
        // All three times lie in the second period: its start, its middle and its last
        // millisecond, where an error in the wrap would show.
        const At ats[] = {{period}, {period + period / 2}, {2 * period - 1}};
        for (const At& at : ats) {
            text.time = at.time;
            const int64_t x = text.TickerStart();
            EXPECT_LE(x, 0) << at.time;
            EXPECT_GT(x, -tw) << at.time;
            // Together with the two limits this allows one position only. With the numbers above
            // and a screen of 640 the text has moved to 190; the copy one width to the left starts
            // at -110, which covers x 0.
            EXPECT_EQ(((w - moved(at.time)) - x) % tw, 0) << at.time;
            yRegion* back = driver.GetBackRegion();
            back->Clear(0);
            // Drawing starts left of the screen here, so this also checks that a negative start is
            // accepted.
            ASSERT_TRUE(text.Draw(back));
        }
        text.Release();
        TearDown();
        SetUp();
    }
}

// --- pictures

// Frames at 0, 2.5 and 5 s side by side at 320 x 240 in both languages, and
// the 2.5 s frame at 640 x 480; the goldens are the ones a person has
// looked at.
TEST_F(TitleFixture, FramesMatchTheirGoldens)
{
    struct Row {
        int width;
        int height;
        int language;
        std::vector<uint32_t> times;
    };
    const Row rows[] = {
        {320, 240, 0, {0, 2500, 5000}}, {320, 240, 1, {0, 2500, 5000}}, {640, 480, 0, {2500}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.width << " language " << r.language);
        SetLanguage(r.language);
        StartScreen(r.width, r.height, true);
        ASSERT_TRUE(OpenTitle()) << GetError();
        const size_t n = r.times.size();
        std::vector<uint16_t> sheet(size_t(r.width) * n * size_t(r.height));
        // Paints the frame at time 0, for which the loop below takes no step.
        root->Update();
        for (size_t f = 0; f < n; f++) {
            // Steps of 20 ms, as a fast driver takes them.
            while (title->text->time < r.times[f]) {
                // 2500 ms take 125 steps and 5000 ms another 125; both are multiples of 20, so the
                // time is met exactly. One long jump would be cut to 1000 ms.
                clock.Advance(20);
                ASSERT_TRUE(Step());
            }
            // A row of the sheet holds one screen row of each frame. With 3 frames of 320, row 1
            // of frame 2 starts at (1 * 3 + 2) * 320 = 1600.
            for (int y = 0; y < r.height; y++)
                std::memcpy(&sheet[(size_t(y) * n + f) * size_t(r.width)],
                            Screen() + size_t(y) * size_t(r.width), size_t(r.width) * 2);
        }
        const std::string name = "title_" + std::to_string(r.width) + (r.language ? "_de" : "_en");
        // The picture is as wide as its frames together, 960 x 240 for the three small ones, and
        // 640 x 480 for the single large one.
        EXPECT_TRUE(MatchesGolden(VARNELO_TEST_DATA_DIR "/golden", name, sheet.data(),
                                  r.width * int(n), r.height));
        CloseTitle();
        TearDown();
        SetUp();
    }
}

}  // namespace
