// Reads a save file made from the fuzzer's bytes and checks that the record
// holds only values the game can use, that reading leaves the file as it
// was, and that a written file reads back loaded and writes the same bytes
// again.
// Input: byte 0 bit 0 and bit 1 store the right checksum of the main
// section and of the extension over the bytes read, so that changes behind
// them are reached; the other bytes are the file.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/VRNConfig.h"
#include "game/core/VRNGraphicsMode.h"
#include "lib/base/yError.h"

namespace {

std::string folder, input, output;
VRNConfig* config;

void RemoveFiles()
{
    unlink(input.c_str());
    unlink(output.c_str());
    rmdir(folder.c_str());
}

std::vector<uint8_t> Bytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    int c;
    while ((c = fgetc(f)) != EOF)
        bytes.push_back(uint8_t(c));
    fclose(f);
    return bytes;
}

void Put(const std::string& path, const uint8_t* bytes, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f || fwrite(bytes, 1, size, f) != size || fclose(f) != 0)
        abort();
}

void Seal(std::vector<uint8_t>* file, size_t from, size_t sum)
{
    if (file->size() < sum + 4)
        return;
    uint32_t value = ConfigChecksum(file->data() + from, int(sum - from));
    for (int i = 0; i < 4; i++)
        (*file)[sum + i] = uint8_t(value >> (8 * i));
}

// Every value a reader of the record indexes or divides by.
void CheckRecord()
{
    if (config->fileLength < VRNConfig::kFileSize || config->fileLength > VRNConfig::kImageSize)
        abort();
    if (config->valid) {
        if (config->textureFilter > 2 || config->graphicsMode >= GraphicsModesLX.count ||
            config->visibility < 50 || config->visibility > 1500)
            abort();
        for (const VRNJoyConfig& joy : config->joysticks)
            for (float v : joy.calibration)
                if (!std::isfinite(v) || std::fabs(v) > 32768.0f)
                    abort();
    }
    for (const auto& description : config->descriptions)
        if (!memchr(description, 0, sizeof description))
            abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char templ[] = "/tmp/ysavefuzzXXXXXX";
    if (!mkdtemp(templ))
        abort();
    folder = templ;
    input = folder + "/in.sav";
    output = folder + "/out.sav";
    atexit(RemoveFiles);
    config = new VRNConfig();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 1)
        return 0;
    std::vector<uint8_t> file(bytes + 1, bytes + size);
    if (bytes[0] & 1)
        Seal(&file, 0, 3536);
    if (bytes[0] & 2)
        Seal(&file, 3540, 3872);
    Put(input, file.data(), file.size());

    memset(config, 0, sizeof *config);
    config->ReadFileAt(input.c_str(), GraphicsModesLX);
    CheckRecord();
    if (Bytes(input) != file)
        abort();  // reading changed the file

    // Written, read back and written again: the same bytes.
    memcpy(config->filePath, output.c_str(), output.size() + 1);
    if (!config->WriteFile())
        abort();
    std::vector<uint8_t> first = Bytes(output);
    if (first.size() != size_t(config->fileLength))
        abort();
    config->ReadFileAt(output.c_str(), GraphicsModesLX);
    CheckRecord();
    if (!config->fileLoaded || !config->WriteFile() || Bytes(output) != first)
        abort();
    return 0;
}
