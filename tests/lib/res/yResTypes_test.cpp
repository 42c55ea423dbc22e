/*
 * Checks the resource types by feeding hand-built byte streams through a real manager and
 * comparing fields, error texts, reference counts and saved bytes. Bytes builds the records, the
 * fixture's Load wraps them into a complete file in a temporary directory and has the manager read
 * it, and Find looks up the results without keeping a reference. One table of sample records
 * serves both the round-trip test and the truncation test. The other tests cover damaged input,
 * absent drivers, pointers, string limits, swapping, resources made in code, and fonts.
 */
#include "lib/res/yResTypes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "lib/base/yCodedStream.h"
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

// GetError may give null, and building a std::string from null is undefined, so no error becomes
// an empty text.
std::string Err()
{
    return GetError() ? GetError() : "";
}

// Record bytes written by hand, independent of the library's writers.
struct Bytes {
    std::vector<uint8_t> b;
    Bytes& Byte(uint8_t v)
    {
        b.push_back(v);
        return *this;
    }
    // Low byte first: 0x80402010 becomes 10 20 40 80.
    Bytes& Long(uint32_t v)
    {
        for (int i = 0; i < 4; i++)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    // Bitmap sizes are stored high byte first, unlike the pixels and the other numbers here: a
    // width of 3 becomes 00 03.
    Bytes& WordBE(uint16_t v)
    {
        return Byte(static_cast<uint8_t>(v >> 8)).Byte(static_cast<uint8_t>(v));
    }
    Bytes& WordLE(uint16_t v)
    {
        return Byte(static_cast<uint8_t>(v)).Byte(static_cast<uint8_t>(v >> 8));
    }
    // The bit pattern is copied with memcpy, which avoids an aliasing cast, and then stored like a
    // long: 1.0f is 0x3f800000 and becomes 00 00 80 3f.
    Bytes& Float(float f)
    {
        uint32_t v;
        memcpy(&v, &f, 4);
        return Long(v);
    }
    // The terminating zero is coded like the characters, so a reader finds the end after decoding,
    // not by looking for a raw zero byte.
    Bytes& Str(const std::string& s)
    {
        for (char c : s)
            b.push_back(CodeStringByte(static_cast<uint8_t>(c)));
        b.push_back(CodeStringByte(0));
        return *this;
    }
    Bytes& Add(const Bytes& o)
    {
        b.insert(b.end(), o.b.begin(), o.b.end());
        return *this;
    }
    // A record: keep byte, type, name, data.
    Bytes& Record(const std::string& type, const std::string& name, const Bytes& data,
                  bool keep = false)
    {
        return Byte(keep ? 1 : 0).Str(type).Str(name).Add(data);
    }
    // The end marker has the shape of a record's start, so a reader meets it where it expects the
    // next keep byte and type.
    Bytes& End() { return Byte(0).Str("endoffile"); }
};

// width x height pixels, each its own index plus base.
Bytes BitmapStream(int width, int height, uint16_t base)
{
    Bytes d;
    d.WordBE(static_cast<uint16_t>(width)).WordBE(static_cast<uint16_t>(height));
    // Pixels run row by row. With width 3, height 2 and base 0x1000, pixel (2, 1) has index 1 * 3
    // + 2 = 5 and holds 0x1005, so a swapped axis or a wrong row length shows up in the checks.
    for (int i = 0; i < width * height; i++)
        d.WordLE(static_cast<uint16_t>(base + i));
    return d;
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

void PutBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Truncating matters where a path is used again, since a longer old content would otherwise
    // leave its tail behind.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Plain files are written as they are; coded ones through the coded stream.
void PutResFile(const std::string& path, const std::vector<uint8_t>& plain)
{
    // The path must have at least four characters, or the subtraction wraps and compare throws.
    if (path.compare(path.size() - 4, 4, ".yrb") == 0) {
        PutBytes(path, plain);
        return;
    }
    yOutputCodedFile out;
    // A failed assertion leaves this helper and not the test, so the caller still goes on to load
    // whatever is on disk. The method, 2, has to match the one used when the coded file is saved
    // again and compared.
    ASSERT_TRUE(out.Create(path.c_str(), 128, nullptr, 512, 2)) << Err();
    out.Write(plain.data(), static_cast<int32_t>(plain.size()));
    // Done comes before the check of ok, so errors in finishing the file count as well.
    out.Done();
    ASSERT_TRUE(out.ok) << Err();
}

uint16_t Pixel(yBitmap* bitmap, int x, int y)
{
    return static_cast<uint16_t>(bitmap->GetPixel(x, y));
}

// Each test gets a new fixture object, with its own directory, drivers and manager, so tests share
// no resources or files.
class ResTypes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so the template must be a writable
        // array and not a string literal.
        char templ[] = "/tmp/yrestypesXXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        ASSERT_TRUE(sound.Init());
        ASSERT_TRUE(CreateResManager(&m, &graphics, &sound)) << Err();
    }
    void TearDown() override
    {
        // The order is the reverse of SetUp: the manager lets go of its bitmaps and sounds while
        // the drivers still exist. A test may leave a file loaded for this call, as the swap test
        // does.
        m->Done();
        delete m;
        sound.Done();
        std::error_code error;
        // With an error_code the removal does not throw, and the failure is reported by the
        // expectation below.
        std::filesystem::remove_all(dir, error);
        EXPECT_FALSE(error) << error.message();
    }
    std::string P(const std::string& rel) { return dir + "/" + rel; }
    // Loads records (a file without includes) and returns the file, or null.
    yResFile* Load(const std::string& rel, const Bytes& records, yResManager* into = nullptr)
    {
        Bytes file;
        // The leading 0 is the flag that closes an empty include list; the records and the end
        // marker follow.
        file.Byte(0).Add(records).End();
        PutResFile(P(rel), file.b);
        yResFile* f = nullptr;
        // On failure the manager's text stays readable through Err, which callers print or
        // compare.
        if (!(into ? into : m)->LoadResFile(P(rel).c_str(), &f))
            return nullptr;
        return f;
    }
    template <class T>
    T* Find(const char* name, const char* type)
    {
        yRes* res = m->FindRes(name, type);
        if (!res)
            return nullptr;
        // FindRes counts a reference for its caller. Giving it back at once keeps the counts at
        // what the resources themselves hold, but the result is then borrowed and must not be used
        // after its file is released. The cast is unchecked, so T has to fit the type name passed
        // in.
        res->refcount--;
        return static_cast<T*>(res);
    }

    yGraphics16 graphics;
    ySoundDrv16 sound;
    yResManager* m = nullptr;
    std::string dir;
};

struct TypeCase {
    const char* type;
    // The bytes that follow the record's name.
    Bytes data;
    // Receives the loaded resource and casts it itself; an ASSERT inside ends just this function,
    // not the test.
    std::function<void(yRes*)> check;
};

// One record of every type (a pointer last, to the long), with its fields.
std::vector<TypeCase> EveryType()
{
    // Positions matter: EveryTypeRecords names entry i "r" plus i, so the long must stay first for
    // the pointer to "r0" to find it.
    return {
        {"long", Bytes().Long(0xfffffffe),
         [](yRes* r) { EXPECT_EQ(static_cast<yResLong*>(r)->value, -2); }},
        {"float", Bytes().Float(-1.25f),
         [](yRes* r) { EXPECT_EQ(static_cast<yResFloat*>(r)->value, -1.25f); }},
        {"string", Bytes().Str("Hallo, Welt \xe4\xf6\xfc"),
         [](yRes* r) {
             // Bytes above 0x7f must come through the string coding unchanged.
             EXPECT_STREQ(static_cast<yResString*>(r)->text, "Hallo, Welt \xe4\xf6\xfc");
         }},
        {"color", Bytes().Long(0x80402010u),
         [](yRes* r) { EXPECT_EQ(static_cast<yResColor*>(r)->value, 0x80402010u); }},
        {"palette", Bytes().Long(2).Byte(1).Byte(2).Byte(3).Byte(250).Byte(251).Byte(252),
         [](yRes* r) {
             // The stream holds a count and three bytes per entry, red, green, blue. Alpha is not
             // stored and is expected to load as 255.
             yPalette* p = static_cast<yResPalette*>(r)->palette;
             ASSERT_EQ(p->count, 2u);
             EXPECT_EQ(p->entries[0].red, 1);
             EXPECT_EQ(p->entries[0].blue, 3);
             EXPECT_EQ(p->entries[1].green, 251);
             EXPECT_EQ(p->entries[1].alpha, 255);
         }},
        {"palette", Bytes().Long(0),
         [](yRes* r) { EXPECT_EQ(static_cast<yResPalette*>(r)->palette->count, 0u); }},
        {"bitmap", BitmapStream(3, 2, 0x1000),
         [](yRes* r) {
             yBitmap* b = static_cast<yResBitmap*>(r)->bitmap;
             ASSERT_EQ(b->GetWidth(), 3);
             ASSERT_EQ(b->GetHeight(), 2);
             EXPECT_EQ(Pixel(b, 0, 0), 0x1000);
             EXPECT_EQ(Pixel(b, 2, 1), 0x1005);
         }},
        {"bitmap_transp", BitmapStream(2, 2, 0xf800).Byte(1).Long(0xf801),
         [](yRes* r) {
             // The key follows only when the flag before it is 1; the next case, with flag 0, ends
             // right there.
             auto* t = static_cast<yResBitmapTransp*>(r);
             EXPECT_EQ(Pixel(t->bitmap, 1, 0), 0xf801);
             EXPECT_EQ(t->hasKey, 1);
             EXPECT_EQ(t->key, 0xf801u);
         }},
        {"bitmap_transp", BitmapStream(1, 1, 7).Byte(0),
         [](yRes* r) {
             auto* t = static_cast<yResBitmapTransp*>(r);
             EXPECT_EQ(t->hasKey, 0);
             EXPECT_EQ(Pixel(t->bitmap, 0, 0), 7);
         }},
        {"texture",
         Bytes()
             .Byte(1)
             .Add(BitmapStream(4, 4, 0x20))
             .Byte(1)
             .Long(0x21)
             .Long(0x1234)
             .Byte(1)
             .Byte(1)
             .Float(37.5f)
             .Byte(1)
             .Float(0.75f)
             .Float(0.125f),
         [](yRes* r) {
             // Pixel (3, 3) has index 3 * 4 + 3 = 15, so it holds 0x20 + 0x0f = 0x2f.
             auto* t = static_cast<yResTexture*>(r);
             ASSERT_NE(t->bitmap, nullptr);
             EXPECT_EQ(Pixel(t->bitmap, 3, 3), 0x2f);
             EXPECT_EQ(t->hasKey, 1);
             EXPECT_EQ(t->key, 0x21u);
             EXPECT_EQ(t->color, 0x1234u);
             EXPECT_EQ(t->unlit, 1);
             EXPECT_EQ(t->blended, 1);
             EXPECT_EQ(t->blendPercent, 37.5f);
             EXPECT_EQ(t->noCollision, 1);
             EXPECT_EQ(t->grip, 0.75f);
             EXPECT_EQ(t->rollingResistance, 0.125f);
         }},
        // No bitmap and not blended: a colour, three flags, two floats.
        {"texture", Bytes().Byte(0).Long(0x07e0).Byte(0).Byte(0).Byte(0).Float(1.0f).Float(0.0125f),
         [](yRes* r) {
             // Without a bitmap the stream has no key flag either, and without blending no
             // percentage, so those fields must show their defaults: 0 for the key flag and 100
             // for the percentage.
             auto* t = static_cast<yResTexture*>(r);
             EXPECT_EQ(t->bitmap, nullptr);
             EXPECT_EQ(t->hasKey, 0);
             EXPECT_EQ(t->color, 0x07e0u);
             EXPECT_EQ(t->unlit + t->blended + t->noCollision, 0);
             EXPECT_EQ(t->blendPercent, 100.0f);
             EXPECT_EQ(t->grip, 1.0f);
             EXPECT_EQ(t->rollingResistance, 0.0125f);
         }},
        {"sound",
         Bytes()
             .Byte(1)
             .Long(2)
             .Float(0.5f)
             .Float(22050.0f)
             .WordLE(1)
             .WordLE(0xffff)
             .WordLE(0x7fff)
             .WordLE(0x8001),
         [](yRes* r) {
             // The length counts sample frames, so 2 in stereo means four 16-bit values. They are
             // signed: 0xffff reads as -1 and 0x8001 as -32767.
             auto* s = static_cast<ySound16*>(static_cast<yResSound*>(r)->sound);
             ASSERT_EQ(s->length, 2u);
             EXPECT_EQ(s->stereo, 1);
             EXPECT_EQ(s->a, 0.5f);
             EXPECT_EQ(s->b, 22050.0f);
             EXPECT_EQ(s->data[1], -1);
             EXPECT_EQ(s->data[3], -32767);
         }},
        {"sound", Bytes().Byte(0).Long(0).Float(0.0f).Float(11025.0f),
         [](yRes* r) { EXPECT_EQ(static_cast<yResSound*>(r)->sound->length, 0u); }},
        // The flag byte is kept raw, whatever its value.
        {"segattribute", Bytes().Long(0x001f).Byte(3).Byte(0x81).Long(0x80000001u),
         [](yRes* r) {
             auto* a = static_cast<ySegAttribute*>(r);
             EXPECT_EQ(a->mapColor, 0x001fu);
             EXPECT_EQ(a->mapLevel, 3);
             EXPECT_EQ(a->flag, 0x81);
             EXPECT_EQ(a->value, 0x80000001u);
         }},
        {"pointer", Bytes().Byte(1).Str("r0"),
         [](yRes* r) { EXPECT_STREQ(static_cast<yResPointer*>(r)->target->name, "r0"); }},
        {"pointer", Bytes().Byte(0),
         [](yRes* r) { EXPECT_EQ(static_cast<yResPointer*>(r)->target, nullptr); }},
    };
}

Bytes EveryTypeRecords()
{
    Bytes records;
    std::vector<TypeCase> cases = EveryType();
    // Entries 1, 4, 7 and so on get the keep flag, so both of its values take part in the round
    // trip.
    for (size_t i = 0; i < cases.size(); i++)
        records.Record(cases[i].type, "r" + std::to_string(i), cases[i].data, i % 3 == 1);
    return records;
}

// Every type alone, then all together plain and coded: the fields as
// written, and a save gives the same bytes back.
TEST_F(ResTypes, EveryTypeLoadsAndSavesByteForByte)
{
    std::vector<TypeCase> cases = EveryType();
    for (size_t i = 0; i < cases.size(); i++) {
        SCOPED_TRACE(cases[i].type + std::to_string(i));
        Bytes records;
        // A pointer cannot load without its target, so a long named "r0" goes in front. The null
        // pointer gets it too, although it does not need it.
        if (std::string(cases[i].type) == "pointer")
            records.Record("long", "r0", Bytes().Long(5));
        records.Record(cases[i].type, "one", cases[i].data, true);
        std::string rel = "one" + std::to_string(i) + ".yrb";
        yResFile* f = Load(rel, records);
        ASSERT_NE(f, nullptr) << Err();
        yRes* res = Find<yRes>("one", cases[i].type);
        ASSERT_NE(res, nullptr);
        EXPECT_STREQ(res->GetTypeName(), cases[i].type);
        EXPECT_EQ(res->flags & kResKeep, kResKeep);
        cases[i].check(res);
        // The bytes are read before the save because SaveResFile writes to the same path.
        const std::vector<uint8_t> before = FileBytes(P(rel));
        ASSERT_TRUE(m->SaveResFile(f, 0)) << Err();
        EXPECT_EQ(FileBytes(P(rel)), before);
        m->ReleaseResFile(f);
        // Releasing the file removes its resources even though the record under test was marked
        // keep.
        EXPECT_EQ(m->resources.first, nullptr);
    }
    for (const char* rel : {"all.yrb", "all.yrc"}) {
        SCOPED_TRACE(rel);
        yResFile* f = Load(rel, EveryTypeRecords());
        ASSERT_NE(f, nullptr) << Err();
        for (size_t i = 0; i < cases.size(); i++)
            cases[i].check(Find<yRes>(("r" + std::to_string(i)).c_str(), cases[i].type));
        const std::vector<uint8_t> before = FileBytes(P(rel));
        // Method 2 is also what PutResFile used. The files are compared as stored and not after
        // decoding, so another method could give different bytes for the same records.
        ASSERT_TRUE(m->SaveResFile(f, 2)) << Err();
        EXPECT_EQ(FileBytes(P(rel)), before);
        m->ReleaseResFile(f);
    }
}

// Cut short anywhere: the load fails with a text and leaves nothing behind
// (the sanitizer build checks that nothing leaks).
TEST_F(ResTypes, TruncationAtEveryOffsetFailsCleanly)
{
    // Built the way Load does it, but written plain, so that n is an offset in the record stream
    // itself.
    Bytes whole;
    whole.Byte(0).Add(EveryTypeRecords()).End();
    // The range starts with an empty file and stops one byte short of the whole one, which would
    // load.
    for (size_t n = 0; n < whole.b.size(); n++) {
        PutBytes(P("cut.yrb"), std::vector<uint8_t>(whole.b.begin(), whole.b.begin() + n));
        // Clears the text of the previous round, which would otherwise satisfy the check that an
        // error was set.
        SetError("");
        EXPECT_FALSE(m->LoadResFile(P("cut.yrb").c_str(), nullptr)) << n;
        EXPECT_NE(Err(), "") << n;
        EXPECT_EQ(m->files.first, nullptr) << n;
        EXPECT_EQ(m->resources.first, nullptr) << n;
    }
}

// Sizes that the rest of the file cannot hold are refused before anything
// is allocated for them; missing drivers and targets are named.
TEST_F(ResTypes, DamagedRecordsAndMissingDriversFailWithTheirText)
{
#ifdef _WIN32
    GTEST_SKIP() << "compares texts that name Linux native paths";
#endif
    // A manager without drivers. TearDown knows nothing of it, so the test must finish and delete
    // it itself.
    yResManager* bare;
    ASSERT_TRUE(CreateResManager(&bare, nullptr, nullptr));
    const std::string eof = "unexpected end of file in ";
    struct Case {
        const char* file;
        bool withDrivers;
        const char* type;
        Bytes data;
        // The expected text, with %s standing for the file's path; the end-of-file text gets the
        // path appended instead. The sizes in the table are chosen to be far beyond the file:
        // 0x40000000 stereo frames of 4 bytes make 0x100000000, which is 0 in 32 bits, so a size
        // computed that narrowly would appear to fit.
        std::string error;
    } cases[] = {
        {"bigbitmap.yrb", true, "bitmap", Bytes().WordBE(0xffff).WordBE(0xffff).Long(0), eof},
        {"bigsound.yrb", true, "sound", Bytes().Byte(1).Long(0x40000000).Float(0).Float(0).Long(0),
         eof},
        {"bigpalette.yrb", true, "palette", Bytes().Long(0x10000000u).Long(0), eof},
        {"nodriver1.yrb", false, "bitmap", BitmapStream(1, 1, 0),
         "bitmap x in %s needs a graphics driver\n"},
        {"nodriver2.yrb", false, "bitmap_transp", BitmapStream(1, 1, 0).Byte(0),
         "bitmap x in %s needs a graphics driver\n"},
        {"nodriver3.yrb", false, "texture",
         Bytes()
             .Byte(1)
             .Add(BitmapStream(1, 1, 0))
             .Byte(0)
             .Long(0)
             .Byte(0)
             .Byte(0)
             .Byte(0)
             .Float(0)
             .Float(0),
         "bitmap x in %s needs a graphics driver\n"},
        {"nodriver4.yrb", false, "sound", Bytes().Byte(0).Long(0).Float(0).Float(0),
         "sound x in %s needs a sound driver\n"},
        {"notarget.yrb", true, "pointer", Bytes().Byte(1).Str("absent"),
         "resource absent of type  not present\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        yResManager* into = c.withDrivers ? m : bare;
        SetError("");
        // A valid long comes before the damaged record, so the load must also take back a resource
        // that had already been read.
        EXPECT_EQ(
            Load(c.file,
                 Bytes().Record("long", "before", Bytes().Long(1)).Record(c.type, "x", c.data),
                 into),
            nullptr);
        // Replaces the two characters of %s with the path. Texts with neither %s nor the
        // end-of-file prefix are compared as they stand; the two spaces in the last one surround
        // an empty type name.
        std::string expected = c.error;
        size_t at = expected.find("%s");
        if (at != std::string::npos)
            expected.replace(at, 2, P(c.file));
        else if (expected == eof)
            expected += P(c.file) + "\n";
        EXPECT_EQ(Err(), expected);
        EXPECT_EQ(into->files.first, nullptr);
        EXPECT_EQ(into->resources.first, nullptr);
    }
    // Without drivers, a texture without a bitmap is still fine.
    yResFile* f =
        Load("plain.yrb",
             Bytes().Record("texture", "t",
                            Bytes().Byte(0).Long(9).Byte(0).Byte(0).Byte(0).Float(0).Float(0)),
             bare);
    EXPECT_NE(f, nullptr) << Err();
    bare->Done();
    delete bare;
}

TEST_F(ResTypes, PointerHoldsOneReferenceToItsTarget)
{
    Bytes records;
    records.Record("color", "target", Bytes().Long(1), true)
        .Record("pointer", "p1", Bytes().Byte(1).Str("target"))
        .Record("pointer", "p2", Bytes().Byte(1).Str("target"))
        .Record("pointer", "none", Bytes().Byte(0));
    yResFile* f = Load("ptr.yrb", records);
    ASSERT_NE(f, nullptr) << Err();
    auto* target = Find<yRes>("target", "color");
    // One for each of p1 and p2. The null pointer adds none, and Find has given its own back.
    EXPECT_EQ(target->refcount, 2);

    std::vector<std::pair<yRes**, std::string>> refs;
    // The lambda captures nothing, so the vector it fills reaches it through the context argument.
    auto collect = [](yRes** field, const char* type, void* context) {
        static_cast<std::vector<std::pair<yRes**, std::string>>*>(context)->emplace_back(field,
                                                                                         type);
    };
    auto* p1 = Find<yResPointer>("p1", "pointer");
    p1->EnumRefs(collect, &refs);
    ASSERT_EQ(refs.size(), 1u);
    // The address must be that of the field itself, not of a copy, so that a callback could
    // redirect the pointer.
    EXPECT_EQ(refs[0].first, &p1->target);
    EXPECT_EQ(refs[0].second, "");
    refs.clear();
    Find<yResPointer>("none", "pointer")->EnumRefs(collect, &refs);
    EXPECT_TRUE(refs.empty());

    // Unused pointers go and give their references back; the kept target stays.
    m->FreeUnused();
    // First and last being the same resource proves that nothing else is left. From here on p1 and
    // the collected addresses refer to freed pointers and must not be used.
    ASSERT_EQ(m->resources.first, target);
    EXPECT_EQ(m->resources.last, target);
    // Two references less two given back. At 0 the target would count as unused as well, and its
    // keep flag is what holds it.
    EXPECT_EQ(target->refcount, 0);
    m->ReleaseResFile(f);
}

// A 254-character text reads whole and the next record after it; a longer
// one is cut, and its rest is read as the next record.
TEST_F(ResTypes, StringsUpToTheirLimit)
{
#ifdef _WIN32
    GTEST_SKIP() << "compares texts that name Linux native paths";
#endif
    const std::string full(254, 's');
    yResFile* f =
        Load("s254.yrb",
             Bytes().Record("string", "s", Bytes().Str(full)).Record("long", "n", Bytes().Long(3)));
    ASSERT_NE(f, nullptr) << Err();
    EXPECT_EQ(Find<yResString>("s", "string")->text, full);
    EXPECT_EQ(Find<yResLong>("n", "long")->value, 3);
    const std::vector<uint8_t> before = FileBytes(P("s254.yrb"));
    ASSERT_TRUE(m->SaveResFile(f, 0));
    EXPECT_EQ(FileBytes(P("s254.yrb")), before);
    m->ReleaseResFile(f);

    // The 255th character is taken as a keep byte, the terminator as an
    // empty type name.
    EXPECT_EQ(Load("s255.yrb", Bytes().Record("string", "s", Bytes().Str(full + "x"))), nullptr);
    // The empty type name shows as two spaces in a row.
    EXPECT_EQ(Err(), "unknown resource type  in " + P("s255.yrb") + "\n");
    EXPECT_EQ(m->resources.first, nullptr);
}

TEST_F(ResTypes, SwapContentsExchangesTheMaterialOnly)
{
    // The two textures differ in every field of the material, so a field that the swap forgot
    // would be noticed.
    Bytes records;
    records
        .Record("texture", "light",
                Bytes()
                    .Byte(1)
                    .Add(BitmapStream(2, 2, 0x100))
                    .Byte(1)
                    .Long(0x101)
                    .Long(0x1111)
                    .Byte(1)
                    .Byte(1)
                    .Float(50.0f)
                    .Byte(1)
                    .Float(0.5f)
                    .Float(0.25f),
                true)
        .Record("texture", "lit",
                Bytes().Byte(0).Long(0x2222).Byte(0).Byte(0).Byte(0).Float(1.5f).Float(0.75f));
    yResFile* f = Load("swap.yrb", records);
    ASSERT_NE(f, nullptr) << Err();
    auto* a = Find<yResTexture>("light", "texture");
    auto* b = Find<yResTexture>("lit", "texture");
    // An invented count, there to show that the swap leaves counts alone. It is put back to 0
    // before the file is saved and released, since nobody really holds these references.
    a->refcount = 3;
    yBitmap* bitmapA = a->bitmap;
    a->SwapContents(b);

    // Puts the fields into one list, so that one comparison covers them all; the sample values are
    // exact as doubles. The bitmap is compared separately, as a pointer.
    auto fields = [](yResTexture* t) {
        return std::vector<double>{double(t->key),
                                   double(t->hasKey),
                                   double(t->color),
                                   double(t->grip),
                                   double(t->rollingResistance),
                                   double(t->unlit),
                                   double(t->blended),
                                   double(t->blendPercent),
                                   double(t->noCollision)};
    };
    EXPECT_EQ(a->bitmap, nullptr);
    // The same pointer as before: the bitmap changes owner and is not copied.
    EXPECT_EQ(b->bitmap, bitmapA);
    EXPECT_EQ(fields(a), (std::vector<double>{0, 0, 0x2222, 1.5, 0.75, 0, 0, 100, 0}));
    EXPECT_EQ(fields(b), (std::vector<double>{0x101, 1, 0x1111, 0.5, 0.25, 1, 1, 50, 1}));
    EXPECT_STREQ(a->name, "light");
    EXPECT_STREQ(b->name, "lit");
    EXPECT_EQ(a->refcount, 3);
    EXPECT_EQ(b->refcount, 0);
    EXPECT_EQ(a->flags, kResKeep);
    EXPECT_EQ(b->flags, 0u);
    // The position in the manager's list stays as well, so both names still lead to the same
    // objects.
    EXPECT_EQ(m->resources.first, a);
    EXPECT_EQ(a->next, b);
    // An empty type finds the resource by its name alone.
    EXPECT_EQ(Find<yRes>("light", ""), a);
    a->refcount = 0;

    // Each is now written as the other was.
    ASSERT_TRUE(m->SaveResFile(f, 0)) << Err();
    m->ReleaseResFile(f);
    yResFile* g;
    ASSERT_TRUE(m->LoadResFile(P("swap.yrb").c_str(), &g)) << Err();
    // After reloading, the material sits under the other name, so the save took the swapped
    // fields. Pixel (1, 1) of the 2 by 2 bitmap has index 3, which gives 0x103.
    EXPECT_EQ(Find<yResTexture>("lit", "texture")->key, 0x101u);
    EXPECT_EQ(Pixel(Find<yResTexture>("lit", "texture")->bitmap, 1, 1), 0x103);
    EXPECT_EQ(Find<yResTexture>("light", "texture")->bitmap, nullptr);
}

TEST_F(ResTypes, CreatedResourcesSaveAndLoad)
{
    yResFile* f;
    ASSERT_TRUE(m->CreateResFile(P("made.yrc").c_str(), &f));
    // After a successful Create the manager owns the object and releases it with the file. After a
    // failed one it still belongs to the caller, so this test deletes just those objects.
    auto* bitmap = new yResBitmap;
    ASSERT_TRUE(bitmap->Create(f, "pic", 2, 1)) << Err();
    // One of the two pixels is set; the other must read 0 after loading, which shows that a new
    // bitmap starts cleared.
    bitmap->bitmap->SetPixel(1, 0, 0xabcd);
    auto* palette = new yResPalette;
    // No entries here, and no samples in the sound below: empty contents must save and load too.
    ASSERT_TRUE(palette->Create(f, "pal", 0)) << Err();
    auto* sample = new yResSound;
    ASSERT_TRUE(sample->Create(f, "snd", false, 0, 1.0f, 8000.0f)) << Err();
    auto* twice = new yResSound;
    // "pic" is already a bitmap. A sound of that name is refused too, so a name must be unique in
    // the manager across types.
    EXPECT_FALSE(twice->Create(f, "pic", false, 1, 0.0f, 0.0f));
    EXPECT_EQ(Err(), "double defined resource: pic\n");
    delete twice;
    ASSERT_TRUE(m->SaveResFile(f, 1)) << Err();
    m->ReleaseResFile(f);

    ASSERT_TRUE(m->LoadResFile(P("made.yrc").c_str(), &f)) << Err();
    EXPECT_EQ(Pixel(Find<yResBitmap>("pic", "bitmap")->bitmap, 1, 0), 0xabcd);
    EXPECT_EQ(Pixel(Find<yResBitmap>("pic", "bitmap")->bitmap, 0, 0), 0);
    EXPECT_EQ(Find<yResPalette>("pal", "palette")->palette->count, 0u);
    EXPECT_EQ(Find<yResSound>("snd", "sound")->sound->b, 8000.0f);
    m->ReleaseResFile(f);

    // Without the drivers the Create operations fail and leave no resource.
    yResManager* bare;
    ASSERT_TRUE(CreateResManager(&bare, nullptr, nullptr));
    ASSERT_TRUE(bare->CreateResFile(P("bare.yrb").c_str(), &f));
    auto* noBitmap = new yResBitmap;
    EXPECT_FALSE(noBitmap->Create(f, "pic", 1, 1));
    EXPECT_EQ(Err(), "bitmap pic needs a graphics driver\n");
    auto* noSound = new yResSound;
    EXPECT_FALSE(noSound->Create(f, "snd", false, 1, 0.0f, 0.0f));
    EXPECT_EQ(Err(), "sound snd needs a sound driver\n");
    // Neither failed object may stay in the list, or the deletes below would leave the manager
    // with dangling entries.
    EXPECT_EQ(bare->resources.first, nullptr);
    delete noBitmap;
    delete noSound;
    bare->Done();
    delete bare;
}

// Bitmap fonts take their glyphs from "bitmap" and "bitmap_transp" resources.
TEST_F(ResTypes, BitmapFontsFindTheirGlyphs)
{
    Bytes records;
    // The glyph names are the prefix plus the character code in hex: 'A' is 0x41, so "f_41". The
    // widths differ, 3 and 4, to show that each letter got its own bitmap.
    records.Record("bitmap", "f_41", BitmapStream(3, 5, 1))
        .Record("bitmap_transp", "f_42", BitmapStream(4, 5, 1).Byte(0));
    yResFile* f = Load("font.yrb", records);
    ASSERT_NE(f, nullptr) << Err();
    yFontSB font;
    ASSERT_TRUE(font.Create(m, "f_", yFontSB::kOpaque, 0, 0));
    EXPECT_EQ(font.CharWidth('A'), 3);
    EXPECT_EQ(font.CharWidth('B'), 4);
    EXPECT_EQ(font.Height(), 5);
    // The font is finished before the file that holds its glyph bitmaps is released.
    font.Done();
    m->ReleaseResFile(f);
}

}  // namespace
