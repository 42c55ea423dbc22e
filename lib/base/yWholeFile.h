// Files written whole, start to end: every file the system writes as one
// piece goes through yWholeFile (resource files, pictures, the data
// builder's output).
//
// A target that is a regular file, or not there yet, is written into a new
// temporary file beside it (CreateTempFile) that Commit renames over it, so
// a failure at any point keeps what was there and leaves no temporary file
// behind. The new file has mode 0666 less the umask. A symbolic link stays:
// the file it points to is the one replaced. A target that exists and is
// not a regular file (a device, a pipe) is written directly and is never
// removed or replaced; a directory fails.
//
//   yWholeFile file;
//   if (!file.Open(path, 16384))
//       return false;
//   file.GetOutput()->WriteLongLE(...);
//   return file.Commit();  // file.Abandon() on a failure of the caller's own
//
// The stream's failures name the target ("can not write to <target> (...)").
#pragma once

#include <cstdint>

#include "lib/base/yPath.h"
#include "lib/base/yStream.h"

class yWholeFile {
public:
    yWholeFile() = default;
    // Abandons a file neither committed nor abandoned.
    ~yWholeFile();
    yWholeFile(const yWholeFile&) = delete;
    yWholeFile& operator=(const yWholeFile&) = delete;

    // Begins writing target. Fails (error text, false) when target is a
    // directory or the file can not be made: "can not create <target> (...)".
    bool Open(const char* target, uint32_t bufferSize);
    // The stream to write to, between Open and Commit or Abandon.
    yOutput* GetOutput() { return &out; }
    // Ends the stream and puts the file in place. False with the error text
    // when anything written did not reach the file, or when the rename fails
    // ("can not rename <temporary> to <target> (...)"); the target then holds
    // what it held before.
    bool Commit();
    // Ends the stream without writing what it still holds and removes the
    // temporary file; the target keeps what it held (a device or pipe, what
    // reached it). Sets no error text.
    void Abandon();

    // The target's native path; the temporary file's (empty when the target
    // is written directly).
    const char* GetTarget() const { return target; }
    const char* GetTempPath() const { return temp; }

private:
    yOutputFile out;
    char target[kPathSize] = {};
    char place[kPathSize] = {};  // what the rename replaces: target, or where its link points
    char temp[kPathSize] = {};
    bool active = false;  // between Open and Commit or Abandon
};
