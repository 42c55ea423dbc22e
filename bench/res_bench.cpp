// Throughput of loading a large resource file, plain and coded, beside the
// raw read of the same bytes (the baseline) and the bare streams.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "lib/base/yCodedStream.h"
#include "lib/base/yStream.h"
#include "lib/res/yResManager.h"
#include "tests/lib/res/yResTestTypes.h"

namespace {

// 4000 blobs of 4096 bytes make about 16 MB of data in each file.
constexpr int kRecords = 4000;
constexpr size_t kRecordBytes = 4096;

// Writes the two files once into a fresh directory and removes them at the end of the program.
// Both get the same records, so only the coding differs.
struct Files {
    std::string dir, plain, coded;
    Files()
    {
        // mkdtemp replaces the X's in place, so this has to be a writable array.
        char templ[] = "/tmp/yresbenchXXXXXX";
        dir = mkdtemp(templ);
        plain = dir + "/big.yrb";
        coded = dir + "/bigc.yrc";
        std::vector<TestResRecord> records;
        std::string data(kRecordBytes, 0);
        for (int i = 0; i < kRecords; i++) {
            // Byte j of blob i is the low byte of i * 31 + j: blob 2 starts 62, 63, 64, and
            // neighbouring blobs differ.
            for (size_t j = 0; j < data.size(); j++)
                data[j] = static_cast<char>(i * 31 + j);
            records.push_back({false, "tst_blob", "blob" + std::to_string(i), data});
        }
        if (!WriteTestResFile(plain, {}, records) || !WriteTestResFile(coded, {}, records, 0))
            abort();
    }
    ~Files()
    {
        // rmdir takes only an empty directory, so the files go first.
        unlink(plain.c_str());
        unlink(coded.c_str());
        rmdir(dir.c_str());
    }
};

Files& TheFiles()
{
    static Files files;
    return files;
}

int64_t FileSize(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY);
    int64_t n = lseek(fd, 0, SEEK_END);
    close(fd);
    return n;
}

void BM_RawRead(benchmark::State& state)
{
    const std::string& path = TheFiles().plain;
    std::vector<char> buf(32768);
    for (auto _ : state) {
        int fd = open(path.c_str(), O_RDONLY);
        // read gives 0 at the end of the file and -1 on an error; both end the pass.
        while (read(fd, buf.data(), buf.size()) > 0)
            benchmark::DoNotOptimize(buf.data());
        close(fd);
    }
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}
BENCHMARK(BM_RawRead);

void BM_StreamRead(benchmark::State& state)
{
    bool coded = state.range(0) != 0;
    const std::string& path = coded ? TheFiles().coded : TheFiles().plain;
    std::vector<uint8_t> buf(kRecordBytes);
    for (auto _ : state) {
        yInputFile file;
        yInputCodedFile codedFile;
        yInput* in = &file;
        // Only the chosen stream is opened, and in has to point to that one before the reads
        // start.
        if (coded ? !codedFile.Open(path.c_str(), 32768, nullptr, 128)
                  : !file.Open(path.c_str(), 32768))
            abort();
        if (coded)
            in = &codedFile;
        // A short read marks the end, so a last partial block is still read but stops the loop.
        while (in->Read(buf.data(), static_cast<uint32_t>(buf.size())) == buf.size())
            benchmark::DoNotOptimize(buf.data());
        in->Done();
    }
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}
BENCHMARK(BM_StreamRead)->Arg(0)->Arg(1)->ArgName("coded");

void BM_LoadResFile(benchmark::State& state)
{
    bool coded = state.range(0) != 0;
    const std::string& path = coded ? TheFiles().coded : TheFiles().plain;
    yResManager* m;
    // The types are registered before the first load, as the files hold tst_blob records. Setting
    // up the manager stays outside the timing.
    if (!CreateResManager(&m, nullptr, nullptr) || !RegisterTestResTypes(m))
        abort();
    for (auto _ : state) {
        yResFile* file;
        if (!m->LoadResFile(path.c_str(), &file))
            abort();
        // Released in each pass, so that loaded files do not pile up.
        m->ReleaseResFile(file);
    }
    m->Done();
    delete m;
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}
BENCHMARK(BM_LoadResFile)->Arg(0)->Arg(1)->ArgName("coded");

}  // namespace
