#include "platform/input/InputRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/core/Format.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Input that arrives as a frame begins, the way the window's polling and the autopilot bring
// it; or, `game`, what the game's own code does in the frame's Update.
struct Feeder : EngineSystem {
    explicit Feeder(bool game) : game(game) {}
    bool game;
    std::map<int64_t, std::function<void()>> at;  // by frame index
    void Run() {
        auto it = at.find(Engine::Current()->frameCount());
        if (it != at.end()) it->second();
    }
    void OnFrameBegin(float) override {
        if (!game) Run();
    }
    void OnUpdate(float) override {
        if (game) Run();
    }
};
// The engine holds one system of a type: the two feeders are two types.
struct UiFeeder : Feeder {
    UiFeeder() : Feeder(false) {}
};
struct WorldFeeder : Feeder {
    WorldFeeder() : Feeder(true) {}
};

// What the game saw, frame by frame: taps, drag starts and ends, the axes and Space as the
// frame's behaviours read them.
struct Timeline : EngineSystem {
    std::vector<std::string> lines;
    Joystick* stick = nullptr;
    void OnUpdate(float) override {
        Engine& e = *Engine::Current();
        Input* in = e.Service<Input>();
        if (stick->IsDragging() || in->GetKeyDown(Key::Space))
            lines.push_back(Format("{0}: [{1}, {2}]{3}", e.frameCount(), stick->Horizontal(),
                                   stick->Vertical(), in->GetKeyDown(Key::Space) ? " Space" : ""));
    }
    void Note(const std::string& what) {
        lines.push_back(Format("{0}: ", Engine::Current()->frameCount()) + what);
    }
};

// A screen with an OK button, a disabled button and the joystick; the recorder is the first
// system, as the game adds it. Without a recorder it replays `script` instead.
struct Rig : testing_support::TestWorld {
    std::unique_ptr<InputRecorder> recorder;
    Input keys;
    ScriptedInput script;
    UiFeeder feeder;
    WorldFeeder world;
    Timeline timeline;
    GameObject* canvas = Make("Canvas");
    GameObject* panel = Make("Panel", canvas);
    Button* ok = panel->AddChild(std::make_unique<GameObject>("Ok"))->AddComponent<Button>();
    Button* off = panel->AddChild(std::make_unique<GameObject>("Off"))->AddComponent<Button>();
    Joystick* stick = Make("Joystick", canvas)->AddComponent<Joystick>();

    explicit Rig(bool record) {
        if (record) {
            recorder = std::make_unique<InputRecorder>("unused.json");
            engine.Install<InputRecorder>(recorder.get());
            engine.Install<WidgetObserver>(recorder.get());
        }
        engine.Install<Input>(&keys);
        engine.Install(&script);
        engine.Install(&feeder);
        engine.Install(&world);
        engine.Install(&timeline);
        timeline.stick = stick;
        off->interactable = false;
        ok->onClick.Subscribe([this] { timeline.Note("ok"); });
        stick->OnDragging.Subscribe(
            [this](bool on) { timeline.Note(on ? "drag starts" : "drag ends"); });
    }
    // The scene goes before the systems it reports to.
    ~Rig() {
        stick->OnDragging.Clear();
        engine.UnloadAll();
        if (recorder) {
            engine.Uninstall<InputRecorder>(recorder.get());
            engine.Uninstall<WidgetObserver>(recorder.get());
        }
        engine.Uninstall(&keys);
        engine.Uninstall(&script);
        engine.Uninstall(&feeder);
        engine.Uninstall(&timeline);
    }
};

using Kind = ScriptedInput::Event::Kind;

using Acts = std::map<int64_t, std::function<void(Rig&)>>;

// Plays `input` (frame index -> what the player does) in a recorded rig, then replays the
// recording in a fresh one; `world` is what the game itself does, in both. Returns both
// timelines and the recording.
struct RoundTrip {
    std::vector<std::string> played, replayed;
    std::vector<ScriptedInput::Event> events;
    std::string json;
};
RoundTrip PlayAndReplay(const Acts& input, const Acts& world, int frames = 12) {
    RoundTrip r;
    auto feed = [](Rig& rig, Feeder& to, const Acts& acts) {
        for (const auto& [frame, act] : acts) to.at[frame] = [&rig, &act] { act(rig); };
    };
    {
        Rig a(true);
        feed(a, a.world, world);
        feed(a, a.feeder, input);
        a.Frames(frames);
        r.played = a.timeline.lines;
        r.events = a.recorder->Events();
        r.json = a.recorder->ToJson();
    }
    Rig b(false);
    feed(b, b.world, world);
    std::string error;
    EXPECT_TRUE(b.script.Parse(r.json, &error)) << error << "\n" << r.json;
    b.Frames(frames);
    EXPECT_FALSE(b.script.Failure()) << *b.script.Failure();
    r.replayed = b.timeline.lines;
    return r;
}

}  // namespace

TEST(InputRecorder, AReplayOfTheRecordingShowsTheGameTheSameFrames) {
    const Acts input = {
        {2, [](Rig& r) { r.ok->Click(); }},
        {3,
         [](Rig& r) {
             r.stick->Drag({0.2f, 0.1f});
             r.stick->Drag({0.3f, 0.4f});
             r.stick->Drag({3.0f, 4.0f});  // past the rim: clamped
             r.keys.PressKey(Key::Space);
             r.keys.PressKey(Key::Space);
         }},
        {4,
         [](Rig& r) {
             r.stick->Drag({0.6f, 0.8f});
         }},  // where the clamp left it
        {5,
         [](Rig& r) {
             r.stick->Drag({-0.7f, 0.1f});
         }},
        {6,
         [](Rig& r) {
             r.stick->Release();
             r.stick->Drag({0.0f, -1.0f});
             r.stick->Release();  // a flick within one frame
         }},
        {7, [](Rig& r) { r.off->Click(); }},  // taps nothing
        {8,
         [](Rig& r) {
             r.stick->Drag({0.5f, 0.5f});
         }},
        {10,
         [](Rig& r) {
             r.stick->Drag({0.5f, 0.5f});
         }},  // a new press, same place
    };
    // The game lets go of the joystick by itself (a window covers it): the replay does too.
    const Acts world = {{8, [](Rig& r) { r.stick->gameObject()->SetActive(false); }},
                        {9, [](Rig& r) { r.stick->gameObject()->SetActive(true); }}};
    RoundTrip r = PlayAndReplay(input, world);
    EXPECT_EQ(r.replayed, r.played);
    ASSERT_FALSE(r.played.empty());

    // One event per thing the player did: repeats folded, the start of a drag kept apart,
    // the ignored tap and the game's own release left out.
    std::vector<Kind> kinds;
    for (const auto& e : r.events) kinds.push_back(e.kind);
    const std::vector<Kind> expected = {
        Kind::Click,    Kind::Joystick,        Kind::Joystick, Kind::Key,
        Kind::Joystick, Kind::JoystickRelease, Kind::Joystick, Kind::JoystickRelease,
        Kind::Joystick, Kind::Joystick};
    EXPECT_EQ(kinds, expected) << r.json;
    EXPECT_EQ(r.events[0].path, "Canvas/Panel/Ok");
    EXPECT_EQ(r.events[1].axes, Vector2(0.2f, 0.1f));
    EXPECT_EQ(r.events[2].axes, Vector2(0.6f, 0.8f));
}

TEST(InputRecorder, InputBetweenFramesActsAtTheNextFrame) {
    Rig a(true);
    a.Frames(3);
    a.ok->Click();
    a.keys.PressKey(Key::Space);
    a.Frames(1);
    const double next = a.engine.time();
    a.stick->Drag({1, 0});
    a.Frames(2);
    const auto& events = a.recorder->Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].t, next);
    EXPECT_EQ(events[1].t, next);
    EXPECT_GT(events[2].t, next);
}

TEST(InputRecorder, LosingFocusReplaysAsFocusLostAndLetsGoOfHeldKeys) {
    Rig a(true);
    a.feeder.at[2] = [&a] {
        a.keys.PressKey(Key::Left);
        a.keys.ReportFocusLost();  // focus lost and minimised in one frame: one event
        a.keys.ReportFocusLost();
    };
    a.feeder.at[4] = [&a] { a.recorder->FocusChanged(true); };
    a.Frames(5);
    ASSERT_EQ(a.recorder->Events().size(), 3u);
    std::string json = a.recorder->ToJson();
    EXPECT_NE(json.find(R"("focus":false)"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("focus":true)"), std::string::npos) << json;

    Rig b(false);
    std::string error;
    ASSERT_TRUE(b.script.Parse(json, &error)) << error;
    // The game hears of it in that frame (the settings window pauses on it).
    bool lost = false;
    b.world.at[2] = [&] { lost = b.keys.FocusLost(); };
    b.Frames(3);
    EXPECT_TRUE(lost);
    EXPECT_FALSE(b.keys.GetKey(Key::Left));
    EXPECT_FALSE(b.script.Parse(R"({"events": [{"t": 1, "focus": 0}]})", &error));
    EXPECT_NE(error.find("focus"), std::string::npos) << error;
}
