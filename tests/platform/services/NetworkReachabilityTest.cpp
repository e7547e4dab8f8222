/*
 * Drives NetworkReachability with a fake probe and a fake clock, so its caching, forced offline
 * switch and logging can be checked without a network or real waiting.
 */
#include "platform/services/NetworkReachability.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace platform {

namespace {

struct FakeMachine {
    bool up = true;
    int probes = 0;
    double now = 100;
};

// Both lambdas hold m by reference, so a test can change it between calls, and m must outlive the
// returned object.
NetworkReachability On(FakeMachine& m) {
    return NetworkReachability([&m] { return ++m.probes, m.up; }, [&m] { return m.now; });
}

}  // namespace

TEST(NetworkReachability, AsksTheMachineAtMostOncePerSecond) {
    FakeMachine m;
    auto net = On(m);
    EXPECT_TRUE(net.IsReachable());
    m.up = false;
    // At 0.99 seconds the old answer still holds; the next step completes the second, and the
    // probe runs again.
    m.now += 0.99;
    EXPECT_TRUE(net.IsReachable());
    EXPECT_EQ(m.probes, 1);
    m.now += 0.01;
    EXPECT_FALSE(net.IsReachable());
    EXPECT_EQ(m.probes, 2);
}

TEST(NetworkReachability, ForcedOfflineWinsWithoutAsking) {
    FakeMachine m;
    auto net = On(m);
    net.SetForcedOffline(true);
    EXPECT_FALSE(net.IsReachable());
    EXPECT_EQ(m.probes, 0);
    net.SetForcedOffline(false);
    EXPECT_TRUE(net.IsReachable());
}

TEST(NetworkReachability, LogsOnlyChanges) {
    FakeMachine m;
    auto net = On(m);
    LogCapture log;
    // The clock moves a full second per call, so every call may probe. Ten calls still give two
    // lines, the first answer counting as a change.
    for (int i = 0; i < 5; ++i, m.now += 1) net.IsReachable();
    m.up = false;
    for (int i = 0; i < 5; ++i, m.now += 1) net.IsReachable();
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"Network: reachable", "Network: unreachable"}));
}

}  // namespace platform
