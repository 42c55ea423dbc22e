// One buffer of the wave-output driver's thread (lock, mix, waveOutWrite)
// against the portable mixer alone, for the same four voices, in the same
// run: the two alternate, each repeat's time is taken, and the medians give
// the ratio. The device is paused, so every write queues; a reset outside
// the timing takes the buffer back. Run by hand under Wine (a sound device
// is needed; the ALSA file capture of the tests will do):
//   cmake/win/winerun.sh build/windows/wine build/windows/bench/win/sound_buffer_timing.exe
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "lib/dev/ySound.h"
#include "lib/dev/ySoundDrv.h"
#include "platform/win32/ySoundWN.h"

namespace {
double Seconds()
{
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return double(t.QuadPart) / double(f.QuadPart);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
}  // namespace

int main()
{
    const int kRate = 22050, kVoices = 4, kRepeats = 2001;
    const uint32_t bytes = ySoundDrv16WN::BufferBytes(kRate, false);
    ySoundDrv16 silent;
    ySound* sound = nullptr;
    if (!silent.CreateSound(&sound, false, 50000, 0.f, 0.f))
        return 1;
    sound->SineWave(97.f);
    std::vector<yMixVoice> voices(kVoices, yMixVoice{});
    for (int v = 0; v < kVoices; v++) {
        yMixSound s;
        yMixPrepare(&s, sound, 11025.f + 7000.f * v, 0, 100 - 10 * v, 0, true, false);
        yMixActivate(&voices[v].current, s);
    }

    WAVEFORMATEX format = {WAVE_FORMAT_PCM, 1, DWORD(kRate), DWORD(kRate * 2), 2, 16, 0};
    HWAVEOUT device = nullptr;
    MMRESULT r = waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL);
    if (r != MMSYSERR_NOERROR) {
        printf("no wave device: %s\n", ySoundDrv16WN::ResultText(r));
        return 1;
    }
    waveOutPause(device);
    std::vector<int16_t> data(bytes / 2), plain(bytes / 2);
    WAVEHDR header = {};
    header.lpData = reinterpret_cast<LPSTR>(data.data());
    header.dwBufferLength = bytes;
    waveOutPrepareHeader(device, &header, sizeof header);

    ySoundWNThreadState state = {};
    InitializeCriticalSection(&state.lock);
    state.waveOut = device;
    state.voices = voices.data();
    state.numVoices = kVoices;
    state.voiceShift = yMixVoiceShift(kVoices);
    state.rate = kRate;
    state.bufferBytes = bytes;

    std::vector<double> thread, mixer;
    for (int i = 0; i < kRepeats; i++) {
        double t0 = Seconds();
        ySoundDrv16WN::MixBuffer(&state, &header);
        double t1 = Seconds();
        waveOutReset(device);
        waveOutPause(device);
        double t2 = Seconds();
        yMixFragment(voices.data(), kVoices, state.voiceShift, false, kRate, plain.data(), bytes);
        double t3 = Seconds();
        thread.push_back(t1 - t0);
        mixer.push_back(t3 - t2);
    }
    double a = Median(thread) * 1e6, b = Median(mixer) * 1e6;
    printf(
        "one buffer (%u bytes, %d voices): thread %.2f us, yMixFragment alone %.2f us, "
        "ratio %.2f\n",
        bytes, kVoices, a, b, a / b);
    waveOutUnprepareHeader(device, &header, sizeof header);
    waveOutClose(device);
    DeleteCriticalSection(&state.lock);
    delete sound;
    return 0;
}
