// The control menu, the device menu, the axes dialog and the control
// chooser over the builder's data, with scripted joysticks: the tables of
// devices, texts, enable rules and toggles, the sub-dialogs they open and
// close, the chooser's reading of the stick, and their pictures.
#include "game/screens/VRNControlMenu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/core/VRNConfig.h"
#include "game/screens/VRNCaliJoyDialog.h"
#include "game/screens/VRNJoyFuncDlg.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "lib/gui/yButtonHighlights.h"
#include "lib/gui/yFixedText.h"
#include "tests/support/VRNScreenHarness.h"
#include "tests/support/yTestJoystick.h"

namespace {

// Windows made here hold pointers into config, sticks and joysticks, so a test can change these
// under an open window and see the effect after a step. A window that a test makes and that does
// not close itself goes to CloseNow.
class Controls : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLanguage(0);
        ASSERT_TRUE(screen.Open(640, 480, VARNELO_RES_DIR)) << GetError();
        config = std::make_unique<VRNConfig>();
        // Zero means keyboard for player 1, disabled for player 2, manual gears and force feedback
        // off, so a test sets only what it is about. The control tables are the exception, as zero
        // there would mean no control at all.
        memset(config.get(), 0, sizeof(VRNConfig));
        for (VRNJoyConfig& j : config->joysticks) {
            memcpy(j.controls, DefaultControls, 9);
            memcpy(j.altControls, DefaultAltControls, 9);
        }
        for (int i = 0; i < 4; i++) {
            ASSERT_TRUE(sticks[i].Init());
            // Joystick numbers start at 1 while the arrays start at 0: joystick 3 is sticks[2] and
            // config->joysticks[2].
            sticks[i].number = i + 1;
            joysticks[i] = &sticks[i];
        }
        App.forceFeedback = 0;
    }
    void TearDown() override
    {
        // Has to happen before the members are destroyed, because windows that are still open
        // point at config and the sticks.
        screen.Close();
        App.forceFeedback = 0;
        SetLanguage(0);
    }
    // T is named by the caller and the lambda passes the arguments its Create needs. On failure
    // the window is deleted, the error recorded and null returned, since ASSERT can't be used in a
    // function that returns a value; callers assert on the result.
    template <class T, class Create>
    T* Make(Create create)
    {
        T* w = new T;
        if (!create(w)) {
            ADD_FAILURE() << GetError();
            delete w;
            return nullptr;
        }
        return w;
    }
    VRNControlMenu* MakeMenu()
    {
        return Make<VRNControlMenu>([&](VRNControlMenu* m) {
            return m->Create(App.background, App.look, config.get(), joysticks);
        });
    }
    VRNJoyFuncDlg* MakeAxes(int number)
    {
        return Make<VRNJoyFuncDlg>([&](VRNJoyFuncDlg* d) {
            return d->Create(App.background, App.look, config.get(), &sticks[number - 1], number);
        });
    }
    // The default of three steps lets a click or key be handled and the windows that it opens or
    // closes settle. A failed ASSERT in here leaves only this helper, not the test that called it.
    void Steps(int n = 3)
    {
        for (int i = 0; i < n; i++)
            ASSERT_TRUE(screen.Step());
    }
    void Click(yButton* b)
    {
        b->Click();
        Steps();
    }
    void CloseNow(yWindow* w)
    {
        w->Close();
        delete w;
        // The step lets the windows that remain notice that this one is gone.
        Steps(1);
    }
    // The open windows of a type on the background.
    template <class T>
    std::vector<T*> Open()
    {
        std::vector<T*> found;
        // Sub-dialogs are children of the background beside their opener, not inside it, so one
        // level is enough to search. Windows that are already closing don't count as open.
        for (yWindow* w = App.background->GetFirstChild(); w; w = w->GetNext())
            if (auto* t = dynamic_cast<T*>(w); t && !t->IsClosing())
                found.push_back(t);
        return found;
    }
    // After a step, so that the title shows the dialog active.
    ::testing::AssertionResult Golden(yWindow* w, const std::string& name)
    {
        if (!screen.Step())
            return ::testing::AssertionFailure() << "step failed";
        return screen.WindowMatchesGolden(w, VARNELO_TEST_DATA_DIR "/golden", name);
    }

    VRNScreenHarness screen;
    std::unique_ptr<VRNConfig> config;
    yTestJoystick sticks[4];
    // The windows are given this array rather than the sticks, so a test can set an entry to null
    // to make a joystick absent.
    yJoystick* joysticks[4] = {};
};

// The device codes are 0 for keyboard or disabled, 1 and 2 for joysticks 1 and 2, 3 for the mouse,
// and 4 and 5 for joysticks 3 and 4. Choosing a device that the other player has sets that player
// to 0; code 0 itself may be held by both.
TEST_F(Controls, ADeviceBelongsToOnePlayer)
{
    struct Row {
        int player;
        uint8_t before[2];
        int action;  // a button index, or a key
        bool isKey;
        uint8_t after[2];
    } rows[] = {
        {1, {1, 0}, 1, false, {0, 1}},   // player 2 takes player 1's joystick
        {1, {3, 2}, 5, false, {0, 3}},   // and the mouse
        {0, {1, 3}, 0, false, {0, 3}},   // back to the keyboard
        {0, {0, 0}, '3', true, {4, 0}},  // the digit: joystick 3 is code 4
        {1, {4, 0}, '4', true, {4, 5}},  //
        {1, {4, 5}, 'm', true, {4, 3}},  //
        {1, {4, 5}, 'd', true, {4, 0}},  // Disabled
        {0, {4, 5}, 'k', true, {0, 5}},  // Keyboard
        {0, {4, 5}, 27, true, {4, 5}},   // Esc changes nothing
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.player) + " " + std::to_string(row.action));
        config->inputDevice[0] = row.before[0];
        config->inputDevice[1] = row.before[1];
        auto* menu = Make<VRNInputDeviceMenu>([&](VRNInputDeviceMenu* m) {
            return m->Create(App.background, App.look, config.get(), row.player, joysticks);
        });
        ASSERT_TRUE(menu);
        // Taken while the menu lives: the choice closes it, and the pointer must not be used after
        // that.
        const uint32_t id = menu->GetId();
        if (row.isKey) {
            screen.Type(row.action);
            Steps();
        } else {
            Click(menu->buttons[row.action]);
        }
        EXPECT_EQ(config->inputDevice[0], row.after[0]);
        EXPECT_EQ(config->inputDevice[1], row.after[1]);
        // Each choice closes the menu, also Esc, which keeps both devices.
        EXPECT_FALSE(App.background->FindById(id));
    }
}

TEST_F(Controls, DeviceMenuHighlightsTheCurrentDevice)
{
    // The buttons stand in the order keyboard, joysticks 1 to 4, mouse, which differs from the
    // order of the codes: the mouse is code 3 but button 5, and joystick 3 is code 4 but button 3.
    const int highlighted[6] = {0, 1, 2, 5, 3, 4};  // by device code
    for (int code = 0; code < 6; code++) {
        config->inputDevice[0] = uint8_t(code);
        auto* menu = Make<VRNInputDeviceMenu>([&](VRNInputDeviceMenu* m) {
            return m->Create(App.background, App.look, config.get(), 0, joysticks);
        });
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->highlights->col, highlighted[code]) << code;
        EXPECT_STREQ(menu->title->GetText(), "Select Player 1 Input Device");
        CloseNow(menu);
    }
}

TEST_F(Controls, MenuTextsInBothLanguages)
{
    struct Row {
        int language;
        uint8_t devices[2];
        uint8_t gearbox[2];
        // Modes 1 and 3 read as on, 0 and 2 as off. The mode counts only for a player who uses
        // joystick 2, so the first rows show off for both players in spite of mode 1.
        uint8_t ffMode;  // of joystick 2
        // Names are padded to one width per language and kind, ten characters for devices. Some
        // literals are split after the \x82 because a hex escape takes in every hex digit that
        // follows: in one piece, the D of Disabled or the A of Aus would become part of the
        // number.
        const char* device[2];
        const char* ff[2];
        const char* shifting[2];
    } rows[] = {
        {0,
         {0, 0},
         {0, 1},
         1,
         {"\x82Keyboard  \x83",
          "\x82"
          "Disabled  \x83"},
         {"\x82Off\x83", "\x82Off\x83"},
         {"\x82Manual   \x83",
          "\x82"
          "Automatic\x83"}},
        {1,
         {0, 0},
         {0, 1},
         1,
         {"\x82Tastatur  \x83", "\x82Keins     \x83"},
         {"\x82"
          "Aus\x83",
          "\x82"
          "Aus\x83"},
         {"\x82Manuell    \x83",
          "\x82"
          "Automatisch\x83"}},
        {0,
         {3, 2},
         {1, 0},
         1,
         {"\x82Mouse     \x83", "\x82Joystick 2\x83"},
         {"\x82Off\x83", "\x82On \x83"},
         {"\x82"
          "Automatic\x83",
          "\x82Manual   \x83"}},
        {1,
         {4, 2},
         {0, 0},
         3,
         {"\x82Joystick 3\x83", "\x82Joystick 2\x83"},
         {"\x82"
          "Aus\x83",
          "\x82"
          "An \x83"},
         {"\x82Manuell    \x83", "\x82Manuell    \x83"}},
        {0,
         {5, 2},
         {0, 0},
         2,
         {"\x82Joystick 4\x83", "\x82Joystick 2\x83"},
         {"\x82Off\x83", "\x82Off\x83"},
         {"\x82Manual   \x83", "\x82Manual   \x83"}},
        {1,
         {1, 9},
         {0, 0},
         1,  // a code that names no device
         {"\x82Joystick 1\x83", "\x82---       \x83"},
         {"\x82"
          "Aus\x83",
          "\x82"
          "Aus\x83"},
         {"\x82Manuell    \x83", "\x82Manuell    \x83"}},
    };
    // With this at 0 no button could read on, whatever the mode of the joystick.
    App.forceFeedback = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.language) + " " + std::to_string(row.devices[0]));
        SetLanguage(row.language);
        memcpy(config->inputDevice, row.devices, 2);
        memcpy(config->automaticGearbox, row.gearbox, 2);
        config->joysticks[1].forceFeedbackMode = row.ffMode;
        VRNControlMenu* menu = MakeMenu();
        ASSERT_TRUE(menu);
        EXPECT_STREQ(menu->title->GetText(), row.language ? "Steuerung" : "Control");
        for (int p = 0; p < 2; p++) {
            EXPECT_STREQ(menu->deviceButton[p]->GetText(), row.device[p]) << p;
            EXPECT_STREQ(menu->ffButton[p]->GetText(), row.ff[p]) << p;
            EXPECT_STREQ(menu->shiftButton[p]->GetText(), row.shifting[p]) << p;
        }
        CloseNow(menu);
    }
}

// Force feedback needs a joystick and the global switch, the axes button needs only a joystick,
// and shifting needs any device but code 0 of player 2. Player 1 can shift with code 0, as that is
// the keyboard.
TEST_F(Controls, EnableRules)
{
    struct Row {
        const char* what;
        uint8_t forceFeedback;
        uint8_t devices[2];
        bool ff[2], axes[2], shifting[2];
        const char* ffText[2];
    } rows[] = {
        {"keyboard, disabled", 1, {0, 0}, {0, 0}, {0, 0}, {1, 0}, {"\x82Off\x83", "\x82Off\x83"}},
        {"mouse, joystick", 1, {3, 1}, {0, 1}, {0, 1}, {1, 1}, {"\x82Off\x83", "\x82On \x83"}},
        {"no force feedback", 0, {2, 1}, {0, 0}, {1, 1}, {1, 1}, {"\x82Off\x83", "\x82Off\x83"}},
    };
    // Both modes are on, so a button that reads off does so because of the rule and not because of
    // the stored mode.
    config->joysticks[0].forceFeedbackMode = 1;
    config->joysticks[1].forceFeedbackMode = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        App.forceFeedback = row.forceFeedback;
        memcpy(config->inputDevice, row.devices, 2);
        VRNControlMenu* menu = MakeMenu();
        ASSERT_TRUE(menu);
        for (int p = 0; p < 2; p++) {
            EXPECT_EQ(menu->ffButton[p]->IsEnabled(), row.ff[p]) << p;
            EXPECT_EQ(menu->ffLabel[p]->IsEnabled(), row.ff[p]) << p;
            EXPECT_EQ(menu->axesButton[p]->IsEnabled(), row.axes[p]) << p;
            EXPECT_EQ(menu->shiftButton[p]->IsEnabled(), row.shifting[p]) << p;
            EXPECT_EQ(menu->shiftLabel[p]->IsEnabled(), row.shifting[p]) << p;
            EXPECT_STREQ(menu->ffButton[p]->GetText(), row.ffText[p]) << p;
        }
        // A device changed elsewhere shows at the next step.
        config->inputDevice[1] = 0;
        Steps(1);
        EXPECT_FALSE(menu->shiftButton[1]->IsEnabled());
        EXPECT_STREQ(menu->deviceButton[1]->GetText(),
                     "\x82"
                     "Disabled  \x83");
        CloseNow(menu);
    }
}

// The calibrate buttons exist for both players as soon as one of the joysticks needs calibration,
// even one that nobody has chosen. Whether a player's button is enabled depends on that player's
// own joystick.
TEST_F(Controls, CalibrateButtonsOnlyForAJoystickThatNeedsCalibration)
{
    // Counts the filled cells of the highlight grid, since cells without a button hold null. Four
    // buttons per player and OK make 9; the two calibrate buttons make it 11.
    auto gridButtons = [](VRNControlMenu* m) {
        int n = 0;
        for (int i = 0; i < m->highlights->cols * m->highlights->rows; i++)
            n += m->highlights->buttons[i] != nullptr;
        return n;
    };
    config->inputDevice[0] = 1;
    config->inputDevice[1] = 4;
    VRNControlMenu* menu = MakeMenu();
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->calibrateButton[0]);
    EXPECT_FALSE(menu->calibrateButton[1]);
    EXPECT_EQ(gridButtons(menu), 9);
    EXPECT_EQ(menu->highlights->buttons[8], menu->okButton);
    EXPECT_TRUE(menu->okButton->IsHighlighted());
    CloseNow(menu);

    sticks[2].needsCalibration = true;  // joystick 3, player 2's
    // The menu has to cope with an absent joystick already while it is being created, although no
    // player uses this one yet.
    joysticks[3] = nullptr;
    menu = MakeMenu();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->calibrateButton[0]);
    ASSERT_TRUE(menu->calibrateButton[1]);
    EXPECT_EQ(gridButtons(menu), 11);
    EXPECT_EQ(menu->highlights->buttons[1], menu->calibrateButton[0]);
    EXPECT_FALSE(menu->calibrateButton[0]->IsEnabled());
    EXPECT_TRUE(menu->calibrateButton[1]->IsEnabled());
    CloseNow(menu);

    // Code 5 is joystick 4, whose entry is null now. The calibrate button still exists because
    // joystick 3 needs calibration, but there is no device behind it to calibrate.
    config->inputDevice[1] = 5;  // a joystick that is missing
    menu = MakeMenu();
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->calibrateButton[1]->IsEnabled());
    EXPECT_TRUE(menu->axesButton[1]->IsEnabled());  // by its code
    Click(menu->axesButton[1]);                     // nothing to open
    Click(menu->calibrateButton[1]);
    EXPECT_TRUE(Open<VRNJoyFuncDlg>().empty());
    EXPECT_TRUE(Open<VRNCaliJoyDialog>().empty());
    CloseNow(menu);
}

// Toggling flips on and off but keeps the pairs apart: 0 and 1 swap, and so do 2 and 3. Stored
// modes above 3 become 2, which is off.
TEST_F(Controls, TogglesForceFeedbackAndGearbox)
{
    App.forceFeedback = 1;
    // Code 2 is joystick 2, so player 1's button changes the mode in joysticks[1]: the mode
    // belongs to the joystick, not to the player.
    config->inputDevice[0] = 2;
    VRNControlMenu* menu = MakeMenu();
    ASSERT_TRUE(menu);
    struct Row {
        uint8_t before, after;
    } rows[] = {{0, 1}, {1, 0}, {2, 3}, {3, 2}, {5, 2}, {255, 2}};
    for (const Row& row : rows) {
        config->joysticks[1].forceFeedbackMode = row.before;
        Click(menu->ffButton[0]);
        EXPECT_EQ(config->joysticks[1].forceFeedbackMode, row.after) << int(row.before);
        EXPECT_STREQ(menu->ffButton[0]->GetText(),
                     row.after == 1 || row.after == 3 ? "\x82On \x83" : "\x82Off\x83");
    }
    for (uint8_t want : {1, 0, 1}) {
        Click(menu->shiftButton[0]);
        EXPECT_EQ(config->automaticGearbox[0], want);
    }
    config->inputDevice[1] = 3;  // player 2 may shift
    // The menu takes over the new device at a step. Until then player 2's shift button is still
    // disabled, as it was for code 0.
    Steps(1);
    // Any value but 0 counts as automatic, so toggling 7 gives 0 and not 6 or 8.
    config->automaticGearbox[1] = 7;
    Click(menu->shiftButton[1]);
    EXPECT_EQ(config->automaticGearbox[1], 0);

    // No step runs between this and the click, so the stored mode has to stay put even if the
    // button has not been refreshed yet.
    App.forceFeedback = 0;  // not switched on for the run: no toggle
    config->joysticks[1].forceFeedbackMode = 1;
    Click(menu->ffButton[0]);
    EXPECT_EQ(config->joysticks[1].forceFeedbackMode, 1);
    CloseNow(menu);
}

// Repeated clicks must neither open a second dialog nor begin a second calibration on the same
// joystick. When the menu goes, by its OK button or by a direct close, the unconfirmed calibration
// is ended and the stored values stay as they were.
TEST_F(Controls, OneCalibrationDialogPerJoystickClosedWithTheMenu)
{
    sticks[0].needsCalibration = true;
    config->inputDevice[0] = 1;
    const float stored[6] = {-1, 0, 1, -2, 0, 2};
    memcpy(config->joysticks[0].calibration, stored, sizeof stored);
    for (bool byOk : {false, true}) {
        SCOPED_TRACE(byOk ? "OK" : "Close");
        // The stick is shared by both passes, so its counts start over for each menu.
        sticks[0].calibrationsBegun = sticks[0].calibrationsEnded = 0;
        VRNControlMenu* menu = MakeMenu();
        ASSERT_TRUE(menu);
        const uint32_t id = menu->GetId();
        for (int i = 0; i < 3; i++) {
            Click(menu->calibrateButton[0]);
            menu->Activate();  // the dialog took the keyboard
        }
        EXPECT_EQ(Open<VRNCaliJoyDialog>().size(), 1u);
        EXPECT_EQ(sticks[0].calibrationsBegun, 1);
        if (byOk) {
            Click(menu->okButton);
            EXPECT_FALSE(App.background->FindById(id));
        } else {
            CloseNow(menu);
        }
        Steps();
        EXPECT_TRUE(Open<VRNCaliJoyDialog>().empty());
        EXPECT_EQ(sticks[0].calibrationsEnded, 1);
        EXPECT_EQ(config->joysticks[0].calibrated, 0);
        EXPECT_EQ(std::vector<float>(config->joysticks[0].calibration,
                                     config->joysticks[0].calibration + 6),
                  std::vector<float>(stored, stored + 6));
    }
}

// The dialog itself stays open after confirming, so it is the menu that notices, sets the
// calibrated flag and closes it.
TEST_F(Controls, AConfirmedCalibrationIsStoredAndItsDialogClosed)
{
    sticks[1].needsCalibration = true;
    config->inputDevice[1] = 2;
    VRNControlMenu* menu = MakeMenu();
    ASSERT_TRUE(menu);
    // The position at opening counts as the first reading. With 10, -20 here and 30, 40 later, x
    // gives minimum 10, middle 30, maximum 30, and y gives -20, 40, 40.
    sticks[1].Hold({10, -20}, 0);
    Click(menu->calibrateButton[1]);
    std::vector<VRNCaliJoyDialog*> open = Open<VRNCaliJoyDialog>();
    ASSERT_EQ(open.size(), 1u);
    // Compares addresses: the dialog writes straight into the configuration, with no copy made on
    // the way.
    EXPECT_EQ(open[0]->calibration, config->joysticks[1].calibration);
    sticks[1].Hold({30, 40}, 0);
    screen.Type(13);
    Steps();
    EXPECT_TRUE(Open<VRNCaliJoyDialog>().empty());
    EXPECT_EQ(config->joysticks[1].calibrated, 1);
    // The braced vector stands in parentheses because the preprocessor would otherwise split the
    // macro's arguments at its commas.
    EXPECT_EQ(
        std::vector<float>(config->joysticks[1].calibration, config->joysticks[1].calibration + 6),
        (std::vector<float>{10, 30, 30, -20, 40, 40}));
    CloseNow(menu);
}

// Control codes are 0 for none, 1 for buttons 1 and 2 together, 2 to 9 for axes 1 to 8, and 16 to
// 23 for buttons 1 to 8. Anything else, such as 10, 24, 31 or 255, shows as none.
TEST_F(Controls, AxesDialogTextsAndReset)
{
    // The dialog edits these tables in place, so the pointers show each change without reading the
    // configuration again.
    uint8_t* controls = config->joysticks[2].controls;
    uint8_t* alt = config->joysticks[2].altControls;
    const uint8_t mixed[9] = {0, 1, 2, 9, 16, 23, 10, 24, 255};
    memcpy(controls, mixed, 9);
    memset(alt, 31, 9);
    struct Row {
        int language;
        const char* texts[9];
        const char* other;
    } rows[] = {
        {0,
         {"\x82---     \x83",
          "\x82"
          "Btn. 1+2\x83",
          "\x82"
          "Axis 1  \x83",
          "\x82"
          "Axis 8  \x83",
          "\x82"
          "Button 1\x83",
          "\x82"
          "Button 8\x83",
          "\x82---     \x83", "\x82---     \x83", "\x82---     \x83"},
         "\x82---     \x83"},
        {1,
         {"\x82---    \x83", "\x82Ta. 1+2\x83",
          "\x82"
          "Achse 1\x83",
          "\x82"
          "Achse 8\x83",
          "\x82Taste 1\x83", "\x82Taste 8\x83", "\x82---    \x83", "\x82---    \x83",
          "\x82---    \x83"},
         "\x82---    \x83"},
    };
    for (const Row& row : rows) {
        SetLanguage(row.language);
        VRNJoyFuncDlg* d = MakeAxes(3);
        ASSERT_TRUE(d);
        EXPECT_STREQ(d->title->GetText(),
                     row.language ? "Joystick 3 - Achsen & Tasten" : "Joystick 3 - Axes & Buttons");
        for (int f = 0; f < 9; f++) {
            EXPECT_STREQ(d->controlButton[f]->GetText(), row.texts[f]) << f;
            EXPECT_STREQ(d->altButton[f]->GetText(), row.other) << f;
        }
        EXPECT_TRUE(d->okButton->IsHighlighted());
        CloseNow(d);
    }
    SetLanguage(0);
    VRNJoyFuncDlg* d = MakeAxes(3);
    ASSERT_TRUE(d);
    // A code outside the set is replaced through the chooser.
    Click(d->controlButton[8]);
    ASSERT_TRUE(d->chooser);
    // The chooser's buttons are indexed by control code, so 20 is button 5, from 16 + 4.
    Click(d->chooser->buttons[20]);
    Steps();
    EXPECT_EQ(controls[8], 20);
    EXPECT_STREQ(d->controlButton[8]->GetText(),
                 "\x82"
                 "Button 5\x83");
    // Reset restores both columns at once, including the cell that was just chosen.
    Click(d->resetButton);
    EXPECT_EQ(std::vector<uint8_t>(controls, controls + 9),
              (std::vector<uint8_t>{2, 2, 3, 3, 16, 17, 1, 19, 20}));
    EXPECT_EQ(std::vector<uint8_t>(alt, alt + 9),
              (std::vector<uint8_t>{0, 0, 0, 0, 23, 22, 18, 0, 0}));
    EXPECT_STREQ(d->altButton[4]->GetText(),
                 "\x82"
                 "Button 8\x83");
    EXPECT_STREQ(d->altButton[0]->GetText(), "\x82---     \x83");
    const uint32_t id = d->GetId();
    screen.Type(27);  // Esc clicks OK
    Steps();
    EXPECT_FALSE(App.background->FindById(id));
}

// An axis counts as moved when it is at least 50 away from the value remembered for it, and a
// button when it is newly pressed. Within a step the axes are looked at from 8 down to 1 and then
// the buttons from 8 down to 1, and the last hit is highlighted.
TEST_F(Controls, ChooserReadsTheStick)
{
    // The rows build on each other, as the chooser remembers values between them. Axis 8 going
    // from -49 to 10 is no move, because its remembered value is still 0; at 50 it is one and
    // gives code 9. Pressing button 2 while 1 is held, or 1 while 2 is held, gives code 1 instead
    // of 17 or 16.
    struct Row {
        const char* what;
        std::vector<float> axes;
        uint32_t buttons;
        int highlighted;  // code, -1: still the current one
    } rows[] = {
        {"rest", {0, 0, 0, 0, 0, 0, 0, 0}, 0, -1},
        {"49 is not a move", {49, 0, 0, 0, 0, 0, 0, -49}, 0, -1},
        {"50 is", {50, 0, 0, 0, 0, 0, 0, -49}, 0, 2},
        {"from the value last remembered", {50, 0, 0, 0, 0, 0, 0, 10}, 0, 2},
        {"axis 8", {50, 0, 0, 0, 0, 0, 0, 50}, 0, 9},
        {"axes 8 down to 1", {50, 0, 60, 0, 60, 0, 0, 50}, 0, 4},
        {"buttons after axes", {50, 0, 60, 0, 0, 0, 0, 50}, 0b10, 17},
        {"buttons 8 down to 1", {50, 0, 60, 0, 0, 0, 0, 50}, 0b10000101, 16},
        {"2 while 1 is held", {50, 0, 60, 0, 0, 0, 0, 50}, 0b10000111, 1},
        {"a release gives nothing", {50, 0, 60, 0, 0, 0, 0, 50}, 0b10000110, 1},
        {"1 while 2 is held", {50, 0, 60, 0, 0, 0, 0, 50}, 0b10000111, 1},
        {"held buttons give nothing", {50, 0, 60, 0, 0, 0, 0, 50}, 0b10000111, 1},
        {"all released", {50, 0, 60, 0, 0, 0, 0, 50}, 0, 1},
        {"button 3", {50, 0, 60, 0, 0, 0, 0, 50}, 0b100, 18},
    };
    VRNJoyFuncDlg* d = MakeAxes(2);
    ASSERT_TRUE(d);
    Click(d->altButton[5]);
    ASSERT_TRUE(d->chooser);
    VRNSelJoyControlDlg* c = d->chooser;
    // The grid has two columns, so a cell's index is its row times 2 plus its column. Code 22 is
    // the default of the alternative control 5.
    EXPECT_EQ(c->highlights->buttons[c->highlights->row * 2 + c->highlights->col],
              c->buttons[22]);  // the current code
    for (const Row& row : rows) {
        sticks[1].Hold(row.axes, row.buttons);
        // One step per row, so that each state of the stick is read once and in order.
        Steps(1);
        const int want = row.highlighted < 0 ? 22 : row.highlighted;
        EXPECT_TRUE(c->buttons[want]->IsHighlighted()) << row.what;
        // Moving the stick only shifts the highlight; chosen stays at -1 until a key or a click
        // confirms.
        EXPECT_EQ(c->chosen, -1) << row.what;
    }
    screen.Type(27);  // Esc chooses the highlighted control
    Steps();
    EXPECT_EQ(config->joysticks[1].altControls[5], 18);
    // Only the cell that opened the chooser changes; the main control of the same row keeps its
    // default.
    EXPECT_EQ(config->joysticks[1].controls[5], 17);
    EXPECT_FALSE(d->chooser);
    EXPECT_TRUE(Open<VRNSelJoyControlDlg>().empty());
    EXPECT_STREQ(d->altButton[5]->GetText(),
                 "\x82"
                 "Button 3\x83");

    // Enter chooses too; a control of the other column lands in its cell.
    Click(d->controlButton[0]);
    ASSERT_TRUE(d->chooser);
    // The stick comes to rest in a step of its own, so that the next step sees only axis 6 move.
    // Its -90 counts as much as a positive move would and gives code 2 + 5 = 7.
    sticks[1].Hold({0, 0, 0, 0, 0, 0, 0, 0}, 0);
    Steps(1);
    sticks[1].Hold({0, 0, 0, 0, 0, -90, 0, 0}, 0);
    Steps(1);
    screen.Type(13);
    Steps();
    EXPECT_EQ(config->joysticks[1].controls[0], 7);
    EXPECT_EQ(config->joysticks[1].altControls[0], 0);

    // Closing the axes dialog closes its chooser.
    Click(d->controlButton[8]);
    ASSERT_EQ(Open<VRNSelJoyControlDlg>().size(), 1u);
    Click(d->okButton);  // waits for the chooser
    EXPECT_TRUE(App.background->FindById(d->GetId()));
    // Closing the dialog directly does not wait for the chooser, which must go with it and leave
    // control 8 at its default of 20.
    CloseNow(d);
    Steps();
    EXPECT_TRUE(Open<VRNSelJoyControlDlg>().empty());
    EXPECT_EQ(config->joysticks[1].controls[8], 20);
}

// The chooser is made without a joystick and with a current code that has no button, so it must
// work as a plain list and start with nothing highlighted.
TEST_F(Controls, ChooserTexts)
{
    for (int language : {0, 1}) {
        SetLanguage(language);
        auto* c = Make<VRNSelJoyControlDlg>([&](VRNSelJoyControlDlg* d) {
            return d->Create(App.background, App.look, 1, nullptr, 99);
        });
        ASSERT_TRUE(c);
        EXPECT_STREQ(c->title->GetText(), language ? "W\xe4hle Steuerung" : "Choose Control");
        EXPECT_STREQ(c->buttons[0]->GetText(), language ? "--- (kein)" : "--- (none)");
        EXPECT_STREQ(c->buttons[1]->GetText(), language ? "Taste 1+2" : "Button 1+2");
        EXPECT_STREQ(c->buttons[9]->GetText(), language ? "Achse 8" : "Axis 8");
        EXPECT_STREQ(c->buttons[23]->GetText(), language ? "Taste 8" : "Button 8");
        EXPECT_EQ(c->highlights->col, -1);  // no button of code 99
        // The codes from 10 to 15 and from 24 to 31 name no control, so their entries hold null;
        // these four are the ends of the two gaps.
        for (int code : {10, 15, 24, 31})
            EXPECT_FALSE(c->buttons[code]);
        // Neighbouring rows touch: their distance is exactly the height of a small text button.
        EXPECT_EQ(c->buttons[17]->GetY1() - c->buttons[16]->GetY1(),
                  App.lookSmall->TextButtonHeight());
        CloseNow(c);
    }
}

// Player 1 has joystick 1 with force feedback on and player 2 the mouse with automatic gears, so
// the pictures show enabled and disabled buttons side by side.
TEST_F(Controls, Pictures)
{
    App.forceFeedback = 1;
    config->inputDevice[0] = 1;
    config->inputDevice[1] = 3;
    config->joysticks[0].forceFeedbackMode = 1;
    config->automaticGearbox[1] = 1;
    for (int language : {0, 1}) {
        SetLanguage(language);
        const std::string suffix = language ? "_de" : "_en";
        for (bool calibrate : {false, true}) {
            // Adds the calibrate buttons to the menu, which is why it has a second picture in each
            // language.
            sticks[0].needsCalibration = calibrate;
            VRNControlMenu* menu = MakeMenu();
            ASSERT_TRUE(menu);
            EXPECT_TRUE(
                Golden(menu, std::string("control_menu") + (calibrate ? "_cal" : "") + suffix));
            CloseNow(menu);
        }
        auto* devices = Make<VRNInputDeviceMenu>([&](VRNInputDeviceMenu* m) {
            return m->Create(App.background, App.look, config.get(), 1, joysticks);
        });
        ASSERT_TRUE(devices);
        EXPECT_TRUE(Golden(devices, "device_menu" + suffix));
        CloseNow(devices);
        VRNJoyFuncDlg* axes = MakeAxes(1);
        ASSERT_TRUE(axes);
        EXPECT_TRUE(Golden(axes, "axes_dialog" + suffix));
        Click(axes->controlButton[2]);
        ASSERT_TRUE(axes->chooser);
        EXPECT_TRUE(Golden(axes->chooser, "control_chooser" + suffix));
        // Takes the open chooser along, so the next language starts without leftover windows.
        CloseNow(axes);
    }
}

// The screen closing its windows back to front closes the sub-dialogs
// before their openers, which must not touch them then.
TEST_F(Controls, TheScreenClosesEverythingOpen)
{
    sticks[0].needsCalibration = true;
    config->inputDevice[0] = 1;
    VRNControlMenu* menu = MakeMenu();
    ASSERT_TRUE(menu);
    // Three windows open above the menu in the end: the calibration dialog and the axes dialog,
    // both opened by the menu, and the chooser opened by the axes dialog.
    Click(menu->calibrateButton[0]);
    Click(menu->axesButton[0]);
    std::vector<VRNJoyFuncDlg*> axes = Open<VRNJoyFuncDlg>();
    ASSERT_EQ(axes.size(), 1u);
    Click(axes[0]->altButton[0]);
    EXPECT_EQ(Open<VRNSelJoyControlDlg>().size(), 1u);
    EXPECT_EQ(Open<VRNCaliJoyDialog>().size(), 1u);
    // The window pointers above must not be used from here on, so what follows looks only at the
    // stick. TearDown closes the screen again, which has to do no harm.
    screen.Close();
    EXPECT_EQ(sticks[0].calibrationsEnded, 1);
}

}  // namespace
