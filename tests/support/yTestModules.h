// Mesa keeps a little memory for every load of its libraries that it never
// frees; the leak checker reports it once a driver's dlclose has unloaded
// them. Under the sanitizer the loaded modules stay mapped, so that this
// memory stays reachable and every report left is the program's own. The
// optimised build unloads and reloads Mesa for real.
#pragma once

#include <dlfcn.h>
#include <link.h>

// Call while the libraries in question are loaded.
inline void KeepModulesMapped()
{
#ifdef __SANITIZE_ADDRESS__
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0])
                if (void* h = dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
                    dlclose(h);
            return 0;
        },
        nullptr);
#endif
}
