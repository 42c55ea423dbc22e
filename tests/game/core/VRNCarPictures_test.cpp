// The car's shadow through the camera, and both cars on the lake road from
// eight directions by day and by night (lights on, braking), in golden
// pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine3d/yCamera.h"
#include "engine3d/yObjArrayOfSeg.h"
#include "game/core/VRNCar.h"
#include "game/core/VRNCarShadow.h"
#include "lib/res/yResTypes.h"
#include "tests/engine3d/yRecordingRegion.h"
#include "tests/game/core/VRNCarTestKit.h"
#include "tests/support/yGolden.h"

namespace {

using VRNCarPictures = VRNCarFixture;

// The shadow alone, its space the scene's, seen from `eye` towards the
// car's middle; the region records what it is given.
std::vector<yRecordedCall> ShadowCalls(VRNCarShadow* shadow, yMemoryStack* stack, yVector3 eye)
{
    yRecordingDriver driver;
    yRecordingRegion region(&driver, 160, 120);
    yCamera camera;
    camera.memoryStack = stack;
    camera.target = &region;
    // The shadow itself is the root, so each recorded call comes from it.
    camera.root = shadow;
    camera.centreX = 80;
    camera.centreY = 60;
    camera.scaleX = camera.scaleY = 80;
    camera.position = eye;
    camera.viewDirection = yVector3{0.0f, 0.0f, -60.0f} - eye;
    // The eye looks along z, so y serves as the up direction; z would be parallel to the view and
    // give no picture axes.
    camera.up = {0.0f, 1.0f, 0.0f};
    EXPECT_EQ(camera.Render(), 1);
    return region.calls;
}

}  // namespace

// The shadow is made of triangles between wheels that touch the ground: fewer than three give
// none, three give one and four give two. Seen from below, nothing is drawn.
TEST_F(VRNCarPictures, TheShadowSpansTheWheelsOnTheGround)
{
    VRNCar* car = cars[0];
    PlaceInAir(car);
    struct Case {
        const char* what;
        bool down[kWheelCount];  // FL FR RL RR
        yVector3 eye;
        size_t triangles;
    } cases[] = {
        {"two wheels", {true, true, false, false}, {0, 0, 800}, 0},
        {"three wheels", {true, true, true, false}, {0, 0, 800}, 1},
        {"four wheels", {true, true, true, true}, {0, 0, 800}, 2},
        {"four wheels from below", {true, true, true, true}, {0, 0, -900}, 0},
        {"none", {false, false, false, false}, {0, 0, 800}, 0},
    };
    for (const Case& c : cases) {
        // A wheel counts as down when its contact point is above its rest position. It is set by
        // hand and the car is not moved afterwards, so the value stays until the picture is taken.
        for (int w = 0; w < kWheelCount; w++)
            car->contact[w].z = car->wheelRest[w].z + (c.down[w] ? 0.1f : 0.0f);
        std::vector<yRecordedCall> calls = ShadowCalls(car->shadow, &stack, c.eye);
        ASSERT_EQ(calls.size(), c.triangles) << c.what;
        for (const yRecordedCall& call : calls) {
            // Each triangle must be a half-transparent blend of black, 50 percent of pixel value
            // 0.
            EXPECT_EQ(call.kind, yRecordedCall::kBlend) << c.what;
            EXPECT_EQ(call.xs.size(), 3u) << c.what;
            EXPECT_EQ(call.percent, 50.0f) << c.what;
            EXPECT_EQ(call.pixel, 0u) << c.what;
        }
    }
    // It never collides.
    yVector3 origin = {0.0f, 0.0f, 100.0f}, down = {0.0f, 0.0f, -1.0f}, normal = {1, 2, 3};
    // The ray points straight down at the shadow and the sphere is wide enough to reach it, so a
    // shape that did collide would be found. The return value 1 means only that the test ran; the
    // untouched distance, material and hit flag show that nothing was met.
    float t = 1000.0f, radius = 500.0f, squared = radius * radius;
    yResTexture* material = nullptr;
    bool hit = true;
    EXPECT_EQ(car->shadow->IntersectRay(&stack, &origin, &down, &t, &material, &normal), 1);
    EXPECT_EQ(t, 1000.0f);
    EXPECT_EQ(material, nullptr);
    EXPECT_EQ(car->shadow->IntersectSphere(&stack, &origin, &radius, &squared, &hit, &normal), 1);
    EXPECT_FALSE(hit);
}

namespace {

constexpr int kTileWidth = 120;
constexpr int kTileHeight = 90;

}  // namespace

// Each car from eight directions round it, 7 m away and 2.5 m up, on its
// shadow; by night with its lights on and the brake pressed.
TEST_F(VRNCarPictures, EachCarFromEightDirectionsByDayAndNight)
{
    yTestCanvas tile;
    ASSERT_TRUE(tile.Init(&driver, kTileWidth, kTileHeight));
    for (int n = 0; n < 2; n++) {
        VRNCar* car = cars[n];
        PlaceOnLevel(car, 65.0f, 15.0f, kRestHeight);
        cars[1 - n]->Place(nullptr, nullptr, false, &car->position, &car->forward, &car->up);
        for (int night = 0; night < 2; night++) {
            car->lightsOn = night;
            car->SetBrake(night ? 50.0f : 0.0f);
            // Half a second of driving in steps of 0.01 s, so the pictures show the car after it
            // has reacted to the lights and the brake.
            for (int i = 0; i < 50; i++)
                ASSERT_TRUE(car->Move(0.01f));
            // The car works in metres and the scene in hundredths of a metre. The same factor
            // gives the camera's 700 and 250 below.
            yVector3 at = car->position * 100.0f;
            // Must follow the moves, because the scene gets the pose the car has now. The object
            // is removed again after the eight views.
            grid->SetDynamicObject(car->sceneObject, &at, 250.0f, &car->right, &car->forward,
                                   &car->up);
            // One sheet holds all eight views in two rows of four, 480 by 180 pixels.
            std::vector<uint16_t> sheet(size_t(kTileWidth * 4) * kTileHeight * 2);
            for (int k = 0; k < 8; k++) {
                // Steps of 45 degrees: k = 0 puts the camera on the +y side of the car, k = 2 on
                // the +x side.
                float a = float(k) * 0.785398163f;
                yCamera camera;
                camera.memoryStack = &stack;
                camera.target = tile.region;
                camera.root = grid;
                camera.centreX = kTileWidth / 2;
                camera.centreY = kTileHeight / 2;
                camera.scaleX = camera.scaleY = kTileWidth;
                camera.detailDistance = 20000.0f;
                camera.textureDistance = 28000.0f;
                camera.visibleArea = 40.0f * 40.0f;
                camera.position = at + yVector3{700.0f * std::sin(a), 700.0f * std::cos(a), 250.0f};
                // Aims 10 units above the car's position from wherever the camera stands, which
                // keeps the car in the middle of each tile.
                camera.viewDirection = at + yVector3{0.0f, 0.0f, 10.0f} - camera.position;
                if (night) {
                    camera.brightFacing = 40.0f;
                    camera.brightSide = 25.0f;
                    camera.brightAway = 15.0f;
                }
                tile.region->Clear(night ? 0x0845 : 0x7D1B);
                ASSERT_EQ(camera.Render(), 1) << GetError();
                // View 5, for example, goes to column 1 of row 1, which is pixel 120, 90 of the
                // sheet.
                int ox = (k % 4) * kTileWidth, oy = (k / 4) * kTileHeight;
                // Copied line by line because a line of the sheet is four tiles wide; a pixel
                // takes two bytes.
                for (int y = 0; y < kTileHeight; y++)
                    std::memcpy(&sheet[size_t(oy + y) * kTileWidth * 4 + ox],
                                &tile.Pixels()[y * kTileWidth], kTileWidth * 2);
            }
            // Otherwise the next round would draw this car's object as well.
            grid->ClearDynamicObjects();
            std::string name = "car" + std::to_string(n + 1) + (night ? "_night" : "_day");
            EXPECT_TRUE(MatchesGolden(VARNELO_TEST_DATA_DIR "/golden", name, sheet.data(),
                                      kTileWidth * 4, kTileHeight * 2));
        }
    }
}
