// The fixture of the record readers' tests: a data builder in a fresh
// folder with one file that the lines under test fill, as a records source
// would.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine3d/yEngineTypes.h"
#include "lib/base/yError.h"
#include "lib/res/yResManager.h"
#include "tests/support/yTempFolder.h"
#include "tools/VRNDataBuilder.h"
#include "tools/VRNDataSource.h"
#include "tools/VRNDataTypes.h"

class VRNDataTest : public ::testing::Test {
protected:
    // fileName: the builder's file that the records go to.
    explicit VRNDataTest(const char* fileName) : fileName(fileName) {}

    void SetUp() override
    {
        ASSERT_TRUE(temp.Made());
        dir = temp.Path();
        InstallEngineTypes();
        ASSERT_TRUE(builder.Init(dir + "/res", dir + "/staging")) << GetError();
        file = builder.NewFile(fileName, false);
        ASSERT_NE(file, nullptr) << GetError();
    }

    // A text file in the folder.
    void Write(const std::string& name, const std::vector<std::string>& lines)
    {
        std::ofstream out(dir + "/" + name);
        for (const std::string& line : lines)
            out << line << "\n";
    }
    // Writes the lines to the source `name` and reads each as a record of the
    // file; false with the text at the first failure.
    bool Parse(const std::string& name, const std::vector<std::string>& lines)
    {
        Write(name, lines);
        VRNDataSource source;
        if (!source.Open(dir + "/" + name))
            return false;
        while (source.NextLine()) {
            const VRNDataType* type = FindDataType(source.words[0].c_str());
            if (!type || !type->parse)
                return source.Fail("unknown record type '%s'", source.words[0].c_str());
            std::string resName;
            if (!source.Words(2, 1000) || !source.Name(1, &resName) ||
                !type->parse(&source, 2, file, resName, false))
                return false;
        }
        return !source.failed;
    }
    bool Parse(const std::vector<std::string>& lines) { return Parse("source.txt", lines); }

    // A resource of the file by name; no reference is kept.
    template <class T>
    T* Find(const char* name)
    {
        yRes* res = file->GetManager()->FindResAny(name);
        if (res)
            res->refcount--;
        return dynamic_cast<T*>(res);
    }

    const char* fileName;
    yTempFolder temp;  // removed with everything in it when the test ends
    std::string dir;
    VRNDataBuilder builder;
    VRNDataFile* file = nullptr;
};
