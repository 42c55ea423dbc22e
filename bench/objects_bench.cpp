// Scene objects through the camera: a farthest-first set of 100 textured
// cubes (transform, sort, back faces, mapping) beside the same visible faces
// handed to the camera directly; ray and sphere tests through a turning
// transform beside the same tests on the child. The region draws nothing,
// so the figures are the objects' and the camera's own work.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine3d/yCamera.h"
#include "engine3d/yObjPolyhedra.h"
#include "engine3d/yObjSet.h"
#include "engine3d/yObjTransform.h"
#include "lib/base/yMemoryStack.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"
#include "lib/res/yResTypes.h"

namespace {

// Takes the drawing calls and only counts polygons, so the camera runs its whole path without
// filling a pixel. DrawRoot clears the count before a run and turns it into faces per frame
// afterwards.
class yNullRegion : public yRegion {
public:
    explicit yNullRegion(yGraphics* driver) { Init(640, 480, 0, 0, 0, 0, 640, 480, driver); }
    bool Clone(yRegion**) override { return false; }
    void PutPixelRaw(int, int, uint32_t) override {}
    uint32_t GetPixelRaw(int, int) override { return 0; }
    void FillPolygonF(const float*, const float*, int, uint32_t) override { polygons++; }
    void TexturePolygonF(const float*, const float*, int, yBitmap*, bool, uint32_t, float, float,
                         float, float, float, float, float, float, float, float) override
    {
        polygons++;
    }
    long polygons = 0;
};

// The faces a camera sees, already in camera space with their mappings.
struct Face {
    yVector3 points[4];
    yVector3 normal, u, v, origin;
};

// Root object of the baseline. Its faces were moved to camera space when Scene was built, so
// Visualize ignores the transform it is handed and neither culls nor sorts. The faces fit just the
// camera position and direction they were built with; after a change of either they must be built
// again.
class yDirectFaces : public yObject {
public:
    int Visualize(yCamera* camera, yTransObj*) override
    {
        for (const Face& f : faces)
            camera->DrawPolygon(f.points, 4, material, &f.normal, &f.u, &f.v, &f.origin);
        return 1;
    }
    int IntersectRay(yMemoryStack*, const yVector3*, const yVector3*, float*, yResTexture**,
                     yVector3*) override
    {
        return 1;
    }
    int IntersectSphere(yMemoryStack*, const yVector3*, float*, float*, bool*, yVector3*) override
    {
        return 1;
    }
    std::vector<Face> faces;
    yResTexture* material = nullptr;
};

// Fixture shared by the benchmarks below. One cube serves as each of the 100 children and as the
// child of turned. The set, the transform and the camera hold plain pointers into this object, so
// the vectors must not grow once set has their data pointers.
struct Scene {
    Scene()
    {
        driver.BuildShadeTable();
        driver.CreateBitmap(&material.bitmap, 64, 64);
        stack.Create(1 << 16);
        const yVector3 lo = {-10, -10, -10}, hi = {10, 10, 10};
        const yVector3 corners[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z},
                                     {lo.x, hi.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z},
                                     {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
        // Each face is wound so that (p3 - p0) x (p1 - p0) points out of the cube; the baseline's
        // facing test depends on it. Face 0 gives (0, 20, 0) x (20, 0, 0) = (0, 0, -400), down and
        // out of the lower side.
        const int faces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1},
                                 {3, 2, 6, 7}, {1, 5, 6, 2}, {0, 3, 7, 4}};
        cube.pointCount = 8;
        cube.points = static_cast<yVector3*>(malloc(sizeof corners));
        for (int i = 0; i < 8; i++)
            cube.points[i] = corners[i];
        cube.polyCount = 6;
        cube.polys = static_cast<yObjPolyhedraPoly*>(calloc(6, sizeof(yObjPolyhedraPoly)));
        for (int i = 0; i < 6; i++) {
            yObjPolyhedraPoly& p = cube.polys[i];
            p.count = 4;
            p.indices = static_cast<int*>(malloc(4 * sizeof(int)));
            for (int k = 0; k < 4; k++)
                p.indices[k] = faces[i][k];
            p.material = &material;
            p.anchorB = 1;
            p.texB = {64, 0};
        }
        cube.detailFactor = cube.textureFactor = 1.0f;
        // Has to follow the filling of points and polys and come before the baseline, which reads
        // texU, texV and texOrigin.
        cube.ComputeMappings();
        children.assign(100, &cube);
        // A 10 by 10 grid with a step of 40, so cubes 20 wide never touch. Child 13 lands at x =
        // 200 + 3 * 40 = 320, y = -200 + 40 = -160, z = (91 % 5) * 10 = 10.
        for (int i = 0; i < 100; i++)
            offsets.push_back({200.0f + 40.0f * float(i % 10), -200.0f + 40.0f * float(i / 10),
                               float((i * 7) % 5) * 10.0f});
        set.children = children.data();
        set.offsets = offsets.data();
        set.count = 100;

        camera.memoryStack = &stack;
        camera.target = &region;
        camera.centreX = 320;
        camera.centreY = 240;
        camera.position = {0, 30, 150};
        camera.viewDirection = {1, 0, -0.3f};

        // The baseline: every face the set draws, as the camera got it.
        direct.material = &material;
        yTransObj view;
        yCamera::MakeViewTransform(&view, &camera.position, &camera.viewDirection, &camera.up,
                                   1.0f);
        for (const yVector3& at : offsets) {
            for (int i = 0; i < 6; i++) {
                Face f;
                for (int k = 0; k < 4; k++)
                    f.points[k] = view.m * (corners[faces[i][k]] + at) + view.t;
                // The eye is the origin of camera space, so a face is seen when its outward normal
                // points back at it: a negative dot product. The eye is 140 above the top of the
                // first cube, which is kept; the normal of the bottom points away from the eye, so
                // that face is dropped. Edge-on faces, with 0, are dropped too.
                yVector3 n = Cross(f.points[3] - f.points[0], f.points[1] - f.points[0]);
                if (!(Dot(n, f.points[0]) < 0.0f))
                    continue;
                f.normal = n / Length(n);
                // texU and texV are directions and take only the matrix; texOrigin is a point and
                // also needs the cube's offset and the view's translation.
                f.u = view.m * cube.polys[i].texU;
                f.v = view.m * cube.polys[i].texV;
                f.origin = view.m * (cube.polys[i].texOrigin + at) + view.t;
                direct.faces.push_back(f);
            }
        }
        const yVector3 x = {3, 4, 0}, y = {-4, 3, 0}, moved = {50, 20, 0};
        turned.child = &cube;
        turned.SetTransform(2.0f, &x, &y, &moved);
    }
    // The indices go first, as their pointers live in polys. The pointers and counts are cleared
    // because the members' own destructors run after this body and must not find freed or borrowed
    // memory.
    ~Scene()
    {
        for (int i = 0; i < 6; i++)
            free(cube.polys[i].indices);
        free(cube.polys);
        free(cube.points);
        cube.polys = nullptr;
        cube.points = nullptr;
        cube.polyCount = cube.pointCount = 0;
        set.children = nullptr;
        set.offsets = nullptr;
        set.count = 0;
        stack.Done();
    }

    yGraphics16 driver;
    yNullRegion region{&driver};
    yMemoryStack stack;
    yResTexture material;
    yObjPolyhedra cube;
    std::vector<yObject*> children;
    std::vector<yVector3> offsets;
    yObjSet set;
    yDirectFaces direct;
    yObjTransform turned;
    yCamera camera;
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void DrawRoot(benchmark::State& state, yObject* root)
{
    Scene& s = TheScene();
    s.camera.root = root;
    // The region is shared and the library may call a benchmark several times, so the count starts
    // afresh to match this run's iterations.
    s.region.polygons = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.camera.Render());
    state.counters["faces/frame"] =
        benchmark::Counter(double(s.region.polygons) / double(state.iterations()));
    state.SetItemsProcessed(int64_t(s.region.polygons));
}

void BM_SetOfCubes(benchmark::State& state)
{
    DrawRoot(state, &TheScene().set);
}
BENCHMARK(BM_SetOfCubes);

void BM_SameFacesDirect(benchmark::State& state)
{
    DrawRoot(state, &TheScene().direct);
}
BENCHMARK(BM_SameFacesDirect);

struct Query {
    yVector3 origin, direction, centre;
    float radius;
};

// Queries around the turned cube in the parent's space, and the same
// queries brought into the child's space.
std::vector<Query> Queries(bool inChildSpace)
{
    const yObjTransform& t = TheScene().turned;
    std::vector<Query> queries;
    for (int i = 0; i < 64; i++) {
        Query q;
        // The ray starts 100 before the cube's centre and rises by 100 * 0.01 = 1 on the way, so
        // for i = 0 it passes the centre at y = -7 and z = -6.
        q.origin = t.translation + yVector3{-100.0f, float(i % 17) - 8.0f, float(i % 13) - 6.0f};
        q.direction = {1, 0.01f, 0};
        q.centre = t.translation + yVector3{float(i % 23) - 11.0f, 24.0f, 3.0f};
        q.radius = 24.0f;
        if (inChildSpace) {
            // Inverse of the transform. The matrix carries the scale once, so dividing by the
            // square leaves 1 / scale: 2 / 4 = 1 / 2, just as the radius goes from 24 to 12. The
            // direction is not made unit length again, so a value of t means the same point in
            // both spaces and the limit of 1000 suits both.
            float s2 = t.scale * t.scale;
            q.origin = t.matrix * (q.origin - t.translation) / s2;
            q.direction = t.matrix * q.direction / s2;
            q.centre = t.matrix * (q.centre - t.translation) / s2;
            q.radius /= t.scale;
        }
        queries.push_back(q);
    }
    return queries;
}

void Rays(benchmark::State& state, yObject* object, const std::vector<Query>& queries)
{
    Scene& s = TheScene();
    long hits = 0;
    size_t i = 0;
    for (auto _ : state) {
        const Query& q = queries[i++ % queries.size()];
        // t, radius and r2 are passed by pointer, so fresh copies keep one query's result out of
        // the next.
        float t = 1000.0f;
        yResTexture* material = nullptr;
        yVector3 normal;
        object->IntersectRay(&s.stack, &q.origin, &q.direction, &t, &material, &normal);
        bool hit = false;
        float radius = q.radius, r2 = q.radius * q.radius;
        yVector3 contact;
        object->IntersectSphere(&s.stack, &q.centre, &radius, &r2, &hit, &contact);
        // A query adds up to 2: one for a ray that set a material, one for a sphere that hit.
        hits += (material != nullptr) + hit;
    }
    state.counters["hits/query"] = benchmark::Counter(double(hits) / double(state.iterations()));
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_RayAndSphereThroughTransform(benchmark::State& state)
{
    Rays(state, &TheScene().turned, Queries(false));
}
BENCHMARK(BM_RayAndSphereThroughTransform);

void BM_RayAndSphereOnTheChild(benchmark::State& state)
{
    Rays(state, &TheScene().cube, Queries(true));
}
BENCHMARK(BM_RayAndSphereOnTheChild);

}  // namespace
