// The game loop: game time in steps, flag pickup and the race clock, crash
// countdowns on real time, the end of a level, the in-game keys, hidden key
// sequences and the status line.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine3d/yGeometry.h"
#include "engine3d/yObjArrayOfSeg.h"
#include "engine3d/yObjSegment.h"
#include "engine3d/yObject.h"
#include "game/core/VRNApp.h"
#include "game/core/VRNCar.h"
#include "game/core/VRNConfig.h"
#include "game/core/VRNGame.h"
#include "game/core/VRNGameWindow.h"
#include "game/core/VRNInput.h"
#include "game/core/VRNPlatformHooks.h"
#include "game/core/VRNSound.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "lib/base/yMemory.h"
#include "lib/base/yNumber.h"
#include "lib/base/yPath.h"
#include "lib/base/yTimer.h"
#include "lib/dev/yKeyboard.h"
#include "lib/gfx/yBMP.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"
#include "lib/res/yResTypes.h"

// Called at the very start of each frame, before the frame clock ticks, so whatever it changes is
// seen by that same frame. Null means no call.
void (*GameFrameHook)(VRNGame* game) = nullptr;

namespace {

// These lean on the function keys having consecutive codes, and so does the range test F2 to F7 in
// FunctionKeys.
constexpr int kKeyF2 = kKeyF1 + 1, kKeyF3 = kKeyF1 + 2, kKeyF4 = kKeyF1 + 3, kKeyF5 = kKeyF1 + 4,
              kKeyF6 = kKeyF1 + 5, kKeyF7 = kKeyF1 + 6, kKeyF9 = kKeyF1 + 8;
// Of these 7000 ms the first 1000 show "..." in place of the frame rate and the last 3000 fade the
// line out, see UpdateStatusLine.
constexpr int kStatusShownMs = 7000;
constexpr int kNoFilterShownMs = 4000;
constexpr float kPi = 3.14159265f;

// The hidden sequences and text are kept scrambled: byte n of a row is
// stored as its value xor Scramble(n), and a typed key is compared after
// the same scrambling.
constexpr int kSequences = 5;
constexpr int kSequenceLength = 8;

// The sum wraps at 256: n = 1 gives 92 + 29 = 121, n = 6 gives 266, stored as 10. Xor with the
// same value a second time restores the byte, so this one function both scrambles and unscrambles.
constexpr uint8_t Scramble(int n)
{
    return uint8_t(0x5C + 29 * n);
}

struct ScrambledRow {
    uint8_t bytes[kSequenceLength];
};

// The array bound takes only literals of exactly eight characters; any other length does not
// compile. The terminating zero is not stored.
constexpr ScrambledRow ScrambleRow(const char (&text)[kSequenceLength + 1])
{
    ScrambledRow row = {};
    for (int n = 0; n < kSequenceLength; ++n)
        row.bytes[n] = uint8_t(uint8_t(text[n]) ^ Scramble(n));
    return row;
}

// Sequence 1 diagnostic line, 2 hidden text, 3 screenshot, 4 all flags,
// 5 double gravity. Letters the keyboard input does not use.
constexpr ScrambledRow kSequenceRows[kSequences] = {
    ScrambleRow("vrnprobe"), ScrambleRow("vrnwords"), ScrambleRow("vrnprint"),
    ScrambleRow("vrnfinis"), ScrambleRow("vrnstone"),
};

template <size_t N>
struct ScrambledText {
    uint8_t bytes[N];
};

// Unlike a sequence row this scrambles the terminating zero too, so unscrambling all N bytes gives
// a complete C string.
template <size_t N>
constexpr ScrambledText<N> ScrambleText(const char (&text)[N])
{
    ScrambledText<N> out = {};
    for (size_t n = 0; n < N; ++n)
        out.bytes[n] = uint8_t(uint8_t(text[n]) ^ Scramble(int(n)));
    return out;
}

constexpr auto kHiddenText = ScrambleText("Varnelo: drive the grid, beat the clock");

// How many keys of each sequence have matched so far, 0 to 7 between calls. It belongs to the file
// and not to a game, so a half-typed sequence survives a change of level.
int sequenceProgress[kSequences] = {};

// A game-time length in ms as its digits of tens of minutes, minutes, tens
// of seconds and seconds.
struct ClockDigits {
    int tensOfMinutes, minutes, tensOfSeconds, seconds;
};

// A negative time counts as 0, and the upper clamp keeps the seconds within an int. 754000 ms is
// 754 s, so m = 12 and the digits are 1, 2, 3, 4. From 100 minutes on, tensOfMinutes has more than
// one digit.
ClockDigits Digits(int64_t ms)
{
    const int s = int(std::clamp<int64_t>(ms, 0, INT32_MAX) / 1000);
    const int m = s / 60;
    return {m / 10, m % 10, (s % 60) / 10, s % 10};
}

// A whole number for the status line, 0 for a value that is not finite.
int Whole(float value)
{
    return std::isfinite(value) ? FloorLimited(value, -1000000000, 1000000000) : 0;
}

// True while either player's crash countdown runs. Frame then holds back the end of the level, the
// time-out, help and Escape, so none of them cuts into a fade.
bool Countdown(const int32_t timers[2])
{
    return timers[0] > 0 || timers[1] > 0;
}

// Appends to a status line of `size` bytes, never past its end.
void Append(char* line, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

void Append(char* line, size_t size, const char* format, ...)
{
    const size_t used = std::strlen(line);
    // With no room for one more character there is nothing to add. Otherwise vsnprintf cuts the
    // text to the space left and still terminates it.
    if (used + 1 >= size)
        return;
    va_list args;
    va_start(args, format);
    vsnprintf(line + used, size - used, format, args);
    va_end(args);
}

}  // namespace

// Three nested loops: one round of the outer loop per level, one of the middle loop per restart
// within a level, one of the inner loop per frame. Returns true only when the game ended normally;
// after a failure it returns false. Crash countdowns are cleared per level but carried through a
// restart, while the end timer is cleared at both.
bool VRNGame::Run()
{
    if (!ready) {
        SetError("invalid game\n");
        DestroyViews();
        return false;
    }
    LoopState s = {};
    s.keyboard = gfx->GetKeyboard();
    for (;;) {
        // A level starts.
        s.crashTimer[0] = s.crashTimer[1] = 0;
        statusText[0] = 0;
        statusAlpha = 0;
        // No DestroyViews here, since CreateViews takes down what it had built when it fails.
        if (!CreateViews())
            return false;
        FrameResult result;
        do {
            // The restart point: after help and after Continue.
            frameClock.Reset(clock);
            // Real time starts afresh just as the frame clock does, so time spent loading or in a
            // dialog is charged neither to the cars nor to the crash countdowns. Keys typed
            // meanwhile are flushed.
            s.lastReal = GetTime();
            if (s.keyboard)
                s.keyboard->FlushKeys();
            s.endTimer = 0;
            while ((result = Frame(&s)) == kFrameGoOn) {
            }
        } while (result == kFrameRestart);
        // LevelMade and TimeOut have already removed the old views and started the level, so only
        // new views are needed.
        if (result == kFrameLevelStart)
            continue;
        DestroyViews();
        return result == kFrameDone;
    }
}

// The order matters: cars move first, then countdowns and level end are judged on the new
// positions, then the picture is drawn, and keys come last, so they act on the next frame's
// motion. A result other than kFrameGoOn leaves before the later steps.
VRNGame::FrameResult VRNGame::Frame(LoopState* s)
{
    if (GameFrameHook)
        GameFrameHook(this);
    frameClock.Tick();
    // clock is the game time already simulated and Advance alone moves it on here, so the
    // difference is what this frame still has to simulate.
    const int dt = frameClock.GetTime() - clock;
    if (!Advance(dt))
        return kFrameFailed;
    const uint32_t now = GetTime();
    // The unsigned subtraction read as signed stays right when the timer wraps: from 0xFFFFFFF0 to
    // 0x10 is 32 ms. A step backwards counts as 0 and a long stall as at most 10 s.
    const int realDt = std::clamp(int32_t(now - s->lastReal), 0, 10000);
    s->lastReal = now;
    UpdateSound();
    FrameResult result = CrashCountdowns(s, dt, realDt);
    if (result != kFrameGoOn)
        return result;

    // The level ends only after more than 1000 ms of game time with no flag left, and not during a
    // crash countdown. The test comes before the addition: with 50 ms frames the timer reaches
    // 1050 in the 21st frame and the 22nd ends the level.
    if (flagsRemaining == 0 && !freeDrive) {
        if (s->endTimer > 1000 && !Countdown(s->crashTimer))
            return LevelMade();
        s->endTimer += dt;
    }
    // Once the end timer runs the level is as good as made, so the time limit no longer applies.
    // The 64-bit subtraction cannot overflow.
    if (int64_t(clock) - preStartTime > timeLimit && !freeDrive && !Countdown(s->crashTimer) &&
        s->endTimer <= 0)
        return TimeOut();

    gameWindow->TickViews();
    int key = 0;
    drawFailed = false;
    if (!gameWindow->Update(0, 0, 0, &key, false) || drawFailed)
        return kFrameFailed;

    // Whatever Update left in key is dropped. The loop then empties the queue, and of several keys
    // typed within one frame only the last that is not an arrow counts.
    key = 0;
    while (s->keyboard && s->keyboard->KeyAvailable()) {
        const int k = s->keyboard->GetKey();
        if (k < kKeyUp || k > kKeyRight)  // the arrows are read held
            key = k;
    }
    // Function keys and sequences are handled before the inputs get the key's address, so an input
    // that changes the key cannot hide it from them.
    if (!FunctionKeys(key))
        return kFrameFailed;
    CheckKeySequences(key);
    UpdateStatusLine(dt);

    for (int p = 0; p < players; ++p) {
        VRNCar* car = cars[p];
        VRNBasicInput* input = inputs[p];
        if (!input)
            continue;
        input->Read(&key, showMap[p] != 0, dt, car->steeringFeedback);
        car->SetSteering(input->steer);
        car->SetAccelerator(input->accelerate);
        car->SetBrake(input->brake);
        car->SetHandbrake(input->handbrake);
        if (input->shiftUp == 1)
            car->GearUp();
        if (input->shiftDown == 1)
            car->GearDown();
        // A car with an event pending can neither open its map nor switch its view. If both map
        // keys come in one frame, closing wins because it is tested last.
        if (input->showMap == 1 && !car->eventBits)
            showMap[p] = 1;
        if (input->closeMap == 1)
            showMap[p] = 0;
        if (input->externalView && !car->eventBits)
            externalView[p] = !externalView[p];
    }
    HandleCameraKeys(&key);

    // Help and Escape wait until no crash countdown and no end-of-level delay is running.
    const bool calm = !Countdown(s->crashTimer) && s->endTimer <= 0;
    if (key == kKeyF1 && calm) {
        StopInputsAndSound();
        if (!RunHelp())
            return kFrameFailed;
        RestartInputs();
        return kFrameRestart;
    }
    if (key == 'c' || key == 'C') {
        for (VRNCar* car : cars)
            car->SetTripMeter(0);
    }
    // Any nonzero eventBits makes the next frame's CrashCountdowns start a countdown that puts the
    // car back. While this player's countdown runs the key does nothing.
    if (key == kKeyF9 && s->crashTimer[0] <= 0)
        cars[0]->eventBits |= 8;
    if (key == kKeyF10 && s->crashTimer[1] <= 0 && players > 1)
        cars[1]->eventBits |= 8;
    if (key == kKeyEscape && calm)
        return kFrameDone;
    return kFrameGoOn;
}

// Takes each car with an event through a countdown in real time: a wait, a fade out, the car put
// back, a fade in. fade is 0 with no fade, rises to 100 on the way out and runs from about -100 up
// to 0 on the way in.
VRNGame::FrameResult VRNGame::CrashCountdowns(LoopState* s, int dt, int realDt)
{
    for (int p = 0; p < players; ++p) {
        VRNCar* car = cars[p];
        int32_t& timer = s->crashTimer[p];
        const uint32_t bits = car->eventBits;
        if (bits) {
            const bool crashOrSinking = (bits & (kCarEventCrash | kCarEventSinking)) != 0;
            if (crashOrSinking)
                externalView[p] = showMap[p] = 0;
            // Set once, at the first frame of the event. A crash or sinking has 2600 ms to be
            // watched before the fade, other events fade at once. dt is added because this same
            // pass already takes the frame's real time off.
            if (timer == 0)
                timer = (crashOrSinking ? 5000 : 2400) + dt;
        }
        if (timer != 0)
            timer = std::max(timer - realDt, 0);
        const int t = timer;
        if (t > 2399) {
            fade[p] = 0;
        } else if (t >= 1200) {
            // From 2399 down to 1200: t = 2399 gives 0, t = 1800 gives 50, t = 1200 gives 100.
            fade[p] = (2400 - t) / 12;
        } else {
            // The first pass below 1200 with event bits set puts the car back. A long frame cannot
            // skip this: from 2400, a realDt of 3000 gives 0, which still lands here.
            if (car->eventBits) {
                externalView[p] = 0;
                if (inputs[p])
                    inputs[p]->Stop();
                if (players == 1) {
                    // A lone player starts the level over, so the frame clock is set to the
                    // level's clock and the end timer cleared. With two players only this car is
                    // placed again and the race goes on for the other.
                    if (!StartLevel(currentLevel, 1))
                        return kFrameFailed;
                    frameClock.Reset(clock);
                    s->endTimer = 0;
                    if (statusMode >= 3 && statusMode <= 5)
                        statusMode = 0;
                } else {
                    PlaceCar(p);
                }
                if (inputs[p])
                    inputs[p]->Start(gfx);
            }
            fade[p] = -t / 12;
        }
    }
    return kFrameGoOn;
}

VRNGame::FrameResult VRNGame::LevelMade()
{
    StopInputsAndSound();
    // Progress is only ever raised, so replaying an early level does not lower it, and the last
    // level opens no further one.
    if (config && currentLevel < levelCount && config->highestLevel < currentLevel + 1) {
        config->highestLevel = uint8_t(currentLevel + 1);
        if (config->fileLoaded && !config->WriteFile())
            ClearError();  // the level counts; the next write tries again
    }
    if (!RunLevelMade())
        return kFrameFailed;
    if (currentLevel >= levelCount) {
        if (!RunAllLevelsMade())
            return kFrameFailed;
        // Kept set after the last level, so a level with no flags left is not counted as made a
        // second time.
        freeDrive = true;
        return kFrameDone;
    }
    // The maps were created over this level's grid, so they go before StartLevel puts another
    // level in place.
    DestroyViews();
    if (!StartLevel(currentLevel + 1, players))
        return kFrameFailed;
    return kFrameLevelStart;
}

// On retry the views are rebuilt and the level starts over. Otherwise the level goes on as free
// drive with the views kept, which is why the inputs must be restarted here. The counts go to zero
// because the flags now shown as collected were taken by nobody.
VRNGame::FrameResult VRNGame::TimeOut()
{
    StopInputsAndSound();
    bool retry = false;
    if (!RunTimeOut(&retry))
        return kFrameFailed;
    if (retry) {
        DestroyViews();
        return StartLevel(currentLevel, players) ? kFrameLevelStart : kFrameFailed;
    }
    freeDrive = true;
    ShowAllFlagsCollected();
    for (int p = 0; p < 2; ++p)
        collectedCount[p] = 0;
    RestartInputs();
    return kFrameRestart;
}

// Leaves freeDrive and the players' counts alone. With freeDrive off, the zero count set here
// makes Frame end the level after its delay; with it on, nothing ends.
void VRNGame::ShowAllFlagsCollected()
{
    flagsRemaining = 0;
    for (int f = 0; f < flagCount; ++f) {
        collected[f] = 1;
        grid->SetSegment(flagI[f], flagJ[f], flagK[f], flagCollectedSegment[f]);
    }
}

void VRNGame::StopInputsAndSound()
{
    // The dashboards keep their map while a dialog is shown over them.
    for (int p = 0; p < players; ++p)
        if (inputs[p])
            inputs[p]->Stop();
    if (sound)
        sound->StopAll();
}

void VRNGame::RestartInputs()
{
    // The dialog moved the mouse and stopped the inputs: they start afresh.
    for (int p = 0; p < players; ++p)
        if (inputs[p])
            inputs[p]->Start(gfx);
}

// Long frames are cut into steps of at most 200 ms, 450 ms into 200, 200 and 50, so a car cannot
// jump far past a flag between two tests. All cars take a step before the next one starts. If a
// car fails to move, clock is left unchanged.
bool VRNGame::Advance(int ms)
{
    AnimationTime = clock;
    for (int left = ms; left > 0;) {
        const int step = std::min(left, 200);
        for (int p = 0; p < players; ++p) {
            if (!cars[p]->Move(float(step) * 0.001f))
                return false;
            FollowCamera(p, step);
            TakeFlags(p);
        }
        left -= step;
    }
    // While every car is in neutral the pre-start time moves along with the clock, so the race
    // time clock - preStartTime stays 0. The first frame with a gear engaged leaves it behind:
    // from 5000 and 5000 a 40 ms frame gives a race time of 40, and the two do not meet again.
    if (preStartTime == clock) {
        bool neutral = true;
        for (int p = 0; p < players; ++p)
            neutral = neutral && cars[p]->gear == 0;
        if (neutral)
            preStartTime += ms;
    }
    clock += ms;
    return true;
}

void VRNGame::TakeFlags(int p)
{
    // The position is in metres, the grid in hundredths of that, hence the factor 100. Outside the
    // grid, or with no layer below the car, there is nothing to take.
    const yVector3& at = cars[p]->position;  // m
    int i, j;
    if (!FindGridCell(grid, at.x * 100.0f, at.y * 100.0f, &i, &j))
        return;
    const int k = FindLayerBelow(grid, i, j, at.z * 100.0f);
    if (k < 0)
        return;
    const yObjSegment* segment = grid->Entry(i, j, k).segment;
    if (!segment->attribute || !(segment->attribute->flag & 1))
        return;
    for (int f = 0; f < flagCount; ++f) {
        // A collected flag is not taken again, whatever its grid entry holds.
        if (flagI[f] != i || flagJ[f] != j || flagK[f] != k || collected[f])
            continue;
        collected[f] = 1;
        grid->SetSegment(i, j, k, flagCollectedSegment[f]);
        collectedCount[p]++;
        flagsRemaining--;
        // A one-time signal: the next UpdateSound plays the flag sound and clears it.
        flagEvent[p] = 1;
        return;
    }
}

void VRNGame::FollowCamera(int p, int ms)
{
    const yVector3 target = CameraOffset(p);
    if (!externalView[p]) {
        cameraPosition[p] = target;
        return;
    }
    yVector3& c = cameraPosition[p];
    // The camera closes a share of the gap that depends on elapsed time, not on the number of
    // steps: about 33 % in 200 ms, and two steps of 100 ms toward a fixed target give the same.
    const float share = 1.0f - std::pow(0.998f, float(ms));
    c = {c.x + (target.x - c.x) * share, c.y + (target.y - c.y) * share,
         c.z + (target.z - c.z) * share};
    // Gliding from one side to the other could pass through the centre, so the vector is kept at
    // least 250 long. One close to zero has no usable direction and gets a height of 250 instead.
    const float length = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
    if (length <= 0.0001f)
        c = {c.x, c.y, 250.0f};
    else if (length < 250.0f)
        c = {c.x * 250.0f / length, c.y * 250.0f / length, c.z * 250.0f / length};
}

// 1 and 2 switch the outside view of player 1 and 2. 3 to 8 turn, tilt or zoom the offset of each
// player who has that view on. All eight are consumed, even when they change nothing.
void VRNGame::HandleCameraKeys(int* key)
{
    const int k = *key;
    if (k < '1' || k > '8')
        return;
    *key = 0;
    for (int p = 0; p < players && p < 2; ++p) {
        if (k == '1' + p && !cars[p]->eventBits)
            externalView[p] = !externalView[p];
    }
    for (int p = 0; p < players; ++p) {
        if (!externalView[p])
            continue;
        yVector3& o = cameraOffset[p];
        const yVector3 vertical = {0.0f, 0.0f, 1.0f};
        // A horizontal axis at right angles to the offset. Straight above or below the car it
        // would have no length, so the x axis stands in.
        yVector3 tilt = {-o.y, o.x, 0.0f};
        if (std::sqrt(tilt.x * tilt.x + tilt.y * tilt.y) < 0.0001f)
            tilt = {1.0f, 0.0f, 0.0f};
        const float step = kPi / 16.0f;
        // Zooming in stops at 250, out at 2500; 0 means no limit for turning and tilting. The
        // factors 0.9 and 1.1111112 undo each other. From 260, key 7 gives 234, which is scaled
        // back to 250.
        float limit = 0.0f;
        switch (k) {
            case '3':
                o = RotateAboutAxis(vertical, o, -step, 0.001f);
                break;
            case '4':
                o = RotateAboutAxis(vertical, o, step, 0.001f);
                break;
            case '5':
                o = RotateAboutAxis(tilt, o, step, 0.001f);
                break;
            case '6':
                o = RotateAboutAxis(tilt, o, -step, 0.001f);
                break;
            case '7':
                o = {o.x * 0.9f, o.y * 0.9f, o.z * 0.9f};
                limit = 250.0f;
                break;
            case '8':
                o = {o.x * 1.1111112f, o.y * 1.1111112f, o.z * 1.1111112f};
                limit = 2500.0f;
                break;
            default:
                break;
        }
        const float length = std::sqrt(o.x * o.x + o.y * o.y + o.z * o.z);
        if (limit > 0.0f && length > 0.0f &&
            ((k == '7' && length < limit) || (k == '8' && length > limit)))
            o = {o.x * limit / length, o.y * limit / length, o.z * limit / length};
    }
}

// Both states start zeroed, so a missing second player has no engine and no effects. Sinking goes
// before crash, and either one replaces all other sounds of that car, the flag sound included.
void VRNGame::UpdateSound()
{
    VRNCarSoundState states[2] = {};
    for (int p = 0; p < players; ++p) {
        const VRNCar* car = cars[p];
        VRNCarSoundState& st = states[p];
        st.engineRpm = car->GetEngineRpm();
        const auto bit = [](bool on, uint32_t effect) { return on ? effect : 0u; };
        st.effects = bit(car->shock, kSoundShock) | bit(car->screech, kSoundScreech) |
                     bit(car->screechLowGrip, kSoundScreechLow) | bit(car->scratch, kSoundScratch);
        if (flagEvent[p]) {
            st.effects |= kSoundFlag;
            flagEvent[p] = 0;
        }
        if (car->eventBits & kCarEventSinking) {
            st.engineRpm = 0.0f;
            st.effects = kSoundSinking;
        } else if (car->eventBits & kCarEventCrash) {
            st.engineRpm = 0.0f;
            st.effects = kSoundCrash;
        }
    }
    if (sound)
        sound->Update(states);
}

void VRNGame::CheckKeySequences(int key)
{
    // No key, Shift and Alt leave the progress as it is, so pauses between letters do not matter.
    if (key == 0 || key == kKeyShift || key == kKeyAlt)
        return;
    for (int q = 0; q < kSequences; ++q) {
        int& n = sequenceProgress[q];
        // The cast keeps only the low byte, so codes above 255 are ruled out separately. A wrong
        // key sets the progress to 0 and is not itself tried as the start of a new run.
        if (uint8_t(uint8_t(key) ^ Scramble(n)) != kSequenceRows[q].bytes[n] || key > 255) {
            n = 0;
            continue;
        }
        if (++n < kSequenceLength)
            continue;
        n = 0;
        switch (q) {
            case 0:
                statusMode = statusMode == 1 ? 0 : 1;
                break;
            case 1:
                statusMode = statusMode == 2 ? 0 : 2;
                break;
            case 2:
                Screenshot();
                break;
            case 3:
                // As Continue does: the grid shows every flag collected, so none
                // is driven over again.
                ShowAllFlagsCollected();
                // With free drive off and no flags left, Frame runs its end delay and the level
                // counts as made.
                freeDrive = false;
                break;
            case 4:
                for (int p = 0; p < players; ++p)
                    cars[p]->gravity *= 2.0f;
                break;
            default:
                break;
        }
    }
}

// Saves the screen under the first free name from snap0000.bmp upward. The game goes on if it
// fails, so the error text is cleared each time.
void VRNGame::Screenshot()
{
    yBitmap* shot = nullptr;
    yRegion* screen = gfx->GetScreenRegion();
    if (!screen || !gfx->CreateBitmap(&shot, gfx->GetWidth(), gfx->GetHeight())) {
        ClearError();
        return;
    }
    screen->GetBitmap(shot, 0, 0);
    char name[32];
    for (int n = 0; n < INT_MAX; ++n) {
        snprintf(name, sizeof name, "snap%04d.bmp", n);
        if (!FileExists(name))
            break;
    }
    // A failed write leaves no file; its text would only keep the clean-exit
    // flag from being set at the end of the run.
    if (!WriteBMP24(name, shot))
        ClearError();
    shot->Done();
    delete shot;
}

bool VRNGame::FunctionKeys(int key)
{
    if (key < kKeyF2 || key > kKeyF7 || !config)
        return true;
    const int filterMs = textureFilterPossible ? kStatusShownMs : kNoFilterShownMs;
    switch (key) {
        case kKeyF2:
        case kKeyF3: {
            // Steps of 10 between 40 and 100. At a limit size equals old and the costly rebuild is
            // skipped; otherwise the window and the overview map are made anew, because their
            // height comes from windowSize.
            const int old = config->windowSize;
            const int size = key == kKeyF2 ? std::max(old - 10, 40) : std::min(old + 10, 100);
            config->windowSize = uint8_t(size);
            if (size != old) {
                DestroyGameWindow();
                if (!CreateGameWindow()) {
                    StopPlayers();
                    return false;
                }
            }
            SetStatusMode(3, kStatusShownMs);
            break;
        }
        case kKeyF4: {
            const int v = int(config->visibility);
            // Steps of 50 up to 500 and of 100 above it. The tests, > here and >= for F5, make
            // both keys visit the same values: 600, 500, 450 down and 450, 500, 600 up.
            config->visibility = uint32_t(std::max(v > 500 ? v - 100 : v - 50, 50));
            SetStatusMode(4, kStatusShownMs);
            break;
        }
        case kKeyF5: {
            const int v = int(config->visibility);
            config->visibility = uint32_t(std::min(v >= 500 ? v + 100 : v + 50, 1500));
            SetStatusMode(4, kStatusShownMs);
            break;
        }
        case kKeyF6:
        case kKeyF7:
            if (textureFilterPossible) {
                const int old = config->textureFilter;
                const int filter = key == kKeyF6 ? std::max(old - 1, 0) : std::min(old + 1, 2);
                if (filter != old) {
                    config->textureFilter = uint8_t(filter);
                    gfx->SetFilterMode(filter);
                }
            }
            SetStatusMode(5, filterMs);
            break;
        default:
            break;
    }
    return true;
}

void VRNGame::SetStatusMode(int mode, int ms)
{
    if (statusMode == 1)  // the diagnostic line stays
        return;
    statusMode = mode;
    statusTimer = ms;
}

void VRNGame::UpdateStatusLine(int ms)
{
    // When a mode has just ended the text is still there, so one more pass goes through to empty
    // it.
    if (statusMode == 0 && statusText[0] == 0)
        return;
    char* line = statusText;
    const size_t size = sizeof statusText;
    line[0] = 0;
    char rate[32];
    if (statusTimer > 6000)
        snprintf(rate, sizeof rate, "...");
    else
        snprintf(rate, sizeof rate, "%d Hz", Whole(frameClock.GetRate()));
    switch (statusMode) {
        case 1: {
            int i = 0, j = 0;
            const yVector3& at = cars[0]->position;
            if (grid && grid->cellSize > 0.0f) {
                i = Whole(at.x * 100.0f / grid->cellSize);
                j = Whole(at.y * 100.0f / grid->cellSize);
            }
            const ClockDigits race = Digits(int64_t(clock) - preStartTime),
                              limit = Digits(timeLimit);
            const int feedback = Whole(std::trunc(cars[0]->steeringFeedback));  // truncated
            Append(line, size, "%ld %4.1fHz (%d,%d) %d%d:%d%d/%d%d:%d%d W%d V%d T%d FFB%d",
                   long(GetFreeMemory()), double(frameClock.GetRate()), i, j, race.tensOfMinutes,
                   race.minutes, race.tensOfSeconds, race.seconds, limit.tensOfMinutes,
                   limit.minutes, limit.tensOfSeconds, limit.seconds,
                   config ? config->windowSize : 0, config ? int(config->visibility) : 0,
                   textureFilterPossible && config ? config->textureFilter : 0, feedback);
            Append(line, size, " P%d", gameWindow ? gameWindow->GetPolygonCount() : 0);
            if (ScreenSharedHook && ScreenSharedHook(App.gfx))
                Append(line, size, " Shm");
            break;
        }
        case 2: {
            size_t n = 0;
            // The bound on size leaves room for the terminator set after the loop.
            for (; n + 1 < size && n < sizeof kHiddenText.bytes; ++n)
                line[n] = char(kHiddenText.bytes[n] ^ Scramble(int(n)));
            line[std::min(n, size - 1)] = 0;
            break;
        }
        case 3:
            Append(line, size,
                   SelectTextEnDe("Window Size: %d%%  Frame Rate: ",
                                  "Fenstergr\xf6\xdf"
                                  "e: %d%%  Bildrate: "),
                   config ? config->windowSize : 0);
            Append(line, size, "%s", rate);
            break;
        case 4:
            Append(line, size,
                   SelectTextEnDe("Visibility: %dm  Frame Rate: ", "Sichtweite: %dm  Bildrate: "),
                   config ? int(config->visibility) : 0);
            Append(line, size, "%s", rate);
            break;
        case 5:
            if (textureFilterPossible && config) {
                const char* names[3][2] = {
                    {"None", "Kein"}, {"Medium", "Mittel"}, {"Full", "Voll"}};
                const int f = std::min<int>(config->textureFilter, 2);
                Append(line, size,
                       SelectTextEnDe("Texture Filter: %s  Frame Rate: ",
                                      "Texturfilter: %s  Bildrate: "),
                       SelectTextEnDe(names[f][0], names[f][1]));
                Append(line, size, "%s", rate);
            } else {
                Append(line, size, "%s",
                       SelectTextEnDe("Texture Filter not possible in this graphics mode",
                                      "Texturfilter nicht m\xf6glich in diesem Grafikmodus"));
            }
            break;
        default:
            break;
    }
    // Only modes 3 to 5 run out. In the others the timer is set high, which keeps the line at full
    // strength.
    if (statusMode >= 3 && statusMode <= 5) {
        statusTimer -= ms;
        if (statusTimer <= 0) {
            statusTimer = 0;
            statusMode = 0;
        }
    } else {
        statusTimer = 100000;
    }
    // 100 until the last 3000 ms, then falling in proportion: 1500 ms left gives 50.
    statusAlpha = std::min(statusTimer, 3000) * 100 / 3000;
}
