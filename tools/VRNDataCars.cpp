/*
 * Turns a text source of "file" and "car" lines into car models inside resource files that the
 * builder already holds. ReadCarsSource keeps the current file and hands each car line to
 * BuildCar, which looks up the textures, draws hull, cabin and wheel as meshes and joins them into
 * sets. The parts find each other by name in the file's manager, so the textures must be there
 * before the car line, and each mesh before the set or transform that uses it. A failure ends the
 * reading.
 */
#include "tools/VRNDataCars.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine3d/yObjPolyhedra.h"
#include "engine3d/yObjSet.h"
#include "engine3d/yObjTransform.h"
#include "lib/base/yError.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tools/VRNDataBuilder.h"
#include "tools/VRNDataSource.h"

namespace {

// Borrowed pointers: the lookups give their references back, and AddMesh takes a new one for each
// face.
struct Materials {
    yResTexture *paint, *stripe, *glass, *trim, *tyre, *hub, *hubDark;
    yResTexture *head, *rear, *brake, *reversing;
};

// A convex piece as faces of their own corners; each face is turned so that
// its normal points away from the piece's centre.
struct Mesh {
    // The corners go round the edge in order, either way round. They are not shared with
    // neighbouring faces, so a corner where three faces meet is stored three times.
    struct Face {
        std::vector<yVector3> corners;
        yResTexture* material;
    };
    std::vector<Face> faces;

    void Add(std::vector<yVector3> corners, yResTexture* material)
    {
        faces.push_back({std::move(corners), material});
    }
};

// The corner whose two edges span the face best.
int NormalVertex(const std::vector<yVector3>& p, yVector3* normal)
{
    // The cross product of the two edges at a corner is as long as twice the area of their
    // triangle, so a corner on a straight line gives 0 and loses. Starting from -1 makes the first
    // corner win even in a flat face, so normal is set for any face with corners; equal lengths
    // keep the earlier corner.
    int best = 0;
    float bestLength = -1.0f;
    int n = int(p.size());
    for (int k = 0; k < n; k++) {
        yVector3 c = Cross(p[(k + n - 1) % n] - p[k], p[(k + 1) % n] - p[k]);
        if (Length(c) > bestLength) {
            bestLength = Length(c);
            best = k;
            *normal = c;
        }
    }
    return best;
}

// The mesh as an "obj_polyhedra" in file, each face holding one reference of
// its material.
bool AddMesh(VRNDataFile* file, const std::string& name, const Mesh& mesh)
{
    // The mean of the corners of all faces. A shared corner counts more than once, which shifts
    // the point but keeps it inside a convex piece, and that is all the turning test needs. The
    // mesh must have at least one face, or total is 0.
    yVector3 centre = {0.0f, 0.0f, 0.0f};
    int total = 0;
    for (const Mesh::Face& f : mesh.faces) {
        for (const yVector3& p : f.corners)
            centre += p;
        total += int(f.corners.size());
    }
    centre = centre / float(total);

    auto* o = new (std::nothrow) yObjPolyhedra;
    // Add reports the null as out of memory.
    if (!o)
        return file->Add(o, name.c_str());
    o->detailFactor = 1.0f;
    o->textureFactor = 1.0f;
    // One point for each corner of each face, zeroed by calloc like the polys, so that entries not
    // yet filled hold null pointers and zero counts.
    o->points = static_cast<yVector3*>(calloc(size_t(total), sizeof(yVector3)));
    o->polys =
        static_cast<yObjPolyhedraPoly*>(calloc(mesh.faces.size(), sizeof(yObjPolyhedraPoly)));
    bool ok = o->points && o->polys;
    int at = 0;
    for (size_t i = 0; ok && i < mesh.faces.size(); i++) {
        std::vector<yVector3> corners = mesh.faces[i].corners;
        yVector3 mid = {0.0f, 0.0f, 0.0f};
        for (const yVector3& p : corners)
            mid += p;
        mid = mid / float(corners.size());
        yVector3 n;
        NormalVertex(corners, &n);
        // A normal pointing towards the centre means that the corners run the wrong way, so they
        // are taken in reverse. The cabin's floor and roof list theirs in the same direction but
        // face opposite ways, so one of the two kinds is turned here and the other is not.
        if (Dot(n, mid - centre) < 0.0f)
            corners.assign(mesh.faces[i].corners.rbegin(), mesh.faces[i].corners.rend());
        yObjPolyhedraPoly& poly = o->polys[i];
        poly.count = int(corners.size());
        poly.indices = static_cast<int*>(malloc(corners.size() * sizeof(int)));
        ok = poly.indices != nullptr;
        if (!ok)
            break;
        // Raised face by face, after the index array exists, so that when memory runs out the
        // count covers just the finished polys.
        o->polyCount = int(i) + 1;
        for (int k = 0; k < poly.count; k++) {
            o->points[at] = corners[size_t(k)];
            poly.indices[k] = at++;
        }
        // Computed again, since the reversal above may have moved the best corner to another
        // index.
        poly.normalVertex = NormalVertex(corners, &n);
        poly.material = mesh.faces[i].material;
        poly.material->refcount++;
        poly.anchorA = 0;
        poly.anchorB = 1;
        poly.texA = {0.0f, 0.0f};
        poly.texB = {64.0f, 0.0f};
    }
    o->pointCount = total;
    // The object is not registered yet at this point, so it is released here and not through Add.
    if (!ok) {
        o->Unlink();
        delete o;
        OutOfMemory();
        return false;
    }
    // Runs when points, indices, anchors and counts are all filled in, and before the object is
    // registered.
    o->ComputeMappings();
    return file->Add(o, name.c_str());
}

// Strips across x between two points of a side profile (y, z): one face per
// span of cuts, each with its material.
void Strips(Mesh* m, yVector2 a, yVector2 b, const std::vector<float>& cuts,
            const std::vector<yResTexture*>& materials)
{
    // materials must hold one entry fewer than cuts. The stripe cuts -85, -16, 16, 85 give three
    // faces: paint, stripe, paint. The x of a and b becomes the model's y, and their y its z.
    for (size_t i = 0; i + 1 < cuts.size(); i++) {
        float x0 = cuts[i], x1 = cuts[i + 1];
        m->Add({{x0, a.x, a.y}, {x1, a.x, a.y}, {x1, b.x, b.y}, {x0, b.x, b.y}}, materials[i]);
    }
}

// The lower body: a side profile drawn across the car's width, with the
// lights in its front and rear faces and the stripe over hood and boot.
Mesh Hull(const Materials& m)
{
    // Half the width: the body reaches from x -85 to 85.
    const float w = 85.0f;
    // Goes once round the side from the rear end of the floor, with the front at positive y. The
    // outline must stay convex, because AddMesh judges the direction of each face from the centre.
    const std::vector<yVector2> profile = {
        {-175.0f, -25.0f}, {175.0f, -25.0f}, {190.0f, -12.0f}, {190.0f, 0.0f},  {188.0f, 14.0f},
        {160.0f, 30.0f},   {-160.0f, 35.0f}, {-188.0f, 30.0f}, {-190.0f, 8.0f}, {-190.0f, -10.0f}};
    Mesh mesh;
    // Both sides use the same order of points; AddMesh turns the one that would face inwards.
    for (float x : {-w, w}) {
        std::vector<yVector3> side;
        for (const yVector2& p : profile)
            side.push_back({x, p.x, p.y});
        mesh.Add(side, m.paint);
    }
    const std::vector<float> full = {-w, w};
    const std::vector<float> stripe = {-w, -16.0f, 16.0f, w};
    // Six cuts for five materials: each headlight is 30 wide, from 50 to 80 on either side, with 5
    // of paint outside it.
    const std::vector<float> front = {-w, -80.0f, -50.0f, 50.0f, 80.0f, w};
    // Ten cuts for nine materials, mirrored about the middle: 5 of paint, 20 of rear light, 12 of
    // brake light and 12 of reversing light, then 72 of trim.
    const std::vector<float> rear = {-w,    -80.0f, -60.0f, -48.0f, -36.0f,
                                     36.0f, 48.0f,  60.0f,  80.0f,  w};
    Strips(&mesh, profile[0], profile[1], full, {m.trim});  // floor
    Strips(&mesh, profile[1], profile[2], full, {m.trim});
    Strips(&mesh, profile[2], profile[3], full, {m.trim});  // front bumper
    Strips(&mesh, profile[3], profile[4], front, {m.paint, m.head, m.trim, m.head, m.paint});
    Strips(&mesh, profile[4], profile[5], stripe, {m.paint, m.stripe, m.paint});  // hood
    Strips(&mesh, profile[5], profile[6], stripe, {m.paint, m.stripe, m.paint});  // top
    Strips(&mesh, profile[6], profile[7], stripe, {m.paint, m.stripe, m.paint});  // boot
    Strips(&mesh, profile[7], profile[8], rear,
           {m.paint, m.rear, m.brake, m.reversing, m.trim, m.reversing, m.brake, m.rear, m.paint});
    Strips(&mesh, profile[8], profile[9], full, {m.trim});  // rear bumper
    Strips(&mesh, profile[9], profile[0], full, {m.trim});
    return mesh;
}

// The cabin, relative to its place in the body: glass all round under a
// painted roof with the stripe.
Mesh Cabin(const Materials& m)
{
    // BuildCar sets the cabin at y -25 and z 62, so its bottom lies at 31 in the body. The hull's
    // top is at about 31.5 under the front edge and 34.3 under the rear edge, so the cabin is sunk
    // in slightly and no gap shows.
    const float bottom = -31.0f, top = 28.0f;
    const yVector3 low[4] = {{-78.0f, -90.0f, bottom},
                             {78.0f, -90.0f, bottom},
                             {78.0f, 90.0f, bottom},
                             {-78.0f, 90.0f, bottom}};
    // Narrower and shorter than the bottom, so all four windows lean inwards. Each joins two
    // parallel edges and therefore stays flat.
    const yVector3 high[4] = {
        {-64.0f, -60.0f, top}, {64.0f, -60.0f, top}, {64.0f, 30.0f, top}, {-64.0f, 30.0f, top}};
    Mesh mesh;
    mesh.Add({low[0], low[1], low[2], low[3]}, m.trim);
    for (int k = 0; k < 4; k++) {
        int n = (k + 1) % 4;
        mesh.Add({low[k], low[n], high[n], high[k]}, m.glass);
    }
    // The roof is cut at x -16 and 16 as the hull is, so that the stripe runs on in line.
    mesh.Add({high[0], {-16.0f, -60.0f, top}, {-16.0f, 30.0f, top}, high[3]}, m.paint);
    mesh.Add(
        {{-16.0f, -60.0f, top}, {16.0f, -60.0f, top}, {16.0f, 30.0f, top}, {-16.0f, 30.0f, top}},
        m.stripe);
    mesh.Add({{16.0f, -60.0f, top}, high[1], high[2], {16.0f, 30.0f, top}}, m.paint);
    return mesh;
}

// A wheel of radius 32 about the x axis: tread, side walls and a hub of
// alternating spokes on both sides.
Mesh Wheel(const Materials& m)
{
    // Twelve segments of 30 degrees with five faces each, 60 in all. The hub colours change every
    // two segments, so the number must be a multiple of 4 for the pattern to close.
    const int kSides = 12;
    const float radius = 32.0f, hubRadius = 19.0f, half = 11.0f;
    Mesh mesh;
    // Point k of a circle in the y-z plane at x: k = 0 lies at y = r, and k = 3, a quarter turn
    // on, at z = r.
    auto ring = [](float x, float r, int k) {
        float a = 6.28318531f * float(k) / float(kSides);
        return yVector3{x, r * std::cos(a), r * std::sin(a)};
    };
    for (int k = 0; k < kSides; k++) {
        // Wraps round, so that segment 11 ends on the points of segment 0.
        int n = (k + 1) % kSides;
        mesh.Add({ring(-half, radius, k), ring(half, radius, k), ring(half, radius, n),
                  ring(-half, radius, n)},
                 m.tyre);
        for (float x : {-half, half}) {
            mesh.Add({ring(x, hubRadius, k), ring(x, radius, k), ring(x, radius, n),
                      ring(x, hubRadius, n)},
                     m.tyre);
            // Segments 0 and 1 are light, 2 and 3 dark, 4 and 5 light again, which gives six
            // spokes of 60 degrees.
            mesh.Add({{x, 0.0f, 0.0f}, ring(x, hubRadius, k), ring(x, hubRadius, n)},
                     k / 2 % 2 ? m.hubDark : m.hub);
        }
    }
    return mesh;
}

bool Lookup(VRNDataSource* s, VRNDataFile* file, size_t i, yResTexture** out)
{
    // The cast below rests on asking for the type "texture". The caller must have checked the
    // number of words before using i.
    yRes* res = file->GetManager()->FindRes(s->words[i].c_str(), "texture");
    if (!res)
        return s->Fail("%s is no texture defined before", s->words[i].c_str());
    res->refcount--;  // the faces take their own
    *out = static_cast<yResTexture*>(res);
    return true;
}

bool LookupLight(VRNDataSource* s, VRNDataFile* file, int n, const char* light, yResTexture** out)
{
    // Car 3 with "headlight" looks for "tx_car3_headlight", so the lights need no words in the
    // source line.
    std::string name = Format("tx_car%d_%s", n, light);
    yRes* res = file->GetManager()->FindRes(name.c_str(), "texture");
    if (!res)
        return s->Fail("%s is no texture defined before", name.c_str());
    res->refcount--;
    *out = static_cast<yResTexture*>(res);
    return true;
}

yObject* FindObject(VRNDataFile* file, const std::string& name)
{
    // "obj" is a type prefix that also matches "obj_polyhedra" and "obj_transform". The pointer
    // returned is borrowed, and null when there is no such object.
    yRes* res = file->GetManager()->FindRes(name.c_str(), "obj");
    if (res)
        res->refcount--;
    return static_cast<yObject*>(res);
}

// A set made in code from objects of the file.
bool AddSet(VRNDataFile* file, const std::string& name,
            const std::vector<std::pair<std::string, yVector3>>& children)
{
    auto* set = new (std::nothrow) yObjSet;
    if (!set) {
        OutOfMemory();
        return false;
    }
    // Create registers the set in the file itself, so it does not go through Add, and after a
    // failure it is deleted here.
    if (!set->Create(file->GetFile(), name.c_str(), int(children.size()))) {
        delete set;
        return false;
    }
    // The children are looked up by name, so each must have been added to the file before.
    for (size_t i = 0; i < children.size(); i++)
        set->SetChild(int(i), FindObject(file, children[i].first), children[i].second);
    return true;
}

bool AddWheelTransform(VRNDataFile* file, const std::string& name, const std::string& wheel)
{
    auto* t = new (std::nothrow) yObjTransform;
    if (t) {
        // The wheel mesh must be in the file already, as the pointer is used at once. The
        // transform keeps it, hence a reference of its own.
        t->child = FindObject(file, wheel);
        t->child->refcount++;
        t->Rebuild();
    }
    return file->Add(t, name.c_str());
}

bool BuildCar(VRNDataSource* s, VRNDataFile* file)
{
    long n;
    Materials m;
    // The order matters: the word count comes first, so that words 1 to 8 exist for the checks
    // after it. The car number has to be 1 to 9.
    if (!s->Words(9, 9) || !s->Int(1, 1, 9, &n) || !Lookup(s, file, 2, &m.paint) ||
        !Lookup(s, file, 3, &m.stripe) || !Lookup(s, file, 4, &m.glass) ||
        !Lookup(s, file, 5, &m.trim) || !Lookup(s, file, 6, &m.tyre) ||
        !Lookup(s, file, 7, &m.hub) || !Lookup(s, file, 8, &m.hubDark) ||
        !LookupLight(s, file, int(n), "headlight", &m.head) ||
        !LookupLight(s, file, int(n), "rearlight", &m.rear) ||
        !LookupLight(s, file, int(n), "brakelight", &m.brake) ||
        !LookupLight(s, file, int(n), "reversinglight", &m.reversing))
        return false;
    const std::string car = Format("car%d", int(n));
    // The chain stops at the first failure. Hull and cabin come before the body set that names
    // them, and the wheel before its transforms below.
    bool ok =
        AddMesh(file, car + "_hull", Hull(m)) && AddMesh(file, car + "_cabin", Cabin(m)) &&
        AddSet(file, car + "_body",
               {{car + "_hull", {0.0f, 0.0f, 0.0f}}, {car + "_cabin", {0.0f, -25.0f, 62.0f}}}) &&
        AddMesh(file, car + "_wheel", Wheel(m));
    const char* const wheels[4] = {"fl", "fr", "rl", "rr"};
    // In the order of the names above. A wheel's outer side is at 75 + 11 = 86, just outside the
    // body's 85, and its lowest point at -30 - 32 = -62, below the floor at -25.
    const yVector3 at[4] = {{-75.0f, 120.0f, -30.0f},
                            {75.0f, 120.0f, -30.0f},
                            {-75.0f, -120.0f, -30.0f},
                            {75.0f, -120.0f, -30.0f}};
    // The body is child 0 of the car, and the wheels follow as 1 to 4.
    std::vector<std::pair<std::string, yVector3>> parts = {{car + "_body", {0.0f, 0.0f, 0.0f}}};
    for (int w = 0; ok && w < 4; w++) {
        std::string name = car + "_wheel_" + wheels[w];
        // Four transforms share one wheel mesh, so the mesh is stored once while each wheel has a
        // transform of its own.
        ok = AddWheelTransform(file, name, car + "_wheel");
        parts.push_back({name, at[w]});
        file->Expect(name, "obj_transform");
    }
    ok = ok && AddSet(file, car, parts);
    file->Expect(car, "obj");
    // The text goes in through "%s", so that a percent sign in it is not read as a format.
    return ok || s->Fail("%s", GetError());
}

}  // namespace

bool ReadCarsSource(VRNDataBuilder* builder, const std::string& path)
{
    VRNDataSource source;
    if (!source.Open(path))
        return false;
    VRNDataFile* file = nullptr;
    while (source.NextLine()) {
        const std::string& word = source.words[0];
        if (word == "file") {
            if (!source.Words(2, 2))
                return false;
            // Stays current for the car lines that follow, until the next file line.
            file = builder->FindFile(source.words[1]);
            if (!file)
                return source.Fail("%s is no file made before", source.words[1].c_str());
        } else if (word == "car") {
            if (!file)
                return source.Fail("'car' before the first 'file' line");
            if (!BuildCar(&source, file))
                return false;
        } else {
            return source.Fail("unknown keyword '%s'", word.c_str());
        }
    }
    // The loop ends both at the end of the source and after a failed read; the flag tells which it
    // was.
    return !source.failed;
}
