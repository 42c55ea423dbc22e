// Every instrument of both dashboards at 320, 640 and 1280 across, on the
// fonts of each screen size, with values that show every part.
#include <gtest/gtest.h>

#include <string>

#include "lib/base/yError.h"
#include "tests/game/dash/VRNDashTestKit.h"

namespace {

// Draws the full instrument set on a memory screen and compares it with stored pictures, then
// counts repaint marks to see that repeated values cost nothing. Both tests open the kit, create
// the dashboards under App.background and push values with Feed; Update then paints the marked
// windows and clears their marks.
TEST(DashPictures, AllInstrumentsAtThreeWidths)
{
    for (int width : {320, 640, 1280}) {
        VRNDashKit kit;
        ASSERT_TRUE(kit.Open(width, width * 5 / 8)) << GetError();
        ASSERT_TRUE(kit.OpenLarge(0, width)) << GetError();
        ASSERT_TRUE(kit.OpenSmall(kit.large.panel->GetHeight() + 4, width)) << GetError();
        kit.Feed(137);
        // Feed(137) left 124415 on the odometer, 5280 on the trip counter and 100 on the
        // handbrake; these calls must follow it to survive.
        kit.large.speedometer->hand->SetOdometer(12345678);
        kit.large.speedometer->hand->SetTrip(98765);
        kit.large.handbrake->SetLevel(30.0f);
        App.background->Update();
        const int height = kit.small.panel->GetY2();
        EXPECT_TRUE(MatchesGolden(VARNELO_TEST_DATA_DIR "/golden",
                                  "instruments_" + std::to_string(width),
                                  kit.screen.driver.GetScreenPixels(), width, height));
        kit.Close();
    }
}

TEST(DashPictures, AFrameOfUnchangedValuesMarksNoWindow)
{
    VRNDashKit kit;
    ASSERT_TRUE(kit.Open(640, 400)) << GetError();
    ASSERT_TRUE(kit.OpenLarge(0, 640) && kit.OpenSmall(200, 640)) << GetError();
    kit.Feed(5);
    App.background->Update();
    ASSERT_EQ(Marked(App.background), 0);
    kit.Feed(5);
    EXPECT_EQ(Marked(App.background), 0);
    kit.Feed(6);
    EXPECT_GT(Marked(App.background), 10);
    kit.Close();
}

}  // namespace
