/*
 * Checks a stack allocator that counts in 4-byte words and hands them out from the top down. Top
 * gives the free words; a frame takes its words when built and returns them when its scope ends. A
 * refused frame tests as false and takes nothing.
 */
#include "lib/base/yMemoryStack.h"

#include <gtest/gtest.h>

#include "lib/base/yError.h"

namespace {
struct Stack : testing::Test {
    yMemoryStack stack;
    void TearDown() override { stack.Done(); }
};
}  // namespace

TEST_F(Stack, SixteenBytesServeOneFrameOfEight)
{
    ASSERT_TRUE(stack.Create(16));
    EXPECT_EQ(stack.Top(), 4);
    {
        yStackFrame first(&stack, 8);  // 3 words
        ASSERT_TRUE(first);
        EXPECT_EQ(stack.Top(), 1);
        ClearError();
        yStackFrame second(&stack, 1);  // 2 words: 1 - 2 < 0
        EXPECT_FALSE(second);
        EXPECT_STREQ(GetError(), "Memory Stack out of memory\n");
        EXPECT_EQ(stack.Top(), 1);
    }
    EXPECT_EQ(stack.Top(), 4);
}

TEST_F(Stack, FramesNestAndComeBackInReverse)
{
    ASSERT_TRUE(stack.Create(1000));
    {
        yStackFrame a(&stack, 100);
        yStackFrame b(&stack, 13);
        ASSERT_TRUE(a && b);
        // b needs 4 words for 13 bytes plus 1 extra and lies below a, so the two data pointers are
        // 20 bytes apart.
        EXPECT_EQ(static_cast<char*>(a.Data()) - static_cast<char*>(b.Data()), 4 * (4 + 1));
        EXPECT_EQ(stack.Top(), 250 - 26 - 5);
    }
    EXPECT_EQ(stack.Top(), 250);
}

TEST_F(Stack, HugeSizesFromFileCountsAreRefusedNotWrapped)
{
    ASSERT_TRUE(stack.Create(1024));
    // A count read from a file times 24 bytes: would wrap in 32 bits.
    uint64_t count = 0xAAAAAAABu;
    // The product is 0x1000000008; cut to 32 bits it would be 8 and would fit.
    yStackFrame frame(&stack, count * 24);
    EXPECT_FALSE(frame);
    EXPECT_EQ(stack.Top(), 256);
    // Sizes at the very top of 64 bits must not wrap into a small frame.
    for (uint64_t size : {~uint64_t(0), ~uint64_t(0) - 6, uint64_t(1) << 62}) {
        yStackFrame huge(&stack, size);
        EXPECT_FALSE(huge) << size;
        EXPECT_EQ(stack.Top(), 256);
    }
    // 255 words plus 1 extra use up all 256.
    yStackFrame all(&stack, 1020);
    EXPECT_TRUE(all);
}
