/*
 * Turns voice commands into changes of the record table that the mixer plays from. Play and
 * QueueSound prepare a record in a local variable and take the guard only to swap it in, which
 * keeps the mixer's wait short. The status queries take no guard and rely on atomic loads instead.
 * Until InitVoices has succeeded, Valid refuses each voice number and the commands do nothing.
 */
#include "lib/dev/ySoundDrvMix.h"

#include <new>

#include "lib/base/yError.h"

bool ySoundDrv16Mix::InitVoices(int count, bool stereoOutput)
{
    // The count is derived from the shift so that the two agree: a count of 3 gives shift 2 and 4
    // voices.
    voiceShift = yMixVoiceShift(count);
    numVoices = 1 << voiceShift;
    stereo = stereoOutput ? 1 : 0;
    // The empty parentheses zero the records, so each data pointer starts null and the voices
    // start idle.
    voices = new (std::nothrow) yMixVoice[numVoices]();
    if (!voices) {
        OutOfMemory();
        return false;
    }
    return true;
}

void ySoundDrv16Mix::FreeVoices()
{
    // MixVoices does not test the pointer and numVoices keeps its value, so mixing must have
    // stopped before this runs.
    delete[] voices;
    voices = nullptr;
}

void ySoundDrv16Mix::MixVoices(int32_t rate, int16_t* out, uint32_t bytes)
{
    yMixFragment(voices, numVoices, voiceShift, stereo != 0, rate, out, bytes);
}

void ySoundDrv16Mix::Play(int voice, ySound* sound, float frequency, uint32_t start, int volume,
                          int balance, bool loop)
{
    if (!Valid(voice))
        return;
    yMixSound s;
    bool ok = yMixPrepare(&s, sound, frequency, start, volume, balance, loop, stereo != 0);
    LockVoices();
    // Both records are cleared even if preparing failed, so a refused sound leaves the voice
    // silent. Clearing first also hides the record from unlocked readers while yMixActivate
    // rewrites it.
    yMixClear(&voices[voice].queued);
    yMixClear(&voices[voice].current);
    if (ok)
        yMixActivate(&voices[voice].current, s);
    UnlockVoices();
}

void ySoundDrv16Mix::QueueSound(int voice, ySound* sound, float frequency, uint32_t start,
                                int volume, int balance, bool loop)
{
    if (!Valid(voice))
        return;
    yMixSound s;
    bool ok = yMixPrepare(&s, sound, frequency, start, volume, balance, loop, stereo != 0);
    LockVoices();
    // Only the queued record is replaced; the current sound plays on.
    yMixClear(&voices[voice].queued);
    if (ok)
        yMixActivate(&voices[voice].queued, s);
    UnlockVoices();
}

bool ySoundDrv16Mix::IsVoiceIdle(int voice)
{
    if (!Valid(voice))
        return true;
    return !yMixData(voices[voice].current) && !yMixData(voices[voice].queued);
}

void ySoundDrv16Mix::StopVoice(int voice)
{
    if (!Valid(voice))
        return;
    LockVoices();
    yMixClear(&voices[voice].queued);
    yMixClear(&voices[voice].current);
    UnlockVoices();
}

uint32_t ySoundDrv16Mix::GetVoicePosition(int voice)
{
    if (!Valid(voice) || !yMixData(voices[voice].current))
        return 0;
    // The mixer stores -1 for a position beyond the signed range, which is reported as 0.
    int32_t position = __atomic_load_n(&voices[voice].current.position, __ATOMIC_RELAXED);
    return position < 0 ? 0 : uint32_t(position);
}

void ySoundDrv16Mix::SetVoiceFrequency(int voice, float frequency)
{
    int32_t hz;
    if (!Valid(voice) || !yMixFrequency(frequency, &hz))
        return;
    LockVoices();
    // A queued sound keeps the frequency it was prepared with.
    voices[voice].current.frequency = hz;
    UnlockVoices();
}

void ySoundDrv16Mix::SetVoiceVolume(int voice, int volume, int balance)
{
    if (!Valid(voice))
        return;
    int32_t left, right;
    yMixVolumes(volume, balance, stereo != 0, &left, &right);
    LockVoices();
    voices[voice].current.leftVolume = left;
    voices[voice].current.rightVolume = right;
    UnlockVoices();
}

bool ySoundDrv16Mix::IsQueueFree(int voice)
{
    if (!Valid(voice))
        return true;
    return !yMixData(voices[voice].queued);
}

void ySoundDrv16Mix::CancelQueued(int voice)
{
    if (!Valid(voice))
        return;
    LockVoices();
    yMixClear(&voices[voice].queued);
    UnlockVoices();
}
