/*
 * Turns resources into one-line texts and source lines into resources, both through tables of rows
 * found by type name. DumpRecord asks FindDataType for the row of a resource and appends its
 * summary. ReadRecordsSource goes through a source line by line, keeps the file opened by the
 * latest "file" line as the target, and passes record lines to the parse function of their row. A
 * parse function checks the words first, then makes the resource and gives it to the file's Add,
 * whose result it returns.
 */
#include "tools/VRNDataTypes.h"

#include "tools/VRNDataObjects.h"
#include "tools/VRNDataSegments.h"

#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>

#include "lib/base/yError.h"
#include "lib/dev/ySound.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yColor.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tools/VRNDataBuilder.h"
#include "tools/VRNDataGrid.h"
#include "tools/VRNDataSource.h"

namespace {

// A short fingerprint of pixels or samples, so that dumps show changes.
uint32_t Fingerprint(uint32_t h, uint32_t value)
{
    // An FNV-1a step for each of the four bytes, lowest first. The order counts, so the same
    // values fed in another order give another fingerprint.
    for (int i = 0; i < 4; i++)
        h = (h ^ ((value >> (8 * i)) & 0xff)) * 16777619u;
    return h;
}

std::string BitmapText(yBitmap* bitmap)
{
    if (!bitmap)
        return "no bitmap";
    uint32_t h = 2166136261u;
    // Pixels go in row by row. The size is not part of the hash but is printed beside it, so a
    // reshaped bitmap with the same pixel sequence still shows.
    for (int y = 0; y < bitmap->GetHeight(); y++)
        for (int x = 0; x < bitmap->GetWidth(); x++)
            h = Fingerprint(h, bitmap->GetPixel(x, y));
    return Format("%dx%d #%08x", bitmap->GetWidth(), bitmap->GetHeight(), h);
}

std::string KeyText(yResBitmapTransp* t)
{
    // Both texts begin with a blank because callers append them straight to the bitmap text.
    return t->hasKey ? Format(" key 0x%04x", t->key) : " no key";
}

std::string QuotedText(const char* s)
{
    return "\"" + EscapedText(s, "\"\\") + "\"";
}

std::string LongText(yRes* r)
{
    return Format("%" PRId32, static_cast<yResLong*>(r)->value);
}
std::string FloatText(yRes* r)
{
    // Nine significant digits tell any two different 32-bit floats apart, so a dump shows even the
    // smallest change.
    return Format("%.9g", static_cast<yResFloat*>(r)->value);
}
std::string StringText(yRes* r)
{
    return QuotedText(static_cast<yResString*>(r)->text);
}

std::string ColorText(yRes* r)
{
    uint32_t v = static_cast<yResColor*>(r)->value;
    // Red is in the lowest byte and alpha in the highest, as ParseColor packs them: 0xff0080ff
    // prints as "255 128 0 255".
    return Format("%u %u %u %u", v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff, v >> 24);
}

std::string PointerText(yRes* r)
{
    yRes* target = static_cast<yResPointer*>(r)->target;
    return target ? std::string("-> ") + target->name : "-> none";
}

std::string PaletteText(yRes* r)
{
    yPalette* p = static_cast<yResPalette*>(r)->palette;
    uint32_t h = 2166136261u;
    // Red, green and blue are packed into one value per entry; nothing else of an entry enters the
    // fingerprint.
    for (uint32_t i = 0; i < p->count; i++)
        h = Fingerprint(h, p->entries[i].red | p->entries[i].green << 8 | p->entries[i].blue << 16);
    return Format("%u colours #%08x", p->count, h);
}

std::string BitmapSummary(yRes* r)
{
    return BitmapText(static_cast<yResBitmap*>(r)->bitmap);
}

std::string BitmapTranspText(yRes* r)
{
    auto* t = static_cast<yResBitmapTransp*>(r);
    return BitmapText(t->bitmap) + KeyText(t);
}

std::string TextureText(yRes* r)
{
    auto* t = static_cast<yResTexture*>(r);
    // The key is shown with a bitmap alone; without one the text goes straight on to the colour.
    std::string s = t->bitmap ? BitmapText(t->bitmap) + KeyText(t) : "no bitmap";
    s += Format(" colour 0x%04x", t->color);
    if (t->unlit)
        s += " unlit";
    if (t->blended)
        s += Format(" blended %.9g%%", t->blendPercent);
    if (t->noCollision)
        s += " nocollision";
    return s + Format(" grip %.9g rolling %.9g", t->grip, t->rollingResistance);
}

std::string SoundText(yRes* r)
{
    ySound* s = static_cast<yResSound*>(r)->sound;
    uint32_t h = 2166136261u;
    for (uint32_t i = 0; i < s->length; i++) {
        float v[2] = {s->GetLeft(i), s->GetRight(i)};
        uint32_t bits[2];
        // Hashes the raw bits of the samples, so differences too small for a rounded print still
        // change the result. memcpy is the well-defined way to read a float's bits.
        memcpy(bits, v, sizeof bits);
        h = Fingerprint(Fingerprint(h, bits[0]), bits[1]);
    }
    return Format("%s %u frames a %.9g b %.9g #%08x", s->stereo ? "stereo" : "mono", s->length,
                  s->a, s->b, h);
}

std::string SegAttributeText(yRes* r)
{
    auto* a = static_cast<ySegAttribute*>(r);
    return Format("map 0x%04x level %u flag 0x%02x value 0x%08x", a->mapColor, a->mapLevel, a->flag,
                  a->value);
}

// --- text forms

bool ParseLong(VRNDataSource* s, size_t first, VRNDataFile* file, const std::string& name,
               bool keep)
{
    long v;
    // Words comes first so that word `first` surely exists when Int reads it. The count includes
    // the words before the fields, hence first + 1 for one field.
    if (!s->Words(first + 1, first + 1) || !s->Int(first, INT32_MIN, INT32_MAX, &v))
        return false;
    // A failed allocation gives null here instead of an exception. The null goes on to Add, whose
    // result decides; the other parse functions do the same.
    auto* res = new (std::nothrow) yResLong;
    if (res)
        res->value = static_cast<int32_t>(v);
    return file->Add(res, name.c_str(), keep);
}

bool ParseFloat(VRNDataSource* s, size_t first, VRNDataFile* file, const std::string& name,
                bool keep)
{
    float v;
    // No range is given, so the limits are the defaults of plus and minus kMaxNumber.
    if (!s->Words(first + 1, first + 1) || !s->Float(first, &v))
        return false;
    auto* res = new (std::nothrow) yResFloat;
    if (res)
        res->value = v;
    return file->Add(res, name.c_str(), keep);
}

// The rest of the line; "\n" stands for a line feed and "\\" for a backslash.
bool ParseString(VRNDataSource* s, size_t first, VRNDataFile* file, const std::string& name,
                 bool keep)
{
    // Works on the raw rest of the line instead of the words, since splitting would lose runs of
    // blanks inside the text.
    std::string raw = s->Rest(first), text;
    for (size_t i = 0; i < raw.size(); i++) {
        if (raw[i] != '\\') {
            text += raw[i];
        } else if (i + 1 < raw.size() && raw[i + 1] == 'n') {
            // One line feed replaces two source characters, so the extra i++ skips the second: the
            // four characters a\nb become three.
            text += '\n';
            i++;
        } else if (i + 1 < raw.size() && raw[i + 1] == '\\') {
            text += '\\';
            i++;
        } else {
            // Reached by a backslash before any other character and by one at the very end of the
            // line.
            return s->Fail("unknown escape in the text of %s", name.c_str());
        }
    }
    // Measured after the escapes are replaced, so "\n" counts as one character.
    if (text.size() > static_cast<size_t>(kMaxResString))
        return s->Fail("text of %s has %zu characters, at most %d fit", name.c_str(), text.size(),
                       kMaxResString);
    auto* res = new (std::nothrow) yResString;
    // Copies the closing zero too, so a text of the full length takes kMaxResString + 1 bytes.
    if (res)
        memcpy(res->text, text.c_str(), text.size() + 1);
    return file->Add(res, name.c_str(), keep);
}

bool ParseColor(VRNDataSource* s, size_t first, VRNDataFile* file, const std::string& name,
                bool keep)
{
    int r, g, b;
    // Opaque unless a fourth number is given.
    long a = 255;
    // The order matters: the count is checked before the words are read, and the alpha word is
    // read only if it is there.
    if (!s->Words(first + 3, first + 4) || !s->Rgb(first, &r, &g, &b) ||
        (s->words.size() > first + 3 && !s->Int(first + 3, 0, 255, &a)))
        return false;
    auto* res = new (std::nothrow) yResColor;
    // The casts come before the shifts because an alpha of 255 shifted by 24 does not fit a signed
    // int.
    if (res)
        res->value = uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
    return file->Add(res, name.c_str(), keep);
}

// "-" for no target; a target must be defined before (here or in a file
// loaded earlier).
bool ParsePointer(VRNDataSource* s, size_t first, VRNDataFile* file, const std::string& name,
                  bool keep)
{
    if (!s->Words(first + 1, first + 1))
        return false;
    yRes* target = nullptr;
    if (s->words[first] != "-") {
        std::string targetName;
        if (!s->Name(first, &targetName))
            return false;
        // The lookup comes with a reference on the target, which the new pointer resource takes
        // over below.
        target = file->GetManager()->FindResAny(targetName.c_str());
        if (!target)
            return s->Fail("pointer %s names %s, which is not defined before it", name.c_str(),
                           targetName.c_str());
    }
    auto* res = new (std::nothrow) yResPointer;
    // Without a resource to hold it, the reference is given back here, or the target's count would
    // stay one too high.
    if (!res && target)
        target->refcount--;
    if (res)
        res->target = target;
    return file->Add(res, name.c_str(), keep);
}

// map colour as r g b (stored as the driver's pixel), map level, flag, value.
bool ParseSegAttribute(VRNDataSource* s, size_t first, VRNDataFile* file, const std::string& name,
                       bool keep)
{
    int r, g, b;
    long level, flag, value;
    if (!s->Words(first + 6, first + 6) || !s->Rgb(first, &r, &g, &b) ||
        !s->Int(first + 3, 0, 255, &level) || !s->Int(first + 4, 0, 255, &flag) ||
        !s->Int(first + 5, 0, UINT32_MAX, &value))
        return false;
    auto* res = new (std::nothrow) ySegAttribute;
    if (res) {
        yRGBColor c = {uint8_t(r), uint8_t(g), uint8_t(b), 255};
        // The conversion uses the graphics object of the file's manager, so the stored number
        // depends on its pixel format.
        res->mapColor = file->GetManager()->graphics->ColorToPixel(&c);
        res->mapLevel = uint8_t(level);
        res->flag = uint8_t(flag);
        res->value = uint32_t(value);
    }
    return file->Add(res, name.c_str(), keep);
}

// The names must match what GetTypeName returns, because DumpRecord searches with that. A null
// parse means the type can be dumped but not written as a source line.
const VRNDataType kDataTypes[] = {
    {"long", LongText, ParseLong},
    {"float", FloatText, ParseFloat},
    {"string", StringText, ParseString},
    {"pointer", PointerText, ParsePointer},
    {"sound", SoundText, nullptr},
    {"color", ColorText, ParseColor},
    {"palette", PaletteText, nullptr},
    {"bitmap", BitmapSummary, nullptr},
    {"bitmap_transp", BitmapTranspText, nullptr},
    {"texture", TextureText, ParseFlatTexture},
    {"segattribute", SegAttributeText, ParseSegAttribute},
    {"obj_seg_tex", SegTexText, ParseSegTex},
    {"obj_arrayofseg", GridText, ParseGrid},
};

}  // namespace

const VRNDataType* FindDataType(const char* type)
{
    // The row count comes from the array's size, so a new row needs no other change. The core rows
    // are searched first, and the first match wins.
    static const VRNDataTypeRows kCore = {kDataTypes, sizeof kDataTypes / sizeof kDataTypes[0]};
    // The scene object and segment types keep their rows beside their writers.
    for (const VRNDataTypeRows* table : {&kCore, &kSegmentDataTypes, &kObjectDataTypes}) {
        for (size_t i = 0; i < table->count; i++) {
            if (strcmp(table->rows[i].type, type) == 0)
                return &table->rows[i];
        }
    }
    return nullptr;
}

std::string DumpRecord(yRes* res)
{
    std::string line = std::string(res->GetTypeName()) + " " + res->name;
    if (res->flags & kResKeep)
        line += " keep";
    const VRNDataType* type = FindDataType(res->GetTypeName());
    // A type without a row still gets a line, so a dump does not drop records it cannot describe.
    line += " " + (type && type->summary ? type->summary(res) : std::string("(no summary)"));
    return line;
}

bool ReadRecordsSource(VRNDataBuilder* builder, const std::string& path)
{
    VRNDataSource source;
    if (!source.Open(path))
        return false;
    // The target of the lines that follow; null until the first "file" line. It comes from the
    // builder and is not deleted here.
    VRNDataFile* file = nullptr;
    while (source.NextLine()) {
        // Refers into source.words, so it holds good only until the next call of NextLine.
        const std::string& word = source.words[0];
        if (word == "file") {
            // A file's level times can be checked only once its records are all read, which is
            // when the next "file" line comes. The last file has no such line and is checked at
            // the end.
            if (file && !CheckLevelTimes(file))
                return false;
            if (!source.Words(2, 3))
                return false;
            bool withSound = source.words.size() == 3 && source.words[2] == "sound";
            if (source.words.size() == 3 && !withSound)
                return source.Fail("'%s' is not 'sound'", source.words[2].c_str());
            file = builder->NewFile(source.words[1], withSound);
            // NewFile leaves its reason in the general error text; Fail adds the file and line to
            // it.
            if (!file)
                return source.Fail("%s", GetError());
            continue;
        }
        if (!file)
            return source.Fail("'%s' before the first 'file' line", word.c_str());
        if (word == "include" || word == "before") {
            if (!source.Words(2, 2))
                return false;
            (word == "include" ? file->includes : file->loadedBefore).push_back(source.words[1]);
            continue;
        }
        if (word == "expect") {
            if (!source.Words(3, 3))
                return false;
            file->Expect(source.words[1], source.words[2]);
            continue;
        }
        // Index of the type word. For "keep long speed 5" it is 1, so the name is word 2 and the
        // fields start at word 3; without "keep" they start at word 2.
        size_t at = 0;
        bool keep = word == "keep";
        if (keep)
            at++;
        // The lower limit makes sure of a type and a name. The upper one is loose because the
        // number of fields is the parse function's business.
        if (!source.Words(at + 2, 1000))
            return false;
        const VRNDataType* type = FindDataType(source.words[at].c_str());
        // Types that can merely be dumped are refused with the same message as unknown ones.
        if (!type || !type->parse)
            return source.Fail("unknown record type '%s'", source.words[at].c_str());
        std::string name;
        if (!source.Name(at + 1, &name))
            return false;
        if (!type->parse(&source, at + 2, file, name, keep)) {
            // If the source already carries a failure, its text is kept. Otherwise the reason,
            // such as one from Add, is in the general error text and still lacks the file and
            // line.
            if (!source.failed)
                return source.Fail("%s", GetError());
            return false;
        }
    }
    // NextLine also returns false on a read failure, so failed has to be asked. A source without
    // any "file" line succeeds and makes nothing.
    return !source.failed && (!file || CheckLevelTimes(file));
}
