// The status font's size and the screen-size file by screen size, on its
// own so that the screens' tests share it without the start-up.
#include "game/core/VRNApp.h"

namespace {

const VRNScreenSizeRow kScreenSizes[] = {
    {1600, 1000, 40, 1.0f, 5.0f, 5.0f, "vrnga"}, {1280, 800, 32, 1.0f, 4.0f, 4.0f, "vrnc8"},
    {960, 600, 24, 1.0f, 3.0f, 3.0f, "vrn96"},   {800, 500, 20, 1.0f, 2.0f, 2.0f, "vrn85"},
    {640, 400, 16, 1.0f, 2.0f, 2.0f, "vrn64"},   {0, 400, 16, 0.5f, 0.9f, 2.0f, "vrn34"},
    {0, 0, 8, 1.0f, 0.0f, 0.0f, "vrn32"}};

}  // namespace

const VRNScreenSizeRow& ScreenSizeRow(int width, int height)
{
    for (const VRNScreenSizeRow& row : kScreenSizes)
        if (width >= row.minWidth && height >= row.minHeight)
            return row;
    return kScreenSizes[sizeof kScreenSizes / sizeof kScreenSizes[0] - 1];
}
