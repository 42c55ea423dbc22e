/*
 * Turns each car's state into starts, stops and pitch changes on a limited set of driver voices.
 * Create loads the samples, SetCars then deals the voices out to the cars, and Update walks each
 * car's slots from the highest priority down. A slot gets its voice through TakeVoice before Start
 * plays on it, and gives it up through FreeVoice or to a higher slot. voiceUsed and effectVoice
 * record this together and have to stay in step; StopAll resets both.
 */
#include "game/core/VRNSound.h"

#include <cmath>
#include <cstring>
#include <string>

#include "lib/base/yError.h"
#include "lib/dev/ySound.h"
#include "lib/dev/ySoundDrv.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"

namespace {

constexpr float kEngineMinRpm = 100.0f;

void ClearVoices(VRNCarVoices* car)
{
    // Slots are emptied with -1, since 0 is a valid voice number.
    memset(car->voiceUsed, 0, sizeof car->voiceUsed);
    for (int32_t& v : car->effectVoice)
        v = -1;
}

// A voice for slot s, which has none: a free one of the car, else the one
// of the lowest slot below s that holds one. False when there is none.
bool TakeVoice(VRNCarVoices* car, int s)
{
    for (int n = 0; n < car->voiceCount; n++) {
        if (!car->voiceUsed[n]) {
            car->voiceUsed[n] = 1;
            car->effectVoice[s] = car->firstVoice + n;
            return true;
        }
    }
    // The voice only changes its owner, so its voiceUsed entry stays 1. If slots 0, 3 and 4 hold a
    // car's three voices and slot 5 starts, slot 0 falls silent and slot 5 gets its voice.
    for (int lower = 0; lower < s; lower++) {
        if (car->effectVoice[lower] >= 0) {
            car->driver->StopVoice(car->effectVoice[lower]);
            car->effectVoice[s] = car->effectVoice[lower];
            car->effectVoice[lower] = -1;
            return true;
        }
    }
    return false;
}

void FreeVoice(VRNCarVoices* car, int s)
{
    const int voice = car->effectVoice[s];
    if (voice < 0)
        return;
    car->driver->StopVoice(voice);
    // voiceUsed counts from the car's own first voice: driver voice 4 with firstVoice 3 clears
    // entry 1.
    car->voiceUsed[voice - car->firstVoice] = 0;
    car->effectVoice[s] = -1;
}

// The effect slots other than the engine, by index; the sink's slot plays
// the crash instead when the crash bit is set as it starts.
struct EffectSlot {
    uint32_t trigger;
    yResSound* VRNCarVoices::*sample;
    bool looped;
};
// Indexed by VRNSoundSlot, so the rows must keep that order. The engine row has no trigger because
// UpdateCar handles that slot by rpm before it looks here.
const EffectSlot kEffectSlots[kSoundSlots] = {
    {kSoundScreechLow, &VRNCarVoices::screechLow, true},
    {kSoundScreech, &VRNCarVoices::screech, true},
    {kSoundShock, &VRNCarVoices::shock, false},
    {kSoundScratch, &VRNCarVoices::scratch, true},
    {0, &VRNCarVoices::engine, true},
    {kSoundSinking | kSoundCrash, &VRNCarVoices::sink, false},
    {kSoundFlag, &VRNCarVoices::flag, false},
};

// The slot must already hold a voice from TakeVoice, as its number goes to the driver unchecked.
void Start(VRNCarVoices* car, int s, yResSound* res, float frequency, bool loop)
{
    car->driver->Play(car->effectVoice[s], res->sound, frequency, 0, 100, 0, loop);
}

}  // namespace

VRNSound::VRNSound() : driver(nullptr), resources(nullptr), cars(0)
{
    memset(voices, 0, sizeof voices);
    for (VRNCarVoices& car : voices)
        ClearVoices(&car);
}

VRNSound::~VRNSound()
{
    Release();
}

// The manager's Done releases every file and sample it holds.
void VRNSound::Release()
{
    if (resources) {
        resources->Done();
        delete resources;
        resources = nullptr;
    }
}

bool VRNSound::Create(yGraphics* graphics, ySoundDrv* soundDriver, const char* dir,
                      const char* format)
{
    driver = soundDriver;
    cars = 0;
    if (!CreateResManager(&resources, graphics, driver))
        return false;
    const std::string path = std::string(dir) + "snd" + format + ".yrc";
    VRNCarVoices& first = voices[0];
    struct Lookup {
        const char* name;
        yResSound** to;
    };
    const Lookup lookups[] = {
        {"sndmotor1", &first.engine},        {"sndshock", &first.shock},
        {"sndscreechlo", &first.screechLow}, {"sndscreech", &first.screech},
        {"sndscratch", &first.scratch},      {"sndsink", &first.sink},
        {"sndcrash", &first.crash},          {"sndflag", &first.flag},
        {"sndmotor2", &voices[1].engine},
    };
    bool ok = resources->LoadResFile(path.c_str(), nullptr);
    // The first failure ends the loop with ok false; a failed file load ends it before any lookup.
    for (const Lookup& lookup : lookups) {
        yRes* res = nullptr;
        if (!ok || !(ok = resources->GetRes(&res, lookup.name, "sound")))
            break;
        *lookup.to = static_cast<yResSound*>(res);
    }
    if (!ok) {
        // The error text is copied before Release and set again after it, so the caller gets the
        // cause of the failure whatever the clean-up does to the error.
        const std::string failure = GetError() ? GetError() : "";
        Release();
        SetError(failure.c_str());
        // The sample pointers found so far belong to the released manager and must not outlive it.
        memset(voices, 0, sizeof voices);
        for (VRNCarVoices& car : voices)
            ClearVoices(&car);
        return false;
    }
    // Both cars share the effect samples; only the engine sound differs.
    VRNCarVoices& second = voices[1];
    second.shock = first.shock;
    second.screechLow = first.screechLow;
    second.screech = first.screech;
    second.scratch = first.scratch;
    second.sink = first.sink;
    second.crash = first.crash;
    second.flag = first.flag;
    return true;
}

bool VRNSound::SetCars(int n)
{
    // Playing voices are stopped while cars and the ranges still describe the old split. With cars
    // then at 0, a refused call leaves Update with nothing to do.
    StopAll();
    cars = 0;
    // No cars would divide the voices by zero.
    if (n < 1) {
        SetError("sound: no cars\n");
        return false;
    }
    if (n > 2 || !driver || n > driver->GetNumVoices()) {
        SetError("sound: too many cars\n");
        return false;
    }
    cars = n;
    // Eight voices for two cars give 4 each, cut to 3: car 0 gets voices 0..2 and car 1 gets 3..5.
    // Two voices give one each.
    int per = driver->GetNumVoices() / n;
    if (per > VRNCarVoices::kMaxVoices)
        per = VRNCarVoices::kMaxVoices;
    for (int k = 0; k < n; k++) {
        voices[k].driver = driver;
        voices[k].firstVoice = k * per;
        voices[k].voiceCount = per;
    }
    StopAll();
    return true;
}

void VRNSound::Update(const VRNCarSoundState* states)
{
    for (int k = 0; k < cars; k++)
        UpdateCar(&voices[k], states[k]);
}

void VRNSound::StopAll()
{
    for (int k = 0; k < cars; k++) {
        VRNCarVoices& car = voices[k];
        for (int n = 0; n < car.voiceCount; n++)
            car.driver->StopVoice(car.firstVoice + n);
        ClearVoices(&car);
    }
}

void VRNSound::UpdateCar(VRNCarVoices* car, const VRNCarSoundState& state)
{
    const uint32_t bits = state.effects & 0xFF;
    const float rpm = state.engineRpm;
    // Going downwards lets the more important sounds claim voices first. A lower slot robbed in
    // this pass is already at -1 when its turn comes, and can then only take a voice from slots
    // still below it.
    for (int s = kSoundSlots - 1; s >= 0; s--) {
        int32_t& voice = car->effectVoice[s];
        if (s == kSlotEngine) {
            // Written so that NaN counts as below.
            if (!(rpm >= kEngineMinRpm)) {
                FreeVoice(car, s);
                continue;
            }
            // Proportional to the speed: 3000 rpm is 50 turns a second, which gives 75 times the
            // sample's a.
            const float frequency = std::fabs(rpm) * car->engine->sound->a * 1.5f / 60.0f;
            if (voice >= 0)
                car->driver->SetVoiceFrequency(voice, frequency);
            else if (TakeVoice(car, s))
                Start(car, s, car->engine, frequency, true);
            continue;
        }
        const EffectSlot& slot = kEffectSlots[s];
        const bool on = (bits & slot.trigger) != 0;
        yResSound* sample = car->*slot.sample;
        // Crash wins when both bits are set. The choice counts only at the start, so a crash bit
        // that arrives while the sink sample plays does not replace it.
        if (s == kSlotSinkOrCrash && (bits & kSoundCrash))
            sample = car->crash;
        // Looped effects follow their bit: they start when it appears, run on untouched while it
        // stays, and stop in the first frame without it.
        if (slot.looped) {
            if (!on)
                FreeVoice(car, s);
            else if (voice < 0 && TakeVoice(car, s))
                Start(car, s, sample, sample->sound->b, true);
            continue;
        }
        // A slot freed here does not start again in the same pass; the earliest restart is at the
        // next Update.
        if (voice >= 0) {
            // A held shock starts again once its sample has ended; other
            // one-shots play out and are freed when idle after the trigger.
            if ((!on || s == kSlotShock) && car->driver->IsVoiceIdle(voice))
                FreeVoice(car, s);
        } else if (on && TakeVoice(car, s)) {
            Start(car, s, sample, sample->sound->b, false);
        }
    }
}
