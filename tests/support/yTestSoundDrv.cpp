/*
 * Turns calls about a voice into text lines in log and keeps one idle flag per voice. Play clears
 * the flag and StopVoice sets it, so IsVoiceIdle answers from those calls or from what the test
 * set last. Queueing, frequency and volume calls change nothing but the log. A test reads the
 * lines with Take, which empties the log for the next stretch.
 */
#include "tests/support/yTestSoundDrv.h"

#include <cstdarg>
#include <cstdio>

// Leaves no line in the log, unlike the calls that name a voice.
int yTestSoundDrv::GetNumVoices()
{
    return voiceCount;
}

void yTestSoundDrv::Add(const char* format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    // A line longer than 255 characters is cut, so a very long sound name loses its tail.
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    log.push_back(line);
}

std::string yTestSoundDrv::NameOf(const ySound* sound) const
{
    auto it = names.find(sound);
    return it == names.end() ? "?" : it->second;
}

void yTestSoundDrv::Play(int voice, ySound* sound, float frequency, uint32_t start, int volume,
                         int balance, bool loop)
{
    // Stays empty for start 0, volume 100 and balance 0, which keeps common lines short. With
    // start 10, volume 80 and balance -5 the line ends in " at 10 volume 80 balance -5".
    std::string extra;
    if (start != 0 || volume != 100 || balance != 0)
        extra = " at " + std::to_string(start) + " volume " + std::to_string(volume) + " balance " +
                std::to_string(balance);
    Add("play %d %s %g %s%s%s", voice, NameOf(sound).c_str(), double(frequency),
        loop ? "loop" : "once", extra.c_str(), Valid(voice) ? "" : " (no such voice)");
    if (Valid(voice))
        idle[size_t(voice)] = false;
}

bool yTestSoundDrv::IsVoiceIdle(int voice)
{
    Add("idle %d", voice);
    // A voice number out of range counts as idle.
    return !Valid(voice) || idle[size_t(voice)];
}

void yTestSoundDrv::StopVoice(int voice)
{
    Add("stop %d%s", voice, Valid(voice) ? "" : " (no such voice)");
    if (Valid(voice))
        idle[size_t(voice)] = true;
}

uint32_t yTestSoundDrv::GetVoicePosition(int voice)
{
    Add("position %d", voice);
    return 0;
}

void yTestSoundDrv::SetVoiceFrequency(int voice, float frequency)
{
    Add("freq %d %g", voice, double(frequency));
}

void yTestSoundDrv::SetVoiceVolume(int voice, int volume, int balance)
{
    Add("volume %d %d %d", voice, volume, balance);
}

void yTestSoundDrv::QueueSound(int voice, ySound* sound, float frequency, uint32_t, int, int,
                               bool loop)
{
    Add("queue %d %s %g %s", voice, NameOf(sound).c_str(), double(frequency),
        loop ? "loop" : "once");
}

bool yTestSoundDrv::IsQueueFree(int voice)
{
    Add("queuefree %d", voice);
    return true;
}

void yTestSoundDrv::CancelQueued(int voice)
{
    Add("cancel %d", voice);
}

std::vector<std::string> yTestSoundDrv::Take(const std::string& without)
{
    std::vector<std::string> kept;
    for (const std::string& line : log) {
        // An empty prefix would match every line and drop them all, so it is tested first and
        // keeps everything.
        if (without.empty() || line.compare(0, without.size(), without) != 0)
            kept.push_back(line);
    }
    log.clear();
    return kept;
}
