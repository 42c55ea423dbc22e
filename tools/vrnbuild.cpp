// The data builder: makes the game's resource files from the content
// sources, validates them and moves them into the resource folder.
//   vrnbuild [--plain] --data <source folder> --res <resource folder> --staging <folder>
// --plain also writes a plain ".yrb" copy of every file, for debugging.
// On any mistake it prints the file, line and reason, exits with 1 and
// leaves the resource folder as it was.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine3d/yEngineTypes.h"
#include "lib/base/yError.h"
#include "tools/VRNDataBuilder.h"
#include "tools/VRNDataCars.h"
#include "tools/VRNDataFonts.h"
#include "tools/VRNDataPictures.h"
#include "tools/VRNDataSounds.h"
#include "tools/VRNDataTypes.h"

namespace {

struct Source {
    const char* file;
    bool (*read)(VRNDataBuilder* builder, const std::string& path);
};

// In this order: a file that points into another is read after it.
const Source kSources[] = {
    {"main.txt", ReadRecordsSource},   {"cars.txt", ReadCarsSource},
    {"fonts.txt", ReadFontsSource},    {"pictures.txt", ReadPicturesSource},
    {"levels.txt", ReadRecordsSource}, {"lake.txt", ReadRecordsSource},
    {"title.txt", ReadRecordsSource},  {"sounds.txt", ReadSoundsSource},
    {"tour.txt", ReadRecordsSource},   {"icons.txt", ReadPicturesSource},
};

int Usage()
{
    fprintf(stderr,
            "usage: vrnbuild [--plain] --data <folder> --res <folder> --staging <folder>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string data, res, staging;
    bool plain = argc > 1 && strcmp(argv[1], "--plain") == 0;
    int first = plain ? 2 : 1;
    for (int i = first; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--data") == 0)
            data = argv[i + 1];
        else if (strcmp(argv[i], "--res") == 0)
            res = argv[i + 1];
        else if (strcmp(argv[i], "--staging") == 0)
            staging = argv[i + 1];
        else
            return Usage();
    }
    if ((argc - first) % 2 != 0 || data.empty() || res.empty() || staging.empty())
        return Usage();

    InstallEngineTypes();
    VRNDataBuilder builder;
    builder.SetPlainCopies(plain);
    bool ok = builder.Init(res, staging);
    for (const Source& source : kSources) {
        if (ok)
            ok = source.read(&builder, data + "/" + source.file);
    }
    if (ok)
        ok = builder.Finish();
    if (!ok) {
        fprintf(stderr, "vrnbuild: %s", GetError() ? GetError() : "unreported error\n");
        return 1;
    }
    return 0;
}
