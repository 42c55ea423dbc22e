// The views of a level: the game makes and tears down its inputs, sound,
// maps and game window; player windows stack the 3D view over the
// dashboard; the 3D window sets up its camera, tests for water, draws the
// sky or the water colour, bubbles and cracks. Golden frames of the
// builder's lake levels, day and night, one and two players.
#include "game/core/VRN3DWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine3d/yCamera.h"
#include "engine3d/yObjArrayOfSeg.h"
#include "game/core/VRNBubbleSource.h"
#include "game/core/VRNCar.h"
#include "game/core/VRNGameWindow.h"
#include "game/core/VRNInput.h"
#include "game/core/VRNMap.h"
#include "game/core/VRNPlayerWindow.h"
#include "game/core/VRNSound.h"
#include "game/dash/VRNDashboardWindow.h"
#include "lib/base/yError.h"
#include "lib/gfx/yRegion16.h"
#include "tests/engine3d/yObjTestSupport.h"
#include "tests/support/VRNViewKit.h"
#include "tests/support/yGolden.h"

namespace {

// The golden frames are pictures of this size, so a change here makes them all mismatch. It also
// makes the dashboard map come out at exactly 24 pixels, 400 * 24 / 400.
constexpr int kWidth = 400;
constexpr int kHeight = 300;

// The size is a percentage on a straight line. For two players it runs from 1/16 of the screen at
// 0 (48 of 768) to 1/2 at 100, and a size above 100 counts as 100, so 255 still gives 384 of 768.
TEST(ViewHeight, FollowsThePlayersAndTheWindowSize)
{
    const struct {
        int screen, players, size, height;
    } cases[] = {
        {480, 1, 100, 480},  // one player fills the screen
        {480, 2, 100, 240},  // two get half each
        {480, 2, 40, 114},   // 0.2375 of it, rounded
        {600, 1, 40, 346},  {480, 1, 0, 141}, {768, 2, 0, 48}, {768, 2, 255, 384},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VRNGame::ViewHeight(c.screen, c.players, c.size), c.height)
            << c.screen << " " << c.players << " " << c.size;
}

// Counts what the game asks of its inputs and its sound.
class CountingInput : public VRNBasicInput {
public:
    // Counts and then forwards, so the game works with a real input while the tests compare starts
    // with stops.
    void Start(yGraphics* gfx) override
    {
        ++starts;
        VRNBasicInput::Start(gfx);
    }
    void Stop() override
    {
        ++stops;
        VRNBasicInput::Stop();
    }
    int starts = 0, stops = 0;
};

// Stands in for the sound without forwarding anything. Setting accept to false before CreateViews
// makes the game's start fail at the sound, after the inputs have started.
class CountingSound : public VRNBasicSound {
public:
    // The number is noted even when the answer is a refusal.
    bool SetCars(int n) override
    {
        cars = n;
        return accept;
    }
    void Update(const VRNCarSoundState*) override {}
    void StopAll() override { ++stops; }
    int cars = 0, stops = 0;
    bool accept = true;
};

// Holds a level with counting inputs and sound attached. Open stops short of making the views, so
// a test can first change what CreateViews will meet, such as a resource name or the sound's
// answer.
class Views : public ::testing::Test {
protected:
    void Open(const char* level, int players, int windowSize = 100)
    {
        // A failed ASSERT leaves just this helper; the test body runs on after it.
        ASSERT_TRUE(kit.Open(kWidth, kHeight, level, players, windowSize)) << GetError();
        kit.game->Attach(&inputs[0], &inputs[1], &sound, kit.config, false);
    }
    // The views go first, because taking them down stops the inputs and the sound and needs the
    // level still open. DestroyViews also runs here after a test has called it itself or after
    // CreateViews has failed, so it has to bear having no views to destroy. The game is null if
    // Open failed.
    void TearDown() override
    {
        if (kit.game)
            kit.game->DestroyViews();
        kit.Close();
    }
    // Valid between CreateViews and DestroyViews; outside that span gameWindow is null.
    VRNPlayerWindow* Player(int p)
    {
        return static_cast<VRNPlayerWindow*>(kit.game->gameWindow->playerWindows[p]);
    }
    // One frame of the game window: input to the windows, paint, screen.
    void Frame()
    {
        int key = 0;
        ASSERT_TRUE(kit.game->gameWindow->Update(0, 0, 0, &key, false));
    }
    ::testing::AssertionResult Golden(const std::string& name)
    {
        // Compares what the memory driver's screen holds now, so Frame has to run after a change
        // and before this.
        return MatchesGolden(VARNELO_TEST_DATA_DIR "/golden", name,
                             kit.screen.driver.GetScreenPixels(), kWidth, kHeight);
    }

    // The game keeps using the inputs and the sound through Attach, so TearDown closes the kit
    // while all of these members still exist.
    VRNViewKit kit;
    CountingInput inputs[2];
    CountingSound sound;
};

TEST_F(Views, OnePlayerGetsTheLargeDashboardUnderTheView)
{
    Open("lake", 1);
    ASSERT_TRUE(kit.game->CreateViews()) << GetError();
    EXPECT_EQ(inputs[0].starts, 1);
    EXPECT_EQ(sound.cars, 1);
    ASSERT_NE(kit.game->dashboardMap, nullptr);
    EXPECT_EQ(kit.game->dashboardMap->width, kWidth * 24 / 400);
    ASSERT_NE(kit.game->overviewMap, nullptr);
    VRNPlayerWindow* p = Player(0);
    EXPECT_EQ(p->GetHeight(), kHeight);
    // The dashboard is the view's one sibling here. Looking on both sides keeps the test
    // independent of the order of the child windows.
    yWindow* dash = p->view->GetNext() ? p->view->GetNext() : p->view->GetPrev();
    ASSERT_NE(dynamic_cast<VRNDashboardWindow*>(dash), nullptr);
    // The lower edge is one past the last row, so the dashboard touches the bottom of the screen
    // and the view gets exactly the rows that are left.
    EXPECT_EQ(dash->GetY2(), kHeight);
    EXPECT_EQ(p->view->GetHeight(), kHeight - dash->GetHeight());

    // Teardown has to clear the pointers as well as free the objects, since the null checks
    // elsewhere decide by them whether views exist.
    kit.game->DestroyViews();
    EXPECT_EQ(kit.game->gameWindow, nullptr);
    EXPECT_EQ(kit.game->overviewMap, nullptr);
    EXPECT_EQ(kit.game->dashboardMap, nullptr);
    EXPECT_EQ(inputs[0].stops, 1);
    EXPECT_EQ(sound.stops, 1);
}

// The view's height follows the flag on the next frame, without the views being made anew.
TEST_F(Views, TheExternalViewCoversTheDashboardAndGivesItBack)
{
    Open("lake", 1);
    ASSERT_TRUE(kit.game->CreateViews()) << GetError();
    VRN3DWindow* view = Player(0)->view;
    const int normal = view->GetHeight();
    // Without a dashboard taking some rows, both heights in the loop would be equal and the checks
    // would prove nothing.
    ASSERT_LT(normal, kHeight);
    // Switching twice shows that the normal layout is restored exactly and can be left again.
    for (uint8_t external : {1, 0, 1, 0}) {
        kit.game->externalView[0] = external;
        Frame();
        EXPECT_EQ(view->GetHeight(), external ? kHeight : normal);
        EXPECT_EQ(view->GetWidth(), kWidth);
    }
}

// The map window is made and removed by the frame that finds showMap changed; setting the flag
// alone does nothing.
TEST_F(Views, TheMapOpensInTheMiddleAndClosesLater)
{
    Open("lake", 1);
    ASSERT_TRUE(kit.game->CreateViews()) << GetError();
    VRNPlayerWindow* p = Player(0);
    kit.game->showMap[0] = 1;
    Frame();
    ASSERT_NE(p->mapWindow, nullptr);
    EXPECT_EQ(p->mapWindow->GetX1(), (kWidth - p->mapWindow->GetWidth()) / 2);
    EXPECT_EQ(p->mapWindow->GetY1(), (kHeight - p->mapWindow->GetHeight()) / 2);
    kit.game->showMap[0] = 0;
    Frame();
    EXPECT_EQ(p->mapWindow, nullptr);
    // The pointer must be null after one frame, but the children are counted after a second one,
    // so the window may leave the child list a frame later than the pointer.
    Frame();
    int children = 0;
    for (yWindow* c = p->GetFirstChild(); c; c = c->GetNext())
        ++children;
    EXPECT_EQ(children, 2);  // the view and the dashboard
}

// At size 40 each player gets about 0.2375 of the 300 rows, some 71, of which the small dashboard
// takes 20.
TEST_F(Views, TwoPlayersGetCompactDashboardsAndNoDashboardMap)
{
    Open("lake", 2, 40);
    ASSERT_TRUE(kit.game->CreateViews()) << GetError();
    EXPECT_EQ(kit.game->dashboardMap, nullptr);
    EXPECT_EQ(inputs[0].starts + inputs[1].starts, 2);
    EXPECT_EQ(sound.cars, 2);
    for (int p = 0; p < 2; ++p) {
        VRNPlayerWindow* w = Player(p);
        EXPECT_EQ(w->GetHeight(), VRNGame::ViewHeight(kHeight, 2, 40));
        yWindow* dash = w->view->GetNext() ? w->view->GetNext() : w->view->GetPrev();
        ASSERT_NE(dynamic_cast<VRNSmallDashboardWindow*>(dash), nullptr);
        EXPECT_EQ(dash->GetHeight(), 20);
    }
}

// CreateViews fails part of the way through, after the input has started and the sound has been
// given its cars. Everything made up to then must be undone, with one stop for the one start.
TEST_F(Views, AMissingHourglassUndoesEverything)
{
    Open("lake", 1);
    yRes* hourglass = App.resources->FindResAny("sanduhr");
    ASSERT_NE(hourglass, nullptr);
    hourglass->refcount--;
    // Renaming the resource makes the lookup by name fail while the rest of the level stays
    // usable.
    ASSERT_TRUE(hourglass->SetName("sanduhx"));
    EXPECT_FALSE(kit.game->CreateViews());
    // Copied before the next call, which sets the error text again. That call makes the same
    // request directly, to get the text that CreateViews should have passed on unchanged.
    const std::string text = GetError();
    yRes* res = nullptr;
    ASSERT_FALSE(App.resources->GetRes(&res, "sanduhr", "bitmap_transp"));
    EXPECT_EQ(text, GetError());  // the manager's own text
    EXPECT_EQ(kit.game->gameWindow, nullptr);
    EXPECT_EQ(kit.game->dashboardMap, nullptr);
    EXPECT_EQ(kit.game->overviewMap, nullptr);
    EXPECT_EQ(inputs[0].starts, 1);
    EXPECT_EQ(inputs[0].stops, 1);
    EXPECT_EQ(sound.stops, 1);
    hourglass->SetName("sanduhr");
}

TEST_F(Views, RefusedSoundFailsTheStartWithNothingLeft)
{
    Open("lake", 1);
    sound.accept = false;
    // The counting sound sets no text of its own when it refuses, so this text survives only if
    // CreateViews does not write over it.
    SetError("no voices\n");
    EXPECT_FALSE(kit.game->CreateViews());
    EXPECT_STREQ(GetError(), "no voices\n");
    EXPECT_EQ(kit.game->gameWindow, nullptr);
    EXPECT_EQ(kit.game->dashboardMap, nullptr);
    EXPECT_EQ(inputs[0].stops, 1);
}

// Remembers every clear and forwards it.
class ClearSpy : public yRegion16 {
public:
    // The view clears through the virtual call, so the spy sees the exact pixel value it was
    // given.
    void Clear(uint32_t pixel) override
    {
        clears.push_back(pixel);
        yRegion16::Clear(pixel);
    }
    std::vector<uint32_t> clears;
};

// Counts the sky's drawing and forwards it.
class SkySpy : public yDrawOnlyObject {
public:
    const char* GetTypeName() override { return "obj_sky_spy"; }
    // Takes the place of the game's sky object; the real sky must be set before the first drawing,
    // as OpenView does.
    int Visualize(yCamera* camera, yTransObj* toCamera) override
    {
        ++calls;
        return sky->Visualize(camera, toCamera);
    }
    yObject* sky = nullptr;
    int calls = 0;
};

// Draws the first player's view straight into a spying region with its own pixels, so that one
// Draw can be examined apart from the game window's painting. The real sky is swapped for a
// counting one while a test runs.
class ViewDraw : public Views {
protected:
    void OpenView(const char* level, int players)
    {
        Open(level, players);
        ASSERT_TRUE(kit.game->CreateViews()) << GetError();
        view = Player(0)->view;
        // Sized before Init gets the address, and not to be resized afterwards, as the region
        // draws into this memory.
        pixels.assign(size_t(kWidth) * kHeight, 0);
        ASSERT_TRUE(spy.Init(kWidth, kHeight, 0, 0, 0, 0, kWidth, kHeight, &kit.screen.driver,
                             pixels.data()));
        // The real sky is saved before it is replaced, which gives the spy its target and TearDown
        // the object to put back.
        sky.sky = kit.game->sky;
        kit.game->sky = &sky;
    }
    void TearDown() override
    {
        // Put back before the level closes, so that the game is not left pointing at a member of
        // the fixture. If OpenView stopped early, sky.sky is still null and there is nothing to
        // undo.
        if (kit.game && sky.sky)
            kit.game->sky = sky.sky;
        Views::TearDown();
    }
    // The external view from eye (cm), the car 10 m ahead of it.
    void LookFrom(yVector3 eye)
    {
        // Place takes metres and the eye is in centimetres: an eye at 16000, 5000 puts the car at
        // 160, 60.
        kit.Place(0, eye.x / 100.0f, eye.y / 100.0f + 10.0f);
        VRNCar* car = kit.game->cars[0];
        kit.game->externalView[0] = 1;
        // The camera position is an offset from the car in centimetres, so it is worked out after
        // Place has moved the car. For the eye above its y is -1000.
        kit.game->cameraPosition[0] = eye - car->position * 100.0f;
        Frame();
    }

    VRN3DWindow* view = nullptr;
    std::vector<uint16_t> pixels;
    ClearSpy spy;
    SkySpy sky;
};

TEST_F(ViewDraw, UnderWaterTheViewIsTheWaterColourWithoutSky)
{
    OpenView("lake", 1);
    LookFrom({16000.0f, 5000.0f, 120.0f});
    // Makes sure the eye really is in the water, since the checks below rest on it.
    ASSERT_TRUE(view->EyeUnderWater({16000.0f, 5000.0f, 120.0f}));
    sky.calls = 0;
    view->Draw(&spy);
    ASSERT_EQ(spy.clears.size(), 1u);
    EXPECT_EQ(spy.clears[0], kit.game->inWaterColour);
    EXPECT_EQ(sky.calls, 0);
    // The water colour replaces the sky, not the scene: the ground and objects are still drawn
    // over it.
    EXPECT_GT(view->polygonCount, 0);

    // Above the water the sky is drawn and nothing is cleared.
    spy.clears.clear();
    // The same spot 5 m up, well above the water level, which lies between 299 and 301 cm.
    LookFrom({16000.0f, 5000.0f, 500.0f});
    view->Draw(&spy);
    EXPECT_TRUE(spy.clears.empty());
    EXPECT_EQ(sky.calls, 1);
}

// An eye counts as under water when it is between the lake's floor and its surface, in a cell that
// holds water and is neither on the tested edge nor off the grid.
TEST_F(ViewDraw, TheWaterTestSkipsTheEdgeAndFarPoints)
{
    OpenView("lake", 1);
    // Neither 1e30 nor a NaN fits an int, and converting such a value is undefined in C++, so
    // these cases call for a range check before a cell index is made.
    const float cell = kit.game->grid->cellSize, far = 1e30f, nan = std::nanf("");
    const struct {
        yVector3 eye;
        bool under;
    } cases[] = {
        {{16000.0f, 5000.0f, 120.0f}, true},       // in the lake, below its level
        {{16000.0f, 5000.0f, 299.0f}, true},       //
        {{16000.0f, 5000.0f, 301.0f}, false},      // above the water level
        {{16000.0f, 5000.0f, -5000.0f}, false},    // below the lake's floor
        {{3000.0f, 5000.0f, 100.0f}, false},       // over grass
        {{0.5f * cell, 5000.0f, 100.0f}, false},   // column 0 is not tested
        {{16000.0f, 0.5f * cell, 100.0f}, false},  // row 0
        {{-10.0f, 5000.0f, 100.0f}, false},
        {{16000.0f, 24.0f * cell, 100.0f}, false},
        {{far, far, 100.0f}, false},
        {{-far, 5000.0f, -far}, false},
        {{nan, 5000.0f, 100.0f}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(view->EyeUnderWater(c.eye), c.under)
            << c.eye.x << ", " << c.eye.y << ", " << c.eye.z;
}

// There is no expectation on the picture: the test passes if each of the 16 combinations draws to
// the end, for the car that is out of place and for the other player, who looks from inside the
// level.
TEST_F(ViewDraw, FarAndEdgeCarsAndEyesDraw)
{
    OpenView("lake", 2);
    // In centimetres this is still a finite float, but its square is not, so lengths and distances
    // overflow to infinity on the way.
    const float far = 1e28f;  // 1e30 cm
    const struct {
        float x, y;
    } places[] = {{5.0f, 50.0f},   {50.0f, 5.0f}, {5.0f, 5.0f},  {-30.0f, 50.0f},
                  {50.0f, 400.0f}, {far, far},    {-far, 50.0f}, {50.0f, -far}};
    for (const auto& at : places) {
        for (uint8_t external : {0, 1}) {
            SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
            kit.Place(0, at.x, at.y);
            kit.Place(1, 60.0f, 60.0f);
            kit.game->externalView[0] = kit.game->externalView[1] = external;
            Frame();
            view->Draw(&spy);
            Player(1)->view->Draw(&spy);
        }
    }
}

// Each view lights its own car's spot first and the other car's second. The second car is turned
// and on the external view, so that mixing up the cars or the views shows in the values.
TEST_F(ViewDraw, ANightViewWithTwoPlayersHasBothCarsHeadlights)
{
    OpenView("lakenight", 2);
    ASSERT_TRUE(kit.game->nightDrive);
    kit.Place(0, 65.0f, 60.0f);
    kit.Place(1, 68.0f, 80.0f, Normalised({0.3f, 1.0f, 0.0f}));
    kit.game->externalView[1] = 1;
    Frame();
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        VRN3DWindow* v = Player(p)->view;
        yCamera camera;
        v->SetUpCamera(&camera, &spy);
        ASSERT_EQ(camera.spotCount, 2);
        for (int s = 0; s < 2; ++s) {
            // For player 1 this gives car 1 for spot 0 and car 0 for spot 1.
            const VRNCar* car = kit.game->cars[s == 0 ? p : 1 - p];
            const yCamera::yCameraSpot& spot = camera.spots[s];
            // The car's position is in metres and the spot's in centimetres: the spot's reference
            // point lies 22 m ahead of the car and 1 m below it.
            const yVector3 at = car->position * 100.0f + car->forward * 2200.0f - car->up * 100.0f;
            EXPECT_FLOAT_EQ(spot.position.x, at.x);
            EXPECT_FLOAT_EQ(spot.position.y, at.y);
            EXPECT_FLOAT_EQ(spot.position.z, at.z);
            EXPECT_EQ(spot.direction.y, car->forward.y);
            EXPECT_EQ(spot.up.z, car->up.z);
            const float values[] = {
                spot.halfWidth,    spot.halfHeight, spot.apex,       spot.reach,  spot.fullRange,
                spot.brightFacing, spot.brightSide, spot.brightAway, spot.margin, spot.cutDistance};
            // In the order of values above. These are whole numbers that a float holds exactly, so
            // they are compared without a tolerance.
            const float want[] = {4000, 2600, -4500, 12000, 2400, 85, 50, 15, 1800, -1995};
            for (int k = 0; k < 10; ++k)
                EXPECT_EQ(values[k], want[k]) << k;
            // The own car's spot is split just when that player looks from outside; the other
            // car's is split in either case.
            EXPECT_EQ(spot.split, s == 0 ? kit.game->externalView[p] : 1);
        }
    }
    // By day no spot is lit.
    kit.game->nightDrive = false;
    // The flag is read when the camera is set up, so no new frame is needed for it to count.
    yCamera camera;
    view->SetUpCamera(&camera, &spy);
    EXPECT_EQ(camera.spotCount, 0);
}

TEST_F(ViewDraw, TheCameraComesFromTheConfigurationAndTheLevel)
{
    OpenView("lake", 1);
    kit.Place(0, 65.0f, 60.0f, Normalised({1.0f, 1.0f, 0.0f}));
    Frame();
    yCamera camera;
    view->SetUpCamera(&camera, &spy);
    const VRNCar* car = kit.game->cars[0];
    yVector3 reference;
    // In the car view the eye is the car's own reference point, taken over without rounding, hence
    // the exact comparison.
    car->GetPosition(&reference);
    EXPECT_EQ(camera.position.x, reference.x);
    EXPECT_EQ(camera.position.z, reference.z);
    EXPECT_EQ(camera.viewDirection.x, car->forward.x);
    EXPECT_EQ(camera.up.z, car->up.z);
    EXPECT_EQ(camera.centreX, float(kWidth / 2));
    // Taken from the view's height, not the screen's, so the picture's middle lies above the
    // dashboard.
    EXPECT_EQ(camera.centreY, float(view->GetHeight() / 2));
    EXPECT_EQ(camera.scaleX, float(kWidth / 2));
    EXPECT_EQ(camera.detailDistance, 400.0f * 50.0f);
    EXPECT_EQ(camera.textureDistance, 400.0f * 70.0f);
    EXPECT_EQ(camera.visibleArea, 1600.0f);
    EXPECT_EQ(camera.light.z, kit.game->sunDirection[2]);
    EXPECT_EQ(camera.brightSide, kit.game->viewCosines[1]);
    EXPECT_EQ(camera.memoryStack, kit.game->memoryStack);

    // The external view looks at the car from the camera position, level.
    kit.game->externalView[0] = 1;
    Frame();
    view->SetUpCamera(&camera, &spy);
    const yVector3 offset = kit.game->cameraPosition[0];
    EXPECT_FLOAT_EQ(camera.position.x, car->position.x * 100.0f + offset.x);
    // The direction runs from the camera back to the car, which is the negated offset, and it is
    // not normalised. The sums in between may round, so these two checks allow a few units in the
    // last place.
    EXPECT_FLOAT_EQ(camera.viewDirection.y, -offset.y);
    EXPECT_EQ(camera.up.z, 1.0f);
    // Straight from above the up vector is +y.
    kit.game->cameraPosition[0] = {0.0f, 0.0f, 3000.0f};
    Frame();
    view->SetUpCamera(&camera, &spy);
    // Looking straight down, +z is parallel to the view direction and could not fix which way is
    // up in the picture.
    EXPECT_EQ(camera.up.y, 1.0f);
    EXPECT_EQ(camera.up.z, 0.0f);
}

// The shared generator: seed = (seed + 10557) * 17625 in 16 signed bits.
TEST(Bubbles, TheGeneratorMatchesSixteenBitArithmetic)
{
    VRNBubbleSource::SeedRandom(0);
    long seed = 0;
    for (int n = 0; n < 70000; ++n) {
        seed = ((seed + 10557) * 17625) % 65536;
        // The remainder of a negative number is negative in C++, so it is first moved to 0..65535
        // and then read as a signed 16-bit value.
        if (seed < 0)
            seed += 65536;
        const long value = seed >= 32768 ? seed - 65536 : seed;
        ASSERT_EQ(VRNBubbleSource::Random(), float(value) / 32768.0f) << n;
        seed = value;
    }
    VRNBubbleSource::SeedRandom(0);
    EXPECT_EQ(VRNBubbleSource::Random(), float(int16_t(uint16_t(10557u * 17625u))) / 32768.0f);
}

// A bubble starts at y = 0 and rises towards -100 at 1 unit per 27 ms, so it lives 2700 ms. At
// about 200 ms apart, 13 or 14 are alive at once.
TEST(Bubbles, RiseFromTheSourceAtAnIrregularPace)
{
    VRNBubbleSource::SeedRandom(0);
    VRNBubbleSource source;
    source.Reset(1000);
    EXPECT_EQ(source.count, 0);
    source.Update(1100);  // too early for the first bubble
    EXPECT_EQ(source.count, 0);
    EXPECT_EQ(source.lastTime, 1100);
    source.Update(1100);  // the same time changes nothing
    EXPECT_EQ(source.lastTime, 1100);
    // One long step has to release all the bubbles due in it, each already as high as its age
    // demands.
    source.Update(4100);
    // A lifetime's worth: one bubble about every 200 ms.
    EXPECT_GE(source.count, 12);
    EXPECT_LE(source.count, 14);
    std::vector<float> heights;
    for (int b = 0; b < source.count; ++b) {
        const float y = source.position[b][1];
        EXPECT_GT(y, -100.0f);
        EXPECT_LE(y, 0.0f);
        // A bubble drifts sideways by at most 0.3 of its rise; the small addition allows for
        // rounding.
        EXPECT_LE(std::fabs(source.position[b][0]), 0.3f * -y + 1e-4f);
        EXPECT_EQ(source.velocity[b][1], -1.0f);
        heights.push_back(y);
    }
    std::sort(heights.begin(), heights.end());
    for (size_t k = 1; k < heights.size(); ++k) {
        const float gap = heights[k] - heights[k - 1];
        // Gaps in height are gaps in time divided by 27: 6.2 to 9.4 units means 167 to 254 ms
        // between bubbles.
        EXPECT_GE(gap, 6.2f);
        EXPECT_LE(gap, 9.4f);
    }
    // 100 ms on each bubble has risen by its velocity times 100 / 27.
    VRNBubbleSource before = source;
    // The comparison goes by index, so a bubble has to keep its slot over this step. The expected
    // rise is about 3.7 units.
    source.Update(4200);
    for (int b = 0; b < before.count; ++b)
        EXPECT_FLOAT_EQ(source.position[b][1], before.position[b][1] - 100.0f * 100.0f / 2700.0f)
            << b;
    // Three seconds on none of them is left, and as many new ones rise.
    source.Update(7200);
    EXPECT_GE(source.count, 12);
    EXPECT_LE(source.count, 14);
    for (int b = 0; b < source.count; ++b) {
        EXPECT_GT(source.position[b][1], -100.0f);
        // The sideways speed is random and fixed for a bubble's life, so it serves to tell the new
        // bubbles from the old.
        for (int o = 0; o < before.count; ++o)
            EXPECT_NE(source.velocity[b][0], before.velocity[o][0]);
    }
}

// Forwards lines and checks each one's colour against the pixel below its
// midpoint, read before the line is drawn.
class CrackSpy : public yRegion16 {
public:
    void LineF(float x1, float y1, float x2, float y2, uint32_t pixel) override
    {
        // A crack may reach past the window, so its midpoint is held inside before the pixel is
        // read.
        const int w = GetWidth(), h = GetHeight();
        const float mx = std::clamp((x1 + x2) * 0.5f, 0.0f, float(w - 1));
        const float my = std::clamp((y1 + y2) * 0.5f, 0.0f, float(h - 1));
        yHSVColor hsv = GetDriver()->PixelToHSV(GetPixel(int(mx), int(my)));
        hsv.saturation *= 0.3f;
        hsv.value = 100.0f;
        // The pixel is read before the forwarded call draws. Where cracks cross, a later one
        // therefore takes its colour from the picture with the earlier ones already in it.
        if (GetDriver()->HSVToPixel(&hsv) != pixel)
            ++wrong;
        ++lines;
        yRegion16::LineF(x1, y1, x2, y2, pixel);
    }
    int lines = 0, wrong = 0;
};

TEST_F(ViewDraw, EachCrackTakesAPaleBrightFormOfWhatLiesBelow)
{
    OpenView("lake", 1);
    CrackSpy cracks;
    const int h = view->GetHeight();
    std::vector<uint16_t> picture(size_t(kWidth) * h);
    // Multiplying by a large odd number and keeping the top 16 bits scatters the colours, so a
    // midpoint that is off by one pixel would show. The product is unsigned and may wrap.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture[size_t(y) * kWidth + x] = uint16_t((x * 37 + y * 1031) * 2654435761u >> 16);
    ASSERT_TRUE(cracks.Init(kWidth, h, 0, 0, 0, 0, kWidth, h, &kit.screen.driver, picture.data()));
    view->DrawCracks(&cracks);
    EXPECT_EQ(cracks.lines, VRN3DWindow::kCrackLineCount);
    EXPECT_EQ(cracks.wrong, 0);
    // Every point is used, and every line joins two different points.
    std::vector<int> used(VRN3DWindow::kCrackPointCount);
    for (const uint8_t* line : VRN3DWindow::kCrackLines) {
        // The indices are checked with ASSERT because they are used on the vector just below.
        ASSERT_LT(line[0], VRN3DWindow::kCrackPointCount);
        ASSERT_LT(line[1], VRN3DWindow::kCrackPointCount);
        EXPECT_NE(line[0], line[1]);
        used[line[0]]++;
        used[line[1]]++;
    }
    for (int n : used)
        EXPECT_GE(n, 1);
}

// Golden frames: each a whole screen of the game window.
class ViewFrames : public Views {};

// The second picture changes nothing but the view flag, so both show the car at the same place and
// heading.
TEST_F(ViewFrames, DayCarViewAndExternalView)
{
    Open("lake", 1);
    ASSERT_TRUE(kit.game->CreateViews()) << GetError();
    kit.Place(0, 95.0f, 55.0f, Normalised({1.0f, -0.25f, 0.0f}));
    Frame();
    EXPECT_TRUE(Golden("view_day"));
    kit.game->externalView[0] = 1;
    Frame();
    EXPECT_TRUE(Golden("view_external"));
}

TEST_F(ViewFrames, NightWithHeadlights)
{
    Open("lakenight", 1);
    ASSERT_TRUE(kit.game->CreateViews()) << GetError();
    kit.Place(0, 65.0f, 120.0f);
    Frame();
    EXPECT_TRUE(Golden("view_night"));
}

TEST_F(ViewFrames, UnderWaterAndSinkingWithBubbles)
{
    Open("lake", 1);
    ASSERT_TRUE(kit.game->CreateViews()) << GetError();
    kit.Place(0, 160.0f, 60.0f);
    kit.game->externalView[0] = 1;
    // Puts the eye at the point the water test uses, 120 cm up in the lake, whatever height the
    // car has there.
    kit.game->cameraPosition[0] =
        yVector3{16000.0f, 5000.0f, 120.0f} - kit.game->cars[0]->position * 100.0f;
    Frame();
    EXPECT_TRUE(Golden("view_under_water"));

    // Seeded before the frame that starts the bubbles, so that they come out the same on every
    // run.
    VRNBubbleSource::SeedRandom(0);
    kit.game->externalView[0] = 0;
    kit.game->cars[0]->eventBits |= kCarEventSinking;
    kit.game->clock = 1000;
    Frame();  // the bubbles start
    // After 1800 ms the oldest bubbles have risen about two thirds of their way, and none has gone
    // yet.
    kit.game->clock = 2800;
    Frame();
    EXPECT_TRUE(Golden("view_sinking"));
}

TEST_F(ViewFrames, CrashWithCracks)
{
    Open("lake", 1);
    ASSERT_TRUE(kit.game->CreateViews()) << GetError();
    kit.Place(0, 65.0f, 40.0f);
    kit.game->cars[0]->eventBits |= kCarEventCrash;
    Frame();
    EXPECT_TRUE(Golden("view_crash"));
}

// With the default size of 100 the two windows share the screen evenly, 150 rows each.
TEST_F(ViewFrames, TwoPlayers)
{
    Open("lake", 2);
    ASSERT_TRUE(kit.game->CreateViews()) << GetError();
    kit.Place(0, 65.0f, 40.0f);
    kit.Place(1, 62.0f, 60.0f, {0.0f, -1.0f, 0.0f});
    Frame();
    EXPECT_TRUE(Golden("view_two_players"));
}

}  // namespace
