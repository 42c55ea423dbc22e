/*
 * Draws a car's shadow as one or two textured triangles between the points where its wheels meet
 * the ground. Create ties it to the car and takes a reference to the texture, which Unlink drops
 * again. Visualize reads the car's contact points afresh on each call, so the car must outlive the
 * shadow.
 */
#include "game/core/VRNCarShadow.h"

#include "engine3d/yCamera.h"
#include "game/core/VRNCar.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"

#pragma GCC diagnostic error "-Wdouble-promotion"

const char* VRNCarShadow::GetTypeName()
{
    return "obj_vrncarshadow";
}

bool VRNCarShadow::Create(yResFile* owner, const char* shadowName, VRNCar* ownerCar)
{
    car = ownerCar;
    material = nullptr;
    if (!yRes::Init(owner, shadowName))
        return false;
    yRes* texture = nullptr;
    if (!owner->manager->GetRes(&texture, "tx_car_shadow", "texture")) {
        Unlink();
        return false;
    }
    material = static_cast<yResTexture*>(texture);
    return true;
}

void VRNCarShadow::Unlink()
{
    DropResRef(&material);
    yRes::Unlink();
}

int VRNCarShadow::Visualize(yCamera* camera, yTransObj* toCamera)
{
    // FL, FR, RR, RL: around the car.
    static const int kOrder[4] = {kWheelFL, kWheelFR, kWheelRR, kWheelRL};
    yVector3 p[4];
    int count = 0;
    for (int w : kOrder) {
        // A wheel without ground under it has its contact exactly at rest height and is left out.
        if (!(car->contact[w].z > car->wheelRest[w].z))
            continue;
        yVector3 c = car->contact[w];
        // Extends the patch 0.2 m beyond the axles: a front contact at y = 1.2 goes to 1.4, or 140
        // after scaling.
        c.y += w < kWheelRL ? 0.2f : -0.2f;
        p[count++] = TransformPoint(*toCamera, c * 100.0f);
    }
    if (count < 3)
        return 1;
    auto triangle = [this, camera](const yVector3& a, const yVector3& b, const yVector3& c) {
        yVector3 n = Cross(a - b, c - b);
        // Skips a triangle seen from behind and one without area, whose zero normal could not be
        // scaled to length 1.
        if (!(Dot(n, b) < 0.0f))
            return;
        n = n / Length(n);
        const yVector3 corners[3] = {a, b, c};
        camera->DrawFlatPolygon(corners, 3, material, &n);
    };
    triangle(p[0], p[1], p[2]);
    if (count == 4)
        triangle(p[2], p[3], p[0]);
    return 1;
}

int VRNCarShadow::IntersectRay(yMemoryStack*, const yVector3*, const yVector3*, float*,
                               yResTexture**, yVector3*)
{
    return 1;
}

int VRNCarShadow::IntersectSphere(yMemoryStack*, const yVector3*, float*, float*, bool* hit,
                                  yVector3*)
{
    *hit = false;
    return 1;
}
