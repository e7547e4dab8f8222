#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Singleton.h"
#include "platform/storage/FileStore.h"
#include "platform/storage/TempDir.h"
#include "support/TestWorld.h"

using platform::Engine;
using platform::EngineSystem;
using platform::GameObject;
using platform::SubsystemRuns;
using testing_support::TestWorld;

namespace {

// Notes its name each Update of the frame it runs in.
struct Ticker : EngineSystem {
    Ticker(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    void OnUpdate(float) override { log->push_back(name); }
    std::vector<std::string>* log;
    std::string name;
};
struct OtherTicker : Ticker {
    using Ticker::Ticker;
};

class Manager : public platform::Singleton<Manager> {
public:
    int id = 0;
};

// Asks for the manager and the engine from inside its engine's frame.
class Asker : public platform::Behaviour {
public:
    void Update() override {
        seen = Manager::Instance();
        engine = Engine::Current();
    }
    Manager* seen = nullptr;
    Engine* engine = nullptr;
};

}  // namespace

TEST(Subsystems, InstallRunsSystemsInOrderAndAReplacementTakesTheOldOnesTurn) {
    std::vector<std::string> log;
    TestWorld w;
    Ticker first(&log, "first"), second(&log, "second");
    OtherTicker other(&log, "other");
    w.engine.Install(&first);
    w.engine.Install(&other);
    w.Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "other"}));

    // One place a type: the second Ticker replaces the first, and runs after `other`.
    log.clear();
    w.engine.Install(&second);
    EXPECT_EQ(w.engine.Service<Ticker>(), &second);
    w.Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"other", "second"}));

    // Uninstalling what does not hold the place changes nothing; the holder leaves the frame.
    log.clear();
    w.engine.Uninstall<Ticker>(&first);
    EXPECT_EQ(w.engine.Service<Ticker>(), &second);
    w.engine.Uninstall(&second);
    EXPECT_EQ(w.engine.Service<Ticker>(), nullptr);
    w.Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"other"}));

    // Installed to be called by hand: reachable, but the frame does not run it.
    log.clear();
    w.engine.Install(&first, SubsystemRuns::WhenCalled);
    EXPECT_EQ(w.engine.Service<Ticker>(), &first);
    w.Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"other"}));
    w.engine.Uninstall(&other);
}

TEST(Subsystems, TwoEnginesInOneProcessShareNone) {
    auto a = std::make_unique<TestWorld>();
    auto b = std::make_unique<TestWorld>();
    EXPECT_EQ(a->engine.Service<platform::Tweens>(), &a->tweens);
    EXPECT_EQ(b->engine.Service<platform::Tweens>(), &b->tweens);

    // b is current: a miss there is remembered, and must not hide a's manager.
    EXPECT_EQ(Manager::Instance(), nullptr);
    a->engine.MakeCurrent();
    a->Make("Manager")->AddComponent<Manager>()->id = 1;
    Asker* askA = a->Make("Asker")->AddComponent<Asker>();
    b->engine.MakeCurrent();
    EXPECT_EQ(Manager::Instance(), nullptr);
    b->Make("Manager")->AddComponent<Manager>()->id = 2;
    Asker* askB = b->Make("Asker")->AddComponent<Asker>();

    // Each engine's frame sees its own manager, whichever engine was made last.
    a->Frames(1);
    b->Frames(1);
    ASSERT_NE(askA->seen, nullptr);
    ASSERT_NE(askB->seen, nullptr);
    EXPECT_EQ(askA->seen->id, 1);
    EXPECT_EQ(askB->seen->id, 2);
    EXPECT_EQ(askA->engine, &a->engine);
    EXPECT_EQ(askB->engine, &b->engine);
    EXPECT_EQ(a->engine.Service<Manager>()->id, 1);
    EXPECT_EQ(b->engine.Service<Manager>()->id, 2);

    // A group of writes open on one engine's store does not take in a group on the other's:
    // each holds back its own store's writes until it closes.
    {
        platform::testing::TempDir dirA, dirB;
        platform::FileStore filesA{*platform::DataFolder::Open(dirA.Path())};
        platform::FileStore filesB{*platform::DataFolder::Open(dirB.Path())};
        a->engine.Install(&filesA);
        b->engine.Install(&filesB);
        {
            platform::FileGroup purchaseA(*a->engine.Service<platform::FileStore>());
            {
                platform::FileGroup purchaseB(*b->engine.Service<platform::FileStore>());
                EXPECT_TRUE(filesB.Write("stats.json", "bought"));
                EXPECT_FALSE(std::filesystem::exists(dirB.Path() / "stats.json"));
            }
            EXPECT_TRUE(std::filesystem::exists(dirB.Path() / "stats.json"));
            EXPECT_TRUE(filesA.Write("prefs.json", "paid"));
            EXPECT_FALSE(std::filesystem::exists(dirA.Path() / "prefs.json"));
        }
        EXPECT_TRUE(std::filesystem::exists(dirA.Path() / "prefs.json"));
        a->engine.Uninstall(&filesA);
        b->engine.Uninstall(&filesB);
    }

    // One engine going takes only its own: the other's manager is still there.
    b.reset();
    a->engine.MakeCurrent();
    EXPECT_EQ(Manager::Instance()->id, 1);
    a->Frames(1);
    EXPECT_EQ(askA->seen->id, 1);
}
