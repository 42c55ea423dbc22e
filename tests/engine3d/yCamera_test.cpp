/*
 * Tests the camera by recording what it hands to the graphics layer instead of looking at pixels.
 * A test passes a lambda to Draw, which stores it in the root object; Render derives the view,
 * light and spot constants and calls the root's Visualize, which runs the lambda. Fills, textures
 * and lines end up in region.calls and the brightnesses asked of the driver in driver.shades; Draw
 * clears both, so they hold one frame. Vertices given inside the lambda are in camera space: x
 * right, y down, z depth.
 */
#include "engine3d/yCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine3d/yObject.h"
#include "lib/base/yError.h"
#include "lib/base/yMemoryStack.h"
#include "lib/res/yResTypes.h"
#include "tests/engine3d/yObjTestSupport.h"
#include "tests/engine3d/yRecordingRegion.h"

namespace {

// A root object that runs a test's drawing code inside Render.
class yTestObject : public yDrawOnlyObject {
public:
    // Called by Render. Keeps a copy of the view transform for later comparison and returns
    // result, which a test sets to 0 to see whether Render passes a failure on.
    int Visualize(yCamera* camera, yTransObj* toCamera) override
    {
        seen = *toCamera;
        calls++;
        if (draw)
            draw(camera);
        return result;
    }

    std::function<void(yCamera*)> draw;
    yTransObj seen{};
    int calls = 0;
    int result = 1;
};

struct ScreenPoint {
    float x, y;
};

class CameraTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(stack.Create(1 << 16));
        camera.memoryStack = &stack;
        camera.target = &region;
        camera.root = &root;
        camera.centreX = 320.0f;
        camera.centreY = 240.0f;
        camera.scaleX = 200.0f;
        camera.scaleY = 180.0f;
        material.color = 0xF800;
    }
    void TearDown() override { stack.Done(); }

    // Renders with draw as the root's drawing.
    void Draw(std::function<void(yCamera*)> draw)
    {
        // The lambda stays in root.draw until the next Draw, so a direct Render in between would
        // run it again along with its captured references. A null draw just makes Render work out
        // its derived fields. The ASSERT leaves this helper, not the calling test.
        root.draw = std::move(draw);
        region.calls.clear();
        driver.shades.clear();
        ASSERT_EQ(camera.Render(), 1);
    }

    ScreenPoint Project(const yVector3& p) const
    {
        // The depth z must not be 0. With {10, 0, 20} x is 10 * 200 / 20 + 320 = 420 and y is 240.
        return {p.x * camera.scaleX / p.z + camera.centreX,
                p.y * camera.scaleY / p.z + camera.centreY};
    }

    void ExpectPoints(const yRecordedCall& call, const std::vector<yVector3>& expected) const
    {
        // Compares in order, so the starting vertex and the direction round the outline matter
        // too. The tolerance grows with the coordinate: at x = 320 it is about 0.032 pixels.
        ASSERT_EQ(call.xs.size(), expected.size());
        for (size_t i = 0; i < expected.size(); i++) {
            ScreenPoint p = Project(expected[i]);
            EXPECT_NEAR(call.xs[i], p.x, 1e-4f * std::fabs(p.x) + 1e-4f) << "point " << i;
            EXPECT_NEAR(call.ys[i], p.y, 1e-4f * std::fabs(p.y) + 1e-4f) << "point " << i;
        }
    }

    yRecordingDriver driver;
    yRecordingRegion region{&driver, 640, 480};
    yMemoryStack stack;
    yTestObject root;
    yCamera camera;
    yResTexture material;
};

const yVector3 kFacing = {0.0f, 0.0f, -1.0f};

TEST(CameraView, MakeViewTransform)
{
    yTransObj t;
    yVector3 position = {0.0f, 0.0f, 0.0f}, view = {1.0f, 0.0f, 0.0f}, up = {0.0f, 0.0f, 1.0f};
    yCamera::MakeViewTransform(&t, &position, &view, &up, 1.0f);
    // The matrix rows are the camera axes in scene terms: camera x is -y (right), camera y is -z
    // (down) and camera z is x (ahead).
    const float axes[9] = {0, -1, 0, 0, 0, -1, 1, 0, 0};
    const float* m = &t.m.m00;
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(m[i], axes[i]) << i;
    EXPECT_EQ(t.scale, 1.0f);

    // Any lengths, an eye off the origin and a scale: the eye maps to the
    // origin, a point ahead onto the depth axis, a point above to screen up.
    position = {100.0f, -50.0f, 20.0f};
    // view has length 3 and up is not at right angles to it. The expected values still hold: 10
    // units ahead map to depth 10 * 2 = 20, and 10 units along scene z to -20 on the downward y
    // axis.
    view = {0.0f, 3.0f, 0.0f};
    up = {0.0f, 0.5f, 2.0f};
    yCamera::MakeViewTransform(&t, &position, &view, &up, 2.0f);
    EXPECT_EQ(t.scale, 2.0f);
    yVector3 eye = t.m * position + t.t;
    yVector3 ahead = t.m * (position + yVector3{0.0f, 10.0f, 0.0f}) + t.t;
    yVector3 above = t.m * (position + yVector3{0.0f, 0.0f, 10.0f}) + t.t;
    yVector3 right = t.m * (position + yVector3{10.0f, 0.0f, 0.0f}) + t.t;
    for (const yVector3& v : {eye})
        EXPECT_NEAR(Length(v), 0.0f, 1e-4f);
    EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-4f);
    EXPECT_NEAR(ahead.z, 20.0f, 1e-4f);
    EXPECT_NEAR(above.y, -20.0f, 1e-4f);
    EXPECT_NEAR(right.x, 20.0f, 1e-4f);
}

TEST_F(CameraTest, RenderRefusesMissingFields)
{
    struct {
        const char* name;
        bool target, stack, root;
    } rows[] = {
        {"no target", false, true, true},
        {"no memory stack", true, false, true},
        {"no root", true, true, false},
    };
    for (const auto& row : rows) {
        yCamera c;
        c.target = row.target ? &region : nullptr;
        c.memoryStack = row.stack ? &stack : nullptr;
        c.root = row.root ? &root : nullptr;
        ClearError();
        EXPECT_EQ(c.Render(), 0) << row.name;
        ASSERT_NE(GetError(), nullptr) << row.name;
        EXPECT_STREQ(GetError(), "yCamera: invalid params\n") << row.name;
    }
    // The root is still uncalled after the three rows, so the refusal comes before any drawing.
    EXPECT_EQ(root.calls, 0);
}

TEST_F(CameraTest, RenderDerivesTheViewAndPassesTheRootsResult)
{
    camera.position = {10.0f, 20.0f, 30.0f};
    camera.viewDirection = {0.0f, -2.0f, 0.0f};
    camera.light = {0.0f, 0.0f, 5.0f};
    camera.near = 10.0f;
    camera.brightFacing = 90.0f;
    camera.brightSide = 50.0f;
    camera.brightAway = 20.0f;
    EXPECT_EQ(camera.Render(), 1);

    yTransObj expected;
    yCamera::MakeViewTransform(&expected, &camera.position, &camera.viewDirection, &camera.up,
                               1.0f);
    EXPECT_EQ(0, memcmp(&root.seen, &expected, sizeof expected));
    EXPECT_EQ(camera.driver, &driver);
    EXPECT_FLOAT_EQ(camera.nearClip, 9.0f);
    EXPECT_NEAR(camera.lightCam.x, 0.0f, 1e-6f);  // the sun straight up is screen up
    EXPECT_NEAR(camera.lightCam.y, -1.0f, 1e-6f);
    EXPECT_NEAR(camera.lightCam.z, 0.0f, 1e-6f);
    EXPECT_EQ(camera.diffUp, 40.0f);
    EXPECT_EQ(camera.diffDown, 30.0f);

    root.result = 0;
    EXPECT_EQ(camera.Render(), 0);
}

// The bounding sphere spans the lit region from apex to reach: centre (-50 + 1000) / 2 = 475,
// radius 1050 / 2 + margin = 535. The side bounds are the half sizes plus margin, 130 and 50.
// fadeFactor is 1 / (1000 - 600), so the light fades from full range to reach.
TEST_F(CameraTest, SpotConstantsDescribeTheLitRegion)
{
    camera.spotCount = 1;
    yCamera::yCameraSpot& s = camera.spots[0];
    s.position = {0.0f, 0.0f, 0.0f};
    s.direction = {5.0f, 0.0f, 0.0f};
    s.up = {0.0f, 0.0f, 3.0f};
    s.halfWidth = 120.0f;
    s.halfHeight = 40.0f;
    s.apex = -50.0f;
    s.reach = 1000.0f;
    s.fullRange = 600.0f;
    s.brightFacing = 40.0f;
    s.brightSide = 25.0f;
    s.brightAway = 5.0f;
    s.margin = 10.0f;
    s.cutDistance = 0.0f;
    Draw(nullptr);

    // The default view turns scene x into depth and scene z into screen up.
    EXPECT_NEAR(s.dirCam.z, 1.0f, 1e-6f);
    EXPECT_NEAR(s.sideCam.x, -1.0f, 1e-6f);
    EXPECT_NEAR(s.upAxisCam.y, -1.0f, 1e-6f);
    EXPECT_NEAR(s.centreCam.z, 475.0f, 1e-4f);
    EXPECT_FLOAT_EQ(s.boundRadius2, 535.0f * 535.0f);
    EXPECT_FLOAT_EQ(s.boundSide, 130.0f);
    EXPECT_FLOAT_EQ(s.boundUp, 50.0f);
    EXPECT_FLOAT_EQ(s.reach2, 1e6f);
    EXPECT_FLOAT_EQ(s.cut, 0.0f);  // cutDistance is above apex + 0.001 (reach - apex)
    EXPECT_FLOAT_EQ(s.fullRange2, 360000.0f);
    EXPECT_FLOAT_EQ(s.fadeFactor, 1.0f / 400.0f);
    EXPECT_FLOAT_EQ(s.diffUp, 15.0f);
    EXPECT_FLOAT_EQ(s.diffDown, 20.0f);

    // At its widest depth the lit region's border lies sqrt(26/27) halfWidth
    // (and halfHeight) off the axis; its far end is at reach.
    float c = (s.apex + std::sqrt(s.apex * s.apex + 3.0f * s.reach2)) / 3.0f;
    float a = std::sqrt(26.0f / 27.0f) * s.halfWidth;
    float b = std::sqrt(26.0f / 27.0f) * s.halfHeight;
    // A point at depth d and offset a is on the border when d * d + a * a * sideFactor / (d -
    // apex) equals reach2. With apex -50 and reach 1000, c is about 561.
    EXPECT_NEAR((c * c + a * a * s.sideFactor / (c - s.apex)) / s.reach2, 1.0f, 1e-5f);
    EXPECT_NEAR((c * c + b * b * s.upFactor / (c - s.apex)) / s.reach2, 1.0f, 1e-5f);
    // The same offset 50 units nearer or farther must fall outside, which shows that c is the
    // widest depth.
    for (float d : {c - 50.0f, c + 50.0f})
        EXPECT_GT(d * d + a * a * s.sideFactor / (d - s.apex), s.reach2) << d;

    // This lies behind the apex at -50, so the cut is raised to the smallest allowed depth, -50 +
    // 1.05 = -48.95.
    s.cutDistance = -100.0f;
    Draw(nullptr);
    EXPECT_FLOAT_EQ(s.cut, -50.0f + 0.001f * 1050.0f);
}

// A vertex at or before nearClip is dropped, and where an edge runs from it to a vertex beyond
// near, a crossing point at depth near takes its place. From {0, -10, -10} to {10, 0, 10} depth 2
// is reached after 12 / 20 of the edge, at {6, -4, 2}. A vertex between the planes is kept as it
// is and gets no crossing point on its edge to a dropped one.
TEST_F(CameraTest, NearClipping)
{
    // near 2, nearClip 1.8
    struct {
        const char* name;
        std::vector<yVector3> vertices;
        std::vector<yVector3> expected;  // empty: nothing drawn
    } rows[] = {
        {"all in front",
         {{-10, -10, 50}, {10, -10, 50}, {0, 10, 60}},
         {{-10, -10, 50}, {10, -10, 50}, {0, 10, 60}}},
        {"all at or behind nearClip", {{-10, -10, 1.8f}, {10, -10, 1.0f}, {0, 10, -5}}, {}},
        {"two near vertices become crossing points at near",
         {{-1, -1, 1.5f}, {1, -1, 1.5f}, {1, 1, 100}, {-1, 1, 100}},
         {{-1, -1 + 1 / 98.5f, 2}, {1, -1 + 1 / 98.5f, 2}, {1, 1, 100}, {-1, 1, 100}}},
        {"a vertex between nearClip and near keeps its own depth",
         {{-1, -1, 1.9f}, {1, -1, 100}, {1, 1, 100}},
         {{-1, -1, 1.9f}, {1, -1, 100}, {1, 1, 100}}},
        {"a vertex behind the eye cuts a corner off",
         {{0, -10, -10}, {10, 0, 10}, {-10, 0, 10}},
         {{-6, -4, 2}, {6, -4, 2}, {10, 0, 10}, {-10, 0, 10}}},
        {"next to a vertex between the planes no crossing point",
         {{0, 0, 1.0f}, {5, 0, 1.9f}, {0, 5, 100}},
         {{0, 5 / 99.0f, 2}, {5, 0, 1.9f}, {0, 5, 100}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Draw([&](yCamera* c) {
            // Set to 0 right before the one draw call, so that the count belongs to that call. A
            // polygon clipped away entirely still counts.
            c->polygonCount = 0;
            c->DrawFlatPolygon(row.vertices.data(), int(row.vertices.size()), &material, &kFacing);
        });
        EXPECT_EQ(camera.polygonCount, 1);
        if (row.expected.empty()) {
            EXPECT_TRUE(region.calls.empty());
            continue;
        }
        ASSERT_EQ(region.calls.size(), 1u);
        EXPECT_EQ(region.calls[0].kind, yRecordedCall::kFill);
        ExpectPoints(region.calls[0], row.expected);
    }
}

// An outline of kCameraMaxPoints vertices is drawn in full; with one vertex more the whole polygon
// is dropped, not shortened. The ring lies at depth 500, so near clipping adds no points to the
// count.
TEST_F(CameraTest, OutlinesBeyondTheProjectionBuffersAreLeftOut)
{
    for (int count : {kCameraMaxPoints, kCameraMaxPoints + 1}) {
        std::vector<yVector3> ring;
        for (int i = 0; i < count; i++) {
            float a = 6.2831853f * float(i) / float(count);
            ring.push_back({100.0f * std::cos(a), 100.0f * std::sin(a), 500.0f});
        }
        Draw([&](yCamera* c) { c->DrawFlatPolygon(ring.data(), count, &material, &kFacing); });
        if (count <= kCameraMaxPoints) {
            ASSERT_EQ(region.calls.size(), 1u);
            EXPECT_EQ(region.calls[0].xs.size(), size_t(count));
        } else {
            EXPECT_TRUE(region.calls.empty());
        }
    }
}

// Brightness runs from brightSide towards brightFacing by the cosine between normal and light, or
// towards brightAway when that is negative: 60 + 0.5 * 40 = 80 and 60 - 0.5 * 20 = 50.
TEST_F(CameraTest, SunLighting)
{
    const yVector3 quad[4] = {{-10, -10, 100}, {10, -10, 100}, {10, 10, 100}, {-10, 10, 100}};
    // An empty frame, needed because lightCam is filled in by Render.
    Draw(nullptr);
    yVector3 l = camera.lightCam;
    // A unit vector at right angles to the light, so n below has length 1 and the wanted cosine.
    // This needs a light that is not along the camera's x axis.
    yVector3 across = Normalised(Cross(l, {1.0f, 0.0f, 0.0f}));
    struct {
        float cosine;
        float brightness;  // defaults 100, 60, 40
    } rows[] = {{1.0f, 100.0f}, {0.5f, 80.0f}, {0.0f, 60.0f}, {-0.5f, 50.0f}, {-1.0f, 40.0f}};
    for (const auto& row : rows) {
        yVector3 n = l * row.cosine + across * std::sqrt(1.0f - row.cosine * row.cosine);
        Draw([&](yCamera* c) { c->DrawFlatPolygon(quad, 4, &material, &n); });
        ASSERT_EQ(driver.shades.size(), 1u) << row.cosine;
        EXPECT_NEAR(driver.shades[0], row.brightness, 1e-4f) << row.cosine;
        ASSERT_EQ(region.calls.size(), 1u);
        EXPECT_EQ(region.calls[0].pixel, driver.Shade(0xF800, row.brightness)) << row.cosine;
    }

    // Unlit: the colour as it is; blended: translucent at its percent.
    material.unlit = 1;
    Draw([&](yCamera* c) { c->DrawFlatPolygon(quad, 4, &material, &l); });
    EXPECT_TRUE(driver.shades.empty());
    ASSERT_EQ(region.calls.size(), 1u);
    EXPECT_EQ(region.calls[0].pixel, 0xF800u);
    material.unlit = 0;
    material.blended = 1;
    material.blendPercent = 35.0f;
    Draw([&](yCamera* c) { c->DrawFlatPolygon(quad, 4, &material, &l); });
    ASSERT_EQ(region.calls.size(), 1u);
    EXPECT_EQ(region.calls[0].kind, yRecordedCall::kBlend);
    EXPECT_EQ(region.calls[0].percent, 35.0f);
    EXPECT_EQ(region.calls[0].pixel, 0xF800u);  // brightness 100
}

// u and v are the camera-space steps for one texel, so the corner with texel (64, 32) is at origin
// + 64 u + 32 v = {46, 10.4, 214}. Perspective makes texel positions a quotient in screen space:
// coefficients 0 to 2 and 3 to 5 give the two numerators, and 6 to 8 the common divisor w. Texel
// numbers run past the 4 x 4 bitmap's size unwrapped.
TEST_F(CameraTest, TextureCoefficientsMapScreenPointsToTexels)
{
    yBitmap* texture = nullptr;
    ASSERT_TRUE(driver.CreateBitmap(&texture, 4, 4));
    material.bitmap = texture;  // the material owns it from here
    material.hasKey = 1;
    material.key = 0x07E0;
    const yVector3 origin = {-50.0f, 20.0f, 150.0f};
    const yVector3 u = {1.5f, 0.0f, 0.5f};
    const yVector3 v = {0.0f, -0.3f, 1.0f};
    const float texels[4][2] = {{0, 0}, {64, 0}, {64, 32}, {0, 32}};
    yVector3 quad[4];
    for (int i = 0; i < 4; i++)
        quad[i] = origin + u * texels[i][0] + v * texels[i][1];
    yVector3 normal = Normalised(Cross(v, u));

    // An unlit material ignores a spot that would light it.
    camera.spotCount = 1;
    camera.spots[0] = {};
    camera.spots[0].direction = {1.0f, 0.0f, 0.0f};
    camera.spots[0].up = {0.0f, 0.0f, 1.0f};
    camera.spots[0].halfWidth = camera.spots[0].halfHeight = 1000.0f;
    camera.spots[0].reach = 5000.0f;
    camera.spots[0].fullRange = 4000.0f;
    // Equal brightnesses make the spot add 50 whatever the angle, which gives the + 50 in the
    // expected value below.
    camera.spots[0].brightFacing = camera.spots[0].brightSide = camera.spots[0].brightAway = 50.0f;
    camera.spots[0].margin = 1000.0f;
    for (bool unlit : {false, true}) {
        SCOPED_TRACE(unlit ? "unlit" : "lit");
        material.unlit = unlit;
        Draw([&](yCamera* c) { c->DrawPolygon(quad, 4, &material, &normal, &u, &v, &origin); });
        ASSERT_EQ(region.calls.size(), 1u);
        const yRecordedCall& call = region.calls[0];
        EXPECT_EQ(call.kind, yRecordedCall::kTexture);
        EXPECT_EQ(call.texture, texture);
        EXPECT_TRUE(call.hasKey);
        EXPECT_EQ(call.key, 0x07E0u);
        ExpectPoints(call, {quad[0], quad[1], quad[2], quad[3]});
        const float* k = call.coefficients;
        for (int i = 0; i < 4; i++) {
            float x = call.xs[i], y = call.ys[i];
            float w = k[6] * x + k[7] * y + k[8];
            EXPECT_NEAR((k[0] * x + k[1] * y + k[2]) / w, texels[i][0], 1e-3f) << i;
            EXPECT_NEAR((k[3] * x + k[4] * y + k[5]) / w, texels[i][1], 1e-3f) << i;
        }
        if (unlit) {
            EXPECT_EQ(call.brightness, 100.0f);
        } else {
            float sun = Dot(normal, camera.lightCam);
            float expected = 60.0f + sun * (sun >= 0.0f ? 40.0f : 20.0f) + 50.0f;
            EXPECT_NEAR(call.brightness, expected > 100.0f ? 100.0f : expected, 1e-4f);
        }
        EXPECT_TRUE(driver.shades.empty());  // the region shades the texels
    }

    // DrawFlatPolygon ignores the bitmap.
    material.unlit = 0;
    Draw([&](yCamera* c) { c->DrawFlatPolygon(quad, 4, &material, &normal); });
    ASSERT_EQ(region.calls.size(), 1u);
    EXPECT_EQ(region.calls[0].kind, yRecordedCall::kFill);
}

// A lamp at the eye shining along the view: dirCam (0, 0, 1), side -x, up -y.
// The sun lights faces towards the camera (normal (0, 0, -1)) at brightSide 30.
class CameraSpotTest : public CameraTest {
protected:
    // The base SetUp must run first, as it makes the memory stack and fills the camera. The light
    // points along scene z, screen up, so a face towards the camera is at right angles to the sun.
    void SetUp() override
    {
        CameraTest::SetUp();
        camera.light = {0.0f, 0.0f, 1.0f};
        camera.brightFacing = 50.0f;
        camera.brightSide = 30.0f;
        camera.brightAway = 10.0f;
        camera.spotCount = 1;
        camera.spots[0] = Lamp();
    }

    // cutDistance and split stay 0, so a polygon is lit as a whole unless a test sets them. The
    // negative brightAway lets the lamp darken a face that is turned away.
    static yCamera::yCameraSpot Lamp()
    {
        yCamera::yCameraSpot s{};
        s.direction = {1.0f, 0.0f, 0.0f};
        s.up = {0.0f, 0.0f, 1.0f};
        s.halfWidth = 100.0f;
        s.halfHeight = 50.0f;
        s.apex = -50.0f;
        s.reach = 1000.0f;
        s.fullRange = 600.0f;
        s.brightFacing = 40.0f;
        s.brightSide = 20.0f;
        s.brightAway = -10.0f;
        s.margin = 10.0f;
        return s;
    }

    // Brightnesses that the fills were shaded with, in drawing order.
    std::vector<float> DrawShades(const std::vector<yVector3>& polygon, const yVector3& normal)
    {
        // The driver notes one brightness per lit fill, so the size of the result also tells into
        // how many pieces the polygon was split.
        Draw([&](yCamera* c) {
            c->DrawFlatPolygon(polygon.data(), int(polygon.size()), &material, &normal);
        });
        return driver.shades;
    }
};

TEST_F(CameraSpotTest, OneSpot)
{
    struct {
        const char* name;
        // Vertex order matters, as the quick test looks at the first one: {0, 0, 1200} is 725 from
        // the sphere's centre at 475, beyond the radius 535, so the lamp is skipped although a
        // later vertex is in its light.
        std::vector<yVector3> polygon;
        yVector3 normal;
        float brightness;
    } rows[] = {
        {"full light", {{0, 0, 300}, {20, 0, 300}, {0, 20, 300}}, kFacing, 70.0f},
        {"fading beyond full range", {{0, 0, 800}, {20, 0, 800}, {0, 20, 800}}, kFacing, 50.0f},
        {"edge-on to the lamp", {{0, 0, 300}, {20, 0, 300}, {0, 20, 300}}, {1, 0, 0}, 50.0f},
        {"facing away: no lower limit",
         {{0, 0, 300}, {20, 0, 300}, {0, 20, 300}},
         {0, 0, 1},
         20.0f},
        {"beside the lit region (quick test passed)",
         {{200, 0, 475}, {220, 0, 475}, {200, 20, 475}},
         kFacing,
         30.0f},
        {"the quick test's side bounds are signed",
         {{200, 0, 475}, {0, 0, 300}, {20, 0, 300}},
         kFacing,
         70.0f},
        {"a vertex within 0.1 of the apex adds nothing",
         {{0, 0, -49.95f}, {50, 0, 5000}, {-50, 0, 5000}},
         kFacing,
         30.0f},
        {"first vertex outside the quick test's sphere",
         {{0, 0, 1200}, {0, 0, 300}, {20, 0, 300}},
         kFacing,
         30.0f},
        {"same polygon starting inside", {{0, 0, 300}, {20, 0, 300}, {0, 0, 1200}}, kFacing, 70.0f},
    };
    for (const auto& row : rows) {
        std::vector<float> shades = DrawShades(row.polygon, row.normal);
        ASSERT_EQ(shades.size(), 1u) << row.name;
        EXPECT_NEAR(shades[0], row.brightness, 1e-3f) << row.name;
    }
}

// The cap at 100 comes after each spot: 30 + 80 = 110 becomes 100, then 100 - 20 = 80. A single
// cap at the end would give 90.
TEST_F(CameraSpotTest, TwoSpotsAddUpCappedAfterEach)
{
    camera.spotCount = 2;
    camera.spots[0].brightFacing = 80.0f;
    camera.spots[1] = Lamp();
    camera.spots[1].brightFacing = camera.spots[1].brightSide = camera.spots[1].brightAway = -20.0f;
    std::vector<float> shades = DrawShades({{0, 0, 300}, {20, 0, 300}, {0, 20, 300}}, kFacing);
    ASSERT_EQ(shades.size(), 1u);
    EXPECT_NEAR(shades[0], 80.0f, 1e-3f);  // min(100, 30 + 80) - 20
}

// A floor strip below the eye from depth 200 to 400, seen from above; the sun
// lights it at 50 and the lamp, grazing it, adds 20.
const std::vector<yVector3> kStrip = {{-10, 20, 200}, {10, 20, 200}, {10, 20, 400}, {-10, 20, 400}};
const yVector3 kUp = {0.0f, -1.0f, 0.0f};

// cutDistance has no effect until split is set. Then the part beyond depth 250 is drawn first with
// the lamp, 50 + 20 = 70, and the nearer part after it without. A cut at 150 lies before the
// strip's start at 200, so there is nothing to split off.
TEST_F(CameraSpotTest, CutPlane)
{
    camera.spots[0].cutDistance = 250.0f;
    std::vector<float> shades = DrawShades(kStrip, kUp);
    ASSERT_EQ(shades.size(), 1u) << "without the split flag the whole strip is lit";
    EXPECT_NEAR(shades[0], 70.0f, 1e-3f);
    ExpectPoints(region.calls[0], kStrip);

    camera.spots[0].split = 1;
    int32_t top = stack.Top();
    shades = DrawShades(kStrip, kUp);
    EXPECT_EQ(stack.Top(), top);
    ASSERT_EQ(shades.size(), 2u) << "the front piece lit, the back piece not";
    EXPECT_NEAR(shades[0], 70.0f, 1e-3f);
    EXPECT_NEAR(shades[1], 50.0f, 1e-3f);
    ExpectPoints(region.calls[0], {{-10, 20, 250}, {10, 20, 250}, {10, 20, 400}, {-10, 20, 400}});
    ExpectPoints(region.calls[1], {{-10, 20, 250}, {-10, 20, 200}, {10, 20, 200}, {10, 20, 250}});

    camera.spots[0].cutDistance = 150.0f;
    shades = DrawShades(kStrip, kUp);
    ASSERT_EQ(shades.size(), 1u) << "wholly beyond the cut: no split";
    EXPECT_NEAR(shades[0], 70.0f, 1e-3f);
}

// The first spot cuts the strip at 250. Its far piece then meets the second spot's cut at 300, and
// both pieces of that are drawn before the near one: 50 + 20 + 20 = 90, 50 + 20 = 70, then 50. The
// pieces do not raise polygonCount.
TEST_F(CameraSpotTest, SplitRecursionThroughBothSpots)
{
    camera.spotCount = 2;
    camera.spots[0].cutDistance = 250.0f;
    camera.spots[0].split = 1;
    camera.spots[1] = Lamp();
    camera.spots[1].cutDistance = 300.0f;
    camera.spots[1].split = 1;
    int32_t top = stack.Top();
    int32_t inside = -1;
    Draw([&](yCamera* c) {
        c->polygonCount = 0;
        c->DrawFlatPolygon(kStrip.data(), 4, &material, &kUp);
        // Read within the frame, so the drawing call itself must have released its pieces, not the
        // end of Render.
        inside = stack.Top();
    });
    EXPECT_EQ(inside, top);
    EXPECT_EQ(camera.polygonCount, 1);
    ASSERT_EQ(driver.shades.size(), 3u);
    EXPECT_NEAR(driver.shades[0], 90.0f, 1e-3f);  // beyond both cuts
    EXPECT_NEAR(driver.shades[1], 70.0f, 1e-3f);  // between them
    EXPECT_NEAR(driver.shades[2], 50.0f, 1e-3f);  // before both
    ExpectPoints(region.calls[0], {{-10, 20, 300}, {10, 20, 300}, {10, 20, 400}, {-10, 20, 400}});
    ExpectPoints(region.calls[1], {{-10, 20, 300}, {-10, 20, 250}, {10, 20, 250}, {10, 20, 300}});
    ExpectPoints(region.calls[2], {{-10, 20, 250}, {-10, 20, 200}, {10, 20, 200}, {10, 20, 250}});
}

// The small stack has no room for the pieces. The strip is then drawn uncut and without that spot,
// at the sun's 50 rather than 70, and neither an error nor used stack space is left behind.
TEST_F(CameraSpotTest, ExhaustedStackLeavesTheSpotOut)
{
    yMemoryStack small;
    ASSERT_TRUE(small.Create(64));
    camera.memoryStack = &small;
    camera.spots[0].cutDistance = 250.0f;
    camera.spots[0].split = 1;
    int32_t top = small.Top();
    ClearError();
    std::vector<float> shades = DrawShades(kStrip, kUp);
    EXPECT_EQ(GetError(), nullptr);
    EXPECT_EQ(small.Top(), top);
    ASSERT_EQ(shades.size(), 1u);
    EXPECT_NEAR(shades[0], 50.0f, 1e-3f);
    ExpectPoints(region.calls[0], kStrip);
    small.Done();
}

// A line needs at least one end beyond near, 2. {0, 0, 1} moves a tenth of the way to {0, 10, 11},
// giving {0, 1, 2}. For the rows drawn, the expected brightness is 60 minus 20 times the drawn
// unit direction's component along (0, 1, 1) / sqrt 2, which is at right angles to lightCam: {10,
// 0, 10} gives 60 - 20 * 0.5 = 50.
TEST_F(CameraTest, Lines)
{
    camera.light = {1.0f, 0.0f, 1.0f};  // lightCam (0, -1, 1) / sqrt 2
    struct {
        const char* name;
        yVector3 p1, p2;
        std::vector<yVector3> drawn;  // empty: nothing
        float brightness;
    } rows[] = {
        {"both in front", {0, 0, 10}, {10, 0, 20}, {{0, 0, 10}, {10, 0, 20}}, 50.0f},
        {"first end moves to near", {0, 0, 1}, {0, 10, 11}, {{0, 1, 2}, {0, 10, 11}}, 40.0f},
        {"second end moves to near and comes first",
         {0, 10, 11},
         {0, 0, 1},
         {{0, 1, 2}, {0, 10, 11}},
         40.0f},
        {"an end between the planes stays",
         {0, 0, 1.9f},
         {0, 10, 11},
         {{0, 0, 1.9f}, {0, 10, 11}},
         60.0f - 20.0f * 191.0f / std::sqrt(36562.0f)},
        {"both ends not beyond near", {0, 0, 1.9f}, {5, 0, 2}, {}, 0.0f},
        {"along the view axis",
         {0, 0, 10},
         {0, 0, 20},
         {{0, 0, 10}, {0, 0, 20}},
         60.0f - 20.0f * std::sqrt(0.5f)},
        {"across the light", {0, 0, 50}, {0, 10, 40}, {{0, 0, 50}, {0, 10, 40}}, 60.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Both calls must clip alike; they differ in the pixel, which DrawLineUnlit passes on
        // without asking the driver for a shade.
        for (bool lit : {true, false}) {
            Draw([&](yCamera* c) {
                if (lit)
                    c->DrawLine(&row.p1, &row.p2, 0xFFFF);
                else
                    c->DrawLineUnlit(&row.p1, &row.p2, 0xFFFF);
            });
            if (row.drawn.empty()) {
                EXPECT_TRUE(region.calls.empty());
                continue;
            }
            ASSERT_EQ(region.calls.size(), 1u);
            EXPECT_EQ(region.calls[0].kind, yRecordedCall::kLine);
            ExpectPoints(region.calls[0], row.drawn);
            if (lit) {
                ASSERT_EQ(driver.shades.size(), 1u);
                EXPECT_NEAR(driver.shades[0], row.brightness, 1e-3f);
                EXPECT_EQ(region.calls[0].pixel, driver.Shade(0xFFFF, row.brightness));
            } else {
                EXPECT_TRUE(driver.shades.empty());
                EXPECT_EQ(region.calls[0].pixel, 0xFFFFu);
            }
        }
    }
}

TEST_F(CameraTest, CornerRaysThroughTheClipRectangle)
{
    // The clip as set, even where it reaches beyond the surface.
    for (int reach : {0, 100}) {
        // With reach 100 the rectangle runs from -90 to 730 across a surface of 640; a clamped
        // clip would move the corners.
        int x1 = 10 - reach, y1 = 20 - reach, x2 = 630 + reach, y2 = 470 + reach;
        region.SetClip(x1, y1, x2, y2);
        yVector3 rays[4];
        // The order is both left corners, then both right ones, upper before lower. No Render runs
        // here, so the target and projection fields are enough.
        camera.GetCornerRays(&rays[0], &rays[1], &rays[2], &rays[3]);
        const int corners[4][2] = {{x1, y1}, {x1, y2}, {x2, y1}, {x2, y2}};
        for (int i = 0; i < 4; i++) {
            EXPECT_NEAR(Length(rays[i]), 1.0f, 1e-6f);
            // Project divides by depth, so the ray's length cancels out and the corner itself must
            // come back.
            ScreenPoint p = Project(rays[i]);
            EXPECT_NEAR(p.x, float(corners[i][0]), 1e-3f) << i;
            EXPECT_NEAR(p.y, float(corners[i][1]), 1e-3f) << i;
        }
    }
}

}  // namespace
