/*
 * Holds one wave output handle; closing resets it first, since waveOutClose fails while buffers
 * are still queued.
 */
#include "platform/win32/yMSWIO.h"

#include <mmsystem.h>

namespace yMSWIO {

namespace {

HWAVEOUT waveDevice = nullptr;

}  // namespace

void SetWaveDevice(HWAVEOUT device)
{
    waveDevice = device;
}

void CloseWaveDevice()
{
    if (!waveDevice)
        return;
    waveOutReset(waveDevice);
    waveOutClose(waveDevice);
    waveDevice = nullptr;
}

}  // namespace yMSWIO
