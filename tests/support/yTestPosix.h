// The few POSIX calls that the shared tests make, for the Windows tree
// (included into every test source there by the build). Wine maps the Linux
// root as Z:, so paths such as /tmp work unchanged.
#pragma once

#ifdef _WIN32
#include <direct.h>
#include <errno.h>
#include <io.h>
#include <process.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

inline int mkdir(const char* path, int)
{
    return _mkdir(path);
}

// Replaces the trailing XXXXXX of pattern and makes the folder; null when no
// free name was found.
inline char* mkdtemp(char* pattern)
{
    size_t n = strlen(pattern);
    if (n < 6 || strcmp(pattern + n - 6, "XXXXXX") != 0)
        return nullptr;
    static unsigned counter = 0;
    for (int tries = 0; tries < 1000; tries++) {
        unsigned value = unsigned(_getpid()) * 7919u + counter++ * 104729u + unsigned(tries);
        snprintf(pattern + n - 6, 7, "%06x", value & 0xffffffu);
        if (_mkdir(pattern) == 0)
            return pattern;
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}

inline int setenv(const char* name, const char* value, int)
{
    return _putenv_s(name, value);
}
inline int unsetenv(const char* name)
{
    return _putenv_s(name, "");
}
#endif
