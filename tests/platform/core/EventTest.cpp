#include "platform/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Event;

namespace {
struct Listener {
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
    EXPECT_EQ(calls.size(), 20u);
}

TEST(Event, TwoArguments) {
    Event<int, std::string> e;
    std::string got;
    e.Subscribe([&](int n, std::string s) { got = s + std::to_string(n); });
    e.Invoke(3, "x");
    EXPECT_EQ(got, "x3");
}
