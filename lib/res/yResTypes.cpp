/*
 * Reads, writes, creates and frees the library's own resource types, and registers a factory for
 * each of them with a manager. A load makes an empty object through its factory; Read then lets
 * yRes::Read go first and takes the type's own data from the stream. Once yRes::Read or Init has
 * succeeded, a later failure has to pass through Unlink, which also frees or gives back what the
 * object holds. Write puts the fields out in the order in which Read takes them. Bitmaps and
 * sounds go through the drivers of the file's manager and fail without one.
 */
#include "lib/res/yResTypes.h"

#include <cstring>
#include <new>

#include "lib/base/yError.h"
#include "lib/base/yStream.h"
#include "lib/dev/ySound.h"
#include "lib/dev/ySoundDrv.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yColor.h"
#include "lib/gfx/yFontSB.h"
#include "lib/gfx/yGraphics.h"
#include "lib/res/yResManager.h"

namespace {

// The nothrow form turns a shortage of memory into the null that yResFactory promises, instead of
// an exception.
template <class T>
yRes* Make()
{
    return new (std::nothrow) T;
}

void WriteByte(yOutput* out, uint8_t value)
{
    out->Write(&value, 1);
}

}  // namespace

// --- long

const char* yResLong::GetTypeName()
{
    return "long";
}
yRes* yResLong::Factory()
{
    return Make<yResLong>();
}

bool yResLong::Read(yResFile* owner, yInput* in)
{
    if (!yRes::Read(owner, in))
        return false;
    // The stream holds the raw 32 bits, so the cast brings negative numbers back: -1 is stored as
    // 0xFFFFFFFF and read as -1.
    value = static_cast<int32_t>(in->ReadLongLE());
    // A bad read shows only in the stream's ok flag, since any 32-bit value returned could be
    // genuine data.
    if (!in->ok) {
        Unlink();
        return false;
    }
    return true;
}

bool yResLong::Write(yOutput* out)
{
    yRes::Write(out);
    out->WriteLongLE(static_cast<uint32_t>(value));
    return out->ok != 0;
}

// --- float

const char* yResFloat::GetTypeName()
{
    return "float";
}
yRes* yResFloat::Factory()
{
    return Make<yResFloat>();
}

bool yResFloat::Read(yResFile* owner, yInput* in)
{
    if (!yRes::Read(owner, in))
        return false;
    value = in->ReadFloat();
    if (!in->ok) {
        Unlink();
        return false;
    }
    return true;
}

bool yResFloat::Write(yOutput* out)
{
    yRes::Write(out);
    out->WriteFloat(value);
    return out->ok != 0;
}

// --- string

const char* yResString::GetTypeName()
{
    return "string";
}
yRes* yResString::Factory()
{
    return Make<yResString>();
}

bool yResString::Read(yResFile* owner, yInput* in)
{
    if (!yRes::Read(owner, in))
        return false;
    // The size is 254 + 1 = 255, the longest text and its terminator; the buffer has 256 bytes, so
    // one stays spare.
    in->ReadCodedString(text, kMaxResString + 1);
    if (!in->ok) {
        Unlink();
        return false;
    }
    return true;
}

bool yResString::Write(yOutput* out)
{
    yRes::Write(out);
    out->WriteCodedString(text);
    return out->ok != 0;
}

// --- color

const char* yResColor::GetTypeName()
{
    return "color";
}
yRes* yResColor::Factory()
{
    return Make<yResColor>();
}

bool yResColor::Read(yResFile* owner, yInput* in)
{
    if (!yRes::Read(owner, in))
        return false;
    value = in->ReadLongLE();
    if (!in->ok) {
        Unlink();
        return false;
    }
    return true;
}

bool yResColor::Write(yOutput* out)
{
    yRes::Write(out);
    out->WriteLongLE(value);
    return out->ok != 0;
}

// --- pointer

const char* yResPointer::GetTypeName()
{
    return "pointer";
}
yRes* yResPointer::Factory()
{
    return Make<yResPointer>();
}

bool yResPointer::Read(yResFile* owner, yInput* in)
{
    // Unlink counts down whatever target points at, so it must be null before the first failure
    // can happen.
    target = nullptr;
    if (!yRes::Read(owner, in))
        return false;
    bool hasTarget = in->ReadBool();
    // After a false flag no name follows in the stream, and the resource is valid without a
    // target.
    if (in->ok && hasTarget) {
        char targetName[kMaxResName + 1];
        in->ReadCodedString(targetName, sizeof targetName);
        // The target is looked up at once, so the manager has to know it before this record is
        // read. A successful GetRes has raised its refcount, which Unlink takes back.
        if (in->ok && !owner->manager->GetRes(&target, targetName, "")) {
            // Cleared so that Unlink does not count down a reference that was not obtained.
            target = nullptr;
            Unlink();
            return false;
        }
    }
    if (!in->ok) {
        Unlink();
        return false;
    }
    return true;
}

// Gives back the reference taken by Read. With target cleared, a second call can not lower the
// count again.
void yResPointer::Unlink()
{
    if (target)
        target->refcount--;
    target = nullptr;
    yRes::Unlink();
}

bool yResPointer::Write(yOutput* out)
{
    yRes::Write(out);
    out->WriteBool(target != nullptr);
    // Stores the target's name, not its data, so that name must lead to a resource again when the
    // record is next read. A nameless target is written as an empty name.
    if (target)
        out->WriteCodedString(target->name ? target->name : "");
    return out->ok != 0;
}

// Hands out the address of the field, not its value, so the callback can replace the reference in
// place. Without a target nothing is reported.
void yResPointer::EnumRefs(yResRefCallback callback, void* context)
{
    if (target)
        callback(&target, "", context);
}

// --- palette

yResPalette::~yResPalette()
{
    // Unlink leaves palette null, so this frees only a palette still held and the two can not free
    // the same one twice.
    if (palette) {
        palette->Done();
        delete palette;
    }
}

const char* yResPalette::GetTypeName()
{
    return "palette";
}
yRes* yResPalette::Factory()
{
    return Make<yResPalette>();
}

bool yResPalette::Read(yResFile* owner, yInput* in)
{
    if (!yRes::Read(owner, in))
        return false;
    palette = new (std::nothrow) yPalette;
    if (!palette) {
        OutOfMemory();
        Unlink();
        return false;
    }
    // Both results are tested; on either failure Unlink also frees the palette just made.
    if (!palette->Load(in) || !in->ok) {
        Unlink();
        return false;
    }
    return true;
}

bool yResPalette::Create(yResFile* owner, const char* resName, uint32_t count)
{
    // Init comes before the palette because Unlink undoes it in the failure paths below; when Init
    // itself fails there is nothing to free yet.
    if (!Init(owner, resName))
        return false;
    palette = new (std::nothrow) yPalette;
    if (!palette) {
        OutOfMemory();
        Unlink();
        return false;
    }
    if (!palette->Create(count)) {
        Unlink();
        return false;
    }
    return true;
}

void yResPalette::Unlink()
{
    if (palette) {
        palette->Done();
        delete palette;
        palette = nullptr;
    }
    yRes::Unlink();
}

bool yResPalette::Write(yOutput* out)
{
    yRes::Write(out);
    // The base part has already been written here, so a false return leaves an incomplete record
    // in the output.
    if (!palette) {
        SetErrorF("palette %s has no colours to write\n", EscapedText(name).c_str());
        return false;
    }
    return palette->Save(out) && out->ok;
}

// --- bitmap

yResBitmap::~yResBitmap()
{
    DestroyBitmap();
}

const char* yResBitmap::GetTypeName()
{
    return "bitmap";
}
yRes* yResBitmap::Factory()
{
    return Make<yResBitmap>();
}

// Shared by Unlink, the destructor and the failed reads. Repeated calls do no harm, since bitmap
// is null afterwards.
void yResBitmap::DestroyBitmap()
{
    if (bitmap) {
        bitmap->Done();
        delete bitmap;
        bitmap = nullptr;
    }
}

// Finds the driver through file, so yRes::Read has to succeed before this is called.
bool yResBitmap::ReadBitmap(yInput* in)
{
    yGraphics* graphics = file->manager->graphics;
    if (!graphics) {
        SetErrorF("bitmap %s in %s needs a graphics driver\n", EscapedText(name).c_str(),
                  EscapedText(in->GetName()).c_str());
        return false;
    }
    if (!graphics->LoadBitmap(&bitmap, in)) {
        // Whatever a failed driver call left in the pointer is dropped, so that Unlink does not
        // try to free it.
        bitmap = nullptr;
        return false;
    }
    if (!in->ok) {
        DestroyBitmap();
        return false;
    }
    return true;
}

bool yResBitmap::WriteBitmap(yOutput* out)
{
    // A resource without a file has no manager to ask and is refused like one without a driver. If
    // the bitmap is missing too, the message names the bitmap.
    yGraphics* graphics = file ? file->manager->graphics : nullptr;
    if (!graphics || !bitmap) {
        SetErrorF("bitmap %s can not be written without %s\n", EscapedText(name).c_str(),
                  bitmap ? "a graphics driver" : "a bitmap");
        return false;
    }
    return graphics->SaveBitmap(out, bitmap);
}

bool yResBitmap::Read(yResFile* owner, yInput* in)
{
    if (!yRes::Read(owner, in))
        return false;
    if (!ReadBitmap(in)) {
        Unlink();
        return false;
    }
    return true;
}

bool yResBitmap::Create(yResFile* owner, const char* resName, int width, int height)
{
    if (!Init(owner, resName))
        return false;
    yGraphics* graphics = owner->manager->graphics;
    if (!graphics) {
        SetErrorF("bitmap %s needs a graphics driver\n", EscapedText(resName).c_str());
        Unlink();
        return false;
    }
    if (!graphics->CreateBitmap(&bitmap, width, height)) {
        bitmap = nullptr;
        Unlink();
        return false;
    }
    return true;
}

// The keyed bitmap and the texture inherit this, so their failed reads free the bitmap as well.
void yResBitmap::Unlink()
{
    DestroyBitmap();
    yRes::Unlink();
}

bool yResBitmap::Write(yOutput* out)
{
    yRes::Write(out);
    return WriteBitmap(out) && out->ok;
}

// --- bitmap_transp

const char* yResBitmapTransp::GetTypeName()
{
    return "bitmap_transp";
}
yRes* yResBitmapTransp::Factory()
{
    return Make<yResBitmapTransp>();
}

bool yResBitmapTransp::ReadKeyedBitmap(yInput* in)
{
    if (!ReadBitmap(in))
        return false;
    // The key is in the stream only after a true flag: byte 1 is followed by four key bytes, byte
    // 0 by none. The flag is kept apart from the key because 0 can itself be a pixel value.
    hasKey = in->ReadBool() ? 1 : 0;
    key = hasKey ? in->ReadLongLE() : 0;
    if (!in->ok) {
        DestroyBitmap();
        return false;
    }
    return true;
}

bool yResBitmapTransp::WriteKeyedBitmap(yOutput* out)
{
    if (!WriteBitmap(out))
        return false;
    out->WriteBool(hasKey != 0);
    if (hasKey)
        out->WriteLongLE(key);
    return out->ok != 0;
}

bool yResBitmapTransp::Read(yResFile* owner, yInput* in)
{
    if (!yRes::Read(owner, in))
        return false;
    if (!ReadKeyedBitmap(in)) {
        Unlink();
        return false;
    }
    return true;
}

bool yResBitmapTransp::Write(yOutput* out)
{
    yRes::Write(out);
    return WriteKeyedBitmap(out);
}

// --- texture

const char* yResTexture::GetTypeName()
{
    return "texture";
}
yRes* yResTexture::Factory()
{
    return Make<yResTexture>();
}

bool yResTexture::Read(yResFile* owner, yInput* in)
{
    if (!yRes::Read(owner, in))
        return false;
    bool hasBitmap = in->ReadBool();
    // A material without a bitmap skips the whole bitmap_transp part, key flag included.
    if (in->ok && hasBitmap && !ReadKeyedBitmap(in)) {
        Unlink();
        return false;
    }
    color = in->ReadLongLE();
    unlit = in->ReadBool() ? 1 : 0;
    blended = in->ReadBool() ? 1 : 0;
    // The percent is present only for a blended material, so the record's length varies: without a
    // bitmap its data takes 1 + 4 + 3 + 4 + 4 = 16 bytes, or 20 when blended.
    blendPercent = blended ? in->ReadFloat() : 100.0f;
    noCollision = in->ReadBool() ? 1 : 0;
    grip = in->ReadFloat();
    rollingResistance = in->ReadFloat();
    // One check covers the whole run of reads above, which relies on ok staying 0 once a read has
    // failed.
    if (!in->ok) {
        Unlink();
        return false;
    }
    return true;
}

bool yResTexture::Write(yOutput* out)
{
    yRes::Write(out);
    out->WriteBool(bitmap != nullptr);
    if (bitmap && !WriteKeyedBitmap(out))
        return false;
    out->WriteLongLE(color);
    out->WriteBool(unlit != 0);
    out->WriteBool(blended != 0);
    // The percent of an unblended material is not stored: one holding 40 with blended at 0 comes
    // back as 100.
    if (blended)
        out->WriteFloat(blendPercent);
    out->WriteBool(noCollision != 0);
    out->WriteFloat(grip);
    out->WriteFloat(rollingResistance);
    return out->ok != 0;
}

template <class T>
static void Exchange(T& a, T& b)
{
    T t = a;
    a = b;
    b = t;
}

// The bitmap pointers change places, so ownership moves with them and nothing is copied or freed.
// A field added to the class has to be exchanged here too, or the two materials end up mixed.
void yResTexture::SwapContents(yResTexture* other)
{
    Exchange(bitmap, other->bitmap);
    Exchange(key, other->key);
    Exchange(hasKey, other->hasKey);
    Exchange(color, other->color);
    Exchange(grip, other->grip);
    Exchange(rollingResistance, other->rollingResistance);
    Exchange(unlit, other->unlit);
    Exchange(blended, other->blended);
    Exchange(blendPercent, other->blendPercent);
    Exchange(noCollision, other->noCollision);
}

// --- sound

yResSound::~yResSound()
{
    if (sound) {
        sound->Done();
        delete sound;
    }
}

const char* yResSound::GetTypeName()
{
    return "sound";
}
yRes* yResSound::Factory()
{
    return Make<yResSound>();
}

bool yResSound::Read(yResFile* owner, yInput* in)
{
    if (!yRes::Read(owner, in))
        return false;
    ySoundDrv* driver = owner->manager->sound;
    if (!driver) {
        SetErrorF("sound %s in %s needs a sound driver\n", EscapedText(name).c_str(),
                  EscapedText(in->GetName()).c_str());
        Unlink();
        return false;
    }
    if (!driver->LoadSound(&sound, in) || !in->ok) {
        Unlink();
        return false;
    }
    return true;
}

bool yResSound::Create(yResFile* owner, const char* resName, bool stereo, uint32_t length, float a,
                       float b)
{
    if (!Init(owner, resName))
        return false;
    ySoundDrv* driver = owner->manager->sound;
    if (!driver) {
        SetErrorF("sound %s needs a sound driver\n", EscapedText(resName).c_str());
        Unlink();
        return false;
    }
    if (!driver->CreateSound(&sound, stereo, length, a, b)) {
        // As with bitmaps, a failed driver call must leave nothing for Unlink to free.
        sound = nullptr;
        Unlink();
        return false;
    }
    return true;
}

// Frees the sample before the base part is unlinked and clears the pointer, so the destructor
// finds nothing left to free.
void yResSound::Unlink()
{
    if (sound) {
        sound->Done();
        delete sound;
        sound = nullptr;
    }
    yRes::Unlink();
}

bool yResSound::Write(yOutput* out)
{
    yRes::Write(out);
    ySoundDrv* driver = file ? file->manager->sound : nullptr;
    if (!driver || !sound) {
        SetErrorF("sound %s can not be written without %s\n", EscapedText(name).c_str(),
                  sound ? "a sound driver" : "a sample");
        return false;
    }
    return driver->SaveSound(out, sound) && out->ok;
}

// --- segattribute

const char* ySegAttribute::GetTypeName()
{
    return "segattribute";
}
yRes* ySegAttribute::Factory()
{
    return Make<ySegAttribute>();
}

bool ySegAttribute::Read(yResFile* owner, yInput* in)
{
    if (!yRes::Read(owner, in))
        return false;
    // The data is 4 + 1 + 1 + 4 = 10 bytes in this order, which is not the order of the fields in
    // the class.
    mapColor = in->ReadLongLE();
    mapLevel = static_cast<uint8_t>(in->ReadByte());
    flag = static_cast<uint8_t>(in->ReadByte());
    value = in->ReadLongLE();
    if (!in->ok) {
        Unlink();
        return false;
    }
    return true;
}

bool ySegAttribute::Write(yOutput* out)
{
    yRes::Write(out);
    out->WriteLongLE(mapColor);
    WriteByte(out, mapLevel);
    WriteByte(out, flag);
    out->WriteLongLE(value);
    return out->ok != 0;
}

// --- registry

namespace {

struct yLibResType {
    // Equals what the class's GetTypeName returns; keep the two alike, because a record names its
    // type by this text.
    const char* name;
    yResFactory factory;
};

// The registry's order.
const yLibResType kLibResTypes[] = {
    {"long", yResLong::Factory},
    {"float", yResFloat::Factory},
    {"string", yResString::Factory},
    {"pointer", yResPointer::Factory},
    {"sound", yResSound::Factory},
    {"color", yResColor::Factory},
    {"palette", yResPalette::Factory},
    {"bitmap", yResBitmap::Factory},
    {"bitmap_transp", yResBitmapTransp::Factory},
    {"texture", yResTexture::Factory},
    {"segattribute", ySegAttribute::Factory},
};

// FindRes(name, "bitmap") finds "bitmap" and "bitmap_transp" resources only.
yBitmap* GlyphBitmap(yRes* res)
{
    // The cast holds for both types, as yResBitmapTransp derives from yResBitmap. The bitmap stays
    // owned by the resource.
    return static_cast<yResBitmap*>(res)->bitmap;
}

}  // namespace

// The glyph hook is static and shared by all managers, so a second call finds it set and leaves
// it. The first type that fails to register ends the loop; those before it are not taken out again
// here.
bool RegisterResTypes(yResManager* manager)
{
    // A hook set by someone else (a test's own glyph type) stays.
    if (!yFontSB::ResourceBitmap)
        yFontSB::ResourceBitmap = GlyphBitmap;
    for (const yLibResType& type : kLibResTypes) {
        if (!manager->RegisterType(type.factory, type.name))
            return false;
    }
    return true;
}
