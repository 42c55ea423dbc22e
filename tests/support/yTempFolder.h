// A folder of its own under /tmp for one test, removed with everything in it
// when the object goes, also when the test stops half-way.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class yTempFolder {
public:
    yTempFolder()
    {
        char pattern[] = "/tmp/varnelo-test-XXXXXX";
        if (mkdtemp(pattern))
            path = pattern;
    }
    ~yTempFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    yTempFolder(const yTempFolder&) = delete;
    yTempFolder& operator=(const yTempFolder&) = delete;

    bool Made() const { return !path.empty(); }
    const std::string& Path() const { return path; }
    std::string At(const std::string& name) const { return path + "/" + name; }

private:
    std::string path;
};
