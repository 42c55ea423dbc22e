// Writes the played-level run's res/: a copy of the game's res/ whose level
// 1 is the straight test level (three flags straight ahead of the start),
// built by the data builder's library under level 1's base name.
//
//     vrnstraightres RESDIR OUTDIR BASE
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine3d/yEngineTypes.h"
#include "lib/base/yError.h"
#include "tests/game/core/levels/VRNTinyLevelSources.h"

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: vrnstraightres RESDIR OUTDIR BASE\n");
        return 2;
    }
    const std::string out = argv[2], sources = out + ".sources";
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::remove_all(sources, ec);
    if (!ec)
        fs::copy(argv[1], out, fs::copy_options::recursive, ec);
    if (!ec)
        fs::create_directories(sources, ec);
    if (ec) {
        fprintf(stderr, "vrnstraightres: %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    InstallEngineTypes();
    // A minute for the 40 m: reached at any frame rate.
    if (!BuildTinyLevelsIn(sources, out, {StraightLevel(argv[3], 60000)})) {
        fprintf(stderr, "vrnstraightres: %s", GetError());
        return 1;
    }
    fs::remove_all(sources, ec);
    return 0;
}
