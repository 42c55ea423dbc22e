// Changes the display mode from another process and back, as a second
// program taking the screen would: the surfaces of a program in an exclusive
// mode are lost afterwards, and its mode is gone.
//
//   winmodeswitch WIDTH HEIGHT BITS [HOLD_MS]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: winmodeswitch WIDTH HEIGHT BITS [HOLD_MS]\n");
        return 3;
    }
    DEVMODEA mode;
    memset(&mode, 0, sizeof mode);
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = DWORD(atoi(argv[1]));
    mode.dmPelsHeight = DWORD(atoi(argv[2]));
    mode.dmBitsPerPel = DWORD(atoi(argv[3]));
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    LONG set = ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
    Sleep(argc > 4 ? DWORD(atoi(argv[4])) : 100);
    LONG back = ChangeDisplaySettingsA(nullptr, 0);
    printf("set %ld, back %ld\n", set, back);
    return set == DISP_CHANGE_SUCCESSFUL && back == DISP_CHANGE_SUCCESSFUL ? 0 : 1;
}
