/*
 * Shows one player's view of the game with the effects of that player's car on top. HandleInput
 * copies the game's state into the window and asks for a redraw when the clock or the view mode
 * has changed; Draw then sets up a camera, puts the cars into the grid and renders background,
 * grid and effects in that order. The grid belongs to the game, so its moving objects are set
 * again before it is rendered. The event bits kept by HandleInput, not the car's current ones,
 * decide which effects appear.
 */
#include "game/core/VRN3DWindow.h"

#include <algorithm>
#include <cmath>

#include "engine3d/yCamera.h"
#include "engine3d/yObjArrayOfSeg.h"
#include "game/core/VRNCar.h"
#include "game/core/VRNConfig.h"
#include "game/core/VRNGame.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yColor.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"
#include "lib/res/yResTypes.h"

namespace {

// Car positions are scaled by 100 to reach the units of the scene: 2.5 becomes 250.
yVector3 CarCentre(const VRNCar* car)
{
    return car->position * 100.0f;
}

// A shatter from a point right of the centre: rings of points on irregular
// rays, the rays joined ring to ring and three of the rings joined across.
}  // namespace

// Coordinates on a field 320 wide and 200 high; values outside it carry the cracks past the
// window's edge. Point 0 is the hub, followed by seven rings of 14, so adding 14 to an index moves
// one ring out along the same ray: 1, 15, 29.
const int16_t VRN3DWindow::kCrackPoints[kCrackPointCount][2] = {
    {196, 82},  {204, 83},  {204, 87},  {199, 89},  {196, 88},  {191, 88},  {190, 86},  {187, 84},
    {187, 80},  {189, 78},  {193, 76},  {195, 75},  {200, 76},  {203, 78},  {204, 82},  {218, 88},
    {215, 92},  {204, 101}, {196, 98},  {184, 94},  {177, 94},  {176, 89},  {173, 79},  {178, 71},
    {190, 66},  {196, 64},  {205, 66},  {218, 72},  {219, 81},  {238, 84},  {231, 106}, {203, 111},
    {201, 115}, {183, 112}, {171, 102}, {158, 98},  {159, 78},  {158, 63},  {175, 55},  {194, 46},
    {218, 51},  {225, 62},  {240, 78},  {245, 103}, {247, 102}, {224, 126}, {197, 128}, {181, 129},
    {148, 115}, {131, 84},  {135, 66},  {155, 54},  {185, 29},  {206, 29},  {216, 37},  {239, 43},
    {248, 70},  {279, 85},  {265, 114}, {247, 133}, {225, 149}, {175, 162}, {126, 117}, {117, 113},
    {116, 69},  {126, 19},  {159, 15},  {168, 21},  {220, 16},  {272, 57},  {293, 51},  {310, 107},
    {285, 139}, {241, 197}, {162, 191}, {154, 178}, {110, 173}, {58, 112},  {76, 67},   {98, -10},
    {182, -33}, {225, -29}, {218, -23}, {279, 21},  {307, 40},  {392, 83},  {281, 211}, {174, 251},
    {129, 214}, {152, 213}, {96, 191},  {-8, 110},  {48, -5},   {49, -28},  {57, -26},  {263, -69},
    {306, -36}, {315, -48}, {393, 49},
};

// Pairs of indices into kCrackPoints: first the 14 rays from the hub outwards, then the joins
// around the rings that start at 1, 29 and 57. DrawCracks uses the indices unchecked, so each must
// stay below kCrackPointCount.
const uint8_t VRN3DWindow::kCrackLines[kCrackLineCount][2] = {
    {0, 1},   {1, 15},  {15, 29}, {29, 43}, {43, 57}, {57, 71}, {71, 85}, {0, 2},   {2, 16},
    {16, 30}, {30, 44}, {44, 58}, {58, 72}, {72, 86}, {0, 3},   {3, 17},  {17, 31}, {31, 45},
    {45, 59}, {59, 73}, {73, 87}, {0, 4},   {4, 18},  {18, 32}, {32, 46}, {46, 60}, {60, 74},
    {74, 88}, {0, 5},   {5, 19},  {19, 33}, {33, 47}, {47, 61}, {61, 75}, {75, 89}, {0, 6},
    {6, 20},  {20, 34}, {34, 48}, {48, 62}, {62, 76}, {76, 90}, {0, 7},   {7, 21},  {21, 35},
    {35, 49}, {49, 63}, {63, 77}, {77, 91}, {0, 8},   {8, 22},  {22, 36}, {36, 50}, {50, 64},
    {64, 78}, {78, 92}, {0, 9},   {9, 23},  {23, 37}, {37, 51}, {51, 65}, {65, 79}, {79, 93},
    {0, 10},  {10, 24}, {24, 38}, {38, 52}, {52, 66}, {66, 80}, {80, 94}, {0, 11},  {11, 25},
    {25, 39}, {39, 53}, {53, 67}, {67, 81}, {81, 95}, {0, 12},  {12, 26}, {26, 40}, {40, 54},
    {54, 68}, {68, 82}, {82, 96}, {0, 13},  {13, 27}, {27, 41}, {41, 55}, {55, 69}, {69, 83},
    {83, 97}, {0, 14},  {14, 28}, {28, 42}, {42, 56}, {56, 70}, {70, 84}, {84, 98}, {1, 2},
    {2, 3},   {3, 4},   {4, 5},   {5, 6},   {6, 7},   {7, 8},   {8, 9},   {9, 10},  {10, 11},
    {11, 12}, {12, 13}, {13, 14}, {14, 1},  {29, 30}, {30, 31}, {31, 32}, {32, 33}, {33, 34},
    {35, 36}, {36, 37}, {37, 38}, {38, 39}, {39, 40}, {40, 41}, {41, 42}, {42, 29}, {57, 58},
    {58, 59}, {60, 61}, {61, 62}, {62, 63}, {63, 64}, {64, 65}, {65, 66}, {67, 68}, {68, 69},
    {69, 70}, {70, 57},
};

bool VRN3DWindow::Create(yWindow* parent, int x, int y, int width, int height, VRNGame* theGame,
                         int thePlayer)
{
    game = theGame;
    player = thePlayer;
    lastClock = game->clock;
    normalHeight = height;
    externalView = 0;
    cameraPosition = game->cameraPosition[player];
    lastEventBits = 0;
    polygonCount = 0;
    return yWindow::Create(parent, x, y, width, height, kWindowNoOverlapClip, 0, nullptr);
}

bool VRN3DWindow::HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key)
{
    if (!yWindow::HandleInput(x, y, inside, buttons, handled, key))
        return false;
    if (game->externalView[player] != externalView) {
        externalView = game->externalView[player];
        Resize(GetWidth(), externalView ? GetParent()->GetHeight() : normalHeight);
        Invalidate();
    }
    cameraPosition = game->cameraPosition[player];
    const uint32_t bits = game->cars[player]->eventBits;
    if (bits != lastEventBits) {
        // Only the change from clear to set restarts the bubbles; another bit changing while the
        // car sinks leaves them running.
        if ((bits & kCarEventSinking) && !(lastEventBits & kCarEventSinking)) {
            for (VRNBubbleSource& b : bubbles)
                b.Reset(game->clock);
        }
        lastEventBits = bits;
    }
    // Draw, not this method, moves lastClock on, so the request is repeated until a draw has
    // happened, and a stopped clock asks for none.
    if (game->clock != lastClock)
        Invalidate();
    return true;
}

void VRN3DWindow::SetUpSpot(int spot, const VRNCar* car, bool split, yCamera* camera) const
{
    yCamera::yCameraSpot& s = camera->spots[spot];
    // With unit axes the spot sits 2200 units ahead of the car's centre and 100 below it, measured
    // along the car's own axes, so it pitches and rolls with the car.
    s.position = CarCentre(car) + car->forward * 2200.0f - car->up * 100.0f;
    s.direction = car->forward;
    s.up = car->up;
    s.halfWidth = 4000.0f;
    s.halfHeight = 2600.0f;
    s.apex = -4500.0f;
    s.reach = 12000.0f;
    s.fullRange = 2400.0f;
    s.brightFacing = 85.0f;
    s.brightSide = 50.0f;
    s.brightAway = 15.0f;
    s.margin = 1800.0f;
    s.cutDistance = -1995.0f;
    s.split = split ? 1 : 0;
}

void VRN3DWindow::SetUpCamera(yCamera* camera, yRegion* target)
{
    const int width = GetWidth(), height = GetHeight();
    // Without a configuration visibility is 0, and both distances and visibleArea become 0 too. A
    // visibility of 50 gives 2500, 3500 and 25.
    const float visibility = float(game->config ? game->config->visibility : 0u);
    camera->memoryStack = game->memoryStack;
    camera->clock = uint32_t(game->clock);
    camera->centreX = float(width / 2);
    camera->centreY = float(height / 2);
    camera->scaleX = float(width / 2);
    // Both scales come from the width, so the taller external view shows more of the scene instead
    // of stretching it.
    camera->scaleY = float(width / 2) / target->GetDriver()->GetPixelAspect();
    camera->detailDistance = visibility * 50.0f;
    camera->textureDistance = visibility * 70.0f;
    camera->visibleArea = (visibility / 10.0f) * (visibility / 10.0f);
    camera->light = {game->sunDirection[0], game->sunDirection[1], game->sunDirection[2]};
    camera->brightFacing = game->viewCosines[0];
    camera->brightSide = game->viewCosines[1];
    camera->brightAway = game->viewCosines[2];
    camera->target = target;

    const VRNCar* car = game->cars[player];
    camera->spotCount = 0;
    if (game->nightDrive) {
        SetUpSpot(0, car, externalView != 0, camera);
        camera->spotCount = 1;
        if (car->other) {
            SetUpSpot(1, car->other, true, camera);
            camera->spotCount = 2;
        }
    }

    if (externalView) {
        camera->position = CarCentre(car) + cameraPosition;
        camera->viewDirection = -cameraPosition;
        // The up vector must not be parallel to the view direction. Looking along the z axis, with
        // x and y near 0, z would be, so y takes its place.
        const bool vertical = std::fabs(camera->viewDirection.x) < 0.001f &&
                              std::fabs(camera->viewDirection.y) < 0.001f;
        camera->up = vertical ? yVector3{0.0f, 1.0f, 0.0f} : yVector3{0.0f, 0.0f, 1.0f};
    } else {
        car->GetPosition(&camera->position);
        camera->viewDirection = car->forward;
        camera->up = car->up;
    }
}

// The player's own car is placed only in the external view; from inside, just the other car is.
void VRN3DWindow::PlaceCars()
{
    yObjArrayOfSeg* grid = game->grid;
    const VRNCar* car = game->cars[player];
    const VRNCar* other = car->other && car->other->sceneObject ? car->other : nullptr;
    if (externalView && car->sceneObject) {
        const yVector3 c = CarCentre(car);
        if (other) {
            const yVector3 o = CarCentre(other);
            grid->SetDynamicObjects(car->sceneObject, &c, kCarRadius, &car->right, &car->forward,
                                    &car->up, other->sceneObject, &o, kCarRadius, &other->right,
                                    &other->forward, &other->up);
        } else {
            grid->SetDynamicObject(car->sceneObject, &c, kCarRadius, &car->right, &car->forward,
                                   &car->up);
        }
    } else if (!externalView && other) {
        const yVector3 o = CarCentre(other);
        grid->SetDynamicObject(other->sceneObject, &o, kCarRadius, &other->right, &other->forward,
                               &other->up);
    } else {
        grid->ClearDynamicObjects();
    }
}

bool VRN3DWindow::EyeUnderWater(const yVector3& eye) const
{
    // A position off the grid counts as dry; the failed lookup ends the test before i and j are
    // read.
    int i, j;
    // Row and column 0 are not tested.
    if (!FindGridCell(game->grid, eye.x, eye.y, &i, &j) || i < 1 || j < 1)
        return false;
    return IsUnderWater(game->grid, i, j, eye.z);
}

void VRN3DWindow::Draw(yRegion* region)
{
    yCamera camera;
    SetUpCamera(&camera, region);
    if (game->grid) {
        PlaceCars();
        // Under water the fill replaces the sky. Either has to come before the grid, which is
        // drawn over it.
        if (EyeUnderWater(camera.position)) {
            region->Clear(game->inWaterColour);
        } else if (game->sky) {
            camera.root = game->sky;
            if (!camera.Render())
                game->drawFailed = true;
        }
        camera.root = game->grid;
        if (!camera.Render())
            game->drawFailed = true;
    }
    polygonCount = camera.polygonCount;
    if (lastEventBits & kCarEventSinking)
        DrawBubbles(region, camera);
    // Cracks come last because they take their colours from the pixels already drawn, bubbles
    // included.
    if (lastEventBits & kCarEventCrash)
        DrawCracks(region);
    lastClock = game->clock;
}

void VRN3DWindow::DrawBubbles(yRegion* region, const yCamera& camera)
{
    yResBitmapTransp* bubble = game->bubble;
    if (!bubble || !bubble->bitmap)
        return;
    for (VRNBubbleSource& b : bubbles)
        b.Update(game->clock);
    const float W = float(GetWidth()), H = float(GetHeight());
    const float hx = 0.008f * W, hy = hx * region->GetDriver()->GetPixelAspect();
    // The roll: where the level's up points on the screen.
    yTransObj view;
    yCamera::MakeViewTransform(&view, &camera.position, &camera.viewDirection, &camera.up, 1.0f);
    // The third column of the matrix is the level's z axis seen by the camera. With m02 = 0 and
    // m12 negative the angle is 0 and the bubbles stand upright.
    float roll = std::atan2(view.m.m02, -view.m.m12);
    if (!std::isfinite(roll))
        roll = 0.0f;
    const float c = std::cos(roll), s = std::sin(roll);
    const float tw = float(bubble->bitmap->GetWidth()) * 0.5f;
    const float th = float(bubble->bitmap->GetHeight()) * 0.5f;
    const float sourceX[3] = {0.2f * W, 0.5f * W, 0.8f * W};
    for (int k = 0; k < 3; ++k) {
        const VRNBubbleSource& source = bubbles[k];
        for (int n = 0; n < source.count; ++n) {
            // Bubble positions are hundredths of the window's height in both directions, counted
            // from the source at the bottom edge: with H = 200, a y of -25 gives cy = 150.
            const float cx = sourceX[k] + source.position[n][0] * H / 100.0f;
            const float cy = H + source.position[n][1] * H / 100.0f;
            const float ux = c * hx, uy = s * hy, vx = -s * hx, vy = c * hy;
            const float xs[4] = {cx - ux - vx, cx + ux - vx, cx + ux + vx, cx - ux + vx};
            const float ys[4] = {cy - uy - vy, cy + uy - vy, cy + uy + vy, cy - uy + vy};
            // The first two sets of three coefficients map screen to bitmap: at the centre they
            // give (tw, th), the bitmap's middle, and at the corner (cx + ux + vx, cy + uy + vy)
            // they give (2 tw, 2 th), its far corner.
            region->TexturePolygonF(
                xs, ys, 4, bubble->bitmap, bubble->hasKey != 0, bubble->key, 100.0f, tw * c / hx,
                tw * s / hy, tw * (1.0f - c * cx / hx - s * cy / hy), -th * s / hx, th * c / hy,
                th * (1.0f + s * cx / hx - c * cy / hy), 0.0f, 0.0f, 1.0f);
        }
    }
}

void VRN3DWindow::DrawCracks(yRegion* region)
{
    yGraphics* gfx = region->GetDriver();
    const int width = GetWidth(), height = GetHeight();
    const float kx = float(width) / 320.0f;
    // The larger factor wins, so the pattern reaches the bottom of a tall window. For 640 by 400
    // with an aspect of 1 it is max(1.6, 2) = 2; at a height of 240 it stays 1.6.
    const float ky =
        std::max(0.8f * float(width) / 320.0f / gfx->GetPixelAspect(), float(height) / 200.0f);
    for (const uint8_t* line : kCrackLines) {
        const int16_t* a = kCrackPoints[line[0]];
        const int16_t* b = kCrackPoints[line[1]];
        const float x1 = float(a[0]) * kx, y1 = float(a[1]) * ky;
        const float x2 = float(b[0]) * kx, y2 = float(b[1]) * ky;
        // End points can lie outside the window, so the midpoint is clamped before its pixel is
        // read. This needs a window at least one pixel wide and high.
        const float mx = std::clamp((x1 + x2) * 0.5f, 0.0f, float(width - 1));
        const float my = std::clamp((y1 + y2) * 0.5f, 0.0f, float(height - 1));
        yHSVColor hsv = gfx->PixelToHSV(region->GetPixel(int(mx), int(my)));
        hsv.saturation *= 0.3f;
        hsv.value = 100.0f;
        region->LineF(x1, y1, x2, y2, gfx->HSVToPixel(&hsv));
    }
}
