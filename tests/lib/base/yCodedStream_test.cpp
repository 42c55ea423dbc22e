/*
 * Checks that what a coded output stream writes comes back unchanged through a coded input stream,
 * and that the bytes on disk stay the same as in the stored golden files. The fixture's two
 * helpers do a whole write or a whole read with chosen buffer sizes, and most tests combine them
 * over a payload built by a fixed rule. The others drive the streams directly, to cover refused
 * files, inner streams handed in by the caller and write failures. Output streams have to be
 * finished with Done before their result is judged, because buffered bytes may go out only then.
 */
#include "lib/base/yCodedStream.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lib/base/yError.h"
#include "tests/support/yTempFolder.h"
#include "tests/support/yTestFiles.h"
#include "tests/support/yTestRequire.h"

namespace {

// The golden payload: every byte value, runs, and a stretch of a pattern.
std::vector<uint8_t> Payload(size_t extra)
{
    // The result has 256 + 64 + 64 = 384 bytes plus the extra ones. It must stay the same from run
    // to run, because the golden files were made from it.
    std::vector<uint8_t> p;
    for (int i = 0; i < 256; i++)
        p.push_back(static_cast<uint8_t>(i));
    p.insert(p.end(), 64, 0);
    p.insert(p.end(), 64, 0xff);
    // The pattern starts 0, 1, 2, 4, 7 and keeps only the low byte of each value, so it does not
    // simply count up.
    for (size_t i = 0; i < extra; i++)
        p.push_back(static_cast<uint8_t>((i * i + 3 * i) >> 2));
    return p;
}

class CodedStream : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here keeps the test body from running with an empty dir and writing
        // to the root folder.
        ASSERT_TRUE(folder.Made());
        dir = folder.Path();
    }
    bool WriteCoded(const std::string& path, int method, const std::vector<uint8_t>& payload,
                    uint32_t bufferSize)
    {
        yOutputCodedFile out;
        if (!out.Create(path.c_str(), bufferSize, nullptr, 100, method))
            return false;
        // Uneven pieces, so scrambling sees every split of the buffer.
        size_t pos = 0, piece = 1;
        // The piece sizes run 1, 4, 13, 40, 121, 364, 116 and so on. The remainder plus 1 keeps
        // them between 1 and 977, so the loop always moves on.
        while (pos < payload.size()) {
            size_t n = std::min(piece, payload.size() - pos);
            out.Write(payload.data() + pos, static_cast<int32_t>(n));
            pos += n;
            piece = piece * 3 % 977 + 1;
        }
        // Done comes before the look at ok because the last buffered bytes are written there, and
        // that write can still fail.
        out.Done();
        return out.ok != 0;
    }
    std::vector<uint8_t> ReadCoded(const std::string& path, uint32_t bufferSize, uint32_t innerSize,
                                   uint32_t pieceSize)
    {
        yInputCodedFile in;
        // An empty result stands for a failed open. It cannot pass for a good read, since the
        // payloads compared with it have at least 384 bytes.
        if (!in.Open(path.c_str(), bufferSize, nullptr, innerSize))
            return {};
        std::vector<uint8_t> got;
        std::vector<uint8_t> piece(pieceSize);
        for (;;) {
            uint32_t n = in.Read(piece.data(), pieceSize);
            got.insert(got.end(), piece.begin(), piece.begin() + n);
            // A short read marks the end. When the length is an exact multiple of pieceSize, one
            // more read returns 0 and ends the loop.
            if (n < pieceSize)
                break;
        }
        EXPECT_TRUE(in.ok);
        in.Done();
        return got;
    }
    yTempFolder folder;
    std::string dir;
};

// The golden files freeze the scrambling: a change there would make every
// ".yrc" file unreadable. They have their own switch, VARNELO_WRITE_GOLDEN,
// so that updating the golden pictures never rewrites them.
TEST_F(CodedStream, GoldenFilesStayReadableAndAreReproduced)
{
    const std::vector<uint8_t> payload = Payload(2000);
    for (int method = 0; method < 3; method++) {
        // The file name is part of the coded file, so the fresh file must have the golden one's
        // name. The folder is not, or the two files could not be equal.
        std::string name = "golden_m" + std::to_string(method) + ".ycd";
        std::string golden = std::string(VARNELO_TEST_DATA_DIR) + "/" + name;
        std::string fresh = dir + "/" + name;
        ASSERT_TRUE(WriteCoded(fresh, method, payload, 128)) << GetError();
        // With the switch set, the comparison below holds by itself, because the golden file has
        // just been replaced. Only the header and read checks still say something.
        if (getenv("VARNELO_WRITE_GOLDEN"))
            PutBytes(golden, FileBytes(fresh));
        std::vector<uint8_t> frozen = FileBytes(golden);
        ASSERT_FALSE(frozen.empty()) << golden;
        EXPECT_EQ(frozen, FileBytes(fresh)) << name;
        // The header is three bytes and the name: 3 + 13 + 2384 = 2400 bytes for "golden_m0.ycd".
        // The payload is scrambled in place and does not grow.
        ASSERT_EQ(frozen.size(), 3 + name.size() + payload.size());
        EXPECT_EQ(frozen[0], 0);
        EXPECT_EQ(frozen[1], 0);
        EXPECT_EQ(frozen[2], method);
        EXPECT_EQ(ReadCoded(golden, 32768, 128, 4096), payload) << name;
    }
}

TEST_F(CodedStream, EveryMethodRoundTripsWithAnyBufferSizes)
{
    // 40384 bytes are more than the 32768 buffer and less than the 100000 one, so both refilled
    // buffers and a single fill are covered.
    const std::vector<uint8_t> payload = Payload(40000);
    const uint32_t sizes[] = {1, 2, 3, 7, 16, 128, 1000, 32768, 100000};
    for (int method : {0, 1, 2, 7}) {
        std::string path = dir + "/rt.yrc";
        ASSERT_TRUE(WriteCoded(path, method, payload, sizes[method % 9]));
        for (uint32_t size : sizes) {
            // The index comes from the size itself, not from its place in the list: size 16 gives
            // inner sizes[1] = 2 and piece sizes[3] = 7. The 9 is the length of sizes and must
            // change with it.
            uint32_t inner = sizes[(size + 3) % 9];
            uint32_t piece = sizes[(size + 5) % 9];
            EXPECT_EQ(ReadCoded(path, size, inner, piece), payload)
                << "method " << method << " buffer " << size << " inner " << inner << " piece "
                << piece;
        }
    }
    // Method values other than 0 and 1 are all the third method.
    std::string a = dir + "/same.yrc";
    ASSERT_TRUE(WriteCoded(a, 2, payload, 64));
    std::vector<uint8_t> two = FileBytes(a);
    // The same path is written again because the name goes into the file; another name would make
    // the bytes differ for that reason alone.
    ASSERT_TRUE(WriteCoded(a, 9, payload, 64));
    std::vector<uint8_t> nine = FileBytes(a);
    EXPECT_EQ(nine[2], 9);
    // The comparison skips the three leading bytes, as the third one holds the method number as it
    // was given, here 2 and 9.
    EXPECT_TRUE(std::equal(two.begin() + 3, two.end(), nine.begin() + 3));
}

TEST_F(CodedStream, RenamedCopyAndShortFilesAreRefused)
{
#ifdef _WIN32
    GTEST_SKIP() << "compares texts that name Linux native paths";
#endif
    std::string path = dir + "/orig.yrc";
    ASSERT_TRUE(WriteCoded(path, 0, Payload(10), 64));
    std::string copy = dir + "/copy.yrc";
    PutBytes(copy, FileBytes(path));
    yInputCodedFile in;
    EXPECT_FALSE(in.Open(copy.c_str(), 64, nullptr, 64));
    EXPECT_EQ(std::string(GetError()), "can not read " + copy + "\n");

    // The whole file is read before the loop, which overwrites it under its own name. That way the
    // name still fits and only the length is wrong. The header takes 3 + 8 = 11 bytes, so all four
    // cuts fall inside it.
    const std::vector<uint8_t> whole = FileBytes(path);
    for (size_t n : {0, 2, 3, 5}) {
        std::vector<uint8_t> bytes(whole.begin(), whole.begin() + n);
        const std::string& shortName = path;
        PutBytes(shortName, bytes);
        yInputCodedFile s;
        EXPECT_FALSE(s.Open(shortName.c_str(), 64, nullptr, 64)) << n;
        EXPECT_EQ(std::string(GetError()), "unexpected end of file in " + shortName + "\n") << n;
    }
}

TEST_F(CodedStream, InnerStreamsGivenByTheCallerAreNotOwned)
{
    std::string path = dir + "/given.yrc";
    yOutputFile file;
    ASSERT_TRUE(file.Create(path.c_str(), 50));
    yOutputCodedFile out;
    ASSERT_TRUE(out.Create(path.c_str(), 16, &file, 0, 1));
    out.WriteLongLE(0xdeadbeef);
    out.WriteCodedString("inner");
    out.Done();
    EXPECT_TRUE(out.ok);
    file.WriteBool(true);  // still open: the caller's
    file.Done();

    yInputFile plain;
    ASSERT_TRUE(plain.Open(path.c_str(), 10));
    yInputCodedFile in;
    // A buffer of 3 bytes is smaller than the 4-byte number, so a single value has to be put
    // together from more than one fill.
    ASSERT_TRUE(in.Open(path.c_str(), 3, &plain, 0));
    // The count includes the caller's byte behind the coded part: 4 for the number, 6 for the
    // string and 1 for the bool. The coded stream does not know where its part ends.
    EXPECT_EQ(in.BytesLeft(), 4u + 6u + 1u);
    EXPECT_EQ(in.ReadLongLE(), 0xdeadbeefu);
    char text[16];
    in.ReadCodedString(text, sizeof text);
    EXPECT_STREQ(text, "inner");
    in.Done();
    // Fills of 3 do not divide the 10 coded bytes evenly, yet the caller's stream must stand
    // exactly behind them after Done.
    EXPECT_EQ(plain.ReadByte(), 1);  // the byte behind the coded part, unscrambled
    plain.Done();
}

TEST_F(CodedStream, InnerFailureIsTheCodedStreamsFailure)
{
#ifdef _WIN32
    GTEST_SKIP() << "a full device is Linux's";
#endif
    if (access("/dev/full", W_OK) != 0)
        SKIP_UNLESS_REQUIRED() << "no /dev/full";
    // The inner stream's buffer takes everything; only its final flush fails.
    yOutputCodedFile out;
    // /dev/full opens like a normal file and refuses each write for lack of space, so Create
    // succeeds.
    ASSERT_TRUE(out.Create("/dev/full", 16, nullptr, 4096, 0));
    out.WriteLongLE(1);
    out.Done();
    EXPECT_FALSE(out.ok);
    EXPECT_STREQ(GetError(), "can not write to /dev/full (No space left on device)\n");
}

}  // namespace
