// What the tests of failing writes stand on: a small file system of their own
// (a tmpfs of a few kilobytes is a full disk; remounted read-only, a folder
// that can not be written even by root) and device nodes. Mounting and mknod
// need root (the tests run as root here). Where they are not possible, a test
// skips with the reason, or fails under VARNELO_REQUIRE_ALL=1
// (SKIP_UNLESS_REQUIRED).
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/yTestRequire.h"

// A tmpfs mounted on a folder, unmounted when the object goes (declare it
// after the yTempFolder that holds the folder).
class yTestMount {
public:
    yTestMount() = default;
    ~yTestMount() { Unmount(); }
    yTestMount(const yTestMount&) = delete;
    yTestMount& operator=(const yTestMount&) = delete;

    // A tmpfs of at most size bytes on dir (made when missing); false with
    // the reason.
    bool Mount(const std::string& folder, size_t size, std::string* why)
    {
        mkdir(folder.c_str(), 0777);
        std::string options = "size=" + std::to_string(size);
        if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
            return Fail("can not mount a tmpfs on " + folder, why);
        dir = folder;
        return true;
    }
    // Remounts it read-only.
    bool MakeReadOnly(std::string* why)
    {
        if (mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return Fail("can not remount " + dir + " read-only", why);
        return true;
    }
    void Unmount()
    {
        if (!dir.empty())
            umount2(dir.c_str(), MNT_DETACH);
        dir.clear();
    }

private:
    static bool Fail(const std::string& what, std::string* why)
    {
        *why = what + " (" + strerror(errno) + ")";
        return false;
    }
    std::string dir;
};

// A copy of /dev/full (character device 1, 7) at path; false with the reason.
inline bool MakeFullDevice(const std::string& path, std::string* why)
{
    if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
        *why = "can not make a device node " + path + " (" + strerror(errno) + ")";
        return false;
    }
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);  // a nodev mount refuses it
    if (fd < 0) {
        *why = "can not open the device node " + path + " (" + strerror(errno) + ")";
        return false;
    }
    close(fd);
    return true;
}
