#include "platform/core/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

using platform::Event;

namespace {
struct Listener {
    // Not owned; the vector must outlive the calls.
    std::vector<std::string>* out;
    std::string name;
    void On(int v) { out->push_back(name + std::to_string(v)); }
};
}  // namespace

TEST(Event, InvokesInOrderAndEmptyListIsANoOp) {
    Event<> empty;
    empty.Invoke();
    EXPECT_TRUE(empty.Empty());

    std::vector<std::string> out;
    Event<int> e;
    Listener a{&out, "a"}, b{&out, "b"};
    e.Subscribe(&a, &Listener::On);
    e.Subscribe(&b, &Listener::On);
    e.Subscribe(&a, &Listener::On);
    e.Invoke(1);
    EXPECT_EQ(out, (std::vector<std::string>{"a1", "b1", "a1"}));

    // Unsubscribe removes the first match only.
    out.clear();
    EXPECT_TRUE(e.Unsubscribe(&a, &Listener::On));
    e.Invoke(2);
    EXPECT_EQ(out, (std::vector<std::string>{"b2", "a2"}));
}

TEST(Event, HandlersMayChangeTheListWhileItRuns) {
    Event<> e;
    std::vector<int> calls;
    Event<>::Token second = 0;
    Event<>::Token self = 0;
    // The tokens are captured by reference because `self` gets its value only once Subscribe has
    // returned, after the lambda was made.
    self = e.Subscribe([&] {
        calls.push_back(1);
        e.Unsubscribe(self);    // itself
        e.Unsubscribe(second);  // one that has not run yet: skipped
        for (int i = 0; i < 20; ++i) e.Subscribe([&] { calls.push_back(9); });  // next time
    });
    second = e.Subscribe([&] { calls.push_back(2); });
    e.Invoke();
    EXPECT_EQ(calls, std::vector<int>{1});
    calls.clear();
    e.Invoke();
    // Both first handlers are gone by now, so just the 20 added during the first call run. The
    // ones added must not run in the call that added them.
    EXPECT_EQ(calls.size(), 20u);
}

TEST(Event, TwoArguments) {
    Event<int, std::string> e;
    std::string got;
    e.Subscribe([&](int n, std::string s) { got = s + std::to_string(n); });
    e.Invoke(3, "x");
    EXPECT_EQ(got, "x3");
}

namespace {
struct Ear : platform::EventSubscriber {
    int heard = 0;
    void On(int v) { heard += v; }
};
}  // namespace

// A subscriber's member subscriptions end with it, and an event that goes first is forgotten.
TEST(EventSubscriber, SubscriptionsEndWithWhicheverSideGoesFirst) {
    Event<int> a, b;
    auto ear = std::make_unique<Ear>();
    a.Subscribe(ear.get(), &Ear::On);
    a.Subscribe(ear.get(), &Ear::On);
    b.Subscribe(ear.get(), &Ear::On);
    int other = 0;
    a.Subscribe([&](int v) { other += v; });
    // Counts events, not subscriptions: two on `a` and one on `b` make 2.
    EXPECT_EQ(ear->SubscribedEventCount(), 2u);
    a.Invoke(1);
    EXPECT_EQ(ear->heard, 2);

    ear.reset();
    a.Invoke(1);
    b.Invoke(1);
    // Only the lambda is left on `a`. It belongs to no subscriber, so it heard both calls, which
    // makes `other` 1 + 1 = 2.
    EXPECT_EQ(a.Count(), 1u);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(other, 2);

    Ear kept;
    {
        Event<int> shortLived;
        shortLived.Subscribe(&kept, &Ear::On);
        EXPECT_EQ(kept.SubscribedEventCount(), 1u);
    }
    EXPECT_EQ(kept.SubscribedEventCount(), 0u);

    // Unsubscribing the last subscription unlinks the two as well; the first of two does not.
    a.Subscribe(&kept, &Ear::On);
    a.Subscribe(&kept, &Ear::On);
    a.Unsubscribe(&kept, &Ear::On);
    EXPECT_EQ(kept.SubscribedEventCount(), 1u);
    a.Unsubscribe(&kept, &Ear::On);
    EXPECT_EQ(kept.SubscribedEventCount(), 0u);
    a.Subscribe(&kept, &Ear::On);
    // Clear has to unlink the subscriber too, or `kept` would go on counting an event that no
    // longer holds it.
    a.Clear();
    EXPECT_EQ(kept.SubscribedEventCount(), 0u);
}

// A subscriber of more events than it keeps in itself: links leave from the front, the middle
// and the back of its list in turn, events go first or last, and none is reached after either
// side is gone.
TEST(EventSubscriber, ManyEventsLinkAndUnlinkInAnyOrder) {
    constexpr int kEvents = 9;
    std::vector<std::unique_ptr<Event<int>>> events;
    for (int i = 0; i < kEvents; ++i) events.push_back(std::make_unique<Event<int>>());
    auto ear = std::make_unique<Ear>();
    for (auto& e : events) e->Subscribe(ear.get(), &Ear::On);
    EXPECT_EQ(ear->SubscribedEventCount(), size_t(kEvents));

    events[0]->Unsubscribe(ear.get(),
                           &Ear::On);  // a link kept in the object, refilled from past it
    events[7].reset();                 // an event past them goes first
    events[4]->Clear();
    EXPECT_EQ(ear->SubscribedEventCount(), size_t(kEvents - 3));
    for (auto& e : events)
        if (e) e->Invoke(1);
    EXPECT_EQ(ear->heard, kEvents - 3);

    events[1]->Subscribe(ear.get(), &Ear::On);  // a second subscription adds no link
    EXPECT_EQ(ear->SubscribedEventCount(), size_t(kEvents - 3));
    ear.reset();
    for (auto& e : events)
        if (e) {
            EXPECT_TRUE(e->Empty());
            e->Invoke(1);
        }
}

// A handler that destroys a later subscriber while the list runs: that subscriber is skipped.
TEST(EventSubscriber, DestroyedWhileTheListRunsIsSkipped) {
    Event<int> e;
    auto victim = std::make_unique<Ear>();
    auto after = std::make_unique<Ear>();
    e.Subscribe([&](int) { victim.reset(); });
    e.Subscribe(victim.get(), &Ear::On);
    e.Subscribe(after.get(), &Ear::On);
    e.Invoke(5);
    EXPECT_EQ(after->heard, 5);
    // The lambda and `after` remain. On the next call the lambda resets a pointer that is already
    // empty, which does nothing, and `after` reaches 5 + 1 = 6.
    EXPECT_EQ(e.Count(), 2u);
    e.Invoke(1);
    EXPECT_EQ(after->heard, 6);
}

namespace {
struct Listening : platform::Behaviour {
    int heard = 0;
    void On(int v) { heard += v; }
};
}  // namespace

TEST(EventSubscriber, ABehaviourIsOne) {
    Event<int> e;
    auto o = std::make_unique<platform::GameObject>("Ear");
    e.Subscribe(o->AddComponent<Listening>(), &Listening::On);
    e.Invoke(1);
    // Destroying the object destroys its behaviour, and that alone must end the subscription.
    o.reset();
    EXPECT_TRUE(e.Empty());
    e.Invoke(1);
}
