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

// Renewing keeps the slot held under a new generation: the old handle is refused everywhere,
// the new one works, and the slot is not handed out twice. Renewing round the whole generation
// range never issues generation 0 (a handle equal to a bare slot index) nor a handle twice in a
// row.
TEST(HandleAllocator, RenewKeepsTheSlotAndRetiresTheOldHandle) {
    HandleAllocator a;
    const uint32_t other = a.Allocate();
    const uint32_t first = a.Allocate();
    uint32_t h = first;
    for (uint32_t i = 0; i < 2 * (1u << HandleAllocator::kGenerationBits); ++i) {
        const uint32_t renewed = a.Renew(h);
        ASSERT_NE(renewed, 0u);
        ASSERT_NE(renewed, h);
        ASSERT_EQ(HandleAllocator::Slot(renewed), HandleAllocator::Slot(first));
        ASSERT_NE(renewed & ((1u << HandleAllocator::kGenerationBits) - 1), 0u);
        ASSERT_FALSE(a.IsLive(h));
        ASSERT_TRUE(a.IsLive(renewed));
        ASSERT_EQ(a.HandleOf(HandleAllocator::Slot(first)), renewed);
        h = renewed;
    }
    EXPECT_FALSE(a.Free(first)) << "an old generation frees nothing";
    EXPECT_TRUE(a.IsLive(h));
    EXPECT_TRUE(a.IsLive(other));
    // Held, so not on the free ring: the next allocation takes a new slot.
    const uint32_t next = a.Allocate();
    EXPECT_NE(HandleAllocator::Slot(next), HandleAllocator::Slot(first));
    EXPECT_TRUE(a.Free(h));
    EXPECT_FALSE(a.IsLive(h));
}

// Only a live handle is renewed; anything else is refused and changes nothing.
TEST(HandleAllocator, RenewRefusesHandlesThatAreNotLive) {
    struct Case {
        const char* name;
        uint32_t (*make)(HandleAllocator& a, uint32_t& kept);  // returns the handle to renew
    };
    const Case cases[] = {
        {"null", [](HandleAllocator&, uint32_t&) { return 0u; }},
        {"freed",
         [](HandleAllocator& a, uint32_t&) {
             const uint32_t h = a.Allocate();
             a.Free(h);
             return h;
         }},
        {"freed, its slot reused",
         [](HandleAllocator& a, uint32_t& kept) {
             const uint32_t h = a.Allocate();
             a.Free(h);
             kept = a.Allocate();  // the only free slot: the same one
             return h;
         }},
        {"renewed already",
         [](HandleAllocator& a, uint32_t& kept) {
             const uint32_t h = a.Allocate();
             kept = a.Renew(h);
             return h;
         }},
        {"slot never issued",
         [](HandleAllocator&, uint32_t&) { return (7u << HandleAllocator::kGenerationBits) | 1u; }},
    };
    for (const Case& c : cases) {
        HandleAllocator a;
        const uint32_t bystander = a.Allocate();
        uint32_t kept = 0;
        const uint32_t h = c.make(a, kept);
        EXPECT_EQ(a.Renew(h), 0u) << c.name;
        EXPECT_FALSE(a.IsLive(h)) << c.name;
        EXPECT_TRUE(a.IsLive(bystander)) << c.name;
        if (kept) EXPECT_TRUE(a.IsLive(kept)) << c.name;
    }
}
