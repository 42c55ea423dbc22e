// Scrambled streams inside another stream (the ".yrc" resource files).
// Layout: bytes 0, 0, the method byte (in clear), then the file's base name
// and the payload, both scrambled with one running key state that starts from
// the base name. This keeps the files from being read as plain data; it is no
// cipher. The arithmetic is frozen by golden files: never change it.
#pragma once

#include <cstdint>

#include "lib/base/yStream.h"

class yOutputCodedFile : public yOutput {
public:
    ~yOutputCodedFile() override;

    // With inner null a file of that name is created and owned.
    bool Create(const char* name, uint32_t bufferSize, yOutput* inner, uint32_t innerBufferSize,
                int method);

    // Flushes through the scrambler, ends an owned inner stream, then takes
    // over the inner stream's ok flag.
    void Done() override;
    const char* GetName() override { return name; }
    bool WriteRaw(const void* buf, uint32_t n) override;

    yOutput* inner = nullptr;
    int32_t method = 0;
    uint32_t key = 0;
    uint8_t ownsInner = 0;
    char name[kPathSize] = {};
};

class yInputCodedFile : public yInput {
public:
    ~yInputCodedFile() override;

    // With inner null the file of that name is opened and owned.
    bool Open(const char* name, uint32_t bufferSize, yInput* inner, uint32_t innerBufferSize);

    void Done() override;
    const char* GetName() override { return name; }
    bool ReadRaw(uint32_t* got, void* buf, uint32_t n) override;
    uint32_t RawBytesLeft() override;

    yInput* inner = nullptr;
    uint32_t method = 0;
    uint32_t key = 0;
    uint8_t ownsInner = 0;
    char name[kPathSize] = {};
};

// Start of the key state for a base name (exposed for the golden tests).
uint32_t CodedKeyFromName(const char* baseName);
