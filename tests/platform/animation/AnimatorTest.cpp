#include "platform/animation/Animator.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "platform/animation/AnimationEvents.h"
#include "platform/core/Log.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

using Journal = std::vector<std::string>;

// Notes the events it receives, as "<tag>:<event>" (just the event when the tag is empty), then
// runs `then` with the event's name.
class Listener : public Behaviour {
public:
    Listener(Journal* journal, std::string tag = "") : journal(journal), tag(std::move(tag)) {}
    void Draw() { Note("Draw"); }
    void Aim() { Note("Aim"); }
    void Fire() { Note("Fire"); }
    void Load() { Note("Load"); }
    std::function<void(const char*)> then;

private:
    void Note(const char* event) {
        journal->push_back(tag.empty() ? event : tag + ":" + event);
        if (then) then(event);
    }
    Journal* journal;
    std::string tag;
};

// Never registered: the registry goes by the exact type, not by the base it shares.
class SubListener : public Listener {
public:
    using Listener::Listener;
};

constexpr int kIdle = Animator::StringToHash("Idle");
constexpr int kMove = Animator::StringToHash("Move");
constexpr int kCrouch = Animator::StringToHash("Crouch");

VectorKey At(float time, Vector3 value) {
    return VectorKey{time, value};
}
RotationKey Yaw(float time, float degrees) {
    return RotationKey{time, EulerToQuaternion({0, degrees, 0})};
}

// A tank with a Hull child, an Animator and a Listener, playing a one-layer controller whose
// states and clips a test adds before Spawn. Frames are stepped by hand.
struct Rig {
    Rig() {
        static const bool registered = [] {
            AnimationEvents::Register<Listener>("Draw", &Listener::Draw);
            AnimationEvents::Register<Listener>("Aim", &Listener::Aim);
            AnimationEvents::Register<Listener>("Fire", &Listener::Fire);
            AnimationEvents::Register<Listener>("Load", &Listener::Load);
            return true;
        }();
        (void)registered;
        controller.layers.resize(1);
    }

    AnimationClip& AddState(const std::string& name, float length, bool loop = true,
                            float speed = 1, const std::string& speedParameter = "",
                            size_t layer = 0) {
        AnimationClip& clip = clips.emplace_back();
        clip.length = length;
        clip.loop = loop;
        if (controller.layers.size() <= layer) controller.layers.resize(layer + 1);
        controller.layers[layer].states.push_back(
            AnimatorState{name, &clip, speed, speedParameter});
        return clip;
    }
    // A state holding the hull at a height and a yaw for the whole clip.
    AnimationClip& AddPose(const std::string& name, float length, float height, float yaw) {
        AnimationClip& clip = AddState(name, length);
        clip.tracks.push_back(AnimationTrack{"Hull", {At(0, {0, height, 0})}, {Yaw(0, yaw)}, {}});
        return clip;
    }

    Animator& Spawn() {
        tank = world.Make("Tank");
        hull = world.Make("Hull", tank);
        animator = tank->AddComponent<Animator>();
        listener = tank->AddComponent<Listener>(&journal);
        animator->SetController(&controller);
        return *animator;
    }

    // Runs one frame of `seconds` and returns the events that fired in it, space-separated.
    std::string Frame(float seconds) {
        journal.clear();
        world.engine.Tick(seconds);
        std::string fired;
        for (const auto& e : journal) fired += (fired.empty() ? "" : " ") + e;
        return fired;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame(TestWorld::kFrame);
    }

    float HullHeight() const { return hull->transform().localPosition().y; }
    float HullYaw() const { return hull->transform().localEulerAngles().y; }

    // Everything the world's objects point at outlives the world.
    Journal journal;
    std::deque<AnimationClip> clips;
    AnimatorController controller;
    TestWorld world;
    GameObject* tank = nullptr;
    GameObject* hull = nullptr;
    Animator* animator = nullptr;
    Listener* listener = nullptr;
};

}  // namespace

TEST(Animator, StateHashIsFnv1aOfTheName) {
    // Game code keeps hashes in constants; a different hash would silently miss every state.
    EXPECT_EQ(Animator::StringToHash(""), static_cast<int>(0x811c9dc5u));
    EXPECT_EQ(Animator::StringToHash("a"), static_cast<int>(0xe40c292cu));
    EXPECT_EQ(Animator::StringToHash("Shoot"), static_cast<int>(0x59d10810u));
}

TEST(Animator, CrossFadeLastsTheFractionOfTheTargetsLength) {
    struct Case {
        float targetSpeed;
        int frames;  // of 1/60 s: a quarter of the 2 s target, in the target's own time
    };
    for (const Case c : {Case{1, 30}, Case{3, 10}}) {
        SCOPED_TRACE(c.targetSpeed);
        Rig r;
        r.AddPose("Idle", 1, 0, 0);
        r.AddPose("Move", 2, 1, 90);
        r.controller.layers[0].states[1].speed = c.targetSpeed;
        Animator& a = r.Spawn();
        r.Frames(1);
        EXPECT_EQ(a.GetCurrentStateHash(), kIdle);
        EXPECT_FLOAT_EQ(r.HullHeight(), 0);

        a.CrossFade(kMove, 0.25f);
        EXPECT_EQ(a.GetCurrentStateHash(), kMove);  // the state faded to, from the call on
        r.Frames(c.frames / 2);
        EXPECT_TRUE(a.IsInTransition());
        EXPECT_NEAR(r.HullHeight(), 0.5f, 1e-3f);
        EXPECT_NEAR(r.HullYaw(), 45.0f, 0.1f);  // slerp, half way
        r.Frames(c.frames / 2 - 1);
        EXPECT_TRUE(a.IsInTransition());
        r.Frames(2);
        EXPECT_FALSE(a.IsInTransition());
        EXPECT_FLOAT_EQ(r.HullHeight(), 1);
        EXPECT_NEAR(r.HullYaw(), 90.0f, 1e-3f);
    }
}

TEST(Animator, CrossFadeToThePlayingStateIsIgnoredAndAnInterruptionBlendsOnFromThePose) {
    Rig r;
    r.AddPose("Idle", 1, 0, 0);
    r.AddPose("Move", 1, 1, 0);
    r.AddPose("Crouch", 1, -1, 0);
    Animator& a = r.Spawn();
    r.Frames(1);
    a.CrossFade(kMove, 0.5f);  // 0.5 s
    r.Frames(15);
    ASSERT_NEAR(r.HullHeight(), 0.5f, 1e-3f);

    // Game code that asks for Move every frame must not restart the fade or the clip.
    a.CrossFade(kMove, 0.5f);
    r.Frames(1);
    EXPECT_NEAR(r.HullHeight(), 16.0f / 30, 1e-3f);
    EXPECT_NEAR(a.normalizedTime(), 16.0f / 60, 1e-4f);

    // From the blended 0.533 towards -1: one frame is 1/30 of the new fade.
    a.CrossFade(kCrouch, 0.5f);
    r.Frames(1);
    const float from = 16.0f / 30;
    EXPECT_NEAR(r.HullHeight(), from + (-1 - from) / 30, 1e-3f);
    EXPECT_EQ(a.GetCurrentStateHash(), kCrouch);
    r.Frames(30);
    EXPECT_FLOAT_EQ(r.HullHeight(), -1);

    a.Play(kIdle);
    r.Frames(1);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_FLOAT_EQ(r.HullHeight(), 0);
}

TEST(Animator, CurvesInterpolateHoldTheirEndsAndLeaveUnanimatedChannelsAtRest) {
    Rig r;
    AnimationClip& aim = r.AddState("Aim", 1, false);
    aim.tracks.push_back(AnimationTrack{"Hull/Gun",
                                        {At(0, {0, 0, 0}), At(0.5f, {0, 2, 0}), At(1, {0, 2, 4})},
                                        {Yaw(0, 0), Yaw(1, 90)},
                                        {}});
    aim.tracks.push_back(AnimationTrack{"", {}, {}, {At(0.5f, {1, 1, 1}), At(1, {2, 2, 2})}});
    r.AddState("Rest", 1);
    Animator& a = r.Spawn();
    GameObject* gun = r.world.Make("Gun", r.hull);
    gun->transform().SetLocalPosition({5, 0, 0});  // its rest, taken when the animator starts

    struct Expect {
        Vector3 gunPosition;
        float gunYaw;
        float tankScale;
    };
    const Expect quarters[] = {
        {{0, 1, 0}, 22.5f, 1},     // 0.25 s; scale holds its first key before it
        {{0, 2, 0}, 45, 1},        // 0.5 s
        {{0, 2, 2}, 67.5f, 1.5f},  // 0.75 s
        {{0, 2, 4}, 90, 2},        // 1 s, the end
        {{0, 2, 4}, 90, 2},        // 1.25 s: a clip that does not loop holds its last keys
    };
    for (size_t i = 0; i < std::size(quarters); ++i) {
        SCOPED_TRACE(i);
        r.Frame(0.25f);
        const Transform& g = gun->transform();
        EXPECT_NEAR(glm::distance(g.localPosition(), quarters[i].gunPosition), 0, 1e-5f);
        EXPECT_NEAR(g.localEulerAngles().y, quarters[i].gunYaw, 1e-3f);
        EXPECT_NEAR(r.tank->transform().localScale().x, quarters[i].tankScale, 1e-5f);
    }
    EXPECT_FLOAT_EQ(a.normalizedTime(), 1);

    a.Play(Animator::StringToHash("Rest"));
    r.Frame(0.25f);
    EXPECT_EQ(gun->transform().localPosition(), Vector3(5, 0, 0));
    EXPECT_NEAR(gun->transform().localEulerAngles().y, 0, 1e-3f);
    EXPECT_EQ(r.tank->transform().localScale(), Vector3(1, 1, 1));

    // A pose that does not change leaves the transforms, and the physics that watch them, alone.
    const uint64_t version = gun->transform().poseVersion();
    r.Frames(5);
    EXPECT_EQ(gun->transform().poseVersion(), version);
}

TEST(Animator, ALayerReplacesOnlyTheChannelsItsStateAnimates) {
    Rig r;
    r.AddPose("Idle", 1, 0.5f, 10);
    AnimationClip& aim = r.AddState("Aim", 1, true, 1, "", 1);
    aim.tracks.push_back(AnimationTrack{"Hull", {}, {Yaw(0, 80)}, {}});
    r.AddState("Still", 1, true, 1, "", 1);  // animates nothing: the base layer shows through
    Animator& a = r.Spawn();
    r.Frames(1);
    EXPECT_EQ(a.layerCount(), 2);
    EXPECT_FLOAT_EQ(r.HullHeight(), 0.5f);
    EXPECT_NEAR(r.HullYaw(), 80, 1e-3f);

    a.CrossFade(Animator::StringToHash("Still"), 0.5f, 1);
    r.Frames(15);  // half of the layer's 0.5 s fade; the base layer is not fading
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_TRUE(a.IsInTransition(1));
    EXPECT_NEAR(r.HullYaw(), 45, 1e-2f);
    r.Frames(16);
    EXPECT_NEAR(r.HullYaw(), 10, 1e-3f);
    EXPECT_FLOAT_EQ(r.HullHeight(), 0.5f);
}

TEST(Animator, EventsFireOncePerCrossingInTimeOrder) {
    struct Case {
        const char* name;
        bool loop;
        float speed;  // clip seconds per frame second
        std::vector<float> frames;
        std::vector<std::string> fired;  // per frame
    };
    // Draw at 0, Aim at 1/8, Fire at 1/2, Load at 3/4 of a 1 s clip.
    const Case cases[] = {
        {"several in one frame, in order", true, 4, {0.2f}, {"Draw Aim Fire Load"}},
        {"across the loop's wrap, time 0 included",
         true,
         4,
         {0.15625f, 0.15625f},
         {"Draw Aim Fire", "Load Draw Aim"}},
        {"a frame ending on an event or on the loop's end fires it once",
         true,
         4,
         {0.125f, 0.0625f, 0.0625f, 0.0625f},
         {"Draw Aim Fire", "Load", "Draw", "Aim"}},
        {"several loops in one frame",
         true,
         12,
         {0.1875f},
         {"Draw Aim Fire Load Draw Aim Fire Load Draw Aim"}},
        {"a clip that does not loop fires each once",
         false,
         4,
         {0.15625f, 0.15625f, 0.15625f},
         {"Draw Aim Fire", "Load", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        AnimationClip& clip = r.AddState("Idle", 1, c.loop, c.speed);
        clip.events = {{0, "Draw"}, {0.125f, "Aim"}, {0.5f, "Fire"}, {0.75f, "Load"}};
        r.Spawn();
        std::vector<std::string> fired;
        for (float f : c.frames) fired.push_back(r.Frame(f));
        EXPECT_EQ(fired, c.fired);
    }
}

TEST(Animator, DuringACrossFadeOnlyTheTargetFires) {
    Rig r;
    r.AddState("Idle", 1).events = {{0.25f, "Fire"}};
    r.AddState("Move", 1).events = {{0.25f, "Load"}};
    Animator& a = r.Spawn();
    r.Frame(0.125f);
    a.CrossFade(kMove, 0.5f);
    // Idle passes its 0.25 s as well while it fades out.
    EXPECT_EQ(r.Frame(0.25f), "Load");
    EXPECT_TRUE(a.IsInTransition());
}

TEST(Animator, AnEventMethodThatSwitchesOrStopsTheAnimatorDropsTheRestOfTheFrame) {
    struct Case {
        const char* name;
        std::function<void(Rig&)> react;
    };
    const Case cases[] = {
        {"switching the state", [](Rig& r) { r.animator->Play(kIdle); }},
        {"disabling the animator", [](Rig& r) { r.animator->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.AddState("Idle", 1);
        r.AddState("Move", 1).events = {{0.1f, "Fire"}, {0.2f, "Load"}};
        Animator& a = r.Spawn();
        a.Play(kMove);
        r.listener->then = [&](const char* event) {
            if (std::string(event) == "Fire") c.react(r);
        };
        EXPECT_EQ(r.Frame(0.25f), "Fire");  // Load was due in the same frame
        EXPECT_EQ(r.Frame(0.25f), "");
    }
}

TEST(Animator, StoppedItHoldsPoseTimeAndEventsAndGoesOnWhereItWas) {
    struct Case {
        const char* name;
        std::function<void(Rig&, bool stopped)> set;
    };
    const Case cases[] = {
        {"disabled", [](Rig& r, bool stopped) { r.animator->SetEnabled(!stopped); }},
        {"paused by the time scale",
         [](Rig& r, bool stopped) { r.world.engine.SetTimeScale(stopped ? 0 : 1); }},
        {"object inactive", [](Rig& r, bool stopped) { r.tank->SetActive(!stopped); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        AnimationClip& rise = r.AddState("Move", 1);
        rise.tracks.push_back(AnimationTrack{"Hull", {At(0, {0, 0, 0}), At(1, {0, 1, 0})}, {}, {}});
        rise.events = {{0.5f, "Fire"}};
        Animator& a = r.Spawn();
        r.Frame(0.25f);
        ASSERT_NEAR(r.HullHeight(), 0.25f, 1e-5f);

        c.set(r, true);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(r.Frame(0.25f), "");
        EXPECT_NEAR(r.HullHeight(), 0.25f, 1e-5f);
        EXPECT_NEAR(a.normalizedTime(), 0.25f, 1e-5f);

        c.set(r, false);
        EXPECT_EQ(r.Frame(0.25f), "Fire");
        EXPECT_NEAR(r.HullHeight(), 0.5f, 1e-5f);
    }
}

TEST(Animator, EventsCallTheNamedMethodOnRunningBehavioursOfItsOwnObjectOnly) {
    Rig r;
    r.AddState("Idle", 1).events = {{0, "Fire"}};
    r.Spawn();
    r.tank->AddComponent<Listener>(&r.journal, "off")->SetEnabled(false);
    r.tank->AddComponent<SubListener>(&r.journal, "sub");
    r.tank->AddComponent<Listener>(&r.journal, "second");
    r.hull->AddComponent<Listener>(&r.journal, "child");
    r.world.Make("Other")->AddComponent<Listener>(&r.journal, "other");
    EXPECT_EQ(r.Frame(TestWorld::kFrame), "Fire second:Fire");
}

TEST(Animator, UnknownStatesLayersParametersPathsAndReceiversAreLoggedOnceAndIgnored) {
    LogCapture log;
    Rig r;
    r.AddPose("Idle", 1, 0, 0);
    AnimationClip& move = r.AddPose("Move", 1, 1, 0);
    move.tracks.push_back(AnimationTrack{"Ghost", {At(0, {1, 1, 1})}, {}, {}});
    move.events = {{0.5f, "Reload"}};
    Animator& a = r.Spawn();
    r.Frames(1);

    const int fly = Animator::StringToHash("Fly");
    a.CrossFade(fly, 0.2f);
    a.CrossFade(fly, 0.2f);
    a.Play(fly);
    EXPECT_EQ(a.GetCurrentStateHash(), kIdle);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_EQ(log.Count("layer 0 has no state with hash " + std::to_string(fly)), 1);

    a.CrossFade(kMove, 0.2f, 3);
    a.Play(kMove, 3);
    EXPECT_EQ(a.GetCurrentStateHash(3), 0);
    EXPECT_EQ(log.Count("there is no layer 3"), 1);

    a.SetFloat("atackSpeed", 2);
    EXPECT_EQ(a.GetFloat("atackSpeed"), 0.0f);
    EXPECT_EQ(log.Count("no parameter named 'atackSpeed'"), 1);

    EXPECT_EQ(log.Count("animates 'Ghost', which is not there"), 1);
    a.Play(kMove);
    r.Frame(0.25f);
    EXPECT_FLOAT_EQ(r.HullHeight(), 1);  // the rest of the clip still plays
    GameObject* ghost = r.world.Make("Ghost", r.tank);
    a.Rebind();
    r.Frame(0.25f);
    EXPECT_EQ(ghost->transform().localPosition(), Vector3(1, 1, 1));
    for (int i = 0; i < 8; ++i) r.Frame(0.25f);
    EXPECT_EQ(log.Count("receives the event 'Reload'"), 1);
}
