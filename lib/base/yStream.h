// Buffered byte streams with typed readers and writers. Every file format of
// the system goes through them. Multi-byte values are little-endian unless the
// name says BE; bytes are assembled explicitly, never by the host's order.
//
// A stream never stops on a failure: the ok flag is cleared once (the first
// failure's error text stays), later reads yield what they can and later
// writes are dropped. Callers test ok once per record.
//
// Life cycle: new, then Open/Create (which calls Init); the owner ends a
// stream with Done() and then deletes it.
#pragma once

#include <cstdint>

#include "lib/base/yPath.h"

// Called by yInputFile::ReadRaw with the count just read; a false result
// makes the read fail without an error text. Null by default.
extern bool (*ReadProgressHook)(uint32_t count);

class yInput {
public:
    yInput() = default;
    yInput(const yInput&) = delete;
    yInput& operator=(const yInput&) = delete;
    virtual ~yInput();

    bool Init(uint32_t size);

    // slot 0: frees the buffer
    virtual void Done();
    // slot 1: name for messages
    virtual const char* GetName() = 0;
    // slot 2: fills buf from the source with up to n bytes; *got is the count
    virtual bool ReadRaw(uint32_t* got, void* buf, uint32_t n) = 0;
    // Bytes the source can still deliver beyond the buffer (a file: its size
    // less the position). An upper bound for checking counts read from data.
    virtual uint32_t RawBytesLeft() = 0;

    // Bytes the stream can still deliver: the buffer's unread bytes plus the
    // source's. Check every count or size read from a file against it.
    uint32_t BytesLeft();

    uint32_t Read(void* buf, uint32_t n);
    void ReadBlock(void* buf, int32_t n);
    void Skip(uint32_t n);
    int ReadLine(char* buf, int32_t size);  // returns the characters stored
    int ReadByte();
    int ReadByteNoEof();
    bool ReadBool();
    uint16_t ReadWordLE();
    uint16_t ReadWordBE();
    uint32_t ReadLongLE();
    uint32_t ReadLongBE();
    float ReadFloat();
    void ReadCodedString(char* buf, uint32_t size);

    void RaiseEndOfFile();

    uint8_t* current = nullptr;
    uint8_t* buffer = nullptr;
    int32_t size = 0;
    int32_t left = 0;
    uint32_t ok = 0;
    uint8_t end = 0;

protected:
    void Refill();
};

class yOutput {
public:
    yOutput() = default;
    yOutput(const yOutput&) = delete;
    yOutput& operator=(const yOutput&) = delete;
    virtual ~yOutput();

    bool Init(int32_t size);

    // slot 0: flushes, then frees the buffer
    virtual void Done();
    // slot 1
    virtual const char* GetName() = 0;
    // slot 2: passes n bytes to the sink; false (with an error text) on failure
    virtual bool WriteRaw(const void* buf, uint32_t n) = 0;

    void Write(const void* buf, int32_t n);
    void Flush();
    void WriteBool(bool value);
    void WriteWordLE(uint16_t value);
    void WriteWordBE(uint16_t value);
    void WriteLongLE(uint32_t value);
    void WriteLongBE(uint32_t value);
    void WriteFloat(float value);
    void WriteString(const char* text);
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void WriteCodedString(const char* text);

    uint8_t* current = nullptr;
    uint8_t* buffer = nullptr;
    uint32_t ok = 0;
    int32_t size = 0;
    int32_t space = 0;

protected:
    // Init for the unsigned buffer sizes of the file streams' Create, held
    // to the signed range.
    bool InitUnsigned(uint32_t size)
    {
        return Init(size > 0x7fffffffu ? 0x7fffffff : static_cast<int32_t>(size));
    }
    // Passes n bytes to WriteRaw while ok; a failure clears ok.
    void PassOn(const void* buf, uint32_t n);
};

class yInputFile : public yInput {
public:
    ~yInputFile() override;

    bool Open(const char* name, uint32_t bufferSize);

    void Done() override;
    const char* GetName() override { return name; }
    bool ReadRaw(uint32_t* got, void* buf, uint32_t n) override;
    uint32_t RawBytesLeft() override;

    int descriptor = -1;
    char name[kPathSize] = {};
};

class yOutputFile : public yOutput {
public:
    ~yOutputFile() override;

    // Truncates a file that is there; a file written whole goes through
    // yWholeFile instead, which keeps the old file when a write fails.
    bool Create(const char* name, uint32_t bufferSize);
    // Takes over an open descriptor (such as CreateTempFile's); it is closed
    // by Done, also when Init fails.
    bool Attach(int fd, const char* name, uint32_t bufferSize);

    // Flushes and closes; a failing close clears ok too.
    void Done() override;
    const char* GetName() override { return name; }
    bool WriteRaw(const void* buf, uint32_t n) override;

    int descriptor = -1;
    char name[kPathSize] = {};
};

// The fixed byte map of coded strings (one-to-one, the same at every place).
uint8_t CodeStringByte(uint8_t plain);
uint8_t DecodeStringByte(uint8_t coded);
