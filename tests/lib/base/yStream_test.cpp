/*
 * Checks buffered input and output streams, first over memory and then over files. MemInput and
 * MemOutput supply the raw read and write calls beneath the buffer, record how they are called and
 * can be made to fail. A stream reports trouble through its ok flag and the text in GetError; once
 * ok is false, later writes are dropped and reads give fixed values. Written data may wait in the
 * buffer, so a test must call Flush or Done before it looks at the result.
 */
#include "lib/base/yStream.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/base/yError.h"
#include "tests/support/yTempFolder.h"
#include "tests/support/yTestRequire.h"

namespace {

// A source over bytes in memory that counts its ReadRaw calls.
class MemInput : public yInput {
public:
    // The small default buffer forces refills even with little data.
    explicit MemInput(std::vector<uint8_t> bytes, uint32_t bufferSize = 16) : data(std::move(bytes))
    {
        Init(bufferSize);
    }
    ~MemInput() override { Done(); }
    const char* GetName() override { return "mem"; }
    // Gives as many bytes as are left, down to 0. Reaching the end still returns true; only a
    // broken source returns false.
    bool ReadRaw(uint32_t* got, void* buf, uint32_t n) override
    {
        calls++;
        largest = n > largest ? n : largest;
        if (failAfter >= 0 && calls > failAfter) {
            *got = 0;
            SetError("source broke\n");
            return false;
        }
        uint32_t rest = static_cast<uint32_t>(data.size()) - pos;
        *got = n < rest ? n : rest;
        memcpy(buf, data.data() + pos, *got);
        pos += *got;
        return true;
    }
    uint32_t RawBytesLeft() override { return static_cast<uint32_t>(data.size()) - pos; }

    std::vector<uint8_t> data;
    uint32_t pos = 0;
    int calls = 0;
    uint32_t largest = 0;
    // Number of calls that succeed before the source breaks: 0 fails at once, and a negative value
    // never does.
    int failAfter = -1;
};

// A sink into memory that can be told to fail.
class MemOutput : public yOutput {
public:
    explicit MemOutput(int32_t bufferSize = 16) { Init(bufferSize); }
    ~MemOutput() override
    {
        // Frees the buffer without flushing, so bytes still waiting in it are dropped.
        free(buffer);
        buffer = nullptr;
    }
    const char* GetName() override { return "memout"; }
    bool WriteRaw(const void* buf, uint32_t n) override
    {
        // Recorded before the failure check, so refused calls are counted as well.
        writes.push_back(n);
        if (fail) {
            SetError("sink broke\n");
            return false;
        }
        const uint8_t* p = static_cast<const uint8_t*>(buf);
        data.insert(data.end(), p, p + n);
        return true;
    }
    std::vector<uint8_t> data;
    std::vector<uint32_t> writes;
    bool fail = false;
};

// GetError may return null, from which no std::string may be built.
std::string Err()
{
    return GetError() ? GetError() : "";
}

TEST(yStream, TypedValuesRoundTripInFixedByteOrder)
{
    MemOutput out(16);
    out.WriteBool(true);
    out.WriteBool(false);
    out.WriteWordLE(0x1234);
    out.WriteWordBE(0x1234);
    out.WriteLongLE(0x89abcdefu);
    out.WriteLongBE(0x89abcdefu);
    out.WriteFloat(-1.5f);
    out.WriteString("ab");
    out.WriteCodedString("name");
    out.Flush();
    ASSERT_TRUE(out.ok);
    // The last four numbers are -1.5f, which is 0xBFC00000, stored with the low byte first.
    // WriteString adds no terminator: the coded name follows directly after 'b'.
    const std::vector<uint8_t> head = {1,    0,    0x34, 0x12, 0x12, 0x34, 0xef, 0xcd, 0xab, 0x89,
                                       0x89, 0xab, 0xcd, 0xef, 0x00, 0x00, 0xc0, 0xbf, 'a',  'b'};
    // The 5 are the four coded letters of "name" and their terminator, which is coded as well.
    ASSERT_GE(out.data.size(), head.size() + 5);
    EXPECT_EQ(std::vector<uint8_t>(out.data.begin(), out.data.begin() + head.size()), head);
    EXPECT_EQ(out.data.back(), CodeStringByte(0));
    // Small values are never split over two sink writes.
    for (uint32_t n : out.writes)
        EXPECT_LE(n, 16u);

    // Buffers of 1 to 3 bytes are smaller than a 4-byte value, so it has to be put together over
    // several refills.
    for (uint32_t bufferSize : {1u, 2u, 3u, 5u, 64u}) {
        MemInput in(out.data, bufferSize);
        EXPECT_TRUE(in.ReadBool());
        EXPECT_FALSE(in.ReadBool());
        EXPECT_EQ(in.ReadWordLE(), 0x1234);
        EXPECT_EQ(in.ReadWordBE(), 0x1234);
        EXPECT_EQ(in.ReadLongLE(), 0x89abcdefu);
        EXPECT_EQ(in.ReadLongBE(), 0x89abcdefu);
        EXPECT_EQ(in.ReadFloat(), -1.5f);
        char ab[3] = {};
        in.ReadBlock(ab, 2);
        EXPECT_STREQ(ab, "ab");
        char name[16];
        in.ReadCodedString(name, sizeof name);
        EXPECT_STREQ(name, "name");
        EXPECT_TRUE(in.ok) << bufferSize;
        EXPECT_EQ(in.ReadByteNoEof(), -1);
    }
}

TEST(yStream, StringByteMapIsOneToOne)
{
    bool seen[256] = {};
    for (int i = 0; i < 256; i++) {
        uint8_t c = CodeStringByte(static_cast<uint8_t>(i));
        // With 256 inputs and no result seen twice, each byte value is used exactly once, so
        // decoding is unambiguous.
        EXPECT_FALSE(seen[c]);
        seen[c] = true;
        EXPECT_EQ(DecodeStringByte(c), i);
    }
}

TEST(yStream, CodedStringCutLeavesTheRestInTheStream)
{
    MemOutput out;
    out.WriteCodedString("abc");
    out.WriteBool(true);
    out.Flush();
    MemInput in(out.data);
    // Room for two letters and the terminator; 'c' and the coded end mark stay in the stream and
    // have to be read before the bool.
    char buf[3];
    in.ReadCodedString(buf, sizeof buf);
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(DecodeStringByte(static_cast<uint8_t>(in.ReadByte())), 'c');
    EXPECT_EQ(DecodeStringByte(static_cast<uint8_t>(in.ReadByte())), 0);
    EXPECT_EQ(in.ReadByte(), 1);
    EXPECT_TRUE(in.ok);
}

TEST(yStream, CodedStringThatFillsTheBufferTakesItsTerminator)
{
    // A name of the full length must not leave its terminator for the next
    // field, also when the terminator lies behind a refill of the buffer.
    MemOutput out;
    out.WriteCodedString("abc");
    out.WriteBool(true);
    out.Flush();
    for (uint32_t bufferSize : {1u, 2u, 3u, 4u, 64u}) {
        MemInput in(out.data, bufferSize);
        // Exactly the size of "abc" with its terminator, so the text is complete before the end
        // mark has been read from the stream.
        char buf[4];
        in.ReadCodedString(buf, sizeof buf);
        EXPECT_STREQ(buf, "abc");
        EXPECT_EQ(in.ReadByte(), 1) << bufferSize;
        EXPECT_TRUE(in.ok);
    }
    // At the very end of the data the string just ends, with no error.
    MemInput in({CodeStringByte('a'), CodeStringByte('b'), CodeStringByte('c')});
    char buf[4];
    ClearError();
    // The buffer is full after three letters, and the search for an end mark then meets the end of
    // the data, which is no error here.
    in.ReadCodedString(buf, sizeof buf);
    EXPECT_TRUE(in.ok);
    EXPECT_EQ(Err(), "");
}

TEST(yStream, EndOfFileIsRaisedOnceAndValuesAreDefined)
{
    MemInput in({0x7f});
    ClearError();
    // The missing second byte counts as 0, so the word is 0x007f.
    EXPECT_EQ(in.ReadWordLE(), 0x7f);
    EXPECT_FALSE(in.ok);
    EXPECT_EQ(Err(), "unexpected end of file in mem\n");
    // Puts another text in place, so that a second end-of-file message would be noticed.
    SetError("later\n");
    EXPECT_EQ(in.ReadByte(), -1);
    EXPECT_EQ(in.ReadLongLE(), 0u);
    EXPECT_EQ(in.ReadFloat(), 0.0f);
    EXPECT_EQ(Err(), "later\n");

    // A coded string that meets the end simply ends.
    MemInput str({CodeStringByte('x')});
    char buf[8];
    str.ReadCodedString(buf, sizeof buf);
    EXPECT_STREQ(buf, "x");
    // Unlike a string that has filled its buffer, this one still needed bytes when the data ended,
    // so ok is cleared.
    EXPECT_FALSE(str.ok);
}

TEST(yStream, LargeReadGoesStraightToTheSourceAndReturnsTheCount)
{
    std::vector<uint8_t> bytes(70000);
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = static_cast<uint8_t>(i * 7);
    MemInput in(bytes, 32768);
    ClearError();
    std::vector<uint8_t> got(100000);
    // The first read may fill the buffer with up to 32768 bytes, so the next one has to join
    // buffered and directly read data.
    EXPECT_EQ(in.Read(got.data(), 10), 10u);
    // Asks for more than is left: 70000 - 10 = 69990 come back, and the short count is not treated
    // as an error.
    EXPECT_EQ(in.Read(got.data() + 10, 99990), 69990u);
    EXPECT_TRUE(in.ok);
    EXPECT_EQ(Err(), "");
    EXPECT_GE(in.largest, 99990u - 32768u);  // beyond the buffer: one direct read
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), got.begin()));
    EXPECT_EQ(in.BytesLeft(), 0u);
}

TEST(yStream, FailingSourceClearsOkAndKeepsItsText)
{
    MemInput in(std::vector<uint8_t>(100, 1), 16);
    in.failAfter = 0;
    uint8_t buf[64];
    ClearError();
    in.ReadBlock(buf, 64);
    EXPECT_FALSE(in.ok);
    // The source's own text must not be replaced by one about the end of the file.
    EXPECT_EQ(Err(), "source broke\n");
}

TEST(yStream, SkipLineAndBytesLeft)
{
    std::string text = "first\r\nsecond line that is long\nlast";
    MemInput in(std::vector<uint8_t>(text.begin(), text.end()), 4);
    EXPECT_EQ(in.BytesLeft(), text.size());
    char line[8];
    in.ReadLine(line, sizeof line);
    // Both the carriage return and the newline are removed.
    EXPECT_STREQ(line, "first");
    in.ReadLine(line, sizeof line);
    // Seven letters fit. The rest of the line is read and thrown away, so only the 4 bytes of
    // "last" remain.
    EXPECT_STREQ(line, "second ");
    EXPECT_EQ(in.BytesLeft(), 4u);
    in.Skip(2);
    in.ReadLine(line, sizeof line);
    // A last line without a newline ends with the data and leaves ok set, and so does skipping
    // past the end.
    EXPECT_STREQ(line, "st");
    in.Skip(10);
    EXPECT_TRUE(in.ok);
}

TEST(yStream, OutputBufferIsAtLeastSixteen)
{
    MemOutput out(4);
    EXPECT_EQ(out.size, 16);
    EXPECT_EQ(out.space, 16);
}

TEST(yStream, BufferedAndDirectWritesKeepOrder)
{
    std::vector<uint8_t> big(1000);
    for (size_t i = 0; i < big.size(); i++)
        big[i] = static_cast<uint8_t>(i);
    MemOutput out(64);
    out.Write(big.data(), 10);
    out.Write(big.data() + 10, 500);  // fills, flushes, then the rest goes direct or buffered
    out.Write(big.data() + 510, 490);
    out.Flush();
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.data, big);
}

// Every failed sink write clears ok, also on the direct path for a large
// block into an empty buffer; later writes are dropped.
TEST(yStream, FailedWritesClearOk)
{
    std::vector<uint8_t> big(200, 9);
    struct Case {
        const char* what;
        // With 0 bytes waiting the large block can go straight to the sink; with 5 waiting those
        // must be written first to keep the order.
        int preBuffered;
    } cases[] = {{"direct write of a large block", 0}, {"flush of a full buffer", 5}};
    for (const Case& c : cases) {
        MemOutput out(32);
        out.fail = true;
        out.Write(big.data(), c.preBuffered);
        out.Write(big.data(), 200);
        EXPECT_FALSE(out.ok) << c.what;
        size_t calls = out.writes.size();
        out.Write(big.data(), 200);
        out.Flush();
        // The sink is not called again after a failure, neither by a new write nor by a flush.
        EXPECT_EQ(out.writes.size(), calls) << c.what;
    }
    MemOutput flushed(32);
    flushed.fail = true;
    // Four bytes just wait in the buffer, so the failure appears only at the flush.
    flushed.WriteLongLE(1);
    flushed.Flush();
    EXPECT_FALSE(flushed.ok);
}

TEST(yStream, PrintfCutsAt1023)
{
    MemOutput out(16);
    std::string longText(2000, 'x');
    out.Printf("%d-%s", 42, longText.c_str());
    out.Flush();
    // The limit is on the formatted text, 3 characters of "42-" and 1020 of 'x', and has nothing
    // to do with the 16-byte buffer.
    EXPECT_EQ(out.data.size(), 1023u);
    EXPECT_EQ(std::string(out.data.begin(), out.data.begin() + 3), "42-");
}

TEST(yStreamFile, WriteThenReadAFile)
{
    yTempFolder folder;
    ASSERT_TRUE(folder.Made());
    std::string path = folder.At("data.bin");
    yOutputFile out;
    ASSERT_TRUE(out.Create(path.c_str(), 16364));
    // Writes 200000 bytes. The product wraps, which is well defined for unsigned numbers, and the
    // odd factor gives a different value for each i, so lost or swapped values are noticed.
    for (uint32_t i = 0; i < 50000; i++)
        out.WriteLongLE(i * 2654435761u);
    // Done writes out what is still buffered, so ok tells the whole result only after it.
    out.Done();
    ASSERT_TRUE(out.ok);

    yInputFile in;
    ASSERT_TRUE(in.Open(path.c_str(), 1000));
    EXPECT_EQ(in.BytesLeft(), 200000u);
    bool same = true;
    for (uint32_t i = 0; i < 50000; i++)
        same = same && in.ReadLongLE() == i * 2654435761u;
    EXPECT_TRUE(same);
    EXPECT_EQ(in.BytesLeft(), 0u);
    // At the end this call gives -1 and leaves ok set, as the next check shows.
    EXPECT_EQ(in.ReadByteNoEof(), -1);
    EXPECT_TRUE(in.ok);
    in.Done();
}

TEST(yStreamFile, OpenAndCreateFailuresNameTheFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "compares texts that name Linux native paths";
#endif
    yInputFile in;
    EXPECT_FALSE(in.Open("/nonexistent/dir\\x.bin", 100));
    // The text shows the path in its native form, with the backslash turned into a slash.
    EXPECT_EQ(Err(), "can not open /nonexistent/dir/x.bin (No such file or directory)\n");
    yOutputFile out;
    EXPECT_FALSE(out.Create("/nonexistent/dir/x.bin", 100));
    EXPECT_EQ(Err(), "can not create /nonexistent/dir/x.bin (No such file or directory)\n");
}

TEST(yStreamFile, WritingToAFullDeviceFails)
{
#ifdef _WIN32
    GTEST_SKIP() << "a full device is Linux's";
#endif
    if (access("/dev/full", W_OK) != 0)
        SKIP_UNLESS_REQUIRED() << "no /dev/full";
    yOutputFile out;
    ASSERT_TRUE(out.Create("/dev/full", 64));
    // The four bytes fit in the buffer, so the full device is noticed only when Done writes them
    // out.
    out.WriteLongLE(1);
    out.Done();
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(Err(), "can not write to /dev/full (No space left on device)\n");

    yOutputFile direct;
    ASSERT_TRUE(direct.Create("/dev/full", 16));
    std::vector<uint8_t> big(4096);
    // Far more than the buffer holds, so the device is reached at once and ok is cleared before
    // Done.
    direct.Write(big.data(), 4096);
    EXPECT_FALSE(direct.ok);
    direct.Done();
}

// The hook is a plain function without a context argument, so its counters and its answer are
// globals that the test sets before use.
int hookCalls;
uint32_t hookBytes;
bool hookResult;
bool CountingHook(uint32_t n)
{
    hookCalls++;
    hookBytes += n;
    return hookResult;
}

TEST(yStreamFile, ProgressHookSeesEveryReadAndCanStopIt)
{
    yTempFolder folder;
    ASSERT_TRUE(folder.Made());
    std::string path = folder.At("h.bin");
    yOutputFile out;
    ASSERT_TRUE(out.Create(path.c_str(), 100));
    std::vector<uint8_t> bytes(300, 5);
    out.Write(bytes.data(), 300);
    out.Done();

    // The hook is global and applies to file input in general, so it has to be set back to null at
    // the end for later tests.
    ReadProgressHook = CountingHook;
    hookCalls = 0;
    hookBytes = 0;
    hookResult = true;
    yInputFile in;
    ASSERT_TRUE(in.Open(path.c_str(), 128));
    in.Skip(1000);
    EXPECT_TRUE(in.ok);
    // The hook is told the bytes really read, so the sum is the file's 300 and not the 1000 asked
    // for.
    EXPECT_EQ(hookBytes, 300u);
    in.Done();

    hookResult = false;
    SetError("before\n");
    yInputFile stopped;
    // Opening succeeds even though the hook refuses; the stop comes with the first read.
    ASSERT_TRUE(stopped.Open(path.c_str(), 128));
    EXPECT_EQ(stopped.ReadByte(), -1);
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(Err(), "before\n");  // no text of its own
    stopped.Done();
    ReadProgressHook = nullptr;
}

}  // namespace
