// Loading the demo level with operator new on the virtual heap against the
// C runtime's malloc, in the same run: the two alternate, each repeat's time
// is taken, and the medians give the ratio. Run by hand under Wine:
//   cmake/win/winerun.sh build/windows/wine build/windows/bench/win/level_load_timing.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/win/yWinTiming.h"
#include "engine3d/yEngineTypes.h"
#include "lib/base/yError.h"
#include "lib/base/yHeap.h"
#include "lib/gfx/yGraphics.h"
#include "lib/res/yResManager.h"

namespace {
yVirtualHeap heap(size_t(256) << 20);
bool onVirtualHeap = false;

bool OwnBlock(void* p)
{
    const char* c = static_cast<const char*>(p);
    return heap.Base() && c >= heap.Base() && c < heap.Base() + heap.Reserved();
}

// One load and release of the level; false with the error text.
bool LoadLevel(const char* file, yGraphics16* graphics)
{
    yResManager* manager = nullptr;
    yResFile* loaded = nullptr;
    bool ok = CreateResManager(&manager, graphics, nullptr) && manager->LoadResFile(file, &loaded);
    if (manager) {
        manager->Done();
        delete manager;
    }
    return ok;
}
}  // namespace

void* operator new(std::size_t n)
{
    void* p = onVirtualHeap ? heap.Alloc(n <= INT32_MAX ? int32_t(n) : -1) : malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t n)
{
    return operator new(n);
}
void operator delete(void* p) noexcept
{
    if (OwnBlock(p))
        heap.Free(p);
    else
        free(p);
}
void operator delete[](void* p) noexcept
{
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    operator delete(p);
}

int main(int argc, char** argv)
{
    const char* file = argc > 1 ? argv[1] : VARNELO_RES_DIR "/demo16.yrc";
    int repeats = argc > 2 ? atoi(argv[2]) : 15;
    InstallEngineTypes();
    yGraphics16 graphics;
    if (!graphics.BuildShadeTable()) {
        fprintf(stderr, "%s", GetError());
        return 1;
    }
    std::vector<double> times[2];
    for (int i = 0; i < 2 * repeats; i++) {
        onVirtualHeap = (i % 2) != 0;
        double start = TimingSeconds();
        if (!LoadLevel(file, &graphics)) {
            fprintf(stderr, "%s", GetError() ? GetError() : "unreported error\n");
            return 1;
        }
        times[onVirtualHeap].push_back(TimingSeconds() - start);
    }
    onVirtualHeap = false;
    for (auto& t : times)
        std::sort(t.begin(), t.end());
    double crt = times[0][times[0].size() / 2], virt = times[1][times[1].size() / 2];
    printf("demo level load, median of %d: C runtime %.3f ms, virtual heap %.3f ms, ratio %.2f\n",
           repeats, crt * 1000, virt * 1000, virt / crt);
    return 0;
}
