// What the driver choice asks of its program: a started driver for a mode
// row's driver kind or for a sound code. Each program brings its own; tests
// bring one that fails where they say.
#pragma once

struct VRNGraphicsMode;
class yGraphics;
class ySoundDrv;

class VRNDriverFactory {
public:
    // A driver of the row's kind, initialised but not yet switched on; null
    // with the error text set when it cannot start (it is already released).
    virtual yGraphics* CreateGraphics(const VRNGraphicsMode& mode) = 0;
    // Sound code 0 silent, 1 16-bit output; device: the sound device path,
    // null for the driver's default. Null with the error text set.
    virtual ySoundDrv* CreateSound(int code, const char* device) = 0;

protected:
    ~VRNDriverFactory() = default;

    // A driver's Init result as the factory's: the driver when it started,
    // else null after releasing it.
    template <class Driver>
    static Driver* Started(Driver* driver, bool started)
    {
        if (started)
            return driver;
        driver->Done();
        delete driver;
        return nullptr;
    }
};
