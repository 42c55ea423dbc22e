// One dialog of each kind painted by the window tree onto a memory screen,
// compared with a golden picture that a person has looked at.
#include <gtest/gtest.h>

#include "lib/gui/yBackgroundWindow.h"
#include "lib/gui/yButtonGroup.h"
#include "lib/gui/yDialog.h"
#include "lib/gui/yEditText.h"
#include "lib/gui/yFixedText.h"
#include "lib/gui/yMLTextWindow.h"
#include "lib/gui/yMousePointer.h"
#include "lib/gui/yRadioButton.h"
#include "lib/gui/yScrollBar.h"
#include "lib/gui/yToolsLookBad.h"
#include "tests/lib/gui/yGuiTestKit.h"
#include "tests/support/yGolden.h"
#include "tests/support/yTestStep.h"

namespace {

// The screen, the root window and the golden comparison share this size. BuildDialogs places its
// dialogs with fixed numbers meant for 320 x 200, so a change here needs a new golden picture too.
constexpr int kWidth = 320, kHeight = 200;

// Builds the screens' dialogs over root and paints them.
void BuildDialogs(yWindow* root, yToolsLook* look)
{
    auto* plain = new yDialog;
    // The style bits 0x100 and 0x200 give the dialog its two scroll bars; the lines below use both
    // bars and depend on them.
    ASSERT_TRUE(plain->Create(root, 4, 4, look, 0x3FE, "Window", 90, 50, 0, 0, 0, 0, nullptr));
    plain->verticalBar->SetPosition(40);
    plain->horizontalBar->SetPage(50);

    const char* menu[] = {"New game", "Load", "Options", "Quit"};
    auto* group = new yTextButtonGroup;
    ASSERT_TRUE(group->Create(root, 130, 4, look, 4, menu, 0x42, "Menu", -1, -1, 0, 0, nullptr));
    // Buttons 0 and 2 stay plain, so the one menu shows a normal, a highlighted and a disabled
    // button.
    group->buttons[1]->SetHighlighted(true);
    group->buttons[3]->SetEnabled(false);

    const char* choices[] = {"Easy", "Normal", "Hard"};
    auto* radios = new yRadioButtonGroup;
    ASSERT_TRUE(radios->Create(root, 230, 4, look, 3, choices, 1, kDialogTitle | kDialogThinFrame,
                               "Level", -1, -1, 0, 0, nullptr));

    auto* text = new yMLTextWindow;
    // The zeros after 0, 1, 4 set no minimum size, so the six lines of text decide how large the
    // window gets.
    ASSERT_TRUE(text->Create(root, 4, 100, look, kDialogVerticalBar | 0x42, "Help",
                             "Collect every flag\nbefore the time\nruns out.\nArrows steer.\n"
                             "Space brakes.\nEsc ends.",
                             0, 1, 4, 0, 0, 0, 0, nullptr));

    auto* form = new yDialog;
    ASSERT_TRUE(form->Create(root, 130, 100, look, 0xC2, "Save", 120, 60, 0, 0, 0, 0, nullptr));
    // Children are placed from the form's outer corner, so the frame and title bar must be added.
    // Create has worked out both offsets.
    const int cx = form->clientX, cy = form->clientY;
    auto* label = new yFixedText;
    ASSERT_TRUE(label->Create(form, cx + 2, cy + 2, look, "Name:", 0, 0, 0, -1, -1, 0, 0, nullptr));
    auto* check = new yCheckButton;
    ASSERT_TRUE(
        check->Create(form, cx + 2, cy + 30, look, "Sound", 0, true, 0, 0, -1, -1, 0, 0, nullptr));
    auto* ok = new yTextButton;
    ASSERT_TRUE(ok->Create(form, cx + 80, cy + 44, look, "OK", 0, 0, 0, -1, -1, 0, 0, nullptr));
    auto* edit = new yEditText;  // made last: it is active and shows its cursor
    ASSERT_TRUE(
        edit->Create(form, cx + 2, cy + 13, look, "Race 1", 20, 100, 0, -1, -1, 0, 0, nullptr));
}

TEST(DialogPicture, OneOfEachKind)
{
    yGuiScreen s;
    ASSERT_TRUE(s.Open(kWidth, kHeight));
    yTestFont font;
    yToolsLookBad look;
    ASSERT_TRUE(look.Init(0x0000, 0xFFFF, &font, &s.driver));
    auto* root = new yBackgroundWindow;
    ASSERT_TRUE(root->Create(nullptr, 0, 0, &look, kWidth, kHeight, 0, 0, s.screen));
    root->pixel = 0x4A69;
    BuildDialogs(root, &look);
    auto* pointer = new yMousePointer;
    ASSERT_TRUE(pointer->Create(root, &look, 1000, nullptr));
    // This spot is clear of the form, which starts at x 130, is 120 + 2 * 3 wide and so ends
    // before x 256.
    s.driver.mouse.SetPosition(300, 150);
    ASSERT_TRUE(yTestStep(root, &s.driver.keyboard, &s.driver.mouse));
    ASSERT_TRUE(yTestStep(root, &s.driver.keyboard, &s.driver.mouse));
    EXPECT_TRUE(MatchesGolden(VARNELO_TEST_DATA_DIR, "dialogs", s.driver.GetScreenPixels(), kWidth,
                              kHeight));
    // The tree goes while the look, font and screen it was given still exist; those locals are
    // destroyed when the test returns.
    root->Close();
    delete root;
}

}  // namespace
