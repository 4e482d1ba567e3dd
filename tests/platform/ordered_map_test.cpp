/*
 * Pins down how OrderedMap behaves: entries iterate in insertion order and can be reached by key
 * or by position. Small maps are changed and then compared with a full expected sequence, so a
 * wrong order fails just as a wrong value does. Two larger tests erase and add many keys, then
 * check that lookups by key and by position still agree. The tests share no state; each builds its
 * own map.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/util/OrderedMap.h"

namespace {

using platform::OrderedMap;
using Map = OrderedMap<std::string, bool>;

// Copies the map in iteration order, so one comparison covers keys, values and sequence together.
std::vector<std::pair<std::string, bool>> Entries(const Map& map) {
    std::vector<std::pair<std::string, bool>> out;
    for (const auto& [key, value] : map) out.emplace_back(key, value);
    return out;
}

TEST(OrderedMapTest, KeepsInsertionOrderAndFirstInsertWins) {
    Map map;
    EXPECT_TRUE(map.Empty());
    EXPECT_TRUE(map.Insert("FLG_Z", true));
    EXPECT_TRUE(map.Insert("FLG_A", false));
    EXPECT_TRUE(map.Insert("FLG_M", true));
    EXPECT_FALSE(map.Insert("FLG_A", true));  // already there: neither value nor position changes

    using E = std::vector<std::pair<std::string, bool>>;
    // The parentheses around E{...} stop the preprocessor from splitting the braced list at its
    // commas into extra macro arguments.
    EXPECT_EQ(Entries(map), (E{{"FLG_Z", true}, {"FLG_A", false}, {"FLG_M", true}}));
    EXPECT_EQ(map.Size(), 3u);
    EXPECT_EQ(map.KeyAt(1), "FLG_A");
}

TEST(OrderedMapTest, LooksUpByStringViewAndLiteral) {
    Map map{{"item_key", true}, {"item_lamp", false}};
    const std::string_view view = "item_lamp";
    // ASSERT ends the test on a null result, before the next line dereferences it.
    ASSERT_NE(map.Find(view), nullptr);
    EXPECT_FALSE(*map.Find(view));
    EXPECT_TRUE(map.Contains("item_key"));
    // A prefix of both stored keys, so a lookup that compared just the leading part would be
    // caught.
    EXPECT_FALSE(map.Contains("item_"));
    EXPECT_EQ(map.Find(std::string("missing")), nullptr);

    const Map& constMap = map;
    ASSERT_NE(constMap.Find("item_key"), nullptr);
    EXPECT_TRUE(*constMap.Find("item_key"));
}

TEST(OrderedMapTest, RefAddsAtTheEndOnlyWhenAbsentAndAssignNeverAdds) {
    Map map{{"a", true}};
    EXPECT_TRUE(map.Ref(std::string_view("a")));  // existing: value kept, nothing added
    map.Ref(std::string_view("b")) = true;        // absent: added with false, then set
    // Reading through Ref is enough to add "c" with false; the Assign below succeeds because of
    // it.
    EXPECT_FALSE(map.Ref("c"));

    EXPECT_TRUE(map.Assign("c", true));
    EXPECT_FALSE(map.Assign("d", true));
    EXPECT_FALSE(map.Contains("d"));

    using E = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(Entries(map), (E{{"a", true}, {"b", true}, {"c", true}}));
}

TEST(OrderedMapTest, EraseKeepsOrderAndLaterKeysStayFindable) {
    OrderedMap<std::string, int> map;
    for (int i = 0; i < 300; ++i) map.Insert("K" + std::to_string(i), i);
    for (int i = 0; i < 300; i += 3) EXPECT_TRUE(map.Erase("K" + std::to_string(i)));
    // The loop above removed the 100 multiples of three, K0 among them, so a second Erase has
    // nothing to remove and 200 entries stay.
    EXPECT_FALSE(map.Erase("K0"));

    ASSERT_EQ(map.Size(), 200u);
    std::vector<int> order;
    for (const auto& [key, value] : map) {
        EXPECT_EQ(key, "K" + std::to_string(value));
        order.push_back(value);
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        // 1, 2, 4, 5, 7, 8, ...
        EXPECT_EQ(order[i], static_cast<int>(i / 2 * 3 + i % 2 + 1));
    }
    // Every remaining key still finds its own value (positions were renumbered, not left stale).
    for (int i = 0; i < 300; ++i) {
        const int* found = map.Find("K" + std::to_string(i));
        if (i % 3 == 0) {
            EXPECT_EQ(found, nullptr) << i;
        } else {
            ASSERT_NE(found, nullptr) << i;
            EXPECT_EQ(*found, i);
        }
    }
    // An erased key added again goes to the end.
    EXPECT_TRUE(map.Insert("K0", 0));
    EXPECT_EQ(map.KeyAt(map.Size() - 1), "K0");
}

TEST(OrderedMapTest, ClearCopyAndOrderSensitiveEquality) {
    Map a{{"x", true}, {"y", false}};
    Map b{{"y", false}, {"x", true}};
    EXPECT_FALSE(a == b);  // same entries, other order

    Map copy = a;
    EXPECT_TRUE(copy == a);
    copy.ValueAt(0) = false;
    EXPECT_FALSE(*copy.Find("x"));
    EXPECT_TRUE(*a.Find("x"));  // the copy has its own index and entries

    Map moved = std::move(copy);
    EXPECT_TRUE(moved.Contains("y"));

    a.Clear();
    EXPECT_TRUE(a.Empty());
    EXPECT_FALSE(a.Contains("x"));
    // Insert returns true only if Clear also forgot the old key, not just its entry.
    EXPECT_TRUE(a.Insert("x", false));
    EXPECT_EQ(a.Size(), 1u);
}

TEST(OrderedMapTest, TryInsertReportsThePositionAndLeavesTheKeyAloneWhenPresent) {
    Map map{{"a", true}, {"b", false}};
    std::string key = "b";
    const auto [pos, added] = map.TryInsert(std::move(key), true);
    EXPECT_FALSE(added);
    EXPECT_EQ(pos, 1u);
    EXPECT_EQ(key, "b");  // not moved from: the caller can still name it
    EXPECT_FALSE(map.ValueAt(1));

    const auto [newPos, newAdded] = map.TryInsert(std::string("c"), true);
    EXPECT_TRUE(newAdded);
    EXPECT_EQ(newPos, 2u);
}

TEST(OrderedMapTest, StaysConsistentThroughGrowthReserveAndMixedOperations) {
    OrderedMap<std::string, int> map;
    map.Reserve(10);
    std::vector<std::string> expected;
    for (int i = 0; i < 5000; ++i) {
        // 7919 and 5000 have no common factor, so the 5000 keys are distinct and come in scattered
        // order: 0, 2919, 838 and so on. Ref therefore adds an entry in each round, as push_back
        // does in the expected list.
        const std::string key = "FLG_STAFF_ROOM_MAP_" + std::to_string(i * 7919 % 5000);
        map.Ref(key) = i;
        expected.push_back(key);
        if (i % 97 == 0) {
            // Erasing the oldest entry shifts the position of every later one. The first round, i
            // = 0, empties the map again.
            EXPECT_TRUE(map.Erase(expected.front()));
            expected.erase(expected.begin());
        }
    }
    ASSERT_EQ(map.Size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(map.KeyAt(i), expected[i]);
        ASSERT_TRUE(map.Contains(std::string_view(expected[i])));
    }
}

TEST(OrderedMapTest, WorksWithOtherKeyTypes) {
    OrderedMap<int, std::string> map;
    map.Insert(30, "c");
    map.Insert(10, "a");
    map.Ref(20) = "b";
    EXPECT_EQ(*map.Find(10), "a");
    std::vector<int> keys;
    for (const auto& entry : map) keys.push_back(entry.first);
    // Neither ascending nor descending, so sorted iteration could not pass.
    EXPECT_EQ(keys, (std::vector<int>{30, 10, 20}));
}

}  // namespace
