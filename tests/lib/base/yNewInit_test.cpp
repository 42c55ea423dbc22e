#include "lib/base/yNewInit.h"

#include <gtest/gtest.h>

namespace {

struct Counted {
    static int alive;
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
};
int Counted::alive = 0;

TEST(NewInit, StartedObjectOrNullWithTheStartersTextAndNothingLeft)
{
    ClearError();
    Counted* made = NewInit<Counted>([](Counted* c) { return c->Init(7); });
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->value, 7);
    EXPECT_EQ(Counted::alive, 1);
    delete made;

    EXPECT_EQ(NewInit<Counted>([](Counted* c) { return c->Init(-1); }), nullptr);
    EXPECT_STREQ(GetError(), "refused\n");
    EXPECT_EQ(Counted::alive, 0) << "a refused object is deleted";
    ClearError();
}

}  // namespace
