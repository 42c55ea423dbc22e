/*
 * Runs an animated title screen whose window owns three parts, text, car and stars, created in
 * that order and released in reverse. Each input call turns a click or key into the done flag,
 * measures the time since the last call, advances the parts by that same step and paints them back
 * to front into one target region. The target is the driver's back region where there is one, else
 * a bitmap of the window's own that Draw copies out. The car takes its resources from the
 * application's manager, while the stars load a manager of their own.
 */
#include "game/screens/VRNTitle.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine3d/yGeometry.h"
#include "engine3d/yObjSet.h"
#include "engine3d/yObjTransform.h"
#include "engine3d/yObject.h"
#include "game/core/VRNApp.h"
#include "game/core/VRNFrameClock.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "lib/base/yNewInit.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yColor.h"
#include "lib/gfx/yFontFineVBI.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"

namespace {

constexpr float kTwoPi = 6.2831855f;

// --- the built-in texts, kept scrambled in the program

constexpr uint8_t ScrambleKey(size_t i)
{
    // Depends on the index alone and wraps to a byte: 0xA7, then 0xC4. Since XOR undoes itself,
    // the same key serves the compile-time constructor and Unscramble, and both must keep using
    // it.
    return uint8_t(0xA7 + i * 29);
}

template <size_t N>
struct ScrambledText {
    // N counts the literal's terminator, so that byte is scrambled and stored too and comes back
    // as the end of the text.
    uint8_t bytes[N];
    constexpr ScrambledText(const char (&text)[N]) : bytes{}
    {
        for (size_t i = 0; i < N; i++)
            bytes[i] = uint8_t(uint8_t(text[i]) ^ ScrambleKey(i));
    }
};

struct TitleTexts {
    const uint8_t* headline;
    size_t headlineSize;
    const uint8_t* subtitle;
    size_t subtitleSize;
    const uint8_t* ticker;
    size_t tickerSize;
};

// ISO 8859-1: \xE4 a-umlaut, \xF6 o-umlaut, \xFC u-umlaut, \xDF sharp s.
constexpr ScrambledText kHeadlineEn("VARNELO");
constexpr ScrambledText kSubtitleEn("Race the clock over hills and round the lake");
constexpr ScrambledText kTickerEn(
    "Collect every flag of a level before its time runs out  +++  The next level opens "
    "when one is solved  +++  Drive alone or with a friend on one screen  +++  Press any "
    "key or click to start  +++  ");
constexpr ScrambledText kHeadlineDe("VARNELO");
// The literal is split after an escape because a hex escape swallows the hex digits behind it:
// \xFC followed directly by "be" would be read as one oversized character.
constexpr ScrambledText kSubtitleDe(
    "Gegen die Uhr \xFC"
    "ber H\xFC"
    "gel und rund um den See");
constexpr ScrambledText kTickerDe(
    "Sammle alle Flaggen eines Levels, bevor seine Zeit abl\xE4uft  +++  Ist ein Level "
    "gel\xF6st, \xF6"
    "ffnet sich das n\xE4"
    "chste  +++  Fahre allein oder zu zweit an einem "
    "Bildschirm  +++  Eine Taste oder ein Klick f\xFChrt weiter  +++  ");

const TitleTexts kTexts[2] = {
    {kHeadlineEn.bytes, sizeof kHeadlineEn.bytes, kSubtitleEn.bytes, sizeof kSubtitleEn.bytes,
     kTickerEn.bytes, sizeof kTickerEn.bytes},
    {kHeadlineDe.bytes, sizeof kHeadlineDe.bytes, kSubtitleDe.bytes, sizeof kSubtitleDe.bytes,
     kTickerDe.bytes, sizeof kTickerDe.bytes},
};

// Unscrambles into out (of `room` bytes, always terminated).
void Unscramble(const uint8_t* bytes, size_t size, char* out, size_t room)
{
    // room must be at least 1: with 0 the unsigned subtraction would wrap and lift the limit.
    size_t n = std::min(size, room - 1);
    for (size_t i = 0; i < n; i++)
        out[i] = char(bytes[i] ^ ScrambleKey(i));
    out[n] = 0;
}

void CopyText(char* out, size_t room, const char* text)
{
    std::snprintf(out, room, "%s", text);
}

// 8 below 12, 16 from 12 to 15: the ticker's sizes that draw sharp.
int SnapTickerSize(int n)
{
    return n < 12 ? 8 : n < 16 ? 16 : n;
}

struct LayerRow {
    float pen;  // times sx by times sy
    float hue;
    float saturation;
    float value;
};

// Returns a font the caller owns, or null with nothing left allocated. Pen widths are scaled per
// axis, so outlines keep their proportions where pixels are not square.
yFontFineVBI* MakeFont(yGraphics* gfx, float sx, float sy, int size, float xScale,
                       const LayerRow* rows, int rowCount)
{
    auto* font = new (std::nothrow) yFontFineVBI;
    if (!font) {
        OutOfMemory();
        return nullptr;
    }
    if (!font->Create(0, 8, 1.0f, 0.0f, 0.0f, true, 0.0f, true, 0, false)) {
        delete font;
        return nullptr;
    }
    font->SetPixelSnap(false);
    font->SetSize(size);
    font->SetXScale(xScale);
    font->SetLetterSpacing(sx * 0.0f);
    font->SetGlyphCache(true);
    for (int i = 0; i < rowCount; i++) {
        const yHSVColor hsv = {rows[i].hue, rows[i].saturation, rows[i].value, 255};
        uint32_t pixel = gfx->HSVToPixel(&hsv);
        if (i == 0)
            font->SetLayer(rows[i].pen * sx, rows[i].pen * sy, pixel);
        else
            font->AddLayer(rows[i].pen * sx, rows[i].pen * sy, pixel);
    }
    return font;
}

// The view axis at the integer centre, width/2 pixels per unit across.
void CentreCamera(yCamera* camera, int width, int height, float aspect)
{
    // Both scales come from the width, the vertical one corrected by the pixel aspect, so shapes
    // are not stretched by the screen's format. At 640 by 480 with square pixels the centre is
    // 320, 240 and both scales are 320.
    camera->centreX = float(width / 2);
    camera->centreY = float(height / 2);
    camera->scaleX = float(width / 2);
    camera->scaleY = float(width / 2) / aspect;
}

// The parts end by Release (slot 0) before delete.
template <class Part>
void ReleaseDelete(Part** part)
{
    if (*part) {
        (*part)->Release();
        delete *part;
        *part = nullptr;
    }
}

// Lookups are chained through ok: after the first failure the later calls return null without
// asking the manager, so the caller tests ok once at the end. The type string must match the class
// the caller casts the result to.
yRes* Take(yResManager* resources, const char* name, const char* type, bool* ok)
{
    yRes* res = nullptr;
    if (*ok)
        *ok = resources->GetRes(&res, name, type);
    return res;
}

}  // namespace

// --- texts

bool VRNTitleText::Create(yGraphics* driver, int w, int h)
{
    gfx = driver;
    width = w;
    height = h;
    // The layout is measured for a screen 640 across: at 1280 with square pixels sx and sy are
    // both 2 and the sizes double.
    sx = float(width) / 640.0f;
    sy = sx / gfx->GetPixelAspect();
    time = 0;

    static const LayerRow kHeadline[] = {
        {15, 200, 60, 0}, {11, 200, 30, 50}, {8, 200, 0, 100}, {3, 160, 3, 85}};
    static const LayerRow kSubtitle[] = {{9, 210, 0, 0}, {1, 210, 50, 80}};
    static const LayerRow kTicker[] = {{6, 0, 0, 0}, {1, 0, 0, 60}};
    // Height and width are snapped separately, and their ratio becomes the font's x scale. At 512
    // across with square pixels the height comes to 13 and snaps to 16, the width likewise, so the
    // scale is 1.
    const int tickerSize = SnapTickerSize(int(std::floor(16.0f * sy + 0.5f)));
    const int tickerAcross = SnapTickerSize(int(std::floor(float(tickerSize) / sy * sx + 0.5f)));
    headlineFont = MakeFont(gfx, sx, sy, int(std::floor(64.0f * sy)), sx / sy, kHeadline, 4);
    if (headlineFont)
        subtitleFont = MakeFont(gfx, sx, sy, int(std::floor(24.0f * sy)), sx / sy, kSubtitle, 2);
    if (subtitleFont)
        tickerFont =
            MakeFont(gfx, sx, sy, tickerSize, float(tickerAcross) / float(tickerSize), kTicker, 2);
    // Each font is attempted only if the one before it exists, so the last pointer answers for all
    // three.
    if (!tickerFont) {
        Release();
        return false;
    }
    const TitleTexts& t = kTexts[GetLanguage() == 1 ? 1 : 0];
    Unscramble(t.headline, t.headlineSize, headline, sizeof headline);
    Unscramble(t.subtitle, t.subtitleSize, subtitle, sizeof subtitle);
    Unscramble(t.ticker, t.tickerSize, ticker, sizeof ticker);
    SetTexts(headline, subtitle, ticker);
    return true;
}

// Needs the three fonts, as it measures with them. An argument that is the member buffer itself is
// left in place, since snprintf must not copy between overlapping buffers; Create relies on this
// to measure the texts it has just unscrambled.
void VRNTitleText::SetTexts(const char* newHeadline, const char* newSubtitle, const char* newTicker)
{
    if (newHeadline != headline)
        CopyText(headline, sizeof headline, newHeadline);
    if (newSubtitle != subtitle)
        CopyText(subtitle, sizeof subtitle, newSubtitle);
    if (newTicker != ticker)
        CopyText(ticker, sizeof ticker, newTicker);
    headlineWidth = headlineFont->StringWidth(headline);
    subtitleWidth = subtitleFont->StringWidth(subtitle);
    tickerWidth = tickerFont->StringWidth(ticker);
    tickerLength = int(std::strlen(ticker));
    // The text moves by its own full width in 100 ms per character, so 50 characters take 5
    // seconds.
    tickerPeriod = uint32_t(tickerLength) * 100;
}

void VRNTitleText::Release()
{
    DoneDelete(&headlineFont);
    DoneDelete(&subtitleFont);
    DoneDelete(&tickerFont);
}

bool VRNTitleText::Update(int ms)
{
    time += uint32_t(ms);
    return true;
}

int VRNTitleText::TickerStart() const
{
    // An empty text has a period of 0, which the division below could not take. Otherwise the
    // shift is the elapsed share of the period times the text width, rounded to nearest. With
    // width 640, text width 1000 and period 5000, time 2500 gives a shift of 500 and a start at
    // 140.
    if (tickerPeriod == 0 || tickerWidth <= 0)
        return width;
    // 2047 characters at 1600 across overflow 32 bits here, and a start
    // left of the screen is negative.
    const uint64_t moved =
        (uint64_t(tickerPeriod / 2) + uint64_t(time % tickerPeriod) * uint64_t(tickerWidth)) /
        tickerPeriod;
    int64_t x = int64_t(width) - int64_t(moved);
    // From the end of the first pass a copy follows: start at the copy that
    // covers the left edge.
    if (time >= tickerPeriod) {
        // Ends with x at 0 or below but less than one text width to the left. In the example
        // above, time 7500 again gives 140, which becomes -860, so one copy leaves the screen
        // while the next follows at 140.
        while (x > 0)
            x -= tickerWidth;
    }
    return int(x);
}

bool VRNTitleText::Draw(yRegion* region)
{
    const int y1 = int(std::floor(28.0f * sy + 0.5f));
    headlineFont->DrawString(region, (width - headlineWidth) / 2, y1, headline);
    subtitleFont->DrawString(region, (width - subtitleWidth) / 2,
                             y1 + headlineFont->Height() + subtitleFont->Height(), subtitle);
    // Without this the index step below would divide by zero, and a text without width would never
    // bring x to the right edge.
    if (tickerLength == 0 || tickerWidth <= 0)
        return true;
    const int y = height - tickerFont->Height();
    // Characters wholly left of the screen (their outline included) are
    // only counted.
    const int margin = tickerFont->Height();
    int64_t x = TickerStart();
    int i = 0;
    // The text is repeated until the screen is filled. The copies join without a jump only while
    // the character widths add up to tickerWidth, by which TickerStart steps back.
    while (x < width) {
        const uint8_t ch = uint8_t(ticker[i]);
        const int advance = tickerFont->CharWidth(ch);
        if (x + advance + margin > 0)
            tickerFont->DrawChar(region, int(x), y, ch);
        x += advance;
        i = (i + 1) % tickerLength;
    }
    return true;
}

// --- car

bool VRNTitleCar::Create(yGraphics* driver, int w, int h, yResManager* resources,
                         yMemoryStack* scratch)
{
    gfx = driver;
    width = w;
    height = h;
    static const char* const kLightNames[8] = {
        "tx_car1_headlight",      "tx_car1_headlight_on",     "tx_car1_rearlight",
        "tx_car1_rearlight_on",   "tx_car1_brakelight",       "tx_car1_brakelight_on",
        "tx_car1_reversinglight", "tx_car1_reversinglight_on"};
    bool ok = true;
    body = static_cast<yObject*>(Take(resources, "car1", "obj", &ok));
    wheelFL = static_cast<yObjTransform*>(Take(resources, "car1_wheel_fl", "obj_transform", &ok));
    wheelFR = static_cast<yObjTransform*>(Take(resources, "car1_wheel_fr", "obj_transform", &ok));
    wheelRL = static_cast<yObjTransform*>(Take(resources, "car1_wheel_rl", "obj_transform", &ok));
    wheelRR = static_cast<yObjTransform*>(Take(resources, "car1_wheel_rr", "obj_transform", &ok));
    for (int i = 0; i < 8; i++)
        lights[i] = static_cast<yResTexture*>(Take(resources, kLightNames[i], "texture", &ok));
    if (!ok) {
        Release();
        return false;
    }
    // The base texture holds the lit picture while its flag is set: the
    // title shows the lights off.
    for (int l = 0; l < 4; l++) {
        // Entries lie in pairs, plain then "_on": l = 2 takes the brake light from slots 4 and 5.
        if (lights[2 * l]->unlit)
            lights[2 * l]->SwapContents(lights[2 * l + 1]);
    }
    const float aspect = gfx->GetPixelAspect();
    camera.memoryStack = scratch;
    camera.root = body;
    camera.clock = 0;
    CentreCamera(&camera, width, height, aspect);
    camera.brightFacing = 100.0f;
    camera.brightSide = 60.0f;
    camera.brightAway = 40.0f;
    return true;
}

void VRNTitleCar::Release()
{
    // The resources stay with the manager; only the references go back.
    auto drop = [](auto** field) {
        // DropResRef takes the address of a yRes pointer, which a field of a derived type cannot
        // supply, hence the local copy.
        yRes* res = *field;
        DropResRef(&res);
        *field = nullptr;
    };
    drop(&body);
    drop(&wheelFL);
    drop(&wheelFR);
    drop(&wheelRL);
    drop(&wheelRR);
    for (yResTexture*& t : lights)
        drop(&t);
    // The camera still points at the body, whose reference has just been given back.
    camera.root = nullptr;
}

bool VRNTitleCar::Update(int ms)
{
    camera.clock += uint32_t(ms);
    return true;
}

bool VRNTitleCar::Draw(yRegion* region)
{
    const float c = std::cos(-0.3f);
    const float s = std::sin(-0.3f);
    const yVector3 top = {0.0f, 0.0f, 1.0f};
    const yVector3 lift = {0.0f, 0.0f, 10.0f};
    struct Pose {
        yObjTransform* wheel;
        yVector3 axisX;
        float roll;
    };
    // The left wheels' axes are the negatives of the right wheels'. The front pair is swung by 0.3
    // radians, about 17 degrees, so the car stands with its steering turned; the rolls are fixed
    // and the wheels do not spin.
    const Pose poses[4] = {{wheelFL, {-c, s, 0.0f}, 0.0f},
                           {wheelFR, {c, -s, 0.0f}, -4.3f},
                           {wheelRL, {-1.0f, 0.0f, 0.0f}, 5.7f},
                           {wheelRR, {1.0f, 0.0f, 0.0f}, -1.3f}};
    for (const Pose& p : poses) {
        // The axle lies level, so the upright vector is at right angles to it and stays so when
        // rolled about it.
        const yVector3 axisY = RotateAboutAxis(p.axisX, top, p.roll, 0.01f);
        p.wheel->SetTransform(1.0f, &p.axisX, &axisY, &lift);
    }
    // The remainder is taken on the integer clock, before float could lose milliseconds. At 2500
    // ms the angle is a quarter turn and the camera stands at 500, 0, 150; its view falls 0.15 per
    // unit and passes 75 above the origin.
    const float a = float(camera.clock % 10000) / 10000.0f * kTwoPi;
    const float sa = std::sin(a);
    const float ca = std::cos(a);
    camera.position = {500.0f * sa, 500.0f * ca, 150.0f};
    camera.viewDirection = {-sa, -ca, -0.15f};
    camera.up = top;
    // Builds unit vectors along the view, across it and down it. The light is expressed in these,
    // so it turns with the camera and the shading stays fixed to the screen while the car appears
    // to rotate.
    const yVector3 v = camera.viewDirection / Length(camera.viewDirection);
    yVector3 r = Cross(v, camera.up);
    r = r / Length(r);
    const yVector3 d = Cross(v, r);
    camera.light = r * -0.2f - d * 1.0f - v * 0.5f;
    camera.target = region;
    return camera.Render() != 0;
}

// --- stars

bool VRNTitleStars::Create(int w, int h)
{
    gfx = App.gfx;
    width = w;
    height = h;
    if (!CreateResManager(&resources, App.gfx, App.soundDriver))
        return false;
    char path[VRNApp::kPathSize + 48];
    std::snprintf(path, sizeof path, "%sts%s.yrc", App.resourceDir, App.colourName);
    yResFile* file = nullptr;
    yRes* res = nullptr;
    bool ok = resources->LoadResFile(path, &file) && resources->GetRes(&res, "tstars", "obj_set");
    set = static_cast<yObjSet*>(res);
    // Update picks children[RandomInt(count - 1)], which needs at least one member. Testing ok
    // first keeps a failed lookup's null set from being read.
    if (ok && set->count < 1) {
        // Valid data, but there is nothing to fly.
        SetError("the star set tstars has no members\n");
        ok = false;
    }
    if (!ok) {
        Release();
        return false;
    }
    for (VRNTitleStar& star : stars)
        star = VRNTitleStar{};
    time = 0;
    nextSpawn = 0;
    // Restarting from the constant gives the same sequence of random numbers each time the screen
    // is created.
    randomState = kRandomStart;
    const float aspect = gfx->GetPixelAspect();
    camera.memoryStack = App.memoryStack;
    camera.clock = 0;
    CentreCamera(&camera, width, height, aspect);
    // Ten times the depth at which stars start; even a star in the far corner is only about 160000
    // away.
    camera.detailDistance = 1000000.0f;
    camera.textureDistance = 1000000.0f;
    return true;
}

void VRNTitleStars::Release()
{
    // The set's reference goes back before its manager is deleted, and the slots are cleared
    // because they point at members of the set.
    yRes* res = set;
    DropResRef(&res);
    set = nullptr;
    for (VRNTitleStar& star : stars)
        star = VRNTitleStar{};
    camera.root = nullptr;
    DoneDelete(&resources);
}

float VRNTitleStars::Random(float range)
{
    // Relies on unsigned 32-bit wraparound. Only the upper 16 bits are used, and their top value,
    // 65535, yields range itself.
    randomState = (randomState + 0x3E52124u) * 0x51FF8CD7u;
    return float(randomState >> 16) * range / 65535.0f;
}

int VRNTitleStars::RandomInt(int max)
{
    const int n = int(std::floor(Random(float(max + 1))));
    // The upper end of Random is inclusive: for max 7 it can return exactly 8, which has to be
    // brought back to 7.
    return std::min(std::max(n, 0), max);
}

bool VRNTitleStars::Update(int ms)
{
    time += ms;
    camera.clock += uint32_t(ms);
    for (VRNTitleStar& star : stars) {
        if (!star.object)
            continue;
        // At 20 to 28 units per ms a star covers its 100000 units in about 3.6 to 5 seconds.
        star.z -= star.speed * float(ms);
        if (star.z <= 0.0f) {
            star = VRNTitleStar{};
            continue;
        }
        star.angle += star.spin * float(ms);
        // One subtraction is enough because the window limits a step to 1000 ms: at the fastest
        // spin, 0.006, that adds 6 radians, less than a full turn.
        if (star.angle > kTwoPi)
            star.angle -= kTwoPi;
    }
    // A long step catches up on several spawns. They come after the movement above, so new stars
    // start at full depth.
    while (nextSpawn <= time) {
        VRNTitleStar* slot = nullptr;
        for (VRNTitleStar& star : stars) {
            if (!star.object) {
                slot = &star;
                break;
            }
        }
        if (slot) {
            VRNTitleStar& s = *slot;
            s.object = set->children[RandomInt(set->count - 1)];
            s.x = Random(200000.0f) - 100000.0f;
            s.y = Random(150000.0f) - 75000.0f;
            s.z = 100000.0f;
            float length2;
            do {
                // Draws points in the unit cube until one lies inside the unit sphere but not
                // close to the origin, so the division by the length is well conditioned.
                // Components are not negative, so the axes all fall in one octant.
                do {
                    s.axis[0] = Random(1.0f);
                    s.axis[1] = Random(1.0f);
                    s.axis[2] = Random(1.0f);
                    length2 = s.axis[0] * s.axis[0] + s.axis[1] * s.axis[1] + s.axis[2] * s.axis[2];
                } while (length2 > 1.0f);
            } while (length2 < 0.2f);
            const float length = std::sqrt(length2);
            for (float& a : s.axis)
                a /= length;
            s.speed = Random(8.0f) + 20.0f;
            s.spin = Random(0.005f) + 0.001f;
            s.angle = Random(kTwoPi);
        }
        // Advances even when no slot was free, or the loop would not end. One star every 12 to 20
        // ms, living some 4 seconds, keeps about 260 of the 400 slots busy.
        nextSpawn += 12 + RandomInt(8);
    }
    SortByDistance();
    return true;
}

// Farthest first, so that nearer stars are painted over distant ones. Free slots count as 0 and
// gather at the end, as a live star has z above 0. Stars change slots here, so no index or pointer
// to one may be kept across an Update.
void VRNTitleStars::SortByDistance()
{
    for (VRNTitleStar& star : stars)
        star.distance2 = star.object ? star.x * star.x + star.y * star.y + star.z * star.z : 0.0f;
    std::stable_sort(
        std::begin(stars), std::end(stars),
        [](const VRNTitleStar& a, const VRNTitleStar& b) { return a.distance2 > b.distance2; });
}

bool VRNTitleStars::Draw(yRegion* region)
{
    camera.target = region;
    const yVector3 unitX = {1.0f, 0.0f, 0.0f};
    const yVector3 unitY = {0.0f, 1.0f, 0.0f};
    for (const VRNTitleStar& star : stars) {
        if (!star.object)
            continue;
        camera.root = star.object;
        const yVector3 axis = {star.axis[0], star.axis[1], star.axis[2]};
        const yVector3 a = RotateAboutAxis(axis, unitX, star.angle, 0.01f);
        const yVector3 b = RotateAboutAxis(axis, unitY, star.angle, 0.01f);
        const yVector3 c = Cross(a, b);
        // The object stays unturned and the camera is placed in the object's frame instead, so
        // that the object appears at x, y, z in view axes, y pointing down. An unrotated star at
        // 0, 0, 50000 puts the camera at 0, 0, -50000 looking along +z.
        camera.position = -(a * star.x + b * star.y + c * star.z);
        camera.viewDirection = c;
        camera.up = -b;
        // Same weights as the car's light, with a across, b down and c along the view, so both are
        // lit from the same side of the screen.
        camera.light = a * -0.2f - b * 1.0f - c * 0.5f;
        // Fades stars in from black over the far half: depth 100000 gives 0, 75000 gives 0.75, and
        // from 50000 inward the brightness is full.
        float f = star.z / 100000.0f;
        if (f > 0.5f) {
            const float e = 2.0f * (f - 0.5f);
            f = 1.0f - e * e;
        } else {
            f = 1.0f;
        }
        camera.brightFacing = 100.0f * f;
        camera.brightSide = 60.0f * f;
        camera.brightAway = 40.0f * f;
        if (!camera.Render()) {
            camera.root = nullptr;
            return false;
        }
    }
    camera.root = nullptr;
    return true;
}

// --- window

bool VRNTitleWindow::Create(yWindow* parent)
{
    // Cleared before anything can fail, so that Close after a partial Create finds null for
    // whatever was not made.
    frameClock = nullptr;
    text = nullptr;
    car = nullptr;
    stars = nullptr;
    target = nullptr;
    offscreen = nullptr;
    if (!yButton::Create(parent, 0, 0, parent->GetWidth(), parent->GetHeight(), 0, 0,
                         kWindowNoOverlapClip, 0, nullptr))
        return false;
    const int w = GetWidth();
    const int h = GetHeight();
    yGraphics* gfx = GetRegion()->GetDriver();
    bool ok = true;
    target = gfx->GetBackRegion();
    if (!target) {
        ok = gfx->CreateBitmap(&offscreen, w, h) && offscreen->CreateRegion(&target);
    }
    text =
        ok ? NewInit<VRNTitleText>([&](VRNTitleText* t) { return t->Create(gfx, w, h); }) : nullptr;
    car = text ? NewInit<VRNTitleCar>([&](VRNTitleCar* c) {
        return c->Create(gfx, w, h, App.resources, App.memoryStack);
    })
               : nullptr;
    stars =
        car ? NewInit<VRNTitleStars>([&](VRNTitleStars* t) { return t->Create(w, h); }) : nullptr;
    // Each part is attempted only when the one before it succeeded, so stars alone tells whether
    // all three exist.
    ok = stars != nullptr;
    if (ok) {
        frameClock = new (std::nothrow) VRNFrameClock;
        if (!frameClock) {
            OutOfMemory();
            ok = false;
        }
    }
    if (ok) {
        frameClock->Reset(0);
        lastTime = frameClock->GetTime();
        done = false;
        // Draw only shows a finished frame, so one must exist before the first input call.
        ok = RenderFrame();
    }
    if (!ok) {
        // Releasing sets no text of its own, but keep the failure's safe.
        char failure[512];
        CopyText(failure, sizeof failure, GetError());
        Close();
        SetError(failure);
        return false;
    }
    return true;
}

void VRNTitleWindow::Close()
{
    delete frameClock;
    frameClock = nullptr;
    ReleaseDelete(&stars);
    ReleaseDelete(&car);
    ReleaseDelete(&text);
    if (offscreen) {
        // The region is the window's own only along with the bitmap, and goes before the bitmap it
        // was created from. A back region belongs to the driver and is merely forgotten.
        DoneDelete(&target);
        DoneDelete(&offscreen);
    }
    target = nullptr;
    yWindow::Close();
}

bool VRNTitleWindow::HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled,
                                 int* key)
{
    if (!yButton::HandleInput(x, y, inside, buttons, handled, key))
        return false;
    // Click and key are both consumed, the key by zeroing it for the caller. They only set done;
    // the frame below is still rendered, and closing is left to the owner.
    if (clicked) {
        clicked = false;
        if (key)
            *key = 0;
        done = true;
    } else if (key && *key) {
        *key = 0;
        done = true;
    }
    frameClock->Tick();
    const int32_t now = frameClock->GetTime();
    // A clock that steps back counts as no time, and a pause of 5 seconds advances the animation
    // by just one. Update of the stars depends on the upper limit.
    const int32_t dt = std::min(std::max(now - lastTime, 0), 1000);
    lastTime = now;
    if (!text->Update(dt) || !car->Update(dt) || !stars->Update(dt) || !RenderFrame())
        return false;
    Invalidate();
    return true;
}

bool VRNTitleWindow::RenderFrame()
{
    // The stars leave most of the target untouched, so the previous frame would show through
    // without the clearing.
    target->Clear(0);
    return stars->Draw(target) && car->Draw(target) && text->Draw(target);
}

void VRNTitleWindow::Draw(yRegion* region)
{
    // With a back region the frame is already in the driver's hands and only needs presenting;
    // region is used just for the bitmap copy.
    if (!offscreen)
        GetRegion()->GetDriver()->Present();
    else
        region->PutBitmap(0, 0, offscreen);
}
