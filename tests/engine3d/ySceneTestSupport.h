// Helpers of the scene tests: textures made in code, a resource
// manager over a temporary folder for records, and a camera over a real
// 16-bit canvas for pictures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/yCamera.h"
#include "engine3d/yEngineTypes.h"
#include "lib/base/yError.h"
#include "lib/base/yMemoryStack.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tests/engine3d/yObjTestSupport.h"
#include "tests/support/yGolden.h"
#include "tests/support/yGraphics16Mem.h"
#include "tests/support/yTempFolder.h"
#include "tests/support/yTestFiles.h"

inline void Floats(yOutput* out, std::initializer_list<float> values)
{
    for (float v : values)
        out->WriteFloat(v);
}

inline void Words(yOutput* out, std::initializer_list<int> values)
{
    for (int v : values)
        out->WriteWordLE(uint16_t(v));
}

// A texture record without a bitmap.
inline yTestRecord FlatTexture(const char* name, uint32_t pixel, bool noCollision = false)
{
    return {"texture", name, [=](yOutput* out) {
                out->WriteBool(false);
                out->WriteLongLE(pixel);
                out->WriteBool(false);  // lit
                out->WriteBool(false);  // not blended
                out->WriteBool(noCollision);
                Floats(out, {0.9f, 0.02f});
            }};
}

inline yTestRecord Attribute(const char* name, uint32_t value = 0)
{
    return {"segattribute", name, [=](yOutput* out) {
                out->WriteLongLE(0x07E0);
                out->WriteBool(true);   // map level
                out->WriteBool(false);  // no flag
                out->WriteLongLE(value);
            }};
}

// Loads records as a resource file from a temporary folder.
class yRecordFiles : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.Made());
        folder = temp.Path();
        InstallEngineTypes();
        ASSERT_TRUE(CreateResManager(&manager, nullptr, nullptr));
    }
    void TearDown() override
    {
        manager->Done();
        delete manager;
    }

    // Loads the first `size` bytes as a file; false with the text.
    bool Load(const std::vector<uint8_t>& bytes, yResFile** file, size_t size = size_t(-1))
    {
        std::string path = folder + "/scene.yrb";
        PutBytes(path, {bytes.begin(), bytes.begin() + std::min(size, bytes.size())});
        ClearError();
        return manager->LoadResFile(path.c_str(), file);
    }

    template <class T>
    T* Find(const char* name)
    {
        yRes* res = manager->FindResAny(name);
        if (res)
            res->refcount--;
        return dynamic_cast<T*>(res);
    }

    // Each record reads, writes back byte for byte, and the file goes
    // without leaving anything behind.
    void ExpectRoundTrip(const std::vector<yTestRecord>& records)
    {
        yResFile* file = nullptr;
        ASSERT_TRUE(Load(ResFileBytes(records), &file)) << GetError();
        for (const yTestRecord& r : records) {
            yRes* res = manager->FindRes(r.name.c_str(), r.type.c_str());
            ASSERT_NE(res, nullptr) << r.name;
            res->refcount--;
            EXPECT_STREQ(res->GetTypeName(), r.type.c_str());
            yOutputBytes out;
            EXPECT_TRUE(res->Write(&out)) << r.name;
            EXPECT_EQ(out.Bytes(), r.Bytes()) << r.name;
        }
        manager->ReleaseResFile(file);
        EXPECT_TRUE(manager->resources.IsEmpty());
    }

    // Every cut of the file fails with a text and leaves nothing.
    void ExpectCutsRefused(const std::vector<yTestRecord>& records)
    {
        std::vector<uint8_t> bytes = ResFileBytes(records);
        for (size_t size = 0; size < bytes.size(); size++) {
            ASSERT_FALSE(Load(bytes, nullptr, size)) << size;
            ASSERT_NE(GetError(), nullptr) << size;
            ASSERT_TRUE(manager->resources.IsEmpty()) << size;
            ASSERT_TRUE(manager->files.IsEmpty()) << size;
        }
    }

    // The file fails with a text starting with `error` and leaves nothing.
    void ExpectRefused(const std::vector<yTestRecord>& records, const char* error,
                       const char* label)
    {
        EXPECT_FALSE(Load(ResFileBytes(records), nullptr)) << label;
        const char* text = GetError();
        ASSERT_NE(text, nullptr) << label;
        EXPECT_EQ(std::string(text).substr(0, strlen(error)), error) << label << ": " << text;
        EXPECT_TRUE(manager->resources.IsEmpty()) << label;
    }

    yTempFolder temp;  // removed with everything in it when the test ends
    std::string folder;
    yResManager* manager = nullptr;
};

// A texture made in code: a 16 x 16 bitmap of two colours in a pattern
// (checks, or stripes when stripes is set), or none.
class yCodeTexture : public yResTexture {
public:
    yCodeTexture(uint32_t pixel) { color = pixel; }
    bool MakeBitmap(yGraphics* driver, uint32_t a, uint32_t b, int period, bool stripes)
    {
        if (!driver->CreateBitmap(&bitmap, 16, 16))
            return false;
        for (int y = 0; y < 16; y++) {
            for (int x = 0; x < 16; x++) {
                bool odd = stripes ? (y / period) % 2 : (x / period + y / period) % 2;
                bitmap->SetPixel(x, y, odd ? b : a);
            }
        }
        return true;
    }
};

// A camera over a 16-bit canvas, scene z up, with a memory stack.
class yPictureScene : public testing::Test {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    void SetUp() override
    {
        ASSERT_TRUE(driver.Init());
        ASSERT_TRUE(canvas.Init(&driver, kWidth, kHeight));
        ASSERT_TRUE(stack.Create(1 << 16));
        canvas.region->Clear(0x0000);
        camera.memoryStack = &stack;
        camera.target = canvas.region;
        camera.centreX = kWidth / 2;
        camera.centreY = kHeight / 2;
        camera.scaleX = camera.scaleY = 100.0f;
    }
    void TearDown() override { stack.Done(); }

    // Renders root; 1 on success.
    int Render(yObject* root)
    {
        camera.root = root;
        camera.polygonCount = 0;
        return camera.Render();
    }

    ::testing::AssertionResult Golden(const char* name)
    {
        return MatchesGolden(VARNELO_TEST_DATA_DIR "/golden", name, canvas.Pixels(), kWidth,
                             kHeight);
    }

    yGraphics16Mem driver;
    yTestCanvas canvas;
    yMemoryStack stack;
    yCamera camera;
};
