/*
 * Checks a doubly linked list whose items carry their own links and live in the test itself. After
 * inserts and removals the list is turned into a string twice, along next from first and along
 * prev from last. A link broken in one direction only therefore still shows up.
 */
#include "lib/base/yList.h"

#include <gtest/gtest.h>

#include <string>

namespace {
struct Item : yNode<Item> {
    char name;
};

std::string Forward(const yList<Item>& list)
{
    std::string s;
    for (Item* i = list.first; i; i = i->next)
        s += i->name;
    return s;
}

std::string Backward(const yList<Item>& list)
{
    std::string s;
    for (Item* i = list.last; i; i = i->prev)
        s += i->name;
    return s;
}
}  // namespace

TEST(List, LinksStayConsistentBothWays)
{
    Item a{}, b{}, c{}, d{}, e{};
    a.name = 'a', b.name = 'b', c.name = 'c', d.name = 'd', e.name = 'e';
    yList<Item> list;
    list.Append(&b);
    list.Prepend(&a);
    list.InsertAfter(&d, &b);
    list.InsertBefore(&c, &d);
    EXPECT_EQ(Forward(list), "abcd");
    list.InsertBefore(&e, nullptr);  // to the front
    EXPECT_EQ(Forward(list), "eabcd");
    list.Remove(&e);
    list.InsertAfter(&e, nullptr);  // to the end
    EXPECT_EQ(Forward(list), "abcde");
    EXPECT_EQ(Backward(list), "edcba");
    // Removes the first, the last and then a middle item, since each case mends other links or
    // ends of the list.
    list.Remove(&a);
    list.Remove(&e);
    list.Remove(&c);
    EXPECT_EQ(Forward(list), "bd");
    EXPECT_EQ(Backward(list), "db");
    // A removed item has its links cleared.
    EXPECT_EQ(c.next, nullptr);
    EXPECT_EQ(c.prev, nullptr);
    // Null is accepted by both calls and changes nothing.
    list.Append(nullptr);
    list.Remove(nullptr);
    EXPECT_EQ(Forward(list), "bd");
}

TEST(List, RemovingTheOnlyElementEmptiesTheList)
{
    Item a{};
    yList<Item> list;
    list.Append(&a);
    list.Remove(&a);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);
    EXPECT_TRUE(list.IsEmpty());
}
