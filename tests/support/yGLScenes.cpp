#include "tests/support/yGLScenes.h"

#include <initializer_list>

bool MakeGradient(yGraphics* gfx, yBitmap** out)
{
    return MakePicture(gfx, out, 37, 23,
                       [](int x, int y) { return Rgb(x * 31 / 36, y * 63 / 22, (x + y) & 31); });
}

bool MakeKeyed(yGraphics* gfx, yBitmap** out)
{
    return MakePicture(gfx, out, 9, 7, [](int x, int y) {
        const uint16_t colours[] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
        return (x + y) % 3 == 0 ? uint16_t(kKey) : colours[(x * 7 + y) % 4];
    });
}

void FreePicture(yBitmap** bitmap)
{
    if (!*bitmap)
        return;
    (*bitmap)->Done();
    delete *bitmap;
    *bitmap = nullptr;
}

bool yGLScenePictures::Make(yGraphics* gfx)
{
    return MakeGradient(gfx, &gradient) && MakeKeyed(gfx, &keyed) &&
           MakePicture(gfx, &checker, 64, 64,
                       [](int x, int y) {
                           return ((x / 4 + y / 4) & 1) ? Rgb(31, x / 4 * 4, 31 - y / 4 * 2)
                                                        : Rgb(0, 40, 8);
                       }) &&
           MakePicture(gfx, &odd, 100, 50,
                       [](int x, int y) { return Rgb(x % 32, y, 31 - x % 32); });
}

void yGLScenePictures::Free()
{
    for (yBitmap** b : {&gradient, &keyed, &checker, &odd})
        FreePicture(b);
}

// Drawing that both drivers must agree on pixel for pixel: spans,
// rectangles, unscaled and keyed bitmaps, and what the library builds from
// them, with clipping at the edges and in a clipped, shifted clone.
void GLExactScene(yRegion* r, yGLScenePictures& p)
{
    r->Clear(0x2104);
    r->FillRect(-20, -20, 100, 60, 0xFFE0);
    r->FillRect(600, 400, 100, 100, 0x07FF);
    r->FillRect(700, 10, 10, 10, 0xF800);  // outside
    r->HLine(5, 100, 300, 0xF800);
    r->VLine(320, 10, 460, 0x001F);
    r->PutPixel(639, 479, 0xF81F);
    r->PutPixel(0, 0, 0x1234);
    r->FrameRect(400, 20, 120, 80, 0xFD20);
    r->DashedFrameRect(405, 25, 110, 70, 0xFFFF, 0x0000, 4, 3);
    r->FillTriangle(100, 300, 250, 350, 140, 460, 0, 0x781F);
    r->FillRoundRect(420, 120, 150, 90, 20.0f, 15.0f, 0x03EF);
    r->ArcF(520.0f, 300.0f, 60.0f, 40.0f, 0xFBE0, -1.0f, 2.0f, 20.0f, 12.0f);
    r->PutBitmap(30, 130, p.gradient);
    r->PutBitmap(-10, 465, p.gradient);  // partly outside
    r->PutBitmap(700, 100, p.gradient);  // outside
    r->PutBitmap(200, 20, p.odd);
    r->PutBitmapKeyed(90, 130, p.keyed, kKey);
    r->PutBitmapKeyed(635, 300, p.keyed, kKey);
    r->PutBitmapKeyed(110, 130, p.odd, Rgb(0, 0, 31));
    r->PutBitmap(150, 200, p.checker);
    // The same bitmap unkeyed after keyed, then keyed again.
    r->PutBitmap(90, 160, p.keyed);
    r->PutBitmapKeyed(90, 160, p.gradient, p.gradient->GetPixel(0, 0));
    yRegion* clone = nullptr;
    if (r->Clone(&clone)) {
        clone->SetOrigin(100, 360);
        clone->SetClip(5, 5, 150, 100);
        clone->FillRect(-50, -50, 100, 100, 0xFFFF);
        clone->PutBitmap(130, 80, p.gradient);
        clone->PutBitmapKeyed(-3, 60, p.keyed, kKey);
        clone->HLine(-10, 50, 500, 0xF800);
        clone->FillOutside(40, 30, 50, 30, 0x8010);
        clone->Done();
        delete clone;
    }
    // A copy of the screen, back into another place.
    yBitmap* copy = nullptr;
    if (r->GetDriver()->CreateBitmap(&copy, 60, 40)) {
        r->GetBitmap(copy, 20, 90);
        r->PutBitmap(560, 200, copy);
        copy->Done();
        delete copy;
    }
    r->StretchRegion(540, 10, 80, 60, r, 380, 100, 80, 60);
}

// Lines, polygons, textured polygons, blends and stretches: GL rasterises
// edges and rounds blends its own way.
void GLToleranceScene(yRegion* r, yGLScenePictures& p)
{
    r->Clear(0x0000);
    r->Line(0, 479, 639, 0, 0xFFFF);
    r->Line(10, 200, 200, 470, 0x07E0);
    r->Line(600, 20, 300, 25, 0xF800);
    r->LineF(20.3f, 30.7f, 180.2f, 90.1f, 0xFFE0);
    r->ThickLineF(30.0f, 400.0f, 250.0f, 300.0f, 6.0f, 0x07FF, false);
    const float tx[] = {300.0f, 420.5f, 380.25f, 310.0f};
    const float ty[] = {40.0f, 60.0f, 180.5f, 150.75f};
    r->FillPolygonF(tx, ty, 4, 0xF81F);
    const float bx[] = {350.0f, 600.0f, 480.0f};
    const float by[] = {100.0f, 140.0f, 260.0f};
    r->BlendPolygonF(bx, by, 3, 0x07E0, 40.0f);
    r->BlendRect(20, 20, 200, 40, 0xFFFF, 70.0f);
    // A perspective quad: s = (a1 x + c1) / w, t = (b2 y + c2) / w,
    // w = 1 + 0.002 y, over the 64 x 64 checker.
    const float qx[] = {60.0f, 260.0f, 290.0f, 40.0f};
    const float qy[] = {120.0f, 120.0f, 290.0f, 290.0f};
    r->TexturePolygonF(qx, qy, 4, p.checker, false, 0, 100.0f, 0.5f, 0.0f, -10.0f, 0.0f, 0.6f,
                       -50.0f, 0.0f, 0.002f, 1.0f);
    const float kx[] = {420.0f, 620.0f, 620.0f, 420.0f};
    const float ky[] = {300.0f, 300.0f, 460.0f, 460.0f};
    r->TexturePolygonF(kx, ky, 4, p.checker, true, Rgb(0, 40, 8), 60.0f, 0.75f, 0.1f, 0.0f, 0.0f,
                       0.75f, 0.0f, 0.0f, 0.0f, 1.0f);
    r->PutBitmapScaled(150, 330, 74, 46, p.gradient);
    r->ScaledRow(20, 250, 90, p.gradient, 11);
    // Stretched copies, one hanging off the window's left and bottom edges.
    r->StretchRegion(-30, 400, 120, 100, r, 300, 40, 60, 50);
    r->StretchRegion(500, 20, 40, 30, r, 300, 40, 120, 90);
}
