/*
 * Holds a rendered picture to a stored record, or replaces the record when the environment asks
 * for it. A comparison reads the record and checks the size, then the pixels; a match writes
 * nothing, while a mismatch leaves the actual picture in the output folder and, when the sizes
 * agree, a difference picture. The record reader and writer mirror each other byte for byte, so a
 * change to one needs the same change in the other.
 */
#include "tests/support/yGolden.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lib/gfx/yBMP.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yGraphics.h"

namespace {

// A 37 x 23 picture starts with the bytes 00 25 00 17 and takes 4 + 851 * 2 = 1706 bytes. A file
// that ends early gives false, though width and height may be set by then.
bool ReadRecord(const std::string& path, std::vector<uint16_t>* pixels, int* width, int* height)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    uint8_t head[4];
    bool ok = std::fread(head, 1, 4, f) == 4;
    if (ok) {
        *width = head[0] << 8 | head[1];
        *height = head[2] << 8 | head[3];
        size_t count = static_cast<size_t>(*width) * *height;
        std::vector<uint8_t> bytes(count * 2);
        ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
        pixels->resize(count);
        // Joining the bytes by hand keeps the low byte first whatever the host's byte order.
        for (size_t i = 0; ok && i < count; i++)
            (*pixels)[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    std::fclose(f);
    return ok;
}

bool WriteRecord(const std::string& path, const uint16_t* pixels, int width, int height)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    size_t count = static_cast<size_t>(width) * height;
    std::vector<uint8_t> bytes(4 + count * 2);
    bytes[0] = static_cast<uint8_t>(width >> 8);
    bytes[1] = static_cast<uint8_t>(width);
    bytes[2] = static_cast<uint8_t>(height >> 8);
    bytes[3] = static_cast<uint8_t>(height);
    for (size_t i = 0; i < count; i++) {
        bytes[4 + 2 * i] = static_cast<uint8_t>(pixels[i]);
        bytes[5 + 2 * i] = static_cast<uint8_t>(pixels[i] >> 8);
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; its result counts
    // because buffered data may fail only at the final flush.
    return std::fclose(f) == 0 && ok;
}

// Creates the folder and its missing parents.
void MakeFolders(const std::string& folder)
{
    // For "a/b" this makes "a", then "a/b". Starting at 1 skips the root slash of an absolute
    // path; mkdir's result is ignored, so existing folders do not stop it.
    for (size_t i = 1; i <= folder.size(); i++)
        if (i == folder.size() || folder[i] == '/')
            mkdir(folder.substr(0, i).c_str(), 0777);
}

std::string OutFolder()
{
    const char* env = std::getenv("VARNELO_GOLDEN_OUT");
    std::string folder = env && *env ? env : "golden-out";
    MakeFolders(folder);
    return folder;
}

}  // namespace

std::string WriteTestPicture(const std::string& base, const uint16_t* pixels, int width, int height)
{
    static yGraphics16 driver;  // colour conversions only
    yBitmap16 bitmap;
    if (!bitmap.Init(width, height, &driver))
        return std::string();
    if (width && height)
        std::memcpy(bitmap.GetPixels(), pixels, static_cast<size_t>(width) * height * 2);
    std::string path = base + ".bmp";
    bool ok = WriteBMP24(path.c_str(), &bitmap);
    bitmap.Done();
    return ok ? path : std::string();
}

std::string WriteDifferencePicture(const std::string& base, const uint16_t* got,
                                   const uint16_t* want, int width, int height)
{
    std::vector<uint16_t> diff(static_cast<size_t>(width) * height);
    // Shifting by 2 quarters each channel, and the mask clears bits that slid in from the channel
    // above: white 0xFFFF becomes 0x39E7. Red then stays at 7 or less, so no dimmed pixel can pass
    // for a marked one.
    for (size_t i = 0; i < diff.size(); i++)
        diff[i] = got[i] != want[i] ? 0xF81F : static_cast<uint16_t>((want[i] >> 2) & 0x39E7);
    return WriteTestPicture(base, diff.data(), width, height);
}

::testing::AssertionResult MatchesGolden(const std::string& folder, const std::string& name,
                                         const uint16_t* pixels, int width, int height)
{
    std::string goldenPath = folder + "/" + name + ".y16";
    const char* update = std::getenv("VARNELO_UPDATE_GOLDEN");
    if (update && *update == '1') {
        MakeFolders(folder);
        if (!WriteRecord(goldenPath, pixels, width, height))
            return ::testing::AssertionFailure() << "cannot write " << goldenPath;
        // A viewable copy beside the failures, to look at before committing.
        WriteTestPicture(OutFolder() + "/" + name, pixels, width, height);
        return ::testing::AssertionSuccess();
    }
    std::vector<uint16_t> golden;
    int gw = 0, gh = 0;
    bool have = ReadRecord(goldenPath, &golden, &gw, &gh);
    size_t differ = 0;
    // The loop indexes pixels by the golden's count, which fits only when both sizes agree.
    if (have && gw == width && gh == height) {
        for (size_t i = 0; i < golden.size(); i++)
            differ += golden[i] != pixels[i];
        if (!differ)
            return ::testing::AssertionSuccess();
    }
    std::string out = OutFolder() + "/" + name;
    WriteRecord(out + ".actual.y16", pixels, width, height);
    std::string actual = WriteTestPicture(out + ".actual", pixels, width, height);
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    // Tested before the size, since a truncated record may already have set gw and gh.
    if (!have)
        return result << "no golden picture " << goldenPath << "; actual picture in " << actual;
    if (gw != width || gh != height)
        return result << goldenPath << " is " << gw << " x " << gh << ", the picture " << width
                      << " x " << height << "; actual picture in " << actual;
    std::string diffPath =
        WriteDifferencePicture(out + ".diff", pixels, golden.data(), width, height);
    return result << differ << " pixels differ from " << goldenPath << "; actual picture in "
                  << actual << ", differences in " << diffPath;
}
