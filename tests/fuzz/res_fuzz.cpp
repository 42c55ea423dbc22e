// Loads a resource file made from the fuzzer's bytes into a manager with the
// game's drivers (the headless 16-bit graphics driver, the silent sound
// driver) and the engine's types, and checks that a failed load leaves the
// manager and the working directory as they were.
// Input: byte 0 chooses the kind (bit 0: coded) and the coding method (the
// rest); the other bytes are the file's content (scrambled when coded). The
// file lies beside copies of the golden files, so includes can reach them.
#include <unistd.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine3d/yEngineTypes.h"
#include "lib/base/yCodedStream.h"
#include "lib/base/yError.h"
#include "lib/base/yStream.h"
#include "lib/dev/ySoundDrv.h"
#include "lib/res/yResManager.h"
#include "tests/lib/res/yResTestTypes.h"
#include "tests/support/yGraphics16Mem.h"

namespace {

std::string folder;
yGraphics16Mem graphics;
ySoundDrv16 sound;

void CopyFile(const std::string& from, const std::string& to)
{
    FILE* in = fopen(from.c_str(), "rb");
    FILE* out = fopen(to.c_str(), "wb");
    if (!in || !out)
        abort();
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, in)) > 0)
        fwrite(buf, 1, n, out);
    fclose(in);
    fclose(out);
}

std::string State(yResManager* m)
{
    char cwd[PATH_MAX];
    std::string s = getcwd(cwd, sizeof cwd) ? cwd : "?";
    for (yResFile* f = m->files.first; f; f = f->next)
        s += std::string(" f:") + f->name + ":" + std::to_string(f->refcount);
    for (yRes* r = m->resources.first; r; r = r->next)
        s += std::string(" r:") + r->name + ":" + std::to_string(r->refcount);
    return s;
}

void RemoveFolder()
{
    for (const char* name :
         {"golden_inc.yrb", "golden.yrc", "golden_plain.yrb", "fuzz.yrb", "fuzz.yrc"})
        unlink((folder + "/" + name).c_str());
    rmdir(folder.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char templ[] = "/tmp/yresfuzzXXXXXX";
    if (!mkdtemp(templ))
        abort();
    folder = templ;
    atexit(RemoveFolder);
    InstallEngineTypes();
    if (!graphics.Init() || !sound.Init())
        abort();
    const std::string data = std::string(VARNELO_ROOT) + "/tests/lib/res/data/";
    for (const char* name : {"golden_inc.yrb", "golden.yrc", "golden_plain.yrb"})
        CopyFile(data + name, folder + "/" + name);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    bool coded = bytes[0] & 1;
    int method = (bytes[0] >> 1) % 3;
    std::string path = folder + (coded ? "/fuzz.yrc" : "/fuzz.yrb");
    if (coded) {
        yOutputCodedFile out;
        if (!out.Create(path.c_str(), 4096, nullptr, 4096, method))
            abort();
        out.Write(bytes + 1, static_cast<int32_t>(size - 1));
        out.Done();
    } else {
        yOutputFile out;
        if (!out.Create(path.c_str(), 4096))
            abort();
        out.Write(bytes + 1, static_cast<int32_t>(size - 1));
        out.Done();
    }

    yResManager* m;
    if (!CreateResManager(&m, &graphics, &sound) || !RegisterTestResTypes(m))
        abort();
    // One file loaded before, so that a failed load has something to keep.
    if (!m->LoadResFile((folder + "/golden_inc.yrb").c_str(), nullptr))
        abort();
    const std::string before = State(m);
    yResFile* file;
    if (m->LoadResFile(path.c_str(), &file)) {
        m->ReleaseResFile(file);
    } else {
        if (!GetError() || !*GetError())
            abort();  // a failure without a text
        if (State(m) != before)
            abort();
    }
    m->Done();
    delete m;
    return 0;
}
