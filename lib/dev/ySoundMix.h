// The portable voice mixer of the program's sound drivers. A voice plays a
// current sound and may hold one queued sound that follows without a gap.
// Mixing is integer only: 32.32 position stepping, 16.16 volumes and one
// shift per sample for volume and voice count. The platform drivers own the
// device, the lock and the thread or process that calls yMixFragment.
#pragma once

#include <cstdint>

class ySound;

struct yMixSound {
    const int16_t* data;  // null: nothing (written last, read first)
    uint32_t length;      // frames
    int32_t position;     // frame index
    uint32_t fraction;
    int32_t frequency;   // Hz: frames consumed per second
    int32_t leftVolume;  // 16.16, 0..65536
    int32_t rightVolume;
    uint16_t stereo;
    uint16_t loop;
};

struct yMixVoice {
    yMixSound current;
    yMixSound queued;
};

// Voice counts are 1, 2, 4 or 8: the shift is the base-2 logarithm of the
// count rounded up (at most 3).
int yMixVoiceShift(int voices);

// Left and right volumes (16.16) for volume 0..100 and balance -100..100;
// mono output gives both the plain volume.
void yMixVolumes(int volume, int balance, bool stereoOutput, int32_t* left, int32_t* right);

// Rounds a frequency to whole Hz; false for one that is negative, not a
// number or beyond the signed 32-bit range.
bool yMixFrequency(float hz, int32_t* out);

// Fills a sound record (a ySound16's) for Play and QueueSound; false for no
// sound, a start beyond the signed frame range or a refused frequency.
bool yMixPrepare(yMixSound* out, ySound* sound, float frequency, uint32_t start, int volume,
                 int balance, bool loop, bool stereoOutput);

// Stores the data pointer so that an unlocked reader sees the whole record.
void yMixActivate(yMixSound* target, const yMixSound& source);
void yMixClear(yMixSound* target);
const int16_t* yMixData(const yMixSound& sound);  // unlocked read

// Mixes the voices into one fragment of 16-bit PCM (interleaved for stereo
// output) and advances them. The fragment is zeroed first; sums wrap at 16
// bits. A sound with no frames or a position outside its frames ends.
void yMixFragment(yMixVoice* voices, int voiceCount, int voiceShift, bool stereoOutput,
                  int32_t outputRate, int16_t* out, uint32_t fragmentBytes);
