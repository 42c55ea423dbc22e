// Loads the module and has its TLS block allocated as the first chunk of a
// page, then ends. The leak check runs at exit; the test fails if it dies.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <dlfcn.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tls_block_at_page_start MODULE\n");
        return 2;
    }
    void* module = dlopen(argv[1], RTLD_NOW);
    if (!module) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto touch = reinterpret_cast<char* (*)()>(dlsym(module, "TouchBlock"));
    if (!touch) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }

    // Chunks of one size come one after the other: take them until the
    // next one starts a page (its data 16 bytes in, after the header).
    const size_t size = 40;
    std::vector<void*> taken;
    taken.reserve(1 << 16);
    taken.push_back(std::malloc(size));
    taken.push_back(std::malloc(size));
    const auto step = reinterpret_cast<uintptr_t>(taken[1]) - reinterpret_cast<uintptr_t>(taken[0]);
    while (taken.size() < taken.capacity() &&
           (reinterpret_cast<uintptr_t>(taken.back()) + step) % 4096 != 16)
        taken.push_back(std::malloc(size));

    const auto at = reinterpret_cast<uintptr_t>(touch()) % 4096;
    for (void* p : taken)
        std::free(p);
    if (at != 16) {
        std::fprintf(stderr, "the block came at page offset %u, not 16\n",
                     static_cast<unsigned>(at));
        return 1;
    }
    return 0;
}
