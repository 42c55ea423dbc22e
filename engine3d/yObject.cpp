/*
 * Supplies the parts the scene objects share: turning stored names into counted references and
 * back, reading checked counts and vectors, and painting a group of objects from far to near. The
 * readers report failure by their result or through the stream's ok flag, so a caller must test
 * before using what was read.
 */
#include "engine3d/yObject.h"

#include "engine3d/yCamera.h"
#include "lib/base/yError.h"
#include "lib/base/yMemoryStack.h"
#include "lib/base/yStream.h"
#include "lib/res/yResManager.h"

uint32_t AnimationTime = 0;

const char* yObject::GetTypeName()
{
    return "obj";
}

bool ReadResRef(yResFile* file, yInput* in, const char* type, yRes** out)
{
    *out = nullptr;
    char name[kMaxResName + 1];
    in->ReadCodedString(name, sizeof name);
    if (!in->ok)
        return false;
    return file->manager->GetRes(out, name, type);
}

void DropResRef(yRes** field)
{
    // Only the count goes down; nothing is freed here, even at zero.
    if (*field)
        (*field)->refcount--;
    *field = nullptr;
}

void WriteResRef(yOutput* out, const yRes* res)
{
    out->WriteCodedString(res && res->name ? res->name : "");
}

yVector3 ReadVector3(yInput* in)
{
    yVector3 v;
    v.x = in->ReadFloat();
    v.y = in->ReadFloat();
    v.z = in->ReadFloat();
    return v;
}

void WriteVector3(yOutput* out, const yVector3& v)
{
    out->WriteFloat(v.x);
    out->WriteFloat(v.y);
    out->WriteFloat(v.z);
}

bool ReadCount16(yInput* in, int minimum, int maximum, uint32_t minBytesEach, int* count)
{
    // The cast makes 0xFFFF count as -1, so it fails a minimum of 0 instead of passing as 65535.
    int value = int16_t(in->ReadWordLE());
    *count = 0;
    if (!in->ok)
        return false;
    if (value < minimum || value > maximum ||
        (value > 0 && uint64_t(value) * minBytesEach > uint64_t(in->BytesLeft()))) {
        SetErrorF("invalid count %d in %s\n", value, EscapedText(in->GetName()).c_str());
        return false;
    }
    *count = value;
    return true;
}

int DrawFarthestFirst(yCamera* camera, const yTransObj& placed, yObject** objects,
                      const yVector3* positions, int count)
{
    if (count < 1)
        return 1;
    yStackFrame distanceFrame(camera->memoryStack, uint64_t(count) * 4);
    if (!distanceFrame)
        return 0;
    float* distances = distanceFrame.As<float>();
    for (int i = 0; i < count; i++)
        distances[i] = LengthSquared(positions[i]);
    for (;;) {
        int farthest = -1;
        for (int i = 0; i < count; i++) {
            // A drawn object is marked -1 and so drops out; distances 4, 9, 9 draw in the order 1,
            // 2, 0. A NaN distance also fails the first test, and its object is skipped.
            if (distances[i] >= 0.0f && (farthest < 0 || distances[i] > distances[farthest]))
                farthest = i;
        }
        if (farthest < 0)
            return 1;
        yTransObj at = placed;
        at.t = positions[farthest];
        if (!objects[farthest]->Visualize(camera, &at))
            return 0;
        distances[farthest] = -1.0f;
    }
}
