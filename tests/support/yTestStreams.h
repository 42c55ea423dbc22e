// Streams over memory for the tests of the readers and writers of records.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "lib/base/yStream.h"

// Serves a fixed byte vector through the raw-read hooks of yInput. The small default buffer makes
// records of more than 64 bytes span several fills.
class yTestInput : public yInput {
public:
    explicit yTestInput(std::vector<uint8_t> bytes, uint32_t bufferSize = 64)
        : data(std::move(bytes))
    {
        Init(bufferSize);
    }
    ~yTestInput() override { Done(); }
    const char* GetName() override { return "memory"; }
    bool ReadRaw(uint32_t* got, void* buf, uint32_t n) override
    {
        // Cuts the request to what is left: with 10 bytes, reads of 4 give 4, 4, 2 and then 0. The
        // end of the data is a count of 0, not a failure.
        uint32_t k = std::min<uint32_t>(n, static_cast<uint32_t>(data.size() - position));
        if (k)
            std::memcpy(buf, data.data() + position, k);
        position += k;
        *got = k;
        return true;
    }
    uint32_t RawBytesLeft() override { return static_cast<uint32_t>(data.size() - position); }

    std::vector<uint8_t> data;
    size_t position = 0;
};

class yTestOutput : public yOutput {
public:
    explicit yTestOutput(int32_t bufferSize = 64) { Init(bufferSize); }
    // Done() must run here, while the overrides and data still exist; in the base destructor they
    // are gone.
    ~yTestOutput() override { Done(); }
    const char* GetName() override { return "memory"; }
    bool WriteRaw(const void* buf, uint32_t n) override
    {
        const uint8_t* p = static_cast<const uint8_t*>(buf);
        data.insert(data.end(), p, p + n);
        return true;
    }
    std::vector<uint8_t> Bytes()
    {
        // Bytes still in the stream's buffer reach data only through the flush, so reading data
        // directly can miss the tail.
        Flush();
        return data;
    }

    std::vector<uint8_t> data;
};
