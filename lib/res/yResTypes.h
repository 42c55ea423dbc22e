// The library's own resource types: numbers, texts, colours, references,
// palettes, bitmaps (plain and keyed), the 3D engine's materials ("texture"),
// sounds and terrain attributes. Bitmaps and sounds are made, read and
// written by the owning manager's graphics or sound driver, so their stored
// form is the driver's stream form.
//
// Record data after the coded name (bools are one byte, 1 or 0):
//   long, color    32-bit LE
//   float          IEEE single LE
//   string         coded string, at most 254 characters
//   pointer        bool has target, [coded target name]
//   palette        the palette stream
//   bitmap         the driver's bitmap stream
//   bitmap_transp  bitmap stream, bool has key, [32-bit LE key pixel]
//   texture        bool has bitmap, [bitmap_transp data], 32-bit colour,
//                  bool unlit, bool blended, [float blend percent],
//                  bool no collision, float grip, float rolling resistance
//   sound          the driver's sample stream
//   segattribute   32-bit map colour, byte map level, byte flag, 32-bit value
#pragma once

#include <cstdint>

#include "lib/res/yRes.h"

class yBitmap;
class yPalette;
class ySound;

// Longest text of a "string" resource.
constexpr int kMaxResString = 254;

class yResLong : public yRes {
public:
    const char* GetTypeName() override;
    bool Read(yResFile* file, yInput* in) override;
    bool Write(yOutput* out) override;
    static yRes* Factory();

    int32_t value = 0;
};

class yResFloat : public yRes {
public:
    const char* GetTypeName() override;
    bool Read(yResFile* file, yInput* in) override;
    bool Write(yOutput* out) override;
    static yRes* Factory();

    float value = 0.0f;
};

class yResString : public yRes {
public:
    const char* GetTypeName() override;
    bool Read(yResFile* file, yInput* in) override;
    bool Write(yOutput* out) override;
    static yRes* Factory();

    char text[kMaxResString + 2] = {};
};

// A colour as stored: red | green << 8 | blue << 16 | alpha << 24; users
// convert it with their driver's colour conversion.
class yResColor : public yRes {
public:
    const char* GetTypeName() override;
    bool Read(yResFile* file, yInput* in) override;
    bool Write(yOutput* out) override;
    static yRes* Factory();

    uint32_t value = 0;
};

// Holds one reference to its target (any type), resolved when read.
class yResPointer : public yRes {
public:
    const char* GetTypeName() override;
    bool Read(yResFile* file, yInput* in) override;
    void Unlink() override;
    bool Write(yOutput* out) override;
    void EnumRefs(yResRefCallback callback, void* context) override;
    static yRes* Factory();

    yRes* target = nullptr;
};

class yResPalette : public yRes {
public:
    ~yResPalette() override;
    const char* GetTypeName() override;
    bool Read(yResFile* file, yInput* in) override;
    void Unlink() override;
    bool Write(yOutput* out) override;
    static yRes* Factory();

    // Registers the resource with a new palette of count entries (contents
    // undefined; 0 is legal).
    bool Create(yResFile* file, const char* name, uint32_t count);

    yPalette* palette = nullptr;  // owned
};

class yResBitmap : public yRes {
public:
    ~yResBitmap() override;
    const char* GetTypeName() override;
    bool Read(yResFile* file, yInput* in) override;
    void Unlink() override;
    bool Write(yOutput* out) override;
    static yRes* Factory();

    // Registers the resource with a new black bitmap from the manager's
    // graphics driver.
    bool Create(yResFile* file, const char* name, int width, int height);

    yBitmap* bitmap = nullptr;  // owned; a texture may have none

protected:
    // The bitmap stream through the manager's graphics driver.
    bool ReadBitmap(yInput* in);
    bool WriteBitmap(yOutput* out);
    void DestroyBitmap();
};

class yResBitmapTransp : public yResBitmap {
public:
    const char* GetTypeName() override;
    bool Read(yResFile* file, yInput* in) override;
    bool Write(yOutput* out) override;
    static yRes* Factory();

    uint32_t key = 0;  // driver pixel of the transparent texels
    uint8_t hasKey = 0;

protected:
    // bitmap stream, has key, [key]; on failure the bitmap is gone again.
    bool ReadKeyedBitmap(yInput* in);
    bool WriteKeyedBitmap(yOutput* out);
};

// A material of the 3D engine: with a bitmap the polygon is textured (keyed
// texels transparent), else filled with the colour, shaded unless unlit;
// blended materials are drawn translucent at the blend percent; ray and
// sphere tests pass through a no-collision material; grip and rolling
// resistance are the surface factors the car's ground query returns.
class yResTexture : public yResBitmapTransp {
public:
    const char* GetTypeName() override;
    bool Read(yResFile* file, yInput* in) override;
    bool Write(yOutput* out) override;
    static yRes* Factory();

    // Exchanges everything after the yRes part (bitmap, key, colour, surface
    // factors, flags, blend percent); names, owners, links and counts stay.
    void SwapContents(yResTexture* other);

    uint32_t color = 0;  // driver pixel
    float grip = 0.0f;
    float rollingResistance = 0.0f;
    float blendPercent = 100.0f;
    uint8_t blended = 0;
    uint8_t unlit = 0;
    uint8_t noCollision = 0;
};

class yResSound : public yRes {
public:
    ~yResSound() override;
    const char* GetTypeName() override;
    bool Read(yResFile* file, yInput* in) override;
    void Unlink() override;
    bool Write(yOutput* out) override;
    static yRes* Factory();

    // Registers the resource with a new sample from the manager's sound
    // driver (contents undefined; length 0 is legal).
    bool Create(yResFile* file, const char* name, bool stereo, uint32_t length, float a, float b);

    ySound* sound = nullptr;  // owned
};

// A terrain attribute. The level map shows a cell in the map colour of the
// attribute with the highest map level (0: not shown). Bit 0 of value marks
// water and a non-zero flag a cell with a race flag; both are kept exactly as
// read, so a file survives a load and a save byte for byte.
class ySegAttribute : public yRes {
public:
    const char* GetTypeName() override;
    bool Read(yResFile* file, yInput* in) override;
    bool Write(yOutput* out) override;
    static yRes* Factory();

    uint32_t mapColor = 0;  // driver pixel
    uint32_t value = 0;
    uint8_t flag = 0;
    uint8_t mapLevel = 0;
};

// Registers the eleven types in the registry's order of the library's part
// and, unless another hook is set, lets bitmap fonts take their glyphs from
// "bitmap" resources.
bool RegisterResTypes(yResManager* manager);
