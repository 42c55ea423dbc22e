// The cars' test fixture: both cars created from the builder's main file and
// a size file in one manager, as start-up loads them, and the lake level in
// a manager of its own, as a level is loaded.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine3d/yEngineTypes.h"
#include "engine3d/yObjArrayOfSeg.h"
#include "game/core/VRNCar.h"
#include "lib/base/yError.h"
#include "lib/base/yMemoryStack.h"
#include "lib/res/yResManager.h"
#include "tests/support/yGraphics16Mem.h"

class VRNCarFixture : public testing::Test {
protected:
    void SetUp() override
    {
#ifndef VARNELO_RES_DIR
        GTEST_SKIP() << "no resource folder of the data builder";
#else
        ASSERT_TRUE(driver.Init());
        ASSERT_TRUE(stack.Create(1 << 18));
        InstallEngineTypes();
        ASSERT_TRUE(CreateResManager(&resources, &driver, nullptr));
        ASSERT_TRUE(Load(resources, "vrn16.yrc")) << GetError();
        ASSERT_TRUE(Load(resources, "vrn6416.yrc")) << GetError();
        ASSERT_TRUE(CreateResManager(&level, &driver, nullptr));
        ASSERT_TRUE(Load(level, "lake16.yrc")) << GetError();
        yRes* res = level->FindRes("oas", "obj_arrayofseg");
        ASSERT_NE(res, nullptr);
        res->refcount--;
        grid = static_cast<yObjArrayOfSeg*>(res);
        for (int i = 0; i < 2; i++) {
            cars[i] = new VRNCar;
            ASSERT_TRUE(cars[i]->Create(&stack, resources, i)) << GetError();
        }
#endif
    }
    void TearDown() override
    {
        // The cars go before the files that hold their objects.
        for (VRNCar*& car : cars) {
            delete car;
            car = nullptr;
        }
        for (yResManager** m : {&resources, &level}) {
            if (*m) {
                (*m)->Done();
                delete *m;
                *m = nullptr;
            }
        }
        stack.Done();
    }
    bool Load(yResManager* manager, const char* fileName)
    {
#ifdef VARNELO_RES_DIR
        std::string path = std::string(VARNELO_RES_DIR) + "/" + fileName;
        yResFile* file = nullptr;
        return manager->LoadResFile(path.c_str(), &file);
#else
        (void)manager;
        (void)fileName;
        return false;
#endif
    }
    // Places a car on the level, heading along forward (metres; z of the
    // body's origin).
    void PlaceOnLevel(VRNCar* car, float x, float y, float z, yVector3 forward = {0, 1, 0},
                      bool automatic = false)
    {
        const yVector3 at = {x * 100.0f, y * 100.0f, z * 100.0f};
        const yVector3 up = {0.0f, 0.0f, 1.0f};
        car->Place(grid, car == cars[0] ? cars[1] : cars[0], automatic, &at, &forward, &up);
    }
    // The same in the air, without a level: nothing below, nothing in the way.
    void PlaceInAir(VRNCar* car, bool automatic = false)
    {
        const yVector3 at = {0.0f, 0.0f, 100000.0f};
        const yVector3 forward = {0.0f, 1.0f, 0.0f};
        const yVector3 up = {0.0f, 0.0f, 1.0f};
        car->Place(nullptr, nullptr, automatic, &at, &forward, &up);
    }

    // The lake level: flat at 4 m, a road along the cells i = 6, a lake with
    // its water at 3 m around (17, 6) and a wall across j = 20.
    static constexpr float kGround = 4.0f;
    static constexpr float kRestHeight = 4.5004f;

    yGraphics16Mem driver;
    yMemoryStack stack;
    yResManager* resources = nullptr;
    yResManager* level = nullptr;
    yObjArrayOfSeg* grid = nullptr;
    VRNCar* cars[2] = {nullptr, nullptr};
};
