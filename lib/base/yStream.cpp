/*
 * Buffers binary data between callers and a raw source or sink, with POSIX files as the one shown
 * here. Reads are served from the buffer and Refill draws more through ReadRaw; writes collect in
 * the buffer and leave through PassOn and WriteRaw. Open, Create or Attach must succeed first,
 * since they set up the buffer through the Init step, and Done ends the use. Failures are sticky:
 * ok drops to 0 and stays there until the next Init, so a caller can run a series of calls and
 * test ok once at the end. Coded strings pass through a fixed byte map in both directions.
 */
#include "lib/base/yStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/base/yError.h"

// When set, yInputFile::ReadRaw calls it after every successful read, with 0 at the end of the
// file. Returning false makes that read count as failed, which stops the input.
bool (*ReadProgressHook)(uint32_t count) = nullptr;

namespace {
#ifdef _WIN32
// Binary mode: text mode would write "\n" as "\r\n" and stop reading at 0x1A.
constexpr int kOpenFlags = O_BINARY | O_NOINHERIT;
constexpr int kCreateMode = S_IREAD | S_IWRITE;
#else
constexpr int kOpenFlags = O_CLOEXEC;
// The process umask still takes bits away from this mode.
constexpr int kCreateMode = 0666;
#endif
}  // namespace

// --- coded-string byte map: x * 167 + 0x5b, an odd multiplier, so one-to-one.
// Frozen: every name in every data file is stored through it.

namespace {

// Both directions are built together at compile time. Plain 1 gives 167 + 91 = 258, cut to 2, so
// code[1] is 2 and decode[2] is 1. As no two inputs share a code, the loop fills each decode entry
// exactly once.
struct StringByteMap {
    uint8_t code[256];
    uint8_t decode[256];
    constexpr StringByteMap() : code(), decode()
    {
        for (int i = 0; i < 256; i++) {
            uint8_t c = static_cast<uint8_t>(i * 167 + 0x5b);
            code[i] = c;
            decode[c] = static_cast<uint8_t>(i);
        }
    }
};

constexpr StringByteMap kStringMap;

}  // namespace

uint8_t CodeStringByte(uint8_t plain)
{
    return kStringMap.code[plain];
}

uint8_t DecodeStringByte(uint8_t coded)
{
    return kStringMap.decode[coded];
}

// --- yInput

yInput::~yInput()
{
    free(buffer);
}

bool yInput::Init(uint32_t bufferSize)
{
    // With a size of 0, Refill would ask for no bytes and take the empty answer for the end of the
    // data. The upper bound exists because size and left are signed 32-bit values.
    if (bufferSize == 0)
        bufferSize = 1;
    if (bufferSize > 0x7fffffffu)
        bufferSize = 0x7fffffffu;
    buffer = static_cast<uint8_t*>(malloc(bufferSize));
    if (!buffer) {
        OutOfMemory();
        return false;
    }
    size = static_cast<int32_t>(bufferSize);
    current = buffer;
    left = 0;
    ok = 1;
    end = 0;
    return true;
}

// With buffer null, Refill and Read return at once, so later reads find no data. ok is left alone
// and can still be tested.
void yInput::Done()
{
    free(buffer);
    buffer = current = nullptr;
    left = 0;
}

// Adds what the source still has to what is buffered but unread, and saturates instead of
// wrapping: raw 0xfffffff0 with 0x20 buffered gives 0xffffffff. Once end is set the source is no
// longer asked.
uint32_t yInput::BytesLeft()
{
    uint32_t raw = end ? 0 : RawBytesLeft();
    uint32_t buffered = left > 0 ? static_cast<uint32_t>(left) : 0;
    return raw > 0xffffffffu - buffered ? 0xffffffffu : raw + buffered;
}

void yInput::Refill()
{
    // Refilling while bytes are unread would overwrite them, so this acts only on an empty buffer.
    if (left != 0 || end || !buffer)
        return;
    current = buffer;
    uint32_t got = 0;
    if (!ReadRaw(&got, buffer, static_cast<uint32_t>(size))) {
        // A failed read clears ok as well as setting end; a plain end of data sets end alone.
        // Callers that tolerate the end rely on that difference.
        ok = 0;
        end = 1;
        left = 0;
        return;
    }
    // Keeps left within the buffer whatever count ReadRaw reports.
    if (got > static_cast<uint32_t>(size))
        got = static_cast<uint32_t>(size);
    left = static_cast<int32_t>(got);
    if (got == 0)
        end = 1;
}

void yInput::RaiseEndOfFile()
{
    // After a read error ok is already 0, so the source's own message is not replaced by this one.
    if (!ok)
        return;
    ok = 0;
    SetErrorF("unexpected end of file in %s\n", GetName());
}

// Returns the number of bytes delivered, and a short count raises no end-of-file error; ReadBlock
// adds that. With a 4096-byte buffer holding 100 bytes, a request for 10000 copies those 100 and
// then asks the source for 9900 directly into buf.
uint32_t yInput::Read(void* buf, uint32_t n)
{
    uint8_t* dst = static_cast<uint8_t*>(buf);
    uint32_t done = 0;
    while (n > 0) {
        if (left == 0) {
            if (end || !buffer)
                break;
            if (n >= static_cast<uint32_t>(size)) {
                // A large remainder goes straight from the source.
                uint32_t got = 0;
                if (!ReadRaw(&got, dst, n)) {
                    ok = 0;
                    end = 1;
                    break;
                }
                if (got > n)
                    got = n;
                done += got;
                if (got < n)
                    end = 1;
                break;
            }
            Refill();
            if (left == 0)
                break;
        }
        uint32_t take = static_cast<uint32_t>(left) < n ? static_cast<uint32_t>(left) : n;
        memcpy(dst, current, take);
        current += take;
        left -= static_cast<int32_t>(take);
        dst += take;
        done += take;
        n -= take;
    }
    return done;
}

void yInput::ReadBlock(void* buf, int32_t n)
{
    if (n <= 0)
        return;
    uint32_t got = Read(buf, static_cast<uint32_t>(n));
    if (got < static_cast<uint32_t>(n)) {
        // Deterministic values for the typed readers; the record is void anyway.
        memset(static_cast<uint8_t*>(buf) + got, 0, static_cast<uint32_t>(n) - got);
        RaiseEndOfFile();
    }
}

// Discards bytes by reading them through the buffer, without seeking, so it also works on pipes.
// Reaching the end early is not an error here.
void yInput::Skip(uint32_t n)
{
    while (n > 0) {
        if (left == 0) {
            Refill();
            if (left == 0)
                return;
        }
        uint32_t take = static_cast<uint32_t>(left) < n ? static_cast<uint32_t>(left) : n;
        current += take;
        left -= static_cast<int32_t>(take);
        n -= take;
    }
}

// A line ends at a line feed or the end of data, and carriage returns are dropped wherever they
// stand. An overlong line is cut to bufSize - 1 characters but still consumed to its end, so the
// next call starts on a new line. The result is 0 both for an empty line and at the end.
int yInput::ReadLine(char* buf, int32_t bufSize)
{
    int stored = 0;
    for (;;) {
        int c = ReadByteNoEof();
        if (c < 0 || c == 10)
            break;
        if (c == 13)
            continue;
        if (stored < bufSize - 1)
            buf[stored++] = static_cast<char>(c);
    }
    if (bufSize > 0)
        buf[stored] = 0;
    return stored;
}

// Returns 0 to 255, or -1 at the end, where it also clears ok. ReadByteNoEof is the variant for
// callers to whom the end is normal.
int yInput::ReadByte()
{
    if (left == 0) {
        Refill();
        if (left == 0) {
            RaiseEndOfFile();
            return -1;
        }
    }
    left--;
    return *current++;
}

int yInput::ReadByteNoEof()
{
    if (left == 0) {
        Refill();
        if (left == 0)
            return -1;
    }
    left--;
    return *current++;
}

bool yInput::ReadBool()
{
    // Any non-zero byte counts as true; the -1 of a missing byte gives false.
    return ReadByte() > 0;
}

namespace {

// The next N bytes, straight from the buffer when it holds them.
template <int N>
inline void Take(yInput* in, uint8_t* b)
{
    // The fallback joins a value that straddles a refill: with 3 of 4 bytes buffered, ReadBlock
    // takes those 3, refills and takes the last. At the end of data it zeroes what is missing, so
    // b is always fully set.
    if (in->left >= N) {
        memcpy(b, in->current, N);
        in->current += N;
        in->left -= N;
    } else {
        in->ReadBlock(b, N);
    }
}

}  // namespace

uint16_t yInput::ReadWordLE()
{
    uint8_t b[2];
    Take<2>(this, b);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint16_t yInput::ReadWordBE()
{
    uint8_t b[2];
    Take<2>(this, b);
    return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

uint32_t yInput::ReadLongLE()
{
    uint8_t b[4];
    Take<4>(this, b);
    // The casts come before the shifts because a byte of 0x80 or more shifted by 24 would not fit
    // a signed int. Bytes 78 56 34 12 give 0x12345678.
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

uint32_t yInput::ReadLongBE()
{
    uint8_t b[4];
    Take<4>(this, b);
    return (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
           (static_cast<uint32_t>(b[2]) << 8) | static_cast<uint32_t>(b[3]);
}

float yInput::ReadFloat()
{
    uint32_t bits = ReadLongLE();
    // ok is sticky, so this also returns 0 after an earlier failure, even if these four bytes were
    // read.
    if (!ok)
        return 0.0f;
    float value;
    memcpy(&value, &bits, 4);
    return value;
}

// Decodes byte by byte up to the coded terminator. With bufSize 4, "ab" ends inside the loop,
// while "abc" fills the buffer and has its terminator taken afterwards. For "abcd" the d stays
// unread.
void yInput::ReadCodedString(char* buf, uint32_t bufSize)
{
    if (bufSize == 0)
        return;
    uint32_t stored = 0;
    while (stored < bufSize - 1) {
        int c = ReadByte();
        if (c < 0)
            break;
        uint8_t plain = DecodeStringByte(static_cast<uint8_t>(c));
        if (plain == 0)
            break;
        buf[stored++] = static_cast<char>(plain);
    }
    buf[stored] = 0;
    // A text that fills the buffer exactly still has its terminator next:
    // take it, so that the next field starts where it should. A longer text
    // stays cut, its rest unread.
    if (stored == bufSize - 1) {
        if (left == 0)
            Refill();
        // Only peeks: the byte is consumed when it is the terminator, and meeting the end of data
        // here raises no error.
        if (left > 0 && DecodeStringByte(*current) == 0) {
            current++;
            left--;
        }
    }
}

// --- yOutput

yOutput::~yOutput()
{
    free(buffer);
}

bool yOutput::Init(int32_t bufferSize)
{
    // The fixed-size writers need up to 4 bytes in one piece, and this minimum ensures that an
    // empty buffer can hold them.
    if (bufferSize < 16)
        bufferSize = 16;
    buffer = static_cast<uint8_t*>(malloc(static_cast<size_t>(bufferSize)));
    if (!buffer) {
        OutOfMemory();
        return false;
    }
    size = bufferSize;
    current = buffer;
    space = bufferSize;
    ok = 1;
    return true;
}

void yOutput::Done()
{
    // Must come before the buffer is freed, or the bytes still waiting would be lost. A second
    // Done finds no buffer and does nothing.
    Flush();
    free(buffer);
    buffer = current = nullptr;
    space = 0;
}

// After the first failure nothing more reaches WriteRaw, so no later data is written behind a gap.
void yOutput::PassOn(const void* buf, uint32_t n)
{
    if (ok && n > 0 && !WriteRaw(buf, n))
        ok = 0;
}

// With a 16-byte buffer holding 10 bytes, writing 30 tops it up with 6, passes on all 16, then
// sends the other 24 directly because the buffer is empty. The loop leaves n below space, so at
// least one byte stays free.
void yOutput::Write(const void* buf, int32_t n)
{
    if (n <= 0 || !buffer)
        return;
    const uint8_t* src = static_cast<const uint8_t*>(buf);
    while (n >= space) {
        if (current == buffer) {
            PassOn(src, static_cast<uint32_t>(n));
            return;
        }
        memcpy(current, src, static_cast<size_t>(space));
        src += space;
        n -= space;
        PassOn(buffer, static_cast<uint32_t>(size));
        current = buffer;
        space = size;
    }
    memcpy(current, src, static_cast<size_t>(n));
    current += n;
    space -= n;
}

void yOutput::Flush()
{
    if (!buffer || current == buffer)
        return;
    PassOn(buffer, static_cast<uint32_t>(current - buffer));
    // The buffer is emptied even when PassOn failed, so writers regain room and their bytes are
    // dropped.
    current = buffer;
    space = size;
}

namespace {

// Room for n bytes in the buffer, flushing first when short.
inline bool Room(yOutput* out, int32_t n)
{
    // False means there is no buffer, before Init or after Done. True does not promise success, as
    // a failed output still accepts bytes; only ok tells.
    if (!out->buffer)
        return false;
    if (out->space < n)
        out->Flush();
    return true;
}

// Checks nothing: Room must have been called for all the bytes about to be put.
inline void Put(yOutput* out, uint8_t b)
{
    *out->current++ = b;
    out->space--;
}

}  // namespace

void yOutput::WriteBool(bool value)
{
    if (!Room(this, 1))
        return;
    Put(this, value ? 1 : 0);
}

void yOutput::WriteWordLE(uint16_t value)
{
    if (!Room(this, 2))
        return;
    Put(this, static_cast<uint8_t>(value));
    Put(this, static_cast<uint8_t>(value >> 8));
}

void yOutput::WriteWordBE(uint16_t value)
{
    if (!Room(this, 2))
        return;
    Put(this, static_cast<uint8_t>(value >> 8));
    Put(this, static_cast<uint8_t>(value));
}

void yOutput::WriteLongLE(uint32_t value)
{
    if (!Room(this, 4))
        return;
    for (int i = 0; i < 4; i++)
        Put(this, static_cast<uint8_t>(value >> (8 * i)));
}

void yOutput::WriteLongBE(uint32_t value)
{
    if (!Room(this, 4))
        return;
    for (int i = 3; i >= 0; i--)
        Put(this, static_cast<uint8_t>(value >> (8 * i)));
}

void yOutput::WriteFloat(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, 4);
    WriteLongLE(bits);
}

// Writes the characters without a terminator, in parts of at most 1 GiB because Write takes a
// signed 32-bit count.
void yOutput::WriteString(const char* text)
{
    size_t n = strlen(text);
    while (n > 0) {
        int32_t part = n > 0x40000000u ? 0x40000000 : static_cast<int32_t>(n);
        Write(text, part);
        text += part;
        n -= static_cast<size_t>(part);
    }
}

void yOutput::Printf(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n <= 0)
        return;
    // vsnprintf returns the full length the text would need, so a 2000-character result is written
    // as the 1023 characters that were stored.
    Write(text, n < 1023 ? n : 1023);
}

void yOutput::WriteCodedString(const char* text)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    for (;; p++) {
        if (!Room(this, 1))
            return;
        // The terminator is coded and written too, before the return; ReadCodedString finds the
        // end of the text by it.
        Put(this, CodeStringByte(*p));
        if (*p == 0)
            return;
    }
}

// --- files

yInputFile::~yInputFile()
{
    if (descriptor >= 0)
        close(descriptor);
}

bool yInputFile::Open(const char* fileName, uint32_t bufferSize)
{
    if (!PathToNative(name, sizeof name, fileName, false))
        return false;
    do
        descriptor = open(name, O_RDONLY | kOpenFlags);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        SetErrorF("can not open %s (%s)\n", name, strerror(errno));
        return false;
    }
    if (!Init(bufferSize)) {
        close(descriptor);
        // Resetting to -1 keeps the destructor from closing the same number again, which might by
        // then belong to another file.
        descriptor = -1;
        return false;
    }
    return true;
}

void yInputFile::Done()
{
    yInput::Done();
    if (descriptor >= 0)
        close(descriptor);
    descriptor = -1;
}

bool yInputFile::ReadRaw(uint32_t* got, void* buf, uint32_t n)
{
    *got = 0;
    if (descriptor < 0)
        return false;
    // Linux transfers at most this many bytes in one read call.
    if (n > 0x7ffff000u)
        n = 0x7ffff000u;
    ssize_t r;
    do
        r = read(descriptor, buf, n);
    while (r < 0 && errno == EINTR);
    if (r < 0) {
        SetErrorF("can not read %s (%s)\n", name, strerror(errno));
        return false;
    }
    *got = static_cast<uint32_t>(r);
    if (ReadProgressHook)
        return ReadProgressHook(*got);
    return true;
}

// The file position is already past whatever yInput has buffered, which is why BytesLeft adds the
// buffered count. The size is asked afresh on each call, so a file that grows is followed.
uint32_t yInputFile::RawBytesLeft()
{
    struct stat st;
    if (descriptor < 0 || fstat(descriptor, &st) != 0)
        return 0;
    if (!S_ISREG(st.st_mode))
        return 0xffffffffu;  // a pipe or device: no bound known
    off_t pos = lseek(descriptor, 0, SEEK_CUR);
    if (pos < 0 || pos >= st.st_size)
        return 0;
    off_t rest = st.st_size - pos;
    return rest > 0xffffffff ? 0xffffffffu : static_cast<uint32_t>(rest);
}

yOutputFile::~yOutputFile()
{
    // Closes without flushing; buffered bytes reach the file only if Done or Flush ran before.
    if (descriptor >= 0)
        close(descriptor);
}

bool yOutputFile::Create(const char* fileName, uint32_t bufferSize)
{
    if (!PathToNative(name, sizeof name, fileName, false))
        return false;
    do
        descriptor = open(name, O_WRONLY | O_CREAT | O_TRUNC | kOpenFlags, kCreateMode);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        SetErrorF("can not create %s (%s)\n", name, strerror(errno));
        return false;
    }
    if (!InitUnsigned(bufferSize)) {
        close(descriptor);
        descriptor = -1;
        return false;
    }
    return true;
}

// Takes ownership of fd at once: on failure it is closed here, so the caller must not close it
// again. fileName is not opened, only kept for error messages.
bool yOutputFile::Attach(int fd, const char* fileName, uint32_t bufferSize)
{
    descriptor = fd;
    if (!PathToNative(name, sizeof name, fileName, false) || !InitUnsigned(bufferSize)) {
        close(descriptor);
        descriptor = -1;
        return false;
    }
    return true;
}

void yOutputFile::Done()
{
    yOutput::Done();
    // close stands before ok in the condition so that the descriptor is released even after a
    // failed write, while the message of that earlier failure is kept.
    if (descriptor >= 0 && close(descriptor) != 0 && ok) {
        // Delayed write errors (quota, network file systems) surface here.
        SetErrorF("can not write to %s (%s)\n", name, strerror(errno));
        ok = 0;
    }
    descriptor = -1;
}

bool yOutputFile::WriteRaw(const void* buf, uint32_t n)
{
    const uint8_t* p = static_cast<const uint8_t*>(buf);
    while (n > 0) {
        ssize_t w = descriptor >= 0 ? write(descriptor, p, n) : -1;
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            // A write that accepts nothing sets no errno, so a full device is reported for it.
            int e = w == 0 ? ENOSPC : (descriptor >= 0 ? errno : EBADF);
            SetErrorF("can not write to %s (%s)\n", name, strerror(e));
            return false;
        }
        // The system may accept only part: if 4096 of 10000 bytes go out, the loop continues with
        // the remaining 5904.
        p += w;
        n -= static_cast<uint32_t>(w);
    }
    return true;
}
