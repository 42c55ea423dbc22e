// A private Xvfb for a test: started on a display number of its own choice
// (-displayfd), waited for with a bound, stopped by the destructor.
#pragma once

#include <sys/types.h>

#include <string>

class yTestXServer {
public:
    yTestXServer() = default;
    ~yTestXServer() { Stop(); }

    // depth 8, 16 or 24; extra: more Xvfb arguments separated by spaces
    // (for example "-extension MIT-SHM"). false when Xvfb did not come up.
    bool Start(int width, int height, int depth, const char* extra = nullptr);
    void Stop();
    const char* Name() const { return name.c_str(); }  // ":N"
    bool IsRunning() const { return pid > 0; }

    yTestXServer(const yTestXServer&) = delete;
    yTestXServer& operator=(const yTestXServer&) = delete;

private:
    pid_t pid = -1;
    std::string name;
};
