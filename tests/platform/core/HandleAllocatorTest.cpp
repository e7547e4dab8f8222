#include <gtest/gtest.h>

#include <vector>

#include "platform/core/HandleAllocator.h"

using platform::HandleAllocator;

// Freed slots come back oldest first, also when frees and reuses go round the free ring many
// times, the table grows in between and room is reserved while slots are free; a freed handle
// stays dead after its slot is reused.
TEST(HandleAllocator, FreedSlotsComeBackOldestFirstAcrossTheRing) {
    HandleAllocator a;
    std::vector<uint32_t> live;
    for (int i = 0; i < 5; ++i) live.push_back(a.Allocate());
    for (int round = 0; round < 12; ++round) {
        const uint32_t first = live[0], second = live[1];
        ASSERT_TRUE(a.Free(first));
        ASSERT_TRUE(a.Free(second));
        EXPECT_FALSE(a.Free(first));  // twice: refused
        live.erase(live.begin(), live.begin() + 2);
        const uint32_t reused1 = a.Allocate(), reused2 = a.Allocate();
        EXPECT_EQ(HandleAllocator::Slot(reused1), HandleAllocator::Slot(first));
        EXPECT_EQ(HandleAllocator::Slot(reused2), HandleAllocator::Slot(second));
        EXPECT_FALSE(a.IsLive(first));
        EXPECT_TRUE(a.IsLive(reused1));
        live.push_back(reused1);
        live.push_back(reused2);
        if (round % 4 == 3) live.push_back(a.Allocate());  // a new slot: the table grows
        if (round == 6) {
            ASSERT_TRUE(a.Free(live[0]));
            a.Reserve(64);  // with a slot free: it still comes back first
            const uint32_t freed = live[0];
            live[0] = a.Allocate();
            EXPECT_EQ(HandleAllocator::Slot(live[0]), HandleAllocator::Slot(freed));
        }
    }
    for (uint32_t h : live) EXPECT_TRUE(a.IsLive(h));
}
