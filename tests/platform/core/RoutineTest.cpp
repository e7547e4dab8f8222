#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

class Runner : public Behaviour {
public:
    std::vector<std::string> log;
    int ticks = 0;

    Routine EverySecond() {
        for (;;) {
            co_await Seconds{1.0f};
            ++ticks;
        }
    }
    Routine Child(std::string tag) {
        log.push_back(tag + " begins");
        co_await NextFrame{};
        log.push_back(tag + " ends");
    }
    Routine Parent() {
        log.push_back("parent begins");
        co_await Child("child");
        log.push_back("parent ends");
    }
    Routine WaitFor(bool* flag) {
        co_await Until{[flag] { return *flag; }};
        log.push_back("condition met");
    }
    Routine Physics() {
        for (;;) {
            co_await FixedStep{};
            ++ticks;
        }
    }
    // Counts its own frames in a local; `alive` follows its frame's lifetime.
    Routine Counting(int* frames, int* alive) {
        struct Alive {
            int* n;
            ~Alive() { --*n; }
        } guard{alive};
        ++*alive;
        int local = 0;
        for (;;) {
            co_await NextFrame{};
            *frames = ++local;
        }
    }
    Routine StopsItself(RoutineHandle* self) {
        co_await NextFrame{};
        StopRoutine(*self);
        log.push_back("after stop");  // runs until the next wait, like any code
        co_await NextFrame{};
        log.push_back("never");
    }
};

}  // namespace

TEST(Routines, RunAtOnceUpToTheirFirstWaitThenFollowGameTime) {
    TestWorld w;
    auto* r = w.Make("R")->AddComponent<Runner>();
    r->StartRoutine(r->EverySecond());
    w.Seconds(0.95f);
    EXPECT_EQ(r->ticks, 0);
    w.Seconds(2.1f);
    EXPECT_EQ(r->ticks, 3);
}

TEST(Routines, TimeScaleStretchesGameTimeWaitsOnly) {
    TestWorld w;
    auto* r = w.Make("R")->AddComponent<Runner>();
    r->StartRoutine(r->EverySecond());
    w.engine.SetTimeScale(0.5f);
    for (int i = 0; i < 60; ++i) w.engine.Tick(TestWorld::kFrame);
    EXPECT_EQ(r->ticks, 0);
    for (int i = 0; i < 61; ++i) w.engine.Tick(TestWorld::kFrame);
    EXPECT_EQ(r->ticks, 1);
}

TEST(Routines, AwaitedChildRunsInsideItsParent) {
    TestWorld w;
    auto* r = w.Make("R")->AddComponent<Runner>();
    r->StartRoutine(r->Parent());
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent begins", "child begins"}));
    w.Frames(1);
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent begins", "child begins", "child ends",
                                                "parent ends"}));
}

TEST(Routines, UntilAndFixedStepWaits) {
    TestWorld w;
    auto* r = w.Make("R")->AddComponent<Runner>();
    bool flag = false;
    r->StartRoutine(r->WaitFor(&flag));
    w.Frames(5);
    EXPECT_TRUE(r->log.empty());
    flag = true;
    w.Frames(1);
    EXPECT_EQ(r->log, std::vector<std::string>{"condition met"});

    r->StartRoutine(r->Physics());
    w.Frames(6);  // 6 frames of 1/60 s hold 5 physics steps
    EXPECT_EQ(r->ticks, 5);
}

TEST(Routines, EndWithDeactivationDestructionOrHandle) {
    struct Case {
        const char* name;
        void (*end)(TestWorld&, GameObject*, Runner*, RoutineHandle);
    };
    const Case cases[] = {
        {"deactivate",
         [](TestWorld&, GameObject* o, Runner*, RoutineHandle) { o->SetActive(false); }},
        {"deactivate parent",
         [](TestWorld&, GameObject* o, Runner*, RoutineHandle) { o->Parent()->SetActive(false); }},
        {"destroy",
         [](TestWorld& w, GameObject* o, Runner*, RoutineHandle) {
             GameObject::Destroy(o);
             w.Frames(1);
         }},
        {"handle", [](TestWorld&, GameObject*, Runner* r, RoutineHandle h) { r->StopRoutine(h); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        GameObject* parent = w.Make("P");
        GameObject* o = w.Make("R", parent);
        auto* r = o->AddComponent<Runner>();
        int* ticks = &r->ticks;
        RoutineHandle h = r->StartRoutine(r->EverySecond());
        EXPECT_TRUE(h.IsRunning());
        w.Seconds(1.01f);
        int before = *ticks;
        const bool destroyed = std::string(c.name) == "destroy";  // o is gone after that case
        c.end(w, o, r, h);
        EXPECT_FALSE(h.IsRunning());
        if (!destroyed) {
            w.Seconds(3);
            EXPECT_EQ(*ticks, before);
        }
    }
}

TEST(Routines, DisablingTheBehaviourKeepsItsRoutines) {
    TestWorld w;
    auto* r = w.Make("R")->AddComponent<Runner>();
    r->StartRoutine(r->EverySecond());
    r->SetEnabled(false);
    w.Seconds(2.01f);
    EXPECT_EQ(r->ticks, 2);
}

TEST(Routines, StoppingItselfEndsAtItsNextWait) {
    TestWorld w;
    auto* r = w.Make("R")->AddComponent<Runner>();
    RoutineHandle h;
    h = r->StartRoutine(r->StopsItself(&h));
    w.Frames(3);
    EXPECT_EQ(r->log, std::vector<std::string>{"after stop"});
    EXPECT_FALSE(h.IsRunning());
}

TEST(Routines, StoppingOneMidWayFreesItsFrameAndTheNextTakesItFresh) {
    TestWorld w;
    GameObject* o = w.Make("R");
    auto* r = o->AddComponent<Runner>();
    int a = 0, b = 0, c = 0, d = 0, alive = 0;
    r->StartRoutine(r->Counting(&a, &alive));
    RoutineHandle hb = r->StartRoutine(r->Counting(&b, &alive));
    r->StartRoutine(r->Counting(&c, &alive));
    w.Frames(2);
    r->StopRoutine(hb);  // the middle one of three
    EXPECT_EQ(alive, 2);
    // The next routine takes the recycled frame and state: its locals start anew, and the old
    // handle still names nothing.
    RoutineHandle hd = r->StartRoutine(r->Counting(&d, &alive));
    w.Frames(3);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 5);
    EXPECT_EQ(d, 3);
    EXPECT_FALSE(hb.IsRunning());
    EXPECT_TRUE(hd.IsRunning());
    o->SetActive(false);  // ends every routine the behaviour still owns
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(hd.IsRunning());
    w.Frames(2);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(d, 3);
}

TEST(Routines, RefusedOnAnInactiveObject) {
    TestWorld w;
    platform::LogCapture log;
    auto* r = w.Make("R", nullptr, false)->AddComponent<Runner>();
    EXPECT_FALSE(r->StartRoutine(r->EverySecond()).IsRunning());
    EXPECT_TRUE(log.Contains("cannot start"));
}

TEST(Delays, RunOnTheMainThreadAfterRealTimeAndEndWithTheirScene) {
    TestWorld w;
    int ran = 0;
    w.engine.After(1000, [&] { ++ran; });
    w.Seconds(0.98f);
    EXPECT_EQ(ran, 0);
    w.Seconds(0.05f);
    EXPECT_EQ(ran, 1);

    w.engine.After(500, [&] { ++ran; });
    w.engine.CreateScene("Other", 1);  // unloads the scene that asked
    w.Seconds(1);
    EXPECT_EQ(ran, 1);
}

namespace {

// Reserves frames for the routines it starts in play and logs when each hook runs.
class Reserving : public Behaviour {
public:
    static inline std::vector<std::string>* log = nullptr;
    static constexpr size_t kReserved = 8;

    Routine Lingering() {
        for (;;) co_await NextFrame{};
    }
    void ReserveRoutines() override {
        log->push_back("reserve");
        ReserveRoutine(Lingering(), kReserved);
    }
    void Awake() override { log->push_back("awake"); }
};

}  // namespace

TEST(Routines, ReservedOnceWhenThePoolBuildsTheObjectOrElseBeforeAwake) {
    std::vector<std::string> log;
    Reserving::log = &log;
    TestWorld w;

    // A scene object: just before its first Awake, and not again when switched off and on.
    GameObject* o = w.Make("Scene object");
    o->AddComponent<Reserving>();
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"reserve", "awake"}));

    // A pooled object: when the pool builds it, long before its first take wakes it; going back
    // to the pool and out again reserves nothing more.
    log.clear();
    w.scene().pools().Declare(
        "Reservers",
        [] {
            auto made = std::make_unique<GameObject>("Pooled");
            made->AddComponent<Reserving>();
            return made;
        },
        2);
    EXPECT_EQ(log, (std::vector<std::string>{"reserve", "reserve"}));
    GameObject* taken = w.scene().pools().Take("Reservers", {0, 0, 0});
    ASSERT_NE(taken, nullptr);
    w.scene().pools().Release("Reservers", taken);
    w.scene().pools().Take("Reservers", {0, 0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"reserve", "reserve", "awake"}));
    Reserving::log = nullptr;
}

TEST(Routines, ReservedRoomServesTheRoutinesAndPassesToTheNextOwnerWhenTheFirstIsGone) {
    std::vector<std::string> log;
    Reserving::log = &log;
    TestWorld w;
    auto* r = w.Make("First")->AddComponent<Reserving>();
    const size_t size = r->Lingering().FrameSize();
    ASSERT_GT(size, 0u);
    // The reservation is in place before the behaviour first runs; however many frames of the
    // class other routines hold, it alone covers this many routines at once.
    const size_t carved = RoutineFramesCarved(size);
    for (size_t i = 0; i < Reserving::kReserved; ++i) r->StartRoutine(r->Lingering());
    w.Frames(2);
    EXPECT_EQ(RoutineFramesCarved(size), carved);

    // Once the first owner is gone, a second one reserving as much finds the frames in the
    // lists: nothing more is carved, level after level.
    GameObject::Destroy(r->gameObject());
    w.Frames(1);
    w.Make("Second")->AddComponent<Reserving>();
    EXPECT_EQ(RoutineFramesCarved(size), carved);
    Reserving::log = nullptr;
}
