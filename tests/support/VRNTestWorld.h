// An analytic world for the car physics: ground made of planes (the surface is
// their upper envelope), rectangular patches with their own surface values,
// and vertical walls. It answers the two queries of the physics in metres,
// with the same contract the level grid keeps in centimetres.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine3d/yVector.h"
#include "game/core/VRNCarKinematik.h"

struct VRNTestPlane {
    yVector3 point;
    yVector3 normal;  // unit, pointing up out of the ground
    float grip;
    float rollingResistance;
};

// Surface values inside [min, max] in x and y override those of the plane.
struct VRNTestPatch {
    float minX, minY, maxX, maxY;
    float grip;
    float rollingResistance;
};

// A solid half-space behind a vertical plane; normal horizontal, unit, out of
// the wall.
struct VRNTestWall {
    yVector3 point;
    yVector3 normal;
};

class VRNTestWorld {
public:
    std::vector<VRNTestPlane> grounds;
    std::vector<VRNTestPatch> patches;
    std::vector<VRNTestWall> walls;

    // Flat ground at height z.
    static VRNTestPlane Flat(float z, float grip, float rollingResistance)
    {
        return {{0.0f, 0.0f, z}, {0.0f, 0.0f, 1.0f}, grip, rollingResistance};
    }

    float Height(float x, float y) const
    {
        float h = -1e30f;
        for (const VRNTestPlane& g : grounds)
            h = std::max(h, PlaneHeight(g, x, y));
        return h;
    }

    // Ray test: the nearest point of the ground's surface along the ray
    // within *distance.
    bool Ray(const yVector3& origin, const yVector3& direction, float* distance, float* grip,
             float* rollingResistance, yVector3* normal) const
    {
        bool hit = false;
        for (const VRNTestPlane& g : grounds) {
            float towards = Dot(direction, g.normal);
            if (towards >= 0.0f)
                continue;  // parallel, or leaving the ground from below
            float t = Dot(g.point - origin, g.normal) / towards;
            if (t < 0.0f || t >= *distance)
                continue;
            yVector3 q = origin + direction * t;
            if (Height(q.x, q.y) > q.z + 0.0001f)
                continue;  // under another plane: not on the surface
            *distance = t;
            *grip = g.grip;
            *rollingResistance = g.rollingResistance;
            for (const VRNTestPatch& p : patches) {
                if (q.x >= p.minX && q.x <= p.maxX && q.y >= p.minY && q.y <= p.maxY) {
                    *grip = p.grip;
                    *rollingResistance = p.rollingResistance;
                }
            }
            *normal = g.normal;
            hit = true;
        }
        return hit;
    }

    // Sphere test: the nearest surface point closer than radius.
    bool Sphere(const yVector3& centre, float radius, yVector3* toSurface) const
    {
        bool hit = false;
        float best = radius;
        for (const VRNTestPlane& g : grounds) {
            float d = Dot(centre - g.point, g.normal);
            yVector3 foot = centre - g.normal * d;
            if (std::fabs(d) < best && Height(foot.x, foot.y) <= foot.z + 0.0001f) {
                best = std::fabs(d);
                *toSurface = foot - centre;
                hit = true;
            }
        }
        for (const VRNTestWall& w : walls) {
            float d = Dot(centre - w.point, w.normal);
            if (d < best) {  // also when the centre is already inside
                best = std::max(d, 0.0f);
                *toSurface = w.normal * -d;
                hit = true;
            }
        }
        return hit;
    }

private:
    static float PlaneHeight(const VRNTestPlane& g, float x, float y)
    {
        return g.point.z -
               ((x - g.point.x) * g.normal.x + (y - g.point.y) * g.normal.y) / g.normal.z;
    }
};

// The physics on an analytic world, counting its queries.
class VRNTestCar : public VRNCarKinematik {
public:
    explicit VRNTestCar(const VRNTestWorld* world) : world(world) {}
    ~VRNTestCar() = default;

    int QueryGround(const yVector3* origin, const yVector3* direction, float* distance, float* grip,
                    float* rollingResistance, yVector3* normal) override
    {
        groundQueries++;
        *grip = 0.0f;
        *rollingResistance = 0.0f;
        *normal = -*direction;
        world->Ray(*origin, *direction, distance, grip, rollingResistance, normal);
        return 1;
    }

    int QueryCollision(const yVector3* centre, float radius, bool* hit, yVector3* toSurface,
                       yVector3* surfaceVelocity) override
    {
        collisionQueries++;
        *hit = world->Sphere(*centre, radius, toSurface);
        *surfaceVelocity = {0.0f, 0.0f, 0.0f};
        return 1;
    }

    const VRNTestWorld* world;
    int groundQueries = 0;
    int collisionQueries = 0;
};

// The scripted drive of the golden trace: flat ground with a slippery
// stretch, a slope, and a wall across the way.
inline void VRNTestDriveWorld(VRNTestWorld* world)
{
    world->grounds.push_back(VRNTestWorld::Flat(0.0f, 1.0f, 0.015f));
    const float grade = 0.08f;
    const float n = std::sqrt(1.0f + grade * grade);
    world->grounds.push_back({{0.0f, 120.0f, 0.0f}, {0.0f, -grade / n, 1.0f / n}, 1.1f, 0.02f});
    world->patches.push_back({-1000.0f, 70.0f, 1000.0f, 110.0f, 0.5f, 0.03f});
    world->walls.push_back({{40.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}});
}

inline void VRNTestDriveSetSteering(VRNCarKinematik* car, float angle)
{
    car->steerSinFL = car->steerSinFR = std::sin(angle);
    car->steerCosFL = car->steerCosFR = std::cos(angle);
}

// Controls before step `step` (0.01 s each) of the 20 s drive.
inline void VRNTestDriveControls(VRNCarKinematik* car, int step)
{
    float t = float(step) * 0.01f;
    car->frontBrakeForce = 0.0f;
    car->rearBrakeForce = 0.0f;
    if (t < 0.5f) {
        car->gear = 0;
        car->throttle = 0.0f;
    } else if (t < 3.5f) {
        car->gear = 1;
        car->throttle = 100.0f;
    } else if (t < 6.0f) {
        car->gear = 2;
        car->throttle = 100.0f;
    } else if (t < 8.0f) {
        car->throttle = 0.0f;
        VRNTestDriveSetSteering(car, 0.08f);
    } else if (t < 10.0f) {
        car->gear = 0;
        car->frontBrakeForce = 6000.0f;
        car->rearBrakeForce = 7000.0f;
        VRNTestDriveSetSteering(car, 0.3f);
    } else if (t < 11.0f) {
        car->gear = 1;
        VRNTestDriveSetSteering(car, 0.0f);
    } else if (t < 14.0f) {
        car->gear = t < 12.5f ? 1 : 2;
        car->throttle = 100.0f;
        VRNTestDriveSetSteering(car, -0.1f);
    } else {
        car->gear = 3;
        VRNTestDriveSetSteering(car, 0.0f);
    }
}
