// Shared pieces of the level-grid tests: resources made in code, a segment
// kind that records how the grid calls it, an analytic ball object, and a
// temporary folder with a resource manager.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine3d/yEngineTypes.h"
#include "engine3d/yObjArrayOfSeg.h"
#include "engine3d/yObjSegTex.h"
#include "engine3d/yObjSegment.h"
#include "lib/base/yError.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tests/support/yTempFolder.h"

// One call of the grid into a recording segment.
struct yGridCall {
    enum Kind { kDraw, kRay, kSphere } kind;
    int id;      // the segment's id
    float edge;  // the cell edge as passed
    float h[4];  // corner heights as passed
    float height2;
    yVector3 point;          // local origin or centre
    yVector3 direction;      // local direction (rays)
    yTransObj cellToCamera;  // drawing
};

// A segment that logs every call; it can report a fixed hit and fail.
class yObjSegRec : public yObjSegment {
public:
    yObjSegRec(std::vector<yGridCall>* log, int id) : log(log), id(id) {}
    const char* GetTypeName() override { return "obj_seg_rec"; }
    using yObjSegment::IntersectRay;
    using yObjSegment::IntersectSphere;
    using yObjSegment::Visualize;
    float GetCellSize() override { return ownSize; }
    int Visualize(yCamera*, yTransObj* cellToCamera, const ySegCorners& cell) override
    {
        yGridCall& c = Add(yGridCall::kDraw, cell);
        c.cellToCamera = *cellToCamera;
        return result;
    }
    int IntersectRay(yMemoryStack*, const yVector3* origin, const yVector3* direction, float* t,
                     yResTexture** material, yVector3* normal, const ySegCorners& cell) override
    {
        yGridCall& c = Add(yGridCall::kRay, cell);
        c.point = *origin;
        c.direction = *direction;
        if (rayT > 0.0f && rayT < *t) {
            *t = rayT;
            *material = rayMaterial;
            *normal = reported;
        }
        return result;
    }
    int IntersectSphere(yMemoryStack*, const yVector3* centre, float* radius, float* radiusSquared,
                        bool* hit, yVector3* toSurface, const ySegCorners& cell) override
    {
        yGridCall& c = Add(yGridCall::kSphere, cell);
        c.point = *centre;
        *hit = false;
        float length = Length(reported);
        if (sphereHit && length < *radius) {
            *hit = true;
            *toSurface = reported;
            *radius = length;
            *radiusSquared = length * length;
        }
        return result;
    }
    float GetMinHeight(const ySegCorners& cell) override
    {
        return std::fmin(std::fmin(cell.h00, cell.h01), std::fmin(cell.h10, cell.h11)) - 1.0f;
    }

    std::vector<yGridCall>* log;
    int id;
    int result = 1;
    float ownSize = 100.0f;
    float rayT = 0.0f;  // > 0: every ray hits at this t
    yResTexture* rayMaterial = nullptr;
    bool sphereHit = false;
    yVector3 reported = {1.0f, 0.0f, 0.0f};  // normal of ray hits, contact of spheres

private:
    yGridCall& Add(yGridCall::Kind kind, const ySegCorners& cell)
    {
        log->push_back(
            {kind, id, cell.c, {cell.h00, cell.h01, cell.h10, cell.h11}, cell.height2, {}, {}, {}});
        return log->back();
    }
};

// A ball of the given radius around its origin; logs the order of drawing.
class yObjBall : public yObject {
public:
    const char* GetTypeName() override { return "obj_ball"; }
    int Visualize(yCamera*, yTransObj* toCamera) override
    {
        if (drawn)
            drawn->push_back(toCamera->t);
        return drawResult;
    }
    int IntersectRay(yMemoryStack*, const yVector3* o, const yVector3* d, float* t,
                     yResTexture** material, yVector3* normal) override
    {
        rayOrigins.push_back(*o);
        float a = Dot(*d, *d), b = 2.0f * Dot(*o, *d), c = Dot(*o, *o) - radius * radius;
        float disc = b * b - 4.0f * a * c;
        if (disc < 0.0f)
            return 1;
        float s = (-b - std::sqrt(disc)) / (2.0f * a);
        if (s > 0.0f && s < *t) {
            *t = s;
            *material = ballMaterial;
            *normal = *o + *d * s;
        }
        return 1;
    }
    int IntersectSphere(yMemoryStack*, const yVector3* centre, float* r, float* r2, bool* hit,
                        yVector3* contact) override
    {
        *hit = false;
        // The surface point on the line through the ball's centre, from
        // outside or inside.
        float length = Length(*centre);
        float d = std::fabs(length - radius);
        if (d < *r && length > 0.0f) {
            *hit = true;
            *contact = *centre * ((radius - length) / length);
            *r = d;
            *r2 = d * d;
        }
        return 1;
    }
    float radius = 10.0f;
    yResTexture* ballMaterial = nullptr;
    std::vector<yVector3>* drawn = nullptr;
    int drawResult = 1;
    std::vector<yVector3> rayOrigins;
};

// A temporary folder and a manager with the engine's types.
class yGridFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.Made());
        folder = temp.Path();
        InstallEngineTypes();
        ASSERT_TRUE(CreateResManager(&manager, graphics, nullptr));
        ASSERT_TRUE(manager->CreateResFile(Path("made.yrb").c_str(), &file));
    }
    void TearDown() override
    {
        // Tests make grids before some of their segments, which a file never
        // does; the file frees its resources last first, so grids go first.
        for (yRes* res = manager->resources.last; res;) {
            yRes* prev = res->prev;
            if (strcmp(res->GetTypeName(), "obj_arrayofseg") == 0) {
                res->Unlink();
                delete res;
            }
            res = prev;
        }
        manager->Done();
        delete manager;
    }

    std::string Path(const std::string& base) const { return folder + "/" + base; }

    template <class T>
    T* Register(T* res, const char* resName)
    {
        EXPECT_TRUE(res->Init(file, resName)) << GetError();
        return res;
    }
    ySegAttribute* Attribute(const char* resName, uint32_t mapColor = 0, uint8_t mapLevel = 0)
    {
        ySegAttribute* a = Register(new ySegAttribute, resName);
        a->mapColor = mapColor;
        a->mapLevel = mapLevel;
        return a;
    }
    yResTexture* Material(const char* resName, uint32_t color, bool noCollision = false)
    {
        yResTexture* m = Register(new yResTexture, resName);
        m->color = color;
        m->unlit = 1;
        m->noCollision = noCollision;
        return m;
    }
    // A textured segment over one material, without objects.
    yObjSegTex* SegTex(const char* resName, ySegAttribute* attribute, yResTexture* material,
                       float cellSize)
    {
        yObjSegTex* s = Register(new yObjSegTex, resName);
        s->attribute = attribute;
        attribute->refcount++;
        s->material = material;
        material->refcount++;
        s->cellSize = cellSize;
        s->UpdateGradient();
        return s;
    }
    yObjSegRec* SegRec(const char* resName, int id, ySegAttribute* attribute = nullptr)
    {
        yObjSegRec* s = Register(new yObjSegRec(&calls, id), resName);
        s->attribute = attribute;
        if (attribute)
            attribute->refcount++;
        return s;
    }
    yObjArrayOfSeg* Grid(const char* resName, int n, int m, float cellSize)
    {
        yObjArrayOfSeg* g = new yObjArrayOfSeg;
        EXPECT_TRUE(g->Init(file, resName, n, m)) << GetError();
        g->cellSize = cellSize;
        return g;
    }

    static std::vector<uint8_t> Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    yTempFolder temp;  // removed with everything in it when the test ends
    std::string folder;
    yGraphics* graphics = nullptr;
    yResManager* manager = nullptr;
    yResFile* file = nullptr;
    std::vector<yGridCall> calls;
};
