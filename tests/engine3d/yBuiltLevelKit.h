// Golden frames of the levels that the data builder makes: a resource file
// from its resource folder and the player's 3D view of it at a visibility of
// 400 m on a real 16-bit canvas.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine3d/yCamera.h"
#include "engine3d/yEngineTypes.h"
#include "engine3d/yObject.h"
#include "lib/base/yError.h"
#include "lib/base/yMemoryStack.h"
#include "lib/res/yResManager.h"
#include "tests/support/yGolden.h"
#include "tests/support/yGraphics16Mem.h"
#include "tests/support/yTestRequire.h"

class yBuiltLevel : public testing::Test {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 150;

    void SetUp() override
    {
#ifndef VARNELO_RES_DIR
        SKIP_UNLESS_REQUIRED() << "no resource folder of the data builder";
#else
        ASSERT_TRUE(driver.Init());
        ASSERT_TRUE(canvas.Init(&driver, kWidth, kHeight));
        ASSERT_TRUE(stack.Create(1 << 18));
        InstallEngineTypes();
#endif
    }
    void TearDown() override
    {
        Release();
        stack.Done();
    }
    void Release()
    {
        if (manager) {
            manager->Done();
            delete manager;
        }
        manager = nullptr;
    }

    // A resource file of the builder's folder, by its file name; any file
    // opened before is given back first.
    ::testing::AssertionResult Open(const char* fileName)
    {
        Release();
#ifdef VARNELO_RES_DIR
        std::string path = std::string(VARNELO_RES_DIR) + "/" + fileName;
        yResFile* file = nullptr;
        if (CreateResManager(&manager, &driver, nullptr) &&
            manager->LoadResFile(path.c_str(), &file))
            return ::testing::AssertionSuccess();
#endif
        return ::testing::AssertionFailure() << fileName << ": " << GetError();
    }
    // A resource of the open file; no reference is kept.
    template <class T>
    T* Find(const char* name, const char* type)
    {
        yRes* res = manager->FindRes(name, type);
        if (res)
            res->refcount--;
        return static_cast<T*>(res);
    }

    // The player's view of root from eye towards target, with the sun of
    // the game's levels.
    void PlayerCamera(yCamera* camera, yObject* root, yVector3 eye, yVector3 target)
    {
        camera->memoryStack = &stack;
        camera->target = canvas.region;
        camera->root = root;
        camera->centreX = kWidth / 2;
        camera->centreY = kHeight / 2;
        camera->scaleX = camera->scaleY = kWidth / 2;
        camera->detailDistance = 400.0f * 50.0f;
        camera->textureDistance = 400.0f * 70.0f;
        camera->visibleArea = 40.0f * 40.0f;
        camera->light = {-0.2f, -0.5f, 1.0f};
        camera->position = eye;
        camera->viewDirection = target - eye;
    }
    // The camera's frame over a canvas cleared to `background`, against the
    // golden picture `name`.
    ::testing::AssertionResult MatchesFrame(yCamera* camera, const char* name, uint32_t background)
    {
        canvas.region->Clear(background);
        if (camera->Render() != 1)
            return ::testing::AssertionFailure() << GetError();
        return MatchesGolden(VARNELO_TEST_DATA_DIR "/golden", name, canvas.Pixels(), kWidth,
                             kHeight);
    }

    yGraphics16Mem driver;
    yTestCanvas canvas;
    yMemoryStack stack;
    yResManager* manager = nullptr;
};
