#include "platform/x11/yJoystickLinux.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <linux/joystick.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "lib/base/yError.h"
#include "tests/support/yTempFolder.h"

namespace {

struct Abs {
    int code, minimum, maximum;
};

// A scripted device: answers the queries, streams its events (non-blocking:
// the read fails once they are out) and records what is written to it.
struct FakeDevice {
    bool joystickInterface = false;
    uint32_t version = 0x10001;
    std::vector<int> keys;
    std::vector<Abs> abs;
    std::vector<int> ff;
    bool refuseReadWrite = false;
    std::vector<uint8_t> axisMap;  // joystick interface
    uint8_t buttons = 0, axes = 0;
    std::deque<std::vector<uint8_t>> events;
    std::vector<input_event> written;
    std::vector<std::string> log;  // effect uploads and removals
    int nextEffect = 7;
    bool open = false;
};

std::map<std::string, FakeDevice> devices;
std::map<int, std::string> descriptors;
std::string redirectJs0;  // a FIFO standing in for /dev/js0

void SetBit(uint8_t* bits, int n)
{
    bits[n >> 3] |= uint8_t(1 << (n & 7));
}

FakeDevice* DeviceOf(int fd)
{
    auto it = descriptors.find(fd);
    return it == descriptors.end() ? nullptr : &devices[it->second];
}

int FakeOpen(const char* path, int flags)
{
    if (!redirectJs0.empty() && strcmp(path, "/dev/js0") == 0)
        return open(redirectJs0.c_str(), flags);
    auto it = devices.find(path);
    if (it == devices.end()) {
        errno = ENOENT;
        return -1;
    }
    if ((flags & O_ACCMODE) == O_RDWR && it->second.refuseReadWrite) {
        errno = EACCES;
        return -1;
    }
    int fd = 1000 + int(descriptors.size());
    while (descriptors.count(fd))
        fd++;
    descriptors[fd] = path;
    it->second.open = true;
    return fd;
}

int FakeClose(int fd)
{
    FakeDevice* d = DeviceOf(fd);
    if (!d)
        return close(fd);
    d->open = false;
    descriptors.erase(fd);
    return 0;
}

ssize_t FakeRead(int fd, void* buffer, size_t n)
{
    FakeDevice* d = DeviceOf(fd);
    if (!d)
        return read(fd, buffer, n);
    if (d->events.empty()) {
        errno = EAGAIN;
        return -1;
    }
    std::vector<uint8_t> e = d->events.front();
    d->events.pop_front();
    size_t k = std::min(n, e.size());
    memcpy(buffer, e.data(), k);
    return ssize_t(k);
}

ssize_t FakeWrite(int fd, const void* buffer, size_t n)
{
    FakeDevice* d = DeviceOf(fd);
    if (!d || n != sizeof(input_event)) {
        errno = EINVAL;
        return -1;
    }
    input_event e;
    memcpy(&e, buffer, sizeof e);
    d->written.push_back(e);
    return ssize_t(n);
}

int FakeIoctl(int fd, unsigned long request, void* argument)
{
    FakeDevice* d = DeviceOf(fd);
    if (!d)
        return ioctl(fd, request, argument);
    unsigned type = _IOC_TYPE(request), nr = _IOC_NR(request), size = _IOC_SIZE(request);
    if (d->joystickInterface) {
        if (request == JSIOCGVERSION)
            memcpy(argument, &d->version, 4);
        else if (request == JSIOCGBUTTONS)
            *static_cast<uint8_t*>(argument) = d->buttons;
        else if (request == JSIOCGAXES)
            *static_cast<uint8_t*>(argument) = d->axes;
        else if (type == 'j' && nr == 0x32 && size == 64)
            memcpy(argument, d->axisMap.data(), std::min<size_t>(64, d->axisMap.size()));
        else
            return errno = ENOTTY, -1;
        return 0;
    }
    if (request == EVIOCGVERSION) {
        memcpy(argument, &d->version, 4);
    } else if (type == 'E' && nr >= 0x20 && nr < 0x40) {  // EVIOCGBIT(ev, size)
        auto* bits = static_cast<uint8_t*>(argument);
        memset(bits, 0, size);
        int ev = int(nr - 0x20);
        const std::vector<int>& codes = ev == EV_KEY ? d->keys : d->ff;
        if (ev == EV_ABS) {
            for (const Abs& a : d->abs)
                SetBit(bits, a.code);
        } else if (ev == EV_KEY || ev == EV_FF) {
            for (int c : codes)
                SetBit(bits, c);
        }
    } else if (type == 'E' && nr >= 0x40 && nr < 0x80) {  // EVIOCGABS(code)
        for (const Abs& a : d->abs) {
            if (a.code == int(nr - 0x40)) {
                input_absinfo info{};
                info.minimum = a.minimum;
                info.maximum = a.maximum;
                memcpy(argument, &info, sizeof info);
                return 0;
            }
        }
        return errno = EINVAL, -1;
    } else if (request == EVIOCSFF) {
        auto* e = static_cast<ff_effect*>(argument);
        e->id = int16_t(d->nextEffect++);
        char text[160];
        snprintf(text, sizeof text,
                 "upload id %d type %d dir %04x level %d attack %d fade %d "
                 "lengths %d %d replay %d %d",
                 e->id, e->type, e->direction, e->u.constant.level,
                 e->u.constant.envelope.attack_level, e->u.constant.envelope.fade_level,
                 e->u.constant.envelope.attack_length, e->u.constant.envelope.fade_length,
                 e->replay.length, e->replay.delay);
        d->log.push_back(text);
    } else if (request == EVIOCRMFF) {
        d->log.push_back("remove " + std::to_string(intptr_t(argument)));
    } else {
        return errno = ENOTTY, -1;
    }
    return 0;
}

int FakeNonBlocking(int fd)
{
    return DeviceOf(fd) ? 0 : yJoystickLinuxSystemCalls.setNonBlocking(fd);
}

const yJoystickLinuxCalls kFakeCalls = {FakeOpen,  FakeClose, FakeRead,
                                        FakeWrite, FakeIoctl, FakeNonBlocking};

std::vector<uint8_t> Event(int type, int code, int value)
{
    input_event e{};
    e.type = uint16_t(type);
    e.code = uint16_t(code);
    e.value = value;
    std::vector<uint8_t> bytes(sizeof e);
    memcpy(bytes.data(), &e, sizeof e);
    return bytes;
}

std::vector<uint8_t> JsEvent(int type, int number, int value)
{
    js_event e{};
    e.type = uint8_t(type);
    e.number = uint8_t(number);
    e.value = int16_t(value);
    std::vector<uint8_t> bytes(sizeof e);
    memcpy(bytes.data(), &e, sizeof e);
    return bytes;
}

FakeDevice Stick(std::vector<Abs> abs = {{ABS_X, -32768, 32767}, {ABS_Y, -32768, 32767}})
{
    FakeDevice d;
    d.keys = {BTN_TRIGGER, BTN_THUMB, BTN_THUMB2};
    d.abs = abs;
    return d;
}

class LinuxJoystick : public testing::Test {
protected:
    void SetUp() override
    {
        devices.clear();
        descriptors.clear();
        redirectJs0.clear();
        memset(yJoystick_LEV::deviceUsers, 0, sizeof yJoystick_LEV::deviceUsers);
        yJoystickLinuxSystem = &kFakeCalls;
        ClearError();
    }
    void TearDown() override
    {
        yJoystickLinuxSystem = &yJoystickLinuxSystemCalls;
        for (const auto& d : devices)
            EXPECT_FALSE(d.second.open) << d.first << " left open";
    }
};

}  // namespace

static_assert(sizeof(input_event) == (sizeof(long) == 8 ? 24 : 16), "the running system's layout");
static_assert(sizeof(js_event) == 8, "joystick interface events");

TEST_F(LinuxJoystick, EventDevicesKeepTheirOrder)
{
    FakeDevice keyboard;
    keyboard.keys = {KEY_A, KEY_B, KEY_ENTER};
    keyboard.abs = {};
    FakeDevice mouse;
    mouse.keys = {BTN_LEFT, BTN_RIGHT};
    FakeDevice oneAxis = Stick({{ABS_X, 0, 255}});
    devices["/dev/input/event0"] = keyboard;
    devices["/dev/input/event1"] = mouse;
    devices["/dev/input/event2"] = Stick();
    devices["/dev/input/event3"] = oneAxis;
    devices["/dev/input/event5"] = Stick();

    yJoystick_LEV second, first, again, third, zero;
    ASSERT_TRUE(second.Init(2, false)) << GetError();
    ASSERT_TRUE(first.Init(1, false)) << GetError();
    EXPECT_EQ(first.eventDevice, 2);
    EXPECT_EQ(second.eventDevice, 5);
    EXPECT_EQ(yJoystick_LEV::deviceUsers[2], 1);
    EXPECT_EQ(yJoystick_LEV::deviceUsers[5], 2);
    EXPECT_EQ(first.GetNumButtons(), 3);
    EXPECT_EQ(first.GetNumAxes(), 2);
    EXPECT_FALSE(first.NeedsCalibration());

    EXPECT_FALSE(again.Init(2, false));
    EXPECT_STREQ(GetError(), "joystick 2 already in use\n");
    EXPECT_FALSE(third.Init(3, false));
    EXPECT_STREQ(GetError(), "no suitable functioning event device found for joystick 3\n");
    EXPECT_FALSE(zero.Init(0, false));
    EXPECT_STREQ(GetError(), "illegal joystick number: 0\n");
    EXPECT_FALSE(zero.Init(65, false));
    EXPECT_STREQ(GetError(), "illegal joystick number: 65\n");

    second.Done();
    EXPECT_EQ(yJoystick_LEV::deviceUsers[5], 0);
    ASSERT_TRUE(again.Init(2, false));
    EXPECT_EQ(again.eventDevice, 5);
    again.Done();
    first.Done();
    EXPECT_EQ(yJoystick_LEV::deviceUsers[2], 0);
}

TEST_F(LinuxJoystick, EventAxesAndButtons)
{
    FakeDevice d = Stick({{ABS_X, -2000000000, 2000000000},
                          {ABS_BRAKE, 0, 255},
                          {ABS_HAT0X, -1, 1},
                          {ABS_RZ, 5, 5}});
    d.keys = {BTN_BASE, BTN_TRIGGER, KEY_A};  // list order: trigger first
    devices["/dev/input/event0"] = d;
    yJoystick_LEV j;
    ASSERT_TRUE(j.Init(1, false)) << GetError();
    ASSERT_EQ(j.GetNumAxes(), 4);  // list order: X, RZ, BRAKE, HAT0X
    ASSERT_EQ(j.GetNumButtons(), 2);
    struct Row {
        int type, code, value;
        int axis;
        float expected;
    } rows[] = {
        {EV_ABS, ABS_X, -2000000000, 0, -100},
        {EV_ABS, ABS_X, 2000000000, 0, 100},  // needs 64 bits
        {EV_ABS, ABS_X, 1000000000, 0, 50},
        {EV_ABS, ABS_X, 2100000000, 0, 100},  // clamped
        {EV_ABS, ABS_BRAKE, 0, 2, 100},       // a pedal at rest
        {EV_ABS, ABS_BRAKE, 255, 2, -100},
        {EV_ABS, ABS_HAT0X, 0, 3, 0},
        {EV_ABS, ABS_RZ, 5, 1, 0},  // no range: unchanged
    };
    for (const Row& row : rows) {
        devices["/dev/input/event0"].events.push_back(Event(row.type, row.code, row.value));
        j.Update();
        EXPECT_EQ(j.axes[row.axis], row.expected) << row.code << " " << row.value;
    }
    auto& events = devices["/dev/input/event0"].events;
    events.push_back(Event(EV_KEY, BTN_BASE, 1));
    events.push_back(Event(EV_KEY, KEY_A, 1));  // not a button of the list
    events.push_back(Event(EV_KEY, BTN_TRIGGER, 1));
    j.Update();
    EXPECT_EQ(j.buttons, 3u);
    EXPECT_EQ(j.pressed, 3u);
    events.push_back(Event(EV_KEY, BTN_TRIGGER, 0));
    j.Update();
    EXPECT_EQ(j.buttons, 2u);
    EXPECT_EQ(j.released, 1u);
    j.Done();
}

TEST_F(LinuxJoystick, ForceFeedbackIsWrittenToTheDevice)
{
    FakeDevice d = Stick();
    d.ff = {FF_CONSTANT, FF_AUTOCENTER};
    devices["/dev/input/event0"] = d;
    FakeDevice& dev = devices["/dev/input/event0"];
    yJoystick_LEV j;
    ASSERT_TRUE(j.Init(1, true));
    EXPECT_TRUE(j.HasForceFeedback());
    ASSERT_TRUE(j.StartForceFeedback(1)) << GetError();
    EXPECT_EQ(j.GetForceFeedbackAxes(), 1u);
    ASSERT_EQ(dev.written.size(), 2u);
    EXPECT_EQ(dev.written[0].type, EV_FF);
    EXPECT_EQ(dev.written[0].code, FF_AUTOCENTER);
    EXPECT_EQ(dev.written[0].value, 0);
    EXPECT_EQ(dev.written[1].code, 7);  // play the uploaded effect
    EXPECT_EQ(dev.written[1].value, 1);
    EXPECT_EQ(dev.log, std::vector<std::string>{
                           "upload id 7 type 82 dir c000 level 0 attack 0 fade 0 lengths 0 0 "
                           "replay 65535 0"});

    struct Step {
        float percent;
        int32_t force;
        std::vector<std::string> log;
    } steps[] = {
        {100,
         32767,
         {"remove 7",
          "upload id 8 type 82 dir c000 level 32767 attack 32767 "
          "fade 32767 lengths 0 0 replay 65535 0"}},
        {-100,
         -32767,
         {"remove 8",
          "upload id 9 type 82 dir 4000 level 32767 attack 32767 "
          "fade 32767 lengths 0 0 replay 65535 0"}},
        {-96.95f, -31768, {}},  // a change of 999: not sent
        {-93.8f,
         -30736,
         {"remove 9",
          "upload id 10 type 82 dir 4000 level 30736 attack 30736 "
          "fade 30736 lengths 0 0 replay 65535 0"}},
        {500,
         32767,
         {"remove 10",
          "upload id 11 type 82 dir c000 level 32767 attack 32767 "
          "fade 32767 lengths 0 0 replay 65535 0"}},
    };
    for (const Step& step : steps) {
        dev.log.clear();
        dev.written.clear();
        float forces[2] = {step.percent, 100};
        j.SetForce(forces);
        EXPECT_EQ(j.force, step.force) << step.percent;
        j.Update();
        EXPECT_EQ(dev.log, step.log) << step.percent;
        EXPECT_EQ(dev.written.size(), step.log.empty() ? 0u : 1u) << step.percent;
    }

    // Exactly at the threshold: 1000 stays, 1024 goes.
    dev.log.clear();
    j.force = 32767 - 1000;
    j.Update();
    EXPECT_TRUE(dev.log.empty());
    j.force = 32767 - 1024;
    j.Update();
    EXPECT_EQ(dev.log.size(), 2u);
    EXPECT_EQ(j.uploadedForce, 32767 - 1024);

    dev.log.clear();
    dev.written.clear();
    j.StopForceFeedback();
    EXPECT_EQ(dev.log, std::vector<std::string>{"remove 12"});
    ASSERT_EQ(dev.written.size(), 2u);
    EXPECT_EQ(dev.written[0].code, 12);
    EXPECT_EQ(dev.written[0].value, 0);
    EXPECT_EQ(dev.written[1].code, FF_AUTOCENTER);
    EXPECT_EQ(dev.written[1].value, 0x4000);
    EXPECT_EQ(j.GetForceFeedbackAxes(), 0u);
    EXPECT_EQ(j.effect, nullptr);
    j.Done();
}

TEST_F(LinuxJoystick, ForceFeedbackRefusals)
{
    struct Row {
        const char* what;
        bool wanted, constant, refuseReadWrite;
        uint32_t mask;
        const char* error;  // null: success
    } rows[] = {
        {"not asked for", false, true, false, 1, "no force feedback support\n"},
        {"empty mask", true, true, false, 0, nullptr},
        {"another axis", true, true, false, 3,
         "device or device driver has no force feedback support for the requested axes\n"},
        {"no constant force", true, false, false, 1,
         "device or device driver has no force feedback support\n"},
        {"read-only device", true, true, true, 1,
         "can not open device /dev/input/event0 for writing (Permission denied)\n"},
    };
    for (const Row& row : rows) {
        FakeDevice d = Stick();
        if (row.constant)
            d.ff = {FF_CONSTANT};
        d.refuseReadWrite = row.refuseReadWrite;
        devices["/dev/input/event0"] = d;
        yJoystick_LEV j;
        ASSERT_TRUE(j.Init(1, row.wanted)) << row.what;
        ClearError();
        EXPECT_EQ(j.StartForceFeedback(row.mask), row.error == nullptr) << row.what;
        if (row.error) {
            EXPECT_STREQ(GetError(), row.error) << row.what;
        }
        EXPECT_TRUE(devices["/dev/input/event0"].written.empty()) << row.what;
        j.Done();
    }
}

TEST_F(LinuxJoystick, JoystickInterfaceEvents)
{
    FakeDevice d;
    d.joystickInterface = true;
    d.version = 0x20100;
    d.buttons = 4;
    d.axes = 3;
    d.axisMap = {ABS_X, ABS_Y, ABS_BRAKE};
    devices["/dev/input/js0"] = d;  // /dev/js0 is missing: the second path
    yJoystick_Linux j;
    ASSERT_TRUE(j.Init(1, false)) << GetError();
    EXPECT_FALSE(j.NeedsCalibration());
    EXPECT_TRUE(j.IsConnected());
    EXPECT_EQ(j.GetNumButtons(), 4);
    EXPECT_EQ(j.GetNumAxes(), 3);
    auto& events = devices["/dev/input/js0"].events;
    struct Row {
        int number, value;
        float expected;
    } rows[] = {{0, -32768, -100.0f},
                {0, 32767, 99.996948f},
                {1, 16384, 50.0f},
                {2, 32767, -99.996948f}};  // the brake is turned round
    for (const Row& row : rows) {
        events.push_back(JsEvent(JS_EVENT_AXIS, row.number, row.value));
        j.Update();
        EXPECT_FLOAT_EQ(j.axes[row.number], row.expected) << row.number << " " << row.value;
    }
    events.push_back(JsEvent(JS_EVENT_BUTTON | JS_EVENT_INIT, 1, 1));
    events.push_back(JsEvent(JS_EVENT_BUTTON, 3, 1));
    events.push_back(JsEvent(JS_EVENT_BUTTON, 9, 1));  // beyond the count
    j.Update();
    EXPECT_EQ(j.buttons, 0b1010u);
    events.push_back(JsEvent(JS_EVENT_BUTTON, 3, 0));
    j.Update();
    EXPECT_EQ(j.released, 0b1000u);
    j.Done();

    yJoystick_Linux missing;
    EXPECT_FALSE(missing.Init(2, false));
    EXPECT_STREQ(GetError(), "joystick device /dev/js1 (or /dev/input/js1) not available\n");
}

TEST_F(LinuxJoystick, OldProtocolThroughAFifo)
{
    yTempFolder folder;
    ASSERT_TRUE(folder.Made());
    redirectJs0 = folder.At("js0");
    ASSERT_EQ(mkfifo(redirectJs0.c_str(), 0600), 0);
    int writer = open(redirectJs0.c_str(), O_RDWR);  // keeps the reader's open from blocking
    ASSERT_GE(writer, 0);

    yJoystick_Linux j;
    ASSERT_TRUE(j.Init(1, false)) << GetError();
    EXPECT_EQ(j.version, 0u);  // a FIFO answers no queries
    EXPECT_TRUE(j.NeedsCalibration());
    float c[6];
    j.GetCalibration(c);
    EXPECT_EQ(std::vector<float>(c, c + 6),
              (std::vector<float>{-32768, 0, 32768, -32768, 0, 32768}));
    struct Record {
        uint32_t buttons;
        int32_t x, y;
    } records[] = {{0b111, 16384, -32768}, {0b010, -8192, 32768}};
    float expected[][2] = {{50, -100}, {-25, 100}};
    uint32_t held[] = {0b11, 0b10};  // two buttons: higher bits are dropped
    for (int i = 0; i < 2; i++) {
        ASSERT_EQ(write(writer, &records[i], 12), 12);
        j.Update();  // one blocking read of one record
        EXPECT_EQ(j.axes[0], expected[i][0]);
        EXPECT_EQ(j.axes[1], expected[i][1]);
        EXPECT_EQ(j.buttons, held[i]);
    }
    ASSERT_EQ(write(writer, &records[0], 12), 12);
    EXPECT_TRUE(j.IsConnected());
    j.Done();
    close(writer);
}
