/*
 * Drives joysticks through DirectInput 5 and turns their state into axis values from -100 to 100,
 * a button mask and one constant force on x. Init loads the DLL, enumerates the devices, picks one
 * by number and acquires it; ReadRaw then polls it and SetForce changes the running effect. The
 * library, the DirectInput object and the device list are shared by all joysticks and counted in
 * users, so each Init is paired with one Done, which a failed Init calls itself. Nothing is
 * locked, so all calls belong on one thread.
 */
#include "platform/win32/yJoystickDInput.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "lib/base/yError.h"
#include "platform/win32/yMSWIO.h"
#include "platform/win32/yMSWIOLib.h"

// DirectInput checks the size that a caller writes into these structures. A header for another
// DirectX version, or other packing, stops the build here rather than failing each call at run
// time.
static_assert(sizeof(DIDEVCAPS) == 44, "DIDEVCAPS of DirectX 5");
static_assert(sizeof(DIJOYSTATE) == 80, "DIJOYSTATE");
static_assert(sizeof(DIPROPDWORD) == 20 && sizeof(DIPROPHEADER) == 16, "DIPROPDWORD");
static_assert(sizeof(DIDEVICEOBJECTINSTANCEA) == 316, "DIDEVICEOBJECTINSTANCEA of DirectX 5");
static_assert(sizeof(DIEFFECT) == 72, "DIEFFECT of DirectX 5 on this target");

namespace {

// ROW(return type, name, parameter list)
#define YJOY_DINPUT_TABLE(ROW) \
    ROW(HRESULT, DirectInputCreateA, (HINSTANCE, DWORD, LPDIRECTINPUTA*, LPUNKNOWN))

// The table is expanded twice, once into null function pointers and once into pairs of pointer
// address and name, so a further entry point needs only a further row.
#define YJOY_DECLARE_ROW(ret, name, params) ret(WINAPI* p##name) params = nullptr;
YJOY_DINPUT_TABLE(YJOY_DECLARE_ROW)
#undef YJOY_DECLARE_ROW
#define YJOY_TABLE_ROW(ret, name, params) {reinterpret_cast<void*>(&p##name), #name},
yMSWIO::WinLibRow dinputRows[] = {YJOY_DINPUT_TABLE(YJOY_TABLE_ROW){nullptr, nullptr}};
#undef YJOY_TABLE_ROW
yMSWIO::WinLibrary dinputLibrary = {"DINPUT.DLL", nullptr, dinputRows};

// Takes the last eight bytes as an array reference, so GUIDs with the same tail can share one
// constant and a tail of another length does not compile.
constexpr GUID MakeGuid(DWORD a, WORD b, WORD c, const BYTE (&d)[8])
{
    return GUID{a, b, c, {d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]}};
}
constexpr BYTE kDIGuidTail[8] = {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00};
constexpr GUID kXAxis = MakeGuid(0xA36D02E0, 0xC9F3, 0x11CF, kDIGuidTail);
constexpr GUID kYAxis = MakeGuid(0xA36D02E1, 0xC9F3, 0x11CF, kDIGuidTail);
constexpr GUID kZAxis = MakeGuid(0xA36D02E2, 0xC9F3, 0x11CF, kDIGuidTail);
constexpr GUID kRxAxis = MakeGuid(0xA36D02F4, 0xC9F3, 0x11CF, kDIGuidTail);
constexpr GUID kRyAxis = MakeGuid(0xA36D02F5, 0xC9F3, 0x11CF, kDIGuidTail);
constexpr GUID kRzAxis = MakeGuid(0xA36D02E3, 0xC9F3, 0x11CF, kDIGuidTail);
constexpr GUID kSlider = MakeGuid(0xA36D02E4, 0xC9F3, 0x11CF, kDIGuidTail);
constexpr GUID kPOV = MakeGuid(0xA36D02F2, 0xC9F3, 0x11CF, kDIGuidTail);
constexpr GUID kIIDDevice2A = MakeGuid(0x5944E682, 0xC92E, 0x11CF, kDIGuidTail);
constexpr BYTE kForceTail[8] = {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35};
constexpr GUID kConstantForce = MakeGuid(0x13541C20, 0x8E33, 0x11D0, kForceTail);

// The top bit marks an object as optional. Without it SetDataFormat would refuse a stick that
// lacks, say, the fourth hat or button 32.
constexpr DWORD kAxisType = 0x80FFFF03;    // DIDFT_AXIS, any instance, optional
constexpr DWORD kPOVType = 0x80FFFF10;     // DIDFT_POV
constexpr DWORD kButtonType = 0x80FFFF0C;  // DIDFT_BUTTON

// Button n is one byte at offset 48 + n, after eight axes and four hats of 4 bytes each; button 31
// lands on 79, the last byte of DIJOYSTATE. The null GUID accepts any kind of button.
#define YJOY_BUTTON(n)                           \
    {                                            \
        nullptr, DWORD(48 + (n)), kButtonType, 0 \
    }
#define YJOY_BUTTONS8(n)                                                        \
    YJOY_BUTTON(n), YJOY_BUTTON(n + 1), YJOY_BUTTON(n + 2), YJOY_BUTTON(n + 3), \
        YJOY_BUTTON(n + 4), YJOY_BUTTON(n + 5), YJOY_BUTTON(n + 6), YJOY_BUTTON(n + 7)
// The first twelve rows stand in the order of Device::present, row k at offset 4 * k. Init asks
// for objects by that offset and ReadRaw walks the same order, so the three must change together.
DIOBJECTDATAFORMAT joystickObjects[44] = {
    {&kXAxis, 0, kAxisType, DIDOI_ASPECTPOSITION},
    {&kYAxis, 4, kAxisType, DIDOI_ASPECTPOSITION},
    {&kZAxis, 8, kAxisType, DIDOI_ASPECTPOSITION},
    {&kRxAxis, 12, kAxisType, DIDOI_ASPECTPOSITION},
    {&kRyAxis, 16, kAxisType, DIDOI_ASPECTPOSITION},
    {&kRzAxis, 20, kAxisType, DIDOI_ASPECTPOSITION},
    {&kSlider, 24, kAxisType, DIDOI_ASPECTPOSITION},
    {&kSlider, 28, kAxisType, DIDOI_ASPECTPOSITION},
    {&kPOV, 32, kPOVType, 0},
    {&kPOV, 36, kPOVType, 0},
    {&kPOV, 40, kPOVType, 0},
    {&kPOV, 44, kPOVType, 0},
    YJOY_BUTTONS8(0),
    YJOY_BUTTONS8(8),
    YJOY_BUTTONS8(16),
    YJOY_BUTTONS8(24),
};
#undef YJOY_BUTTONS8
#undef YJOY_BUTTON

// One attached joystick as found by the enumeration. The number is first read from the instance
// name and may be replaced by SettleNumbers; 0 means none yet.
struct DeviceEntry {
    GUID instance;
    DWORD type;
    int32_t number;
};

// Module state, main thread only.
IDirectInputA* directInput = nullptr;
// Joysticks between Init and Done; the last one to leave releases everything below.
int32_t users = 0;
DeviceEntry deviceList[yJoystick_DInput::kMaxDevices];
// Zero also means that no list has been made, and lets the next Init enumerate.
int deviceCount = 0;

// The number after "joystick ": digits only, and one beyond the signed
// 32-bit range reads as -1, which the numbering refuses.
int32_t InstanceNumber(const char* name)
{
    // A name of another form gives 0, for SettleNumbers to fill. The prefix is compared first, so
    // name[9] is at worst the terminator.
    if (strncmp(name, "joystick ", 9) != 0 || name[9] < '0' || name[9] > '9')
        return 0;
    // 64 bits hold one digit more than the limit, so the test comes before any overflow: "joystick
    // 4294967297" reaches 4294967297 on its last digit and returns -1.
    int64_t n = 0;
    for (const char* p = name + 9; *p >= '0' && *p <= '9'; p++) {
        n = n * 10 + (*p - '0');
        if (n > INT32_MAX)
            return -1;
    }
    return int32_t(n);
}

// Looks only at the first upTo entries, so that SettleNumbers can compare an entry with those
// before it and not with itself.
bool NumberHeld(int32_t n, int upTo)
{
    for (int i = 0; i < upTo; i++)
        if (deviceList[i].number == n)
            return true;
    return false;
}

// Gives each device a unique number from 1. The first pass keeps usable numbers, the earlier
// device winning a duplicate; the second hands the lowest free ones to the rest. Four devices read
// as 2, 0, 2, 40 become 2, 0, 0, 0 and then 2, 1, 3, 4.
void SettleNumbers()
{
    // At least 16, so a name's number may exceed the count of devices: a lone "joystick 5" stays
    // 5.
    const int32_t limit = deviceCount > 16 ? deviceCount : 16;
    for (int i = 0; i < deviceCount; i++) {
        int32_t n = deviceList[i].number;
        if (n < 1 || n > limit || NumberHeld(n, i))
            deviceList[i].number = 0;
    }
    for (int i = 0; i < deviceCount; i++) {
        if (deviceList[i].number != 0)
            continue;
        // The search ends, since the other devices hold at most deviceCount - 1 numbers.
        int32_t n = 1;
        while (NumberHeld(n, deviceCount))
            n++;
        deviceList[i].number = n;
    }
}

void ReleaseShared()
{
    // Emptying the list makes the next Init enumerate again, which is how sticks plugged in
    // meanwhile are found.
    deviceCount = 0;
    // The object's code lives in DINPUT.DLL, so it has to be released before the library is freed.
    if (directInput)
        directInput->Release();
    directInput = nullptr;
    yMSWIO::FreeWinLibrary(&dinputLibrary);
}

// DIPROP_AUTOCENTER is a property number in a GUID reference.
const GUID& AutocenterProperty()
{
    return DIPROP_AUTOCENTER;
}

}  // namespace

// The count 44 must match the size of joystickObjects, as DirectInput reads that many rows.
const DIDATAFORMAT yJoystickDataFormat = {
    sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_ABSAXIS, sizeof(DIJOYSTATE), 44,
    joystickObjects};

const char* DInputErrorName(HRESULT result)
{
    // Unsigned, because failure codes have the top bit set and are negative as an HRESULT.
    switch (uint32_t(result)) {
        case 0x80004001:
            return "UNSUPPORTED";
        case 0x80004002:
            return "NOINTERFACE";
        case 0x80040154:
            return "DEVICENOTREG";
        case 0x80040201:
            return "DEVICEFULL";
        case 0x80040205:
            return "NOTEXCLUSIVEACQUIRED";
        case 0x80040206:
            return "INCOMPLETEEFFECT";
        case 0x80040208:
            return "EFFECTPLAYING";
        case 0x8007000C:
            return "NOTACQUIRED";
        case 0x8007000E:
            return "OUTOFMEMORY";
        case 0x80070015:
            return "NOTINITIALIZED";
        case 0x8007001E:
            return "INPUTLOST";
        case 0x80070057:
            return "INVALIDPARAM";
        case 0x800700AA:
            return "ACQUIRED";
        case 0x8007047E:
            return "OLDDIRECTINPUTVERSION";
        case 0x80070481:
            return "BETADIRECTINPUTVERSION";
        default: {
            // Codes without a name come out as hex, so 0x80070005 gives "80070005h".
            static char text[16];
            snprintf(text, sizeof text, "%Xh", unsigned(result));
            return text;
        }
    }
}

BOOL CALLBACK EnumJoysticksCallback(const DIDEVICEINSTANCEA* instance, void*)
{
    // The list is full; stopping here still lets EnumDevices return DI_OK, and further devices are
    // left out.
    if (deviceCount >= yJoystick_DInput::kMaxDevices)
        return DIENUM_STOP;
    // The low byte holds the device type; the bytes above it carry the subtype and flags and would
    // spoil the comparison.
    if ((instance->dwDevType & 0xFF) != DIDEVTYPE_JOYSTICK)
        return DIENUM_CONTINUE;
    DeviceEntry& e = deviceList[deviceCount++];
    e.instance = instance->guidInstance;
    e.type = instance->dwDevType;
    e.number = InstanceNumber(instance->tszInstanceName);
    return DIENUM_CONTINUE;
}

// Builds the device step by step. Each failure leaves through fail, which sets the text if given a
// format and lets Done undo whatever exists by then.
bool yJoystick_DInput::Init(int wantedNumber)
{
    yMSWIO::PumpEvents();
    yJoystick::Init();
    calibration[0] = calibration[3] = 0.f;
    calibration[1] = calibration[4] = 32768.f;
    calibration[2] = calibration[5] = 65536.f;
    number = wantedNumber;
    // Counted before the first step that can fail, so the Done inside fail takes back exactly this
    // one.
    users++;
    counted = true;
    auto fail = [this](const char* format, HRESULT result) {
        if (format)
            SetErrorF(format, DInputErrorName(result));
        Done();
        return false;
    };

    // The parentheses zero the structure. Done and StopForceFeedback rely on null pointers and a
    // clear acquired flag when Init stops halfway.
    device = new (std::nothrow) Device();
    if (!device) {
        OutOfMemory();
        return fail(nullptr, 0);
    }
    switch (yMSWIO::LoadWinLibrary(&dinputLibrary, nullptr)) {
        case yMSWIO::kLoaded:
            break;
        case yMSWIO::kLibraryMissing:
            SetError(
                "DINPUT.DLL not found\nDirectX 5.0 or higher probably not installed correctly\n");
            return fail(nullptr, 0);
        case yMSWIO::kEntryMissing:
            SetError(
                "Function DirectInputCreate does not exist in DINPUT.DLL\n"
                "DirectX 5.0 or higher probably not installed correctly\n");
            return fail(nullptr, 0);
    }
    HRESULT r;
    if (!directInput) {
        r = pDirectInputCreateA(yMSWIO::GetInstanceHandle(), 0x0500, &directInput, nullptr);
        if (r != DI_OK) {
            // Keeps ReleaseShared from releasing a pointer that a failed call may have left
            // behind.
            directInput = nullptr;
            return fail("DirectInput creation failed (%s)\n", r);
        }
    }
    // While another joystick is in use the list stays as it is, and so do its numbers; a stick
    // attached later is not seen until the last user has gone.
    if (deviceCount == 0) {
        r = directInput->EnumDevices(DIDEVTYPE_JOYSTICK, EnumJoysticksCallback, nullptr,
                                     DIEDFL_ALLDEVICES);
        if (r != DI_OK) {
            // A partial list would pass for a finished one at the next Init, with its numbers
            // unsettled.
            deviceCount = 0;
            return fail("DirectInput device enumeration failed (%s)\n", r);
        }
        SettleNumbers();
    }
    const DeviceEntry* entry = nullptr;
    for (int i = 0; i < deviceCount && !entry; i++)
        if (deviceList[i].number == number)
            entry = &deviceList[i];
    if (!entry) {
        SetErrorF("joystick device %d not present\n", number);
        return fail(nullptr, 0);
    }

    // CreateDevice yields the first version of the interface. Polling and effects need
    // IDirectInputDevice2, which holds a reference of its own, so the plain one is released
    // whether or not the query succeeded.
    IDirectInputDeviceA* plain = nullptr;
    r = directInput->CreateDevice(entry->instance, &plain, nullptr);
    if (r != DI_OK || !plain)
        return fail("DirectInput device creation failed (%s)\n", r);
    void* two = nullptr;
    r = plain->QueryInterface(kIIDDevice2A, &two);
    plain->Release();
    if (r != DI_OK || !two)
        return fail("DirectInputDevice2 not present (%s)\n", r);
    Device& d = *device;
    d.device = static_cast<IDirectInputDevice2A*>(two);

    d.capabilities.dwSize = sizeof(DIDEVCAPS);
    r = d.device->GetCapabilities(&d.capabilities);
    if (r != DI_OK)
        return fail("Getting DirectInputDevice capabilities failed (%s)\n", r);
    r = d.device->SetDataFormat(&yJoystickDataFormat);
    if (r != DI_OK)
        return fail("Setting data format on DirectInputDevice failed (%s)\n", r);
    // At least two buttons are reported, and at most the 32 that DIJOYSTATE and the button mask
    // hold.
    DWORD reported = d.capabilities.dwButtons;
    buttonCount = reported < 2 ? 2 : reported > 32 ? 32 : int(reported);

    // X and Y count as present without asking, so there are at least two axes. The others are
    // looked up by offset in the data format: k = 2 asks at 8 for Z, k = 8 at 32 for the first
    // hat.
    d.present[0] = d.present[1] = 1;
    for (int k = 2; k < 12; k++) {
        DIDEVICEOBJECTINSTANCEA info = {};
        info.dwSize = sizeof info;
        d.present[k] = d.device->GetObjectInfo(&info, DWORD(4 * k), DIPH_BYOFFSET) == DI_OK;
    }
    // A hat counts as two axes: X, Y, Z and one hat make 5, and a full device has 8 + 8 = 16.
    // ReadRaw writes exactly this many values.
    axisCount = 0;
    for (int k = 0; k < 8; k++)
        axisCount += d.present[k];
    for (int k = 8; k < 12; k++)
        axisCount += 2 * d.present[k];

    // Exclusive access, which force feedback requires, needs a window. Background access keeps the
    // device acquired when the window loses the focus.
    d.window = yMSWIO::GetWindowHandle();
    d.cooperativeFlags =
        d.window ? DISCL_EXCLUSIVE | DISCL_BACKGROUND : DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
    r = d.device->SetCooperativeLevel(d.window, d.cooperativeFlags);
    if (r != DI_OK)
        return fail("Setting cooperative level on DirectInput failed (%s)\n", r);
    r = d.device->Acquire();
    if (r != DI_OK)
        return fail("Acquire DirectInputDevice failed (%s)\n", r);
    d.acquired = 1;
    r = d.device->Poll();
    if (r != DI_OK)
        return fail("Polling DirectInputDevice failed (%s)\n", r);
    // The state is dropped; reading it once only shows at Init whether the device delivers data.
    DIJOYSTATE state;
    r = d.device->GetDeviceState(sizeof state, &state);
    if (r != DI_OK)
        return fail("Getting DirectInputDevice State failed (%s)\n", r);
    return true;
}

// Releases from the inside out: the effect, the device, then the shared object and library if this
// was the last user. It also runs on a half-finished Init, and a second call finds nothing left to
// release.
void yJoystick_DInput::Done()
{
    yMSWIO::PumpEvents();
    StopForceFeedback();
    if (device) {
        if (device->acquired)
            device->device->Unacquire();
        if (device->device)
            device->device->Release();
    }
    if (counted) {
        // Tested before the decrement, so 1 means that this joystick is the last.
        if (users <= 1)
            ReleaseShared();
        users--;
        counted = false;
    }
    delete device;
    device = nullptr;
    yJoystick::Done();
}

bool yJoystick_DInput::IsConnected()
{
    yMSWIO::PumpEvents();
    if (!device || !device->device)
        return false;
    // Asked anew each time, as the capabilities stored by Init do not follow an unplugged stick.
    DIDEVCAPS caps = {};
    caps.dwSize = sizeof caps;
    return device->device->GetCapabilities(&caps) == DI_OK && (caps.dwFlags & DIDC_ATTACHED);
}

bool yJoystick_DInput::HasForceFeedback()
{
    return device && (device->capabilities.dwFlags & DIDC_FORCEFEEDBACK);
}

uint32_t yJoystick_DInput::GetForceFeedbackAxes()
{
    // Bit 0 stands for x, the only axis with a force; it is set while an effect exists.
    return device && device->effect ? 1 : 0;
}

void yJoystick_DInput::RestoreAutocenter()
{
    if (!device->autocenterOff)
        return;
    DIPROPDWORD on = {{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE},
                      DIPROPAUTOCENTER_ON};
    device->device->SetProperty(AutocenterProperty(), &on.diph);
    device->autocenterOff = 0;
}

// Drops the effect after a failed step and leaves the error text to the caller. The result is
// false so that callers can return it directly.
bool yJoystick_DInput::ForceFeedbackFailed()
{
    yMSWIO::PumpEvents();
    if (device && device->effect) {
        device->effect->Stop();
        RestoreAutocenter();
        device->effect->Release();
        device->effect = nullptr;
    }
    return false;
}

// Replaces any running effect; a mask of 0 only stops it. On success the effect runs with no force
// until SetForce gives it one.
bool yJoystick_DInput::StartForceFeedback(uint32_t mask)
{
    yMSWIO::PumpEvents();
    StopForceFeedback();
    if (mask == 0)
        return true;
    uint32_t possible = HasForceFeedback() ? 1 : 0;
    // One impossible axis refuses the whole request: mask 3 on a capable device leaves bit 1 over
    // and fails, though x alone would do.
    if (mask & ~possible) {
        SetError(possible ? "device or device driver has no force feedback support for the "
                            "requested axes\n"
                          : "device or device driver has no force feedback support\n");
        return ForceFeedbackFailed();
    }
    Device& d = *device;
    d.constantForce.lMagnitude = 0;
    d.effectAxes[0] = DIJOFS_X;
    d.effectDirections[0] = 0;
    // The description points into Device for its axes, directions and force. It stays valid
    // between calls because Device is on the heap, and SetForce sends it again.
    DIEFFECT& e = d.effectDescription;
    e = DIEFFECT{};
    e.dwSize = sizeof(DIEFFECT);
    e.dwFlags = DIEFF_CARTESIAN | DIEFF_OBJECTOFFSETS;
    e.dwDuration = INFINITE;
    e.dwGain = 10000;
    e.dwTriggerButton = DIEB_NOTRIGGER;
    e.cAxes = 1;
    e.rgdwAxes = d.effectAxes;
    e.rglDirection = d.effectDirections;
    e.cbTypeSpecificParams = sizeof(DICONSTANTFORCE);
    e.lpvTypeSpecificParams = &d.constantForce;
    HRESULT r = d.device->CreateEffect(kConstantForce, &e, &d.effect, nullptr);
    if (r != DI_OK) {
        d.effect = nullptr;
        SetErrorF("Creating ConstantForce failed (%s)\n", DInputErrorName(r));
        return ForceFeedbackFailed();
    }
    // The autocenter property can be changed only while the device is not acquired.
    d.device->Unacquire();
    d.acquired = 0;
    DIPROPDWORD value = {{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 0};
    if (d.device->GetProperty(AutocenterProperty(), &value.diph) == DI_OK &&
        value.dwData == DIPROPAUTOCENTER_ON) {
        // autocenterOff records only a change made here, so RestoreAutocenter leaves a device
        // alone that had its spring off already.
        value.dwData = DIPROPAUTOCENTER_OFF;
        if (d.device->SetProperty(AutocenterProperty(), &value.diph) == DI_OK)
            d.autocenterOff = 1;
    }
    // If this fails, acquired stays 0 and the next ReadRaw tries again.
    if (d.device->Acquire() == DI_OK)
        d.acquired = 1;
    r = d.effect->Start(1, 0);
    if (r != DI_OK) {
        SetErrorF("Starting ConstantForce failed (%s)\n", DInputErrorName(r));
        return ForceFeedbackFailed();
    }
    // Sends the zero force the way SetForce will later, so a driver that cannot change a running
    // effect is found now. The other codes accepted below are successes too, though they differ
    // from DI_OK.
    r = d.effect->SetParameters(&e, DIEP_TYPESPECIFICPARAMS);
    if (r == DI_OK || r == DI_DOWNLOADSKIPPED || r == DI_EFFECTRESTARTED || r == DI_TRUNCATED ||
        r == DI_TRUNCATEDANDRESTARTED)
        return true;
    SetErrorF("Changing ConstantForce-Feedback failed (%s)\n", DInputErrorName(r));
    return ForceFeedbackFailed();
}

void yJoystick_DInput::StopForceFeedback()
{
    yMSWIO::PumpEvents();
    if (!device || !device->effect)
        return;
    device->effect->Stop();
    RestoreAutocenter();
    device->effect->Release();
    device->effect = nullptr;
}

// Reads only forces[0], in percent, and sends it with the sign reversed in DirectInput's range of
// 10000: 50 becomes -5000, and 100 or more becomes -10000.
void yJoystick_DInput::SetForce(const float forces[])
{
    if (!device || !device->effect)
        return;
    float f = forces[0];
    LONG magnitude;
    if (f >= 100.f)
        magnitude = -10000;
    else if (f <= -100.f)
        magnitude = 10000;
    else if (f == f)
        magnitude = LONG(std::floor(-f * 100.f + 0.5f));
    else
        return;  // not a number: no force to send
    // An unchanged force is not sent again, which spares the device a transfer on every frame.
    if (magnitude == device->constantForce.lMagnitude)
        return;
    device->constantForce.lMagnitude = magnitude;
    device->effect->SetParameters(&device->effectDescription, DIEP_TYPESPECIFICPARAMS);
}

// Leaves both outputs untouched when the device cannot be read, so the caller must have set them
// beforehand.
void yJoystick_DInput::ReadRaw(float rawAxes[kMaxAxes], uint32_t* rawButtons)
{
    yMSWIO::PumpEvents();
    if (!device || !device->device)
        return;
    Device& d = *device;
    // The cooperative level belongs to a window and cannot be set while acquired. After a change
    // of window the device is let go here and acquired again in the loop below.
    HWND window = yMSWIO::GetWindowHandle();
    if (window != d.window) {
        d.window = window;
        if (d.acquired)
            d.device->Unacquire();
        d.acquired = 0;
        d.device->SetCooperativeLevel(window, d.cooperativeFlags);
    }
    DIJOYSTATE state;
    bool tried = false;
    // Ends after at most two reads: a failed one clears acquired, which allows a single new
    // Acquire, and a second failure returns.
    for (;;) {
        if (!d.acquired && !tried) {
            tried = true;
            if (d.device->Acquire() == DI_OK)
                d.acquired = 1;
        }
        if (!d.acquired)
            return;
        if (d.device->Poll() == DI_OK && d.device->GetDeviceState(sizeof state, &state) == DI_OK)
            break;
        d.acquired = 0;
    }
    uint32_t mask = 0;
    for (int i = 0; i < buttonCount; i++)
        if (state.rgbButtons[i] & 0x80)
            mask |= 1u << i;
    *rawButtons = mask;
    const LONG raw[8] = {state.lX,  state.lY,  state.lZ,           state.lRx,
                         state.lRy, state.lRz, state.rglSlider[0], state.rglSlider[1]};
    // Present axes are packed without gaps. On a stick with X, Y and Rz alone, Rz goes to index 2.
    int at = 0;
    for (int k = 0; k < 8; k++) {
        if (!d.present[k])
            continue;
        // Clamped to 0..65536, the product stays within 13107200, which an int and a float both
        // hold exactly. 0 gives -100, 32768 gives 0 and 65536 gives 100.
        LONG v = raw[k] < 0 ? 0 : raw[k] > 65536 ? 65536 : raw[k];
        rawAxes[at++] = float(v * 200) * (1.0f / 65536.0f) + -100.0f;
    }
    for (int j = 0; j < 4; j++) {
        if (!d.present[8 + j])
            continue;
        // A hat reports hundredths of a degree clockwise from up. Each direction covers 135
        // degrees, so diagonals set both axes: 4500 gives 100 and -100, 9000 gives 100 and 0. A
        // centred hat reads as -1 after the cast and gives 0 and 0.
        LONG pov = LONG(state.rgdwPOV[j]);
        rawAxes[at++] = pov >= 2250 && pov <= 15750    ? 100.f
                        : pov >= 20250 && pov <= 33750 ? -100.f
                                                       : 0.f;
        rawAxes[at++] = pov >= 11250 && pov <= 24750                                  ? 100.f
                        : (pov >= 29250 && pov <= 36000) || (pov >= 0 && pov <= 6750) ? -100.f
                                                                                      : 0.f;
    }
}
