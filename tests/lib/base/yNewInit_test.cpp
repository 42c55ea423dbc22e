/*
 * Checks the pair that creates and starts an object and later ends and deletes it. NewInit hands a
 * new object to the given starter and returns null if that refuses; DoneDelete calls Done, deletes
 * the object and clears the pointer. In Counted, alive follows constructor and destructor while
 * ended counts Done calls, so the two steps can be told apart.
 */
#include "lib/base/yNewInit.h"

#include <gtest/gtest.h>

namespace {

struct Counted {
    static int alive;
    static int ended;
    int value = 0;
    Counted() { alive++; }
    ~Counted() { alive--; }
    bool Init(int v)
    {
        value = v;
        if (v < 0) {
            SetError("refused\n");
            return false;
        }
        return true;
    }
    void Done() { ended++; }
};
int Counted::alive = 0;
int Counted::ended = 0;

TEST(NewInit, StartedObjectOrNullWithTheStartersTextAndNothingLeftThenEndedOnce)
{
    ClearError();
    Counted* made = NewInit<Counted>([](Counted* c) { return c->Init(7); });
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->value, 7);
    EXPECT_EQ(Counted::alive, 1);
    DoneDelete(&made);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(Counted::ended, 1);
    EXPECT_EQ(Counted::alive, 0);
    DoneDelete(&made);  // nothing left: nothing happens
    EXPECT_EQ(Counted::ended, 1);

    EXPECT_EQ(NewInit<Counted>([](Counted* c) { return c->Init(-1); }), nullptr);
    EXPECT_STREQ(GetError(), "refused\n");
    EXPECT_EQ(Counted::alive, 0) << "a refused object is deleted";
    EXPECT_EQ(Counted::ended, 1) << "without its Done";
    ClearError();
}

}  // namespace
