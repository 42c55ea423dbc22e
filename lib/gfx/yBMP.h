// Uncompressed Windows BMP files (1, 4, 8 and 24 bits) with the bitmaps of
// any graphics driver. Screenshots are written with WriteBMP24.
#pragma once

class yBitmap;
class yGraphics;
class yPalette;

// Size and depth from the headers; the height is the picture's (positive
// also for files stored top-down).
bool ReadBMPInfo(int* width, int* height, int* bitsPerPixel, const char* fileName);
// A new bitmap of the driver; *palette is null unless the driver uses palette
// pixels and the file is indexed (the pixels are then palette indices).
bool LoadBMP(yPalette** palette, yBitmap** bitmap, const char* fileName, yGraphics* driver);
bool WriteBMP24(const char* fileName, yBitmap* bitmap);
// Indexed files: the bitmap's pixels are indices into the palette (2, 16 or
// 256 entries are written; missing entries are black).
bool WriteBMP1(const char* fileName, yPalette* palette, yBitmap* bitmap);
bool WriteBMP4(const char* fileName, yPalette* palette, yBitmap* bitmap);
bool WriteBMP8(const char* fileName, yPalette* palette, yBitmap* bitmap);
