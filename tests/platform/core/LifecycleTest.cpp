#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/core/Singleton.h"
#include "support/TestWorld.h"

using platform::Behaviour;
using platform::GameObject;
using testing_support::TestWorld;

namespace {

// Writes every moment it receives as "<tag>:<moment>" into a shared journal.
class Recorder : public Behaviour {
public:
    Recorder(std::vector<std::string>* journal, std::string tag) : journal(journal), tag(tag) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override {
        if (recordSteps) Note("FixedUpdate");
    }
    void Update() override {
        if (recordSteps) Note("Update");
    }
    void LateUpdate() override {
        if (recordSteps) Note("LateUpdate");
    }
    void OnDestroy() override { Note("OnDestroy"); }
    bool recordSteps = false;

private:
    void Note(const char* m) { journal->push_back(tag + ":" + m); }
    std::vector<std::string>* journal;
    std::string tag;
};

using Journal = std::vector<std::string>;

}  // namespace

TEST(Lifecycle, CreationEnableAndStartRunInOrder) {
    Journal j;  // outlives the world, whose teardown still writes to it
    TestWorld w;
    GameObject* a = w.Make("A");
    a->AddComponent<Recorder>(&j, "a1");
    a->AddComponent<Recorder>(&j, "a2");
    EXPECT_EQ(j, (Journal{"a1:Awake", "a1:OnEnable", "a2:Awake", "a2:OnEnable"}));
    j.clear();
    w.Frames(1);
    EXPECT_EQ(j, (Journal{"a1:Start", "a2:Start"}));
}

TEST(Lifecycle, FrameMomentsFollowTheStepOrder) {
    Journal j;  // outlives the world, whose teardown still writes to it
    TestWorld w;
    auto* r = w.Make("A")->AddComponent<Recorder>(&j, "a");
    w.Frames(1);  // Start; 1/60 s is less than one physics step
    j.clear();
    r->recordSteps = true;
    w.Frames(1);  // 2/60 s crosses the first 0.02 s step
    EXPECT_EQ(j, (Journal{"a:FixedUpdate", "a:Update", "a:LateUpdate"}));
}

TEST(Lifecycle, SceneOrderIsDepthFirstWithComponentsInOrder) {
    Journal j;  // outlives the world, whose teardown still writes to it
    TestWorld w;
    GameObject* root = w.Make("Root");
    GameObject* child = w.Make("Child", root);
    GameObject* second = w.Make("Second");
    second->AddComponent<Recorder>(&j, "second")->recordSteps = true;
    child->AddComponent<Recorder>(&j, "child")->recordSteps = true;
    root->AddComponent<Recorder>(&j, "root")->recordSteps = true;
    w.Frames(1);
    j.clear();
    w.Frames(1);
    Journal updates;
    for (auto& e : j)
        if (e.ends_with(":Update")) updates.push_back(e);
    EXPECT_EQ(updates, (Journal{"root:Update", "child:Update", "second:Update"}));
}

// The order is kept per root and only the roots where something changed are walked again; it
// must stay the full depth-first order through every kind of change.
TEST(Lifecycle, SceneOrderHoldsWhileObjectsSwitchOnAndOff) {
    Journal j;  // outlives the world, whose teardown still writes to it
    TestWorld w;
    GameObject* a = w.Make("A");
    GameObject* b = w.Make("B");
    GameObject* b1 = w.Make("B1", b);
    GameObject* c = w.Make("C");
    auto record = [&](GameObject* o, const char* tag) {
        auto* r = o->AddComponent<Recorder>(&j, tag);
        r->recordSteps = true;
        return r;
    };
    record(a, "a");
    Recorder* bRec = record(b, "b");
    record(b1, "b1");
    record(c, "c");
    auto updates = [&] {
        j.clear();
        w.Frames(1);
        Journal u;
        for (auto& e : j)
            if (e.ends_with(":Update")) u.push_back(e.substr(0, e.find(':')));
        return u;
    };
    EXPECT_EQ(updates(), (Journal{"a", "b", "b1", "c"}));
    b1->SetActive(false);
    EXPECT_EQ(updates(), (Journal{"a", "b", "c"}));
    b1->SetActive(true);
    bRec->SetEnabled(false);
    EXPECT_EQ(updates(), (Journal{"a", "b1", "c"}));
    bRec->SetEnabled(true);
    record(w.Make("B2", b), "b2");  // a new child of a root the order knows
    record(a, "a2");                // a component added to a live object
    EXPECT_EQ(updates(), (Journal{"a", "a2", "b", "b1", "b2", "c"}));
    record(w.Make("D"), "d");  // a new root
    c->SetActive(false);
    EXPECT_EQ(updates(), (Journal{"a", "a2", "b", "b1", "b2", "d"}));
    b1->transform().SetParent(&c->transform());  // moves below an inactive root
    c->SetActive(true);
    EXPECT_EQ(updates(), (Journal{"a", "a2", "b", "b2", "c", "b1", "d"}));
    GameObject::Destroy(b);
    w.Frames(1);
    a->SetActive(false);
    a->SetActive(true);
    EXPECT_EQ(updates(), (Journal{"a", "a2", "c", "b1", "d"}));
}

TEST(Lifecycle, InactiveObjectWaitsForItsCreationUntilActivated) {
    Journal j;  // outlives the world, whose teardown still writes to it
    TestWorld w;
    GameObject* o = w.Make("Sleeper", nullptr, false);
    o->AddComponent<Recorder>(&j, "s");
    w.Frames(3);
    EXPECT_TRUE(j.empty());
    o->SetActive(true);
    EXPECT_EQ(j, (Journal{"s:Awake", "s:OnEnable"}));
    o->SetActive(false);
    o->SetActive(true);
    w.Frames(1);
    EXPECT_EQ(j, (Journal{"s:Awake", "s:OnEnable", "s:OnDisable", "s:OnEnable", "s:Start"}));
}

TEST(Lifecycle, ActiveInHierarchyFollowsParents) {
    Journal j;  // outlives the world, whose teardown still writes to it
    TestWorld w;
    GameObject* parent = w.Make("P");
    GameObject* child = w.Make("C", parent);
    child->AddComponent<Recorder>(&j, "c");
    parent->SetActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    child->SetActive(false);
    parent->SetActive(true);
    EXPECT_FALSE(child->activeInHierarchy());  // its own flag still holds it back
    child->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_EQ(j, (Journal{"c:Awake", "c:OnEnable", "c:OnDisable", "c:OnEnable"}));
}

TEST(Lifecycle, DisabledBehaviourGetsCreationButNoFrames) {
    Journal j;  // outlives the world, whose teardown still writes to it
    TestWorld w;
    GameObject* o = w.Make("O", nullptr, false);
    auto* r = o->AddComponent<Recorder>(&j, "r");
    r->recordSteps = true;
    r->SetEnabled(false);
    o->SetActive(true);
    w.Frames(3);
    EXPECT_EQ(j, (Journal{"r:Awake"}));
    r->SetEnabled(true);
    w.Frames(2);
    ASSERT_GE(j.size(), 3u);
    EXPECT_EQ(j[1], "r:OnEnable");
    EXPECT_EQ(j[2], "r:Start");
}

TEST(Lifecycle, DestroyRunsAtTheEndOfTheFrameChildrenIncluded) {
    Journal j;  // outlives the world, whose teardown still writes to it
    TestWorld w;
    GameObject* p = w.Make("P");
    GameObject* c = w.Make("C", p);
    p->AddComponent<Recorder>(&j, "p");
    c->AddComponent<Recorder>(&j, "c");
    w.Frames(1);
    j.clear();
    GameObject::Destroy(p);
    EXPECT_TRUE(c->IsDestroyed());
    EXPECT_TRUE(j.empty());
    w.Frames(1);
    EXPECT_EQ(j, (Journal{"p:OnDisable", "p:OnDestroy", "c:OnDisable", "c:OnDestroy"}));
    EXPECT_EQ(w.scene().Find("P"), nullptr);
}

TEST(Lifecycle, ObjectCreatedDuringAFrameStartsNextFrame) {
    Journal j;  // outlives the world, whose teardown still writes to it
    TestWorld w;
    struct Spawner : Behaviour {
        Journal* j;
        TestWorld* w;
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            w->Make("Spawned")->AddComponent<Recorder>(j, "n")->recordSteps = true;
        }
    };
    auto* s = w.Make("S")->AddComponent<Spawner>();
    s->j = &j;
    s->w = &w;
    w.Frames(1);  // the spawner starts and, in the same frame's Update, spawns
    EXPECT_EQ(j, (Journal{"n:Awake", "n:OnEnable"}));
    w.Frames(1);
    EXPECT_EQ(j.at(2), "n:Start");
}

namespace {
class Service : public platform::Singleton<Service> {
public:
    int id = 0;
};
}  // namespace

TEST(Singleton, LastCreatedWinsAndSearchFindsOneBeforeItsCreation) {
    TestWorld w;
    GameObject* a = w.Make("A");
    a->AddComponent<Service>()->id = 1;
    GameObject* b = w.Make("B");
    b->AddComponent<Service>()->id = 2;
    EXPECT_EQ(Service::Instance()->id, 2);

    // Destroyed: the search of the loaded scenes finds the remaining one.
    GameObject::Destroy(b);
    w.Frames(1);
    EXPECT_EQ(Service::Instance()->id, 1);

    // An inactive object's service has not been created yet; the search skips it.
    GameObject::Destroy(a);
    w.Frames(1);
    GameObject* c = w.Make("C", nullptr, false);
    c->AddComponent<Service>()->id = 3;
    EXPECT_EQ(Service::Instance(), nullptr);
    c->SetActive(true);
    EXPECT_EQ(Service::Instance()->id, 3);
}

namespace {
class Lookup : public platform::Singleton<Lookup> {
public:
    int id = 0;
};
// Takes part in the search but never registers itself, so only a search can find it.
class UnregisteredLookup : public Lookup {
public:
    void Awake() override {}
};
}  // namespace

TEST(Singleton, AMissIsRememberedUntilAnInstanceRegistersOrAnotherSceneLoads) {
    TestWorld w;
    w.engine.SetSceneSource([](int index, std::string&) {
        auto scene = std::make_unique<platform::Scene>("Next", index);
        scene->AddRoot(std::make_unique<GameObject>("Quiet"))
            ->AddComponent<UnregisteredLookup>()
            ->id = 10 + index;
        return scene;
    });
    EXPECT_EQ(Lookup::Instance(), nullptr);
    // The miss stands: an object that does not register is not looked for again.
    w.Make("Quiet")->AddComponent<UnregisteredLookup>()->id = 1;
    EXPECT_EQ(Lookup::Instance(), nullptr);

    // An instance made later registers and is found at once.
    GameObject* late = w.Make("Late");
    late->AddComponent<Lookup>()->id = 2;
    EXPECT_EQ(Lookup::Instance()->id, 2);
    // Gone: the search runs again and finds the one that never registered.
    GameObject::Destroy(late);
    w.Frames(1);
    GameObject* quiet = Lookup::Instance()->gameObject();
    EXPECT_EQ(Lookup::Instance()->id, 1);
    GameObject::Destroy(quiet);
    w.Frames(1);
    EXPECT_EQ(Lookup::Instance(), nullptr);

    // A newly loaded scene is searched, although nothing in it registered.
    ASSERT_TRUE(w.engine.LoadSceneNow(3));
    EXPECT_EQ(Lookup::Instance()->id, 13);
}

namespace {

// Overrides only Update; the type below it adds LateUpdate. The moments neither overrides are
// skipped after their first call, and that must never cost one an override.
class UpdatesOnly : public Behaviour {
public:
    explicit UpdatesOnly(Journal* journal) : journal(journal) {}
    void Update() override { journal->push_back("Update"); }
    Journal* journal;
};
class UpdatesAndLate : public UpdatesOnly {
public:
    using UpdatesOnly::UpdatesOnly;
    void LateUpdate() override { journal->push_back("LateUpdate"); }
};
class DoesNothing : public Behaviour {};

}  // namespace

TEST(Lifecycle, MomentsAnOverrideTakesRunEveryFrameAfterTheOthersAreDropped) {
    Journal j;
    TestWorld w;
    GameObject* o = w.Make("A");
    o->AddComponent<DoesNothing>();
    o->AddComponent<UpdatesOnly>(&j);
    o->AddComponent<UpdatesAndLate>(&j);
    o->AddComponent<DoesNothing>();
    w.Frames(1);
    for (int frame = 0; frame < 4; ++frame) {
        j.clear();
        w.Frames(1);
        EXPECT_EQ(j, (Journal{"Update", "Update", "LateUpdate"})) << "frame " << frame;
    }
    // Switched off and on again, it keeps both.
    o->SetActive(false);
    o->SetActive(true);
    j.clear();
    w.Frames(1);
    EXPECT_EQ(j, (Journal{"Update", "Update", "LateUpdate"}));
}

namespace {

// Writes its moments like Recorder and, once, does `act` at the moment named `cueAt`.
class Cue : public Behaviour {
public:
    Cue(Journal* journal, std::string tag) : journal(journal), tag(std::move(tag)) {}
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDestroy() override { Note("OnDestroy"); }
    std::string cueAt;
    std::function<void()> act;

private:
    void Note(const char* m) {
        journal->push_back(tag + ":" + m);
        if (act && cueAt == m) std::exchange(act, nullptr)();
    }
    Journal* journal;
    std::string tag;
};

}  // namespace

// What a behaviour does to another in the middle of a moment: the engine walks each moment's
// list as it stood when the moment began, so whoever is switched off before its turn misses it,
// whoever is switched on waits for the next moment and a new one for the next frame's start.
TEST(Lifecycle, SwitchesMadeDuringAMomentTakeEffectInOrder) {
    struct Cast {
        Cue *a, *b, *c, *d, *e;  // roots in this order; c started then off, d and e never started
    };
    struct Case {
        const char* name;
        void (*before)(Cast&);  // just before the frame, unrecorded
        Cue* Cast::*actor;
        const char* cueAt;
        void (*act)(Cast&);
        Journal frame;  // the frame with the cue
        Journal next;   // the frame after
    };
    const Journal plain = {"a:FixedUpdate", "b:FixedUpdate", "a:Update",
                           "b:Update",      "a:LateUpdate",  "b:LateUpdate"};
    const Case cases[] = {
        {"an earlier one switches a later one off",
         nullptr,
         &Cast::a,
         "Update",
         [](Cast& k) { k.b->SetEnabled(false); },
         {"a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:OnDisable", "a:LateUpdate"},
         {"a:FixedUpdate", "a:Update", "a:LateUpdate"}},
        {"a later one switches an earlier one off",
         nullptr,
         &Cast::b,
         "Update",
         [](Cast& k) { k.a->SetEnabled(false); },
         {"a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:Update", "a:OnDisable", "b:LateUpdate"},
         {"b:FixedUpdate", "b:Update", "b:LateUpdate"}},
        {"one that has started and is switched on joins at the next moment",
         nullptr,
         &Cast::a,
         "Update",
         [](Cast& k) { k.c->SetEnabled(true); },
         {"a:FixedUpdate", "b:FixedUpdate", "a:Update", "c:OnEnable", "b:Update", "a:LateUpdate",
          "b:LateUpdate", "c:LateUpdate"},
         {"a:FixedUpdate", "b:FixedUpdate", "c:FixedUpdate", "a:Update", "b:Update", "c:Update",
          "a:LateUpdate", "b:LateUpdate", "c:LateUpdate"}},
        {"a new one waits for the next frame's start",
         nullptr,
         &Cast::a,
         "Update",
         [](Cast& k) { k.d->SetEnabled(true); },
         {"a:FixedUpdate", "b:FixedUpdate", "a:Update", "d:OnEnable", "b:Update", "a:LateUpdate",
          "b:LateUpdate"},
         {"d:Start", "a:FixedUpdate", "b:FixedUpdate", "d:FixedUpdate", "a:Update", "b:Update",
          "d:Update", "a:LateUpdate", "b:LateUpdate", "d:LateUpdate"}},
        {"an object switched off at a step",
         nullptr,
         &Cast::a,
         "FixedUpdate",
         [](Cast& k) { k.b->gameObject()->SetActive(false); },
         {"a:FixedUpdate", "b:OnDisable", "a:Update", "a:LateUpdate"},
         {"a:FixedUpdate", "a:Update", "a:LateUpdate"}},
        {"off and on again within a moment keeps its turn",
         nullptr,
         &Cast::a,
         "Update",
         [](Cast& k) {
             k.b->SetEnabled(false);
             k.b->SetEnabled(true);
         },
         {"a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:OnDisable", "b:OnEnable", "b:Update",
          "a:LateUpdate", "b:LateUpdate"},
         plain},
        {"destroyed during a moment, it keeps the rest of its frame",
         nullptr,
         &Cast::a,
         "Update",
         [](Cast& k) { GameObject::Destroy(k.b->gameObject()); },
         {"a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate",
          "b:OnDisable", "b:OnDestroy"},
         {"a:FixedUpdate", "a:Update", "a:LateUpdate"}},
        {"a start switches off one that has not started yet",
         [](Cast& k) {
             k.d->SetEnabled(true);
             k.e->SetEnabled(true);
         },
         &Cast::d,
         "Start",
         [](Cast& k) { k.e->SetEnabled(false); },
         {"d:Start", "e:OnDisable", "a:FixedUpdate", "b:FixedUpdate", "d:FixedUpdate", "a:Update",
          "b:Update", "d:Update", "a:LateUpdate", "b:LateUpdate", "d:LateUpdate"},
         {"a:FixedUpdate", "b:FixedUpdate", "d:FixedUpdate", "a:Update", "b:Update", "d:Update",
          "a:LateUpdate", "b:LateUpdate", "d:LateUpdate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal j;  // outlives the world, whose teardown still writes to it
        TestWorld w;
        Cast k{};
        k.a = w.Make("A")->AddComponent<Cue>(&j, "a");
        k.b = w.Make("B")->AddComponent<Cue>(&j, "b");
        k.c = w.Make("C")->AddComponent<Cue>(&j, "c");
        k.d = w.Make("D")->AddComponent<Cue>(&j, "d");
        k.e = w.Make("E")->AddComponent<Cue>(&j, "e");
        k.d->SetEnabled(false);
        k.e->SetEnabled(false);
        w.engine.Tick(0.02f);  // every frame below is one physics step
        k.c->SetEnabled(false);
        if (c.before) c.before(k);
        j.clear();
        Cue* actor = k.*c.actor;
        actor->cueAt = c.cueAt;
        actor->act = [&] { c.act(k); };
        w.engine.Tick(0.02f);
        EXPECT_EQ(j, c.frame);
        j.clear();
        w.engine.Tick(0.02f);
        EXPECT_EQ(j, c.next);
    }
}
