// A private Xorg server for tests that need what Xvfb lacks (video modes):
// its config and log live in a temporary folder of its own, it picks its
// own display number (-displayfd), is waited for with a bound and stopped
// by the destructor. It runs on a seat other than seat0, so it never opens
// a virtual console.
#pragma once

#include <sys/types.h>

#include <string>

class yTestXorg {
public:
    yTestXorg() = default;
    ~yTestXorg() { Stop(); }

    // config: the text of the server's xorg.conf. false when the server did
    // not come up; Why() then says why.
    bool Start(const char* config);
    void Stop();
    const char* Name() const { return name.c_str(); }  // ":N"
    const char* Why() const { return why.c_str(); }

    yTestXorg(const yTestXorg&) = delete;
    yTestXorg& operator=(const yTestXorg&) = delete;

private:
    void Fail(const std::string& text);

    pid_t pid = -1;
    std::string name;
    std::string folder;
    std::string why;
};
