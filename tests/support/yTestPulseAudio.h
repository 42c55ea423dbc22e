// A PulseAudio daemon of a test's own, for playing through its OSS
// emulation: private runtime folder and socket, a null sink "varnelo" at
// 22050 Hz mono, no configuration scripts. Stopped by the destructor; it
// exits by itself when idle, should the test die before.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/yTestChild.h"

class yTestPulseAudio {
public:
    yTestPulseAudio() = default;
    ~yTestPulseAudio();

    // false when the daemon did not come up; *why then says why.
    bool Start(std::string* why);
    // The daemon's error output so far.
    std::string Log() const;
    // What a client (a child with the OSS emulation preloaded, parec) needs.
    yTestEnv ClientEnv() const;
    // The daemon's private folder; removed by the destructor.
    const std::string& Dir() const { return dir; }

    // parec on the sink's monitor, writing raw 16-bit mono into file; waits
    // (with a bound) until it has recorded its first bytes. false when it
    // did not start; *why then says why.
    bool StartRecording(const std::string& file, std::string* why);
    // Ends the recording (the file keeps what was recorded).
    void StopRecording();
    // The 16-bit frames a recording holds so far.
    static std::vector<int16_t> Recorded(const std::string& file);

    // The OSS emulation library (libpulsedsp.so); empty when not installed.
    static std::string DspLibrary();

    yTestPulseAudio(const yTestPulseAudio&) = delete;
    yTestPulseAudio& operator=(const yTestPulseAudio&) = delete;

private:
    std::string dir, socket;
    pid_t daemon = -1;
    pid_t recorder = -1;
};
