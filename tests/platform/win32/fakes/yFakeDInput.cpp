// A DINPUT.DLL of the tests' own over the mingw headers' interfaces: joystick
// devices as the test describes them, and a log of every call that matters.
// A program that cannot call the fake (the game) is scripted by the file
// named in VARNELO_DINPUT_SCRIPT, one device a line:
//
//     joystick BUTTONS ff|noff NAME...
//     axes X Y                          (the last joystick's stick, held)
//
// and its log goes, line by line, to the same name with ".log" added.
#include "tests/platform/win32/fakes/yFakeDInput.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Stands in for DirectInput with COM objects that answer from one shared device table.
// DirectInputCreateA loads the optional script and makes the root object, whose EnumDevices hands
// out the GUIDs that CreateDevice accepts; a device in turn creates effects. Many methods write
// their arguments to the log and then ask Result whether to fail. The exported FakeDI functions
// fill the table, arrange failures and read back the log and the count of live objects. The state
// is global and has no locking, so calls must not overlap.
struct FakeDevice {
    std::string name;
    // In present, bit k says that the object at byte offset 4 * k exists, as GetObjectInfo reads
    // it. The flags are the DIDC bits that GetCapabilities reports.
    DWORD type, buttons, present, flags;
    DIJOYSTATE state;
};

std::vector<FakeDevice> devices;
std::string logText;
std::string failing;
HRESULT failResult = 0;
int failCount = 0;
// One value shared by all devices, not one for each.
DWORD autocenter = DIPROPAUTOCENTER_ON;
// Device and DirectInput count themselves in their constructors, but an Effect is counted by
// CreateEffect. The final Release of each takes it off again.
LONG live = 0;          // objects not yet released
std::string scriptLog;  // the scripted log's file, "" when not scripted

// Declared apart from the definition because GCC does not take the attribute after the declarator
// of a definition. With it the compiler checks the arguments against the format.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...)
{
    // A longer line is cut to 255 characters by vsnprintf, not overrun.
    char line[256];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    logText += line;
    logText += '\n';
    if (!scriptLog.empty()) {
        // Written at once, so that a killed program leaves its log.
        if (FILE* f = fopen(scriptLog.c_str(), "a")) {
            fprintf(f, "%s\n", line);
            fclose(f);
        }
    }
}

// A device at rest: the axes sit in the middle of 0 to 65535, and each POV hat holds 0xFFFFFFFF,
// which means centred, since 0 would mean pushed north. The empty braces leave the buttons and
// other axes at zero.
FakeDevice NewDevice(const char* name, DWORD type, DWORD buttons, DWORD present, DWORD flags)
{
    FakeDevice d = {name, type, buttons, present, flags, {}};
    d.state.lX = d.state.lY = 32768;
    for (DWORD& pov : d.state.rgdwPOV)
        pov = 0xFFFFFFFF;
    return d;
}

// The devices of the file named in VARNELO_DINPUT_SCRIPT, read once. A
// host path (Wine's root is Z:) is taken as well as a Windows one.
void ReadScript()
{
    static bool read = false;
    const char* named = getenv("VARNELO_DINPUT_SCRIPT");
    // An unset or empty variable does not count as read, so a later call looks again.
    if (read || !named || !named[0])
        return;
    // Set before the file is opened, so a file that cannot be opened is not tried again.
    read = true;
    std::string path = named;
    // For example, /tmp/pads becomes Z:\tmp\pads.
    if (path[0] == '/') {
        for (char& c : path)
            c = c == '/' ? '\\' : c;
        path = "Z:" + path;
    }
    FILE* f = fopen(path.c_str(), "r");
    if (!f)
        return;
    // Set only once the script has opened; until then Log writes to memory alone.
    scriptLog = path + ".log";
    // The main type goes in the low byte and the subtype in the next one, as dwDevType expects.
    constexpr DWORD kJoystick = DIDEVTYPE_JOYSTICK | (DIDEVTYPEJOYSTICK_TRADITIONAL << 8);
    char line[256];
    while (fgets(line, sizeof line, f)) {
        unsigned buttons = 0;
        char feedback[8] = "", name[128] = "";
        long x = 0, y = 0;
        // An axes line before any joystick has no device to change. It falls through to the
        // joystick pattern, fails to match and is skipped.
        if (sscanf(line, "axes %ld %ld", &x, &y) == 2 && !devices.empty()) {
            devices.back().state.lX = x;
            devices.back().state.lY = y;
            continue;
        }
        // The widths leave room for the terminating zero in both buffers. The last pattern accepts
        // spaces in the name and stops before the line ending. A line lacking any of the three
        // fields is ignored.
        if (sscanf(line, "joystick %u %7s %127[^\r\n]", &buttons, feedback, name) != 3)
            continue;
        // Any word other than ff means no force feedback, not just noff.
        const DWORD flags = DIDC_ATTACHED | (strcmp(feedback, "ff") == 0 ? DIDC_FORCEFEEDBACK : 0);
        // With present at 0, GetObjectInfo reports each object of a scripted joystick as not
        // found.
        devices.push_back(NewDevice(name, kJoystick, buttons, 0, flags));
    }
    fclose(f);
}

// DI_OK, or the scripted failure of this method.
HRESULT Result(const char* method)
{
    if (failCount > 0 && failing == method) {
        failCount--;
        return failResult;
    }
    return DI_OK;
}

// The index is added to the first field, so device 2 gets 0x7E57D002. CreateDevice finds a device
// by building these GUIDs again and comparing.
GUID InstanceGuid(int index)
{
    GUID g = {0x7E57D000u + DWORD(index), 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
    return g;
}

// Starts with one reference, owned by whoever called CreateEffect. Parameters are logged, not
// kept.
class Effect final : public IDirectInputEffect {
public:
    HRESULT WINAPI QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG WINAPI AddRef() override { return ++refs; }
    ULONG WINAPI Release() override
    {
        // Logged for each Release, whereas devices and the root object log only their last one.
        Log("Release effect");
        if (--refs)
            return refs;
        live--;
        delete this;
        return 0;
    }
    HRESULT WINAPI Initialize(HINSTANCE, DWORD, REFGUID) override { return DI_OK; }
    HRESULT WINAPI GetEffectGuid(LPGUID) override { return DI_OK; }
    HRESULT WINAPI GetParameters(LPDIEFFECT, DWORD) override { return DI_OK; }
    HRESULT WINAPI SetParameters(LPCDIEFFECT e, DWORD flags) override
    {
        // The type-specific part is read as a constant force. It may be null, and the log then
        // shows a magnitude of 0.
        const auto* force = static_cast<const DICONSTANTFORCE*>(e->lpvTypeSpecificParams);
        Log("SetParameters %lu %lx %ld", e->dwSize, flags, force ? force->lMagnitude : 0L);
        return Result("SetParameters");
    }
    HRESULT WINAPI Start(DWORD n, DWORD flags) override
    {
        Log("Start %lu %lu", n, flags);
        return Result("Start");
    }
    HRESULT WINAPI Stop() override
    {
        Log("Stop");
        return DI_OK;
    }
    HRESULT WINAPI GetEffectStatus(LPDWORD) override { return DI_OK; }
    HRESULT WINAPI Download() override { return DI_OK; }
    HRESULT WINAPI Unload() override { return DI_OK; }
    HRESULT WINAPI Escape(LPDIEFFESCAPE) override { return DI_OK; }

private:
    ULONG refs = 1;
};

// Holds only an index into the table, so changes made through FakeDI_SetState or FakeDI_SetFlags
// reach a device that is already open. Its entry must stay in the table while the object is in
// use.
class Device final : public IDirectInputDevice2A {
public:
    explicit Device(int index) : index(index) { live++; }
    HRESULT WINAPI QueryInterface(REFIID riid, void** out) override
    {
        Log("QueryInterface");
        HRESULT r = Result("QueryInterface");
        static const GUID two = {
            0x5944E682, 0xC92E, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
        // Just this one interface id is granted. A scripted failure takes precedence and is
        // returned as it is.
        if (r == DI_OK && !IsEqualGUID(riid, two))
            r = E_NOINTERFACE;
        *out = r == DI_OK ? this : nullptr;
        // The caller gets the same object with one more reference, so the old and the new pointer
        // each need a Release. The live count does not change.
        if (r == DI_OK)
            refs++;
        return r;
    }
    ULONG WINAPI AddRef() override { return ++refs; }
    ULONG WINAPI Release() override
    {
        if (--refs)
            return refs;
        Log("Release device");
        live--;
        delete this;
        return 0;
    }
    HRESULT WINAPI GetCapabilities(LPDIDEVCAPS caps) override
    {
        Log("GetCapabilities %lu", caps->dwSize);
        const FakeDevice& d = devices[size_t(index)];
        // The size is saved first because the memset wipes it along with the rest. The caller must
        // set it, as it decides how many bytes are cleared.
        DWORD size = caps->dwSize;
        memset(caps, 0, size);
        caps->dwSize = size;
        caps->dwFlags = d.flags;
        caps->dwDevType = d.type;
        caps->dwButtons = d.buttons;
        return Result("GetCapabilities");
    }
    HRESULT WINAPI EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA, LPVOID, DWORD) override
    {
        return DI_OK;
    }
    HRESULT WINAPI GetProperty(REFGUID property, LPDIPROPHEADER header) override
    {
        // Predefined properties are small integers cast to GUID references, so the address itself
        // is the number to log, and it must not be dereferenced.
        Log("GetProperty %d %lu %lu", int(reinterpret_cast<uintptr_t>(&property)), header->dwSize,
            header->dwHeaderSize);
        // The autocenter value is the answer whichever property is asked for.
        reinterpret_cast<DIPROPDWORD*>(header)->dwData = autocenter;
        return Result("GetProperty");
    }
    HRESULT WINAPI SetProperty(REFGUID property, LPCDIPROPHEADER header) override
    {
        DWORD value = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
        Log("SetProperty %d %lu", int(reinterpret_cast<uintptr_t>(&property)), value);
        HRESULT r = Result("SetProperty");
        // A scripted failure leaves the old value, so a test can tell a refused change from an
        // accepted one.
        if (r == DI_OK)
            autocenter = value;
        return r;
    }
    HRESULT WINAPI Acquire() override
    {
        Log("Acquire");
        return Result("Acquire");
    }
    HRESULT WINAPI Unacquire() override
    {
        Log("Unacquire");
        return DI_OK;
    }
    HRESULT WINAPI GetDeviceState(DWORD size, LPVOID data) override
    {
        Log("GetDeviceState %lu", size);
        HRESULT r = Result("GetDeviceState");
        // 80 is the size of DIJOYSTATE. A smaller request gets the leading part, and a larger one
        // keeps its tail unchanged. On failure the buffer is not touched.
        if (r == DI_OK)
            memcpy(data, &devices[size_t(index)].state, size < 80 ? size : 80);
        return r;
    }
    HRESULT WINAPI GetDeviceData(DWORD, LPDIDEVICEOBJECTDATA, LPDWORD, DWORD) override
    {
        return DI_OK;
    }
    HRESULT WINAPI SetDataFormat(LPCDIDATAFORMAT f) override
    {
        Log("SetDataFormat %lu %lu %lx %lu %lu", f->dwSize, f->dwObjSize, f->dwFlags, f->dwDataSize,
            f->dwNumObjs);
        return Result("SetDataFormat");
    }
    HRESULT WINAPI SetEventNotification(HANDLE) override { return DI_OK; }
    HRESULT WINAPI SetCooperativeLevel(HWND window, DWORD flags) override
    {
        Log("SetCooperativeLevel %lu %s", flags, window ? "window" : "null");
        return Result("SetCooperativeLevel");
    }
    HRESULT WINAPI GetObjectInfo(LPDIDEVICEOBJECTINSTANCEA info, DWORD offset, DWORD how) override
    {
        Log("GetObjectInfo %lu %lu %lu", info->dwSize, offset, how);
        // Offset 8 gives k = 2 and tests the mask 4 in present. Offsets must stay below 128 to
        // keep the shift within 32 bits. Only the return value answers; info is not filled in.
        DWORD k = offset / 4;
        return devices[size_t(index)].present & (1u << k) ? DI_OK : DIERR_NOTFOUND;
    }
    HRESULT WINAPI GetDeviceInfo(LPDIDEVICEINSTANCEA) override { return DI_OK; }
    HRESULT WINAPI RunControlPanel(HWND, DWORD) override { return DI_OK; }
    HRESULT WINAPI Initialize(HINSTANCE, DWORD, REFGUID) override { return DI_OK; }
    HRESULT WINAPI CreateEffect(REFGUID, LPCDIEFFECT e, LPDIRECTINPUTEFFECT* out,
                                LPUNKNOWN) override
    {
        // The first axis and the first direction are read for the log, so both arrays must exist
        // with at least one entry.
        Log("CreateEffect %lu %lx %lx %lu %lu %lx %lu %lu %lu %ld", e->dwSize, e->dwFlags,
            e->dwDuration, e->dwGain, e->cAxes, e->dwTriggerButton, e->rgdwAxes[0],
            e->cbTypeSpecificParams, DWORD(e->lpEnvelope != nullptr), e->rglDirection[0]);
        HRESULT r = Result("CreateEffect");
        *out = nullptr;
        // On a failure the caller is left with a null pointer and nothing to release.
        if (r == DI_OK) {
            *out = new Effect();
            live++;
        }
        return r;
    }
    HRESULT WINAPI EnumEffects(LPDIENUMEFFECTSCALLBACKA, LPVOID, DWORD) override { return DI_OK; }
    HRESULT WINAPI GetEffectInfo(LPDIEFFECTINFOA, REFGUID) override { return DI_OK; }
    HRESULT WINAPI GetForceFeedbackState(LPDWORD) override { return DI_OK; }
    HRESULT WINAPI SendForceFeedbackCommand(DWORD) override { return DI_OK; }
    HRESULT WINAPI EnumCreatedEffectObjects(LPDIENUMCREATEDEFFECTOBJECTSCALLBACK, LPVOID,
                                            DWORD) override
    {
        return DI_OK;
    }
    HRESULT WINAPI Escape(LPDIEFFESCAPE) override { return DI_OK; }
    HRESULT WINAPI Poll() override
    {
        Log("Poll");
        return Result("Poll");
    }
    HRESULT WINAPI SendDeviceData(DWORD, LPCDIDEVICEOBJECTDATA, LPDWORD, DWORD) override
    {
        return DI_OK;
    }

private:
    int index;
    ULONG refs = 1;
};

// The root object. Devices hold no reference to it, so it can be released before them.
class DirectInput final : public IDirectInputA {
public:
    DirectInput() { live++; }
    HRESULT WINAPI QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG WINAPI AddRef() override { return ++refs; }
    ULONG WINAPI Release() override
    {
        if (--refs)
            return refs;
        Log("Release dinput");
        live--;
        delete this;
        return 0;
    }
    HRESULT WINAPI CreateDevice(REFGUID guid, LPDIRECTINPUTDEVICEA* out, LPUNKNOWN) override
    {
        *out = nullptr;
        // A GUID that matches no entry gives DIERR_DEVICENOTREG without a log line and without
        // using up a scripted failure.
        for (size_t i = 0; i < devices.size(); i++) {
            if (IsEqualGUID(guid, InstanceGuid(int(i)))) {
                Log("CreateDevice %d", int(i));
                HRESULT r = Result("CreateDevice");
                if (r == DI_OK)
                    *out = new Device(int(i));
                return r;
            }
        }
        return DIERR_DEVICENOTREG;
    }
    HRESULT WINAPI EnumDevices(DWORD type, LPDIENUMDEVICESCALLBACKA callback, LPVOID context,
                               DWORD flags) override
    {
        Log("EnumDevices %lu %lu", type, flags);
        HRESULT r = Result("EnumDevices");
        if (r != DI_OK)
            return r;
        // Devices are reported in table order whatever type and flags ask for; those two are only
        // logged.
        for (size_t i = 0; i < devices.size(); i++) {
            // Lives only for one turn of the loop, so a callback must copy what it wants to keep.
            DIDEVICEINSTANCEA instance = {};
            instance.dwSize = sizeof instance;
            instance.guidInstance = InstanceGuid(int(i));
            instance.dwDevType = devices[i].type;
            snprintf(instance.tszInstanceName, sizeof instance.tszInstanceName, "%s",
                     devices[i].name.c_str());
            // Stopping early still counts as success.
            if (callback(&instance, context) == DIENUM_STOP)
                break;
        }
        return DI_OK;
    }
    HRESULT WINAPI GetDeviceStatus(REFGUID) override { return DI_OK; }
    HRESULT WINAPI RunControlPanel(HWND, DWORD) override { return DI_OK; }
    HRESULT WINAPI Initialize(HINSTANCE, DWORD) override { return DI_OK; }

private:
    ULONG refs = 1;
};

}  // namespace

extern "C" {

__declspec(dllexport) HRESULT WINAPI
    DirectInputCreateA(HINSTANCE, DWORD version, LPDIRECTINPUTA* out, LPUNKNOWN)
{
    // Comes before the first Log call, so that the creation itself also reaches the script's log
    // file.
    ReadScript();
    Log("DirectInputCreateA %lx", version);
    HRESULT r = Result("DirectInputCreateA");
    *out = r == DI_OK ? new DirectInput() : nullptr;
    return r;
}

// Live objects are not reset, so leaks from before still show in FakeDI_LiveObjects. The failing
// method's name can stay, since a count of 0 disables it.
__declspec(dllexport) void WINAPI FakeDI_Reset()
{
    devices.clear();
    logText.clear();
    failCount = 0;
    autocenter = DIPROPAUTOCENTER_ON;
}

// Returns the index that FakeDI_SetState and FakeDI_SetFlags take.
__declspec(dllexport) int WINAPI
    FakeDI_AddDevice(const char* name, DWORD type, DWORD buttons, DWORD present, DWORD flags)
{
    devices.push_back(NewDevice(name, type, buttons, present, flags));
    return int(devices.size()) - 1;
}

// Replaces the whole state, including the POV hats, so a zeroed structure means hats pushed north
// and not centred.
__declspec(dllexport) void WINAPI FakeDI_SetState(int device, const DIJOYSTATE* state)
{
    devices[size_t(device)].state = *state;
}

__declspec(dllexport) void WINAPI FakeDI_SetFlags(int device, DWORD flags)
{
    devices[size_t(device)].flags = flags;
}

// Holds one failure at a time; a second call replaces the first. The name must be spelled as the
// method passes it to Result.
__declspec(dllexport) void WINAPI FakeDI_Fail(const char* method, HRESULT result, int count)
{
    failing = method;
    failResult = result;
    failCount = count;
}

__declspec(dllexport) void WINAPI FakeDI_SetAutocenter(DWORD value)
{
    autocenter = value;
}

__declspec(dllexport) DWORD WINAPI FakeDI_GetAutocenter()
{
    return autocenter;
}

// Reading empties the log, so each call returns only what came since the last. The text stays
// valid until the next call, which overwrites the static copy.
__declspec(dllexport) const char* WINAPI FakeDI_Log()
{
    static std::string taken;
    taken = logText;
    logText.clear();
    return taken.c_str();
}

// Zero means that each root object, device and effect made so far has been fully released.
__declspec(dllexport) LONG WINAPI FakeDI_LiveObjects()
{
    return live;
}
}
