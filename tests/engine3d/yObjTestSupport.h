// Helpers of the scene object tests: byte records written through the
// library's own stream writers, a probe object that logs what its parent
// hands it, and a cube made in code.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine3d/yCamera.h"
#include "engine3d/yObjPolyhedra.h"
#include "engine3d/yObject.h"
#include "lib/base/yMemoryStack.h"
#include "lib/base/yStream.h"
#include "lib/res/yResTypes.h"
#include "tests/engine3d/yRecordingRegion.h"

// An output stream into memory.
class yOutputBytes : public yOutput {
public:
    yOutputBytes() { Init(256); }
    ~yOutputBytes() override { Done(); }
    const char* GetName() override { return "bytes"; }
    bool WriteRaw(const void* buf, uint32_t n) override
    {
        const uint8_t* p = static_cast<const uint8_t*>(buf);
        bytes.insert(bytes.end(), p, p + n);
        return true;
    }
    // Everything written so far.
    const std::vector<uint8_t>& Bytes()
    {
        Flush();
        return bytes;
    }

private:
    std::vector<uint8_t> bytes;
};

// One resource record: the type's data written by `data` after the coded
// type name and resource name.
struct yTestRecord {
    std::string type;
    std::string name;
    std::function<void(yOutput*)> data;

    // What yRes::Write of the loaded resource must give back.
    std::vector<uint8_t> Bytes() const
    {
        yOutputBytes out;
        out.WriteCodedString(type.c_str());
        out.WriteCodedString(name.c_str());
        if (data)
            data(&out);
        return out.Bytes();
    }
};

// A whole resource file without includes.
inline std::vector<uint8_t> ResFileBytes(const std::vector<yTestRecord>& records)
{
    yOutputBytes out;
    out.WriteBool(false);
    for (const yTestRecord& r : records) {
        out.WriteBool(false);
        std::vector<uint8_t> bytes = r.Bytes();
        out.Write(bytes.data(), int32_t(bytes.size()));
    }
    out.WriteBool(false);
    out.WriteCodedString("endoffile");
    return out.Bytes();
}

// A root for tests that only draw: rays and spheres meet nothing.
class yDrawOnlyObject : public yObject {
public:
    int IntersectRay(yMemoryStack*, const yVector3*, const yVector3*, float*, yResTexture**,
                     yVector3*) override
    {
        return 1;
    }
    int IntersectSphere(yMemoryStack*, const yVector3*, float*, float*, bool* hit,
                        yVector3*) override
    {
        *hit = false;
        return 1;
    }
};

// Logs every call (with the transform or query it was given) under its
// label, and answers queries with fixed results.
class yProbeObject : public yObject {
public:
    yProbeObject(std::vector<std::string>* log, const char* label) : log(log), label(label) {}

    const char* GetTypeName() override { return "obj_probe"; }
    int Visualize(yCamera*, yTransObj* toCamera) override
    {
        log->push_back(label);
        seen.push_back(*toCamera);
        return result;
    }
    int IntersectRay(yMemoryStack*, const yVector3* origin, const yVector3* direction, float*,
                     yResTexture**, yVector3*) override
    {
        log->push_back(label);
        origins.push_back(*origin);
        directions.push_back(*direction);
        return result;
    }
    int IntersectSphere(yMemoryStack*, const yVector3* centre, float*, float*, bool* hit,
                        yVector3*) override
    {
        log->push_back(label);
        origins.push_back(*centre);
        *hit = false;
        return result;
    }

    std::vector<std::string>* log;
    const char* label;
    std::vector<yTransObj> seen;
    std::vector<yVector3> origins;
    std::vector<yVector3> directions;
    int result = 1;
};

// Fills a polyhedron made in code from a point table and outlines; every
// polygon's normal vertex is 0 and its anchors its first two corners. The
// caller owns `material`; Release frees the tables.
inline void FillPolyhedra(yObjPolyhedra* p, const std::vector<yVector3>& points,
                          const std::vector<std::vector<int>>& faces, yResTexture* material)
{
    p->pointCount = int(points.size());
    p->points = static_cast<yVector3*>(malloc(points.size() * sizeof(yVector3)));
    for (size_t i = 0; i < points.size(); i++)
        p->points[i] = points[i];
    p->polyCount = int(faces.size());
    p->polys = static_cast<yObjPolyhedraPoly*>(calloc(faces.size(), sizeof(yObjPolyhedraPoly)));
    for (size_t i = 0; i < faces.size(); i++) {
        yObjPolyhedraPoly& poly = p->polys[i];
        poly.count = int(faces[i].size());
        poly.indices = static_cast<int*>(malloc(faces[i].size() * sizeof(int)));
        for (size_t k = 0; k < faces[i].size(); k++)
            poly.indices[k] = faces[i][k];
        poly.normalVertex = 0;
        poly.material = material;
        poly.anchorA = 0;
        poly.anchorB = 1;
        poly.texA = {0.0f, 0.0f};
        poly.texB = {16.0f, 0.0f};
    }
    p->ComputeMappings();
}

inline void ReleasePolyhedra(yObjPolyhedra* p)
{
    for (int i = 0; i < p->polyCount; i++)
        free(p->polys[i].indices);
    free(p->polys);
    free(p->points);
    p->polys = nullptr;
    p->points = nullptr;
    p->polyCount = p->pointCount = 0;
}

// The corners of an axis-aligned box.
inline std::vector<yVector3> BoxPoints(const yVector3& lo, const yVector3& hi)
{
    return {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
            {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
}

// Its six faces (-z, +z, -y, +y, +x, -x), clockwise seen from outside so
// that the normal rule points outward.
inline std::vector<std::vector<int>> BoxFaces()
{
    return {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {3, 2, 6, 7}, {1, 5, 6, 2}, {0, 3, 7, 4}};
}

// A real camera over a recording region, looking at a scene-space root.
class yObjectView : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(stack.Create(1 << 14));
        camera.memoryStack = &stack;
        camera.target = &region;
        camera.centreX = 320.0f;
        camera.centreY = 240.0f;
    }
    void TearDown() override { stack.Done(); }

    void Look(const yVector3& eye, const yVector3& at, const yVector3& up = {0, 0, 1})
    {
        camera.position = eye;
        camera.viewDirection = at - eye;
        camera.up = up;
    }

    // Draws root; the region's calls.
    const std::vector<yRecordedCall>& Render(yObject* root)
    {
        region.calls.clear();
        camera.root = root;
        camera.polygonCount = 0;
        EXPECT_EQ(camera.Render(), 1);
        return region.calls;
    }

    // Scene-space direction from the eye through a point of the picture.
    yVector3 EyeRay(float x, float y) const
    {
        yTransObj v;
        yCamera::MakeViewTransform(&v, &camera.position, &camera.viewDirection, &camera.up, 1.0f);
        yVector3 d = {(x - camera.centreX) / camera.scaleX, (y - camera.centreY) / camera.scaleY,
                      1.0f};
        return TransposeTimes(v.m, d);
    }

    // Texture coordinates a recorded textured call gives at a picture point.
    static yVector2 TexelAt(const yRecordedCall& call, float x, float y)
    {
        const float* k = call.coefficients;
        float a = k[0] * x + k[1] * y + k[2];
        float b = k[3] * x + k[4] * y + k[5];
        float c = k[6] * x + k[7] * y + k[8];
        return {a / c, b / c};
    }

    yRecordingDriver driver;
    yRecordingRegion region{&driver, 640, 480};
    yMemoryStack stack;
    yCamera camera;
};
