// Reads a content source of the data builder made from the fuzzer's bytes:
// a records source, a level map or the font settings. A failure must set one
// line of text; nothing may crash or hang.
// Input: byte 0 chooses the kind (below); the other bytes are the fuzzed
// file, which lies in a folder of its own beside copies of the real sources
// (so that a records source reaches the level maps and a level map is read
// through its level's records).
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine3d/yEngineTypes.h"
#include "lib/base/yError.h"
#include "tools/VRNDataBuilder.h"
#include "tools/VRNDataFonts.h"
#include "tools/VRNDataTypes.h"

namespace {

struct Kind {
    const char* folder;
    const char* fuzzed;  // the file that gets the bytes
    const char* read;    // the source read
    bool (*reader)(VRNDataBuilder* builder, const std::string& path);
};

const Kind kKinds[] = {
    {"records", "records.txt", "records.txt", ReadRecordsSource},
    {"demo", "demo_map.txt", "levels.txt", ReadRecordsSource},
    {"lake", "lake_map.txt", "lake.txt", ReadRecordsSource},
    {"fonts", "fonts.txt", "fonts.txt", ReadFontsSource},
};
constexpr size_t kKindCount = sizeof kKinds / sizeof kKinds[0];

std::string folder;

void RemoveFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char templ[] = "/tmp/ysourcefuzzXXXXXX";
    if (!mkdtemp(templ))
        abort();
    folder = templ;
    atexit(RemoveFolder);
    InstallEngineTypes();
    const std::filesystem::path data = std::string(VARNELO_ROOT) + "/tools/data";
    for (const Kind& kind : kKinds) {
        std::error_code error;
        std::filesystem::copy(data, folder + "/" + kind.folder, error);
        if (error)
            abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 1)
        return 0;
    const Kind& kind = kKinds[bytes[0] % kKindCount];
    const std::string dir = folder + "/" + kind.folder;
    FILE* f = fopen((dir + "/" + kind.fuzzed).c_str(), "wb");
    if (!f || fwrite(bytes + 1, 1, size - 1, f) != size - 1 || fclose(f) != 0)
        abort();

    ClearError();
    bool ok;
    {
        VRNDataBuilder builder;
        ok = builder.Init(dir + "/res", dir + "/staging") &&
             kind.reader(&builder, dir + "/" + kind.read);
    }
    if (!ok) {
        const char* text = GetError();
        if (!text || !*text)
            abort();  // a failure without a text
        const char* end = strchr(text, '\n');
        if (!end || end[1])
            abort();  // more or less than one line
    }
    return 0;
}
