/*
 * Checks when objects and components are created, started, hidden and destroyed, mostly by
 * comparing the exact order of their callbacks. Tracer components append to the shared Trace()
 * list, which the fixture clears before each test. Scene builders, BuildScope blocks and
 * Instantiate() templates hold back Awake until the building code is done; elsewhere
 * AddComponent() on an active object runs Awake and OnEnable at once. Start and Update come with
 * Frames().
 */
#include <stdexcept>

#include "EngineFixture.h"
#include "engine/Object.h"

using namespace eng;

namespace {
// The id stays "?" until it is set, so a "?" in the trace means that the callback ran before the
// building code was done. Updates are counted and not traced, which keeps the trace independent of
// the number of frames.
struct Tracer : Component {
    std::string id = "?";
    int updates = 0;
    void Awake() override { Trace().push_back(id + ":Awake"); }
    void OnEnable() override { Trace().push_back(id + ":OnEnable"); }
    void Start() override { Trace().push_back(id + ":Start@" + std::to_string(Time::frameCount())); }
    void Update() override { ++updates; }
    void OnDisable() override { Trace().push_back(id + ":OnDisable"); }
    void OnDestroy() override { Trace().push_back(id + ":OnDestroy"); }
};

Tracer* AddTracer(GameObject* go, const std::string& id) {
    auto* t = go->AddComponent<Tracer>();
    t->id = id;  // set after AddComponent: Awake must not have run yet inside a scope
    return t;
}

class ObjectsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Cleared after the base set-up, so that entries from an earlier test or from that set-up
        // cannot reach the comparisons.
        Trace().clear();
    }
};
}  // namespace

TEST_F(ObjectsTest, AwakeRunsAfterTheBuilderAndAllAwakesBeforeAnyStart) {
    World::Get().RegisterScene("Order", [] {
        auto* a = GameObject::Create("A");
        AddTracer(a, "a");
        auto* b = GameObject::Create("B", a);
        AddTracer(b, "b");
    });
    World::Get().LoadSceneImmediate("Order");
    // Objects wake in creation order, and each gets its OnEnable right after its Awake, before the
    // next object wakes. No Start appears until a frame runs.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"}));
    Frames(1);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable", "a:Start@1", "b:Start@1"}));
}

TEST_F(ObjectsTest, OutsideAScopeAddComponentCreatesAtOnceAndStartsNextFrame) {
    Frames(2);
    auto* go = GameObject::Create("Late");
    auto* t = go->AddComponent<Tracer>();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"?:Awake", "?:OnEnable"}));
    t->id = "late";
    Frames(1);
    EXPECT_EQ(Trace().back(), "late:Start@3");
    EXPECT_EQ(t->updates, 1);  // Start and the first Update in the same later frame
}

TEST_F(ObjectsTest, ComponentOnHiddenObjectIsCreatedWhenFirstShown) {
    GameObject* hidden = nullptr;
    World::Get().RegisterScene("Hidden", [&] {
        hidden = GameObject::Create("Popup");
        hidden->SetActive(false);
        AddTracer(hidden, "p");
    });
    World::Get().LoadSceneImmediate("Hidden");
    Frames(3);
    EXPECT_TRUE(Trace().empty());
    // Three frames passed without a callback; showing the object runs Awake and OnEnable inside
    // this call, and Start follows in frame 4.
    hidden->SetActive(true);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
    Frames(1);
    EXPECT_EQ(Trace().back(), "p:Start@4");
    // Hiding and showing again repeats only OnDisable and OnEnable; Awake and Start run once.
    hidden->SetActive(false);
    hidden->SetActive(true);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"p:Awake", "p:OnEnable", "p:Start@4", "p:OnDisable", "p:OnEnable"}));
}

TEST_F(ObjectsTest, HidingAParentDisablesTheActiveSubtreeOnly) {
    auto* root = GameObject::Create("Root");
    AddTracer(root, "r");
    auto* child = GameObject::Create("Child", root);
    AddTracer(child, "c");
    auto* off = GameObject::Create("Off", root);
    off->SetActive(false);
    // This tracer sits on a hidden object and has not been woken, so hiding the root must give it
    // no OnDisable.
    AddTracer(off, "o");
    Trace().clear();
    root->SetActive(false);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"r:OnDisable", "c:OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    // Hiding a parent leaves the child's own flag alone; only the combined state in the hierarchy
    // changes.
    EXPECT_TRUE(child->activeSelf());
}

TEST_F(ObjectsTest, DestroyHidesAtOnceAndDeletesAtTheEndOfTheUpdatePhase) {
    struct Killer : Component {
        GameObject* victim = nullptr;
        bool sawDestroyed = false, sawAlive = false;
        void Update() override {
            // The field is reset to null below, so later updates do not destroy again.
            if (!victim) return;
            GameObject::Destroy(victim);
            sawDestroyed = victim->destroyed() && !victim->activeInHierarchy();
            sawAlive = Weak<GameObject>(victim).get() != nullptr;
            victim = nullptr;
        }
    };
    GameObject* victim;
    Killer* killer;
    {
        // The scope delays Awake until the closing brace, so the tracer's id and the killer's
        // victim are both set before any callback runs.
        BuildScope scope;
        victim = GameObject::Create("Victim");
        AddTracer(victim, "v");
        killer = GameObject::Create("Killer")->AddComponent<Killer>();
        killer->victim = victim;
    }
    // The raw pointer dangles once the frame has deleted the object. The weak handle turns null
    // instead, so it is the one to test afterwards.
    Weak<GameObject> weak(victim);
    Frames(1);  // Start, then Update destroys
    EXPECT_TRUE(killer->sawDestroyed);
    EXPECT_TRUE(killer->sawAlive);  // still allocated within the update phase
    EXPECT_FALSE(weak);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"v:Awake", "v:OnEnable", "v:Start@1", "v:OnDisable", "v:OnDestroy"}));
    EXPECT_EQ(World::Get().FindByPath("Victim"), nullptr);
}

TEST_F(ObjectsTest, DeferredSceneLoadSeesLaterStateAndKeepsPersistentObjects) {
    // Static variables can be read by the scene builder without a capture. The -1 would remain if
    // the second builder did not run.
    static int value = 0;
    static int seenByNewScene = -1;
    World::Get().RegisterScene("First", [] {
        auto* keep = GameObject::Create("Keeper");
        AddTracer(keep, "k");
        GameObject::DontDestroyOnLoad(keep);
        AddTracer(GameObject::Create("Temp"), "t");
    });
    World::Get().RegisterScene("Second", [] { seenByNewScene = value; });
    World::Get().LoadSceneImmediate("First");
    Frames(1);
    Trace().clear();
    value = 1;
    // Only notes the scene to load: the old one stays active until the next frame, when the
    // builder runs and reads 2, not 1.
    LoadScene("Second");
    value = 2;  // later in the same handler
    EXPECT_EQ(World::Get().activeSceneName(), "First");
    EXPECT_EQ(World::Get().pendingSceneName(), "Second");
    Frames(1);
    EXPECT_EQ(seenByNewScene, 2);
    EXPECT_EQ(World::Get().activeSceneName(), "Second");
    // The kept object appears in neither entry: it is not disabled or enabled again when the scene
    // changes.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"t:OnDisable", "t:OnDestroy"}));
    EXPECT_NE(World::Get().FindByPath("Keeper"), nullptr);
    EXPECT_EQ(World::Get().FindByPath("Temp"), nullptr);
}

TEST_F(ObjectsTest, LookupsFindActiveTaggedObjectsPathsAndComponents) {
    auto* canvas = GameObject::Create("Canvas");
    auto* panel = GameObject::Create("Panel", canvas);
    auto* hiddenCoin = GameObject::Create("Coins", panel);
    hiddenCoin->SetTag("coinText");
    hiddenCoin->SetActive(false);
    auto* coin = GameObject::Create("Coins2", panel);
    coin->SetTag("coinText");
    AddTracer(coin, "c");
    // The hidden object has the same tag and was created first, so getting this one shows that
    // inactive objects are skipped.
    EXPECT_EQ(World::Get().FindWithTag("coinText"), coin);
    EXPECT_EQ(World::Get().FindByPath("Canvas/Panel/Coins"), hiddenCoin);  // inactive found by path
    EXPECT_EQ(canvas->Find("Panel/Coins2"), coin);
    EXPECT_EQ(canvas->Find("Panel/Nope"), nullptr);
    EXPECT_EQ(coin->Path(), "Canvas/Panel/Coins2");
    EXPECT_EQ(World::Get().FindObjectOfType<Tracer>(), coin->GetComponent<Tracer>());
    GameObject::Destroy(coin);
    // No frame has run since Destroy(), so the object is not deleted yet; the lookups must already
    // pass over it.
    EXPECT_EQ(World::Get().FindObjectOfType<Tracer>(), nullptr);
    EXPECT_EQ(World::Get().FindWithTag("coinText"), nullptr);
}

TEST_F(ObjectsTest, InstantiateCreatesAfterTheTemplateSetItsFields) {
    auto* parent = GameObject::Create("List");
    Template row = [](GameObject* p) {
        auto* go = GameObject::Create("Row", p);
        auto* t = go->AddComponent<Tracer>();
        t->id = "row";
        return go;
    };
    // There is no scene builder or BuildScope here: Instantiate() itself delays Awake until the
    // template returns. Otherwise the trace would start with "?:Awake".
    GameObject* a = Instantiate(row, parent);
    EXPECT_EQ(a->parent(), parent);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"row:Awake", "row:OnEnable"}));
}

TEST_F(ObjectsTest, AFailingCallbackIsLoggedAndEndsOnlyThatCallback) {
    struct Thrower : Component {
        int after = 0;
        void Update() override {
            throw std::runtime_error("boom in Update");
        }
    };
    GameObject::Create("Bad")->AddComponent<Thrower>();
    auto* good = AddTracer(GameObject::Create("Good"), "g");
    Frames(2);
    EXPECT_EQ(good->updates, 2);
    // Two frames give two log entries, so a component that throws stays enabled and is called
    // again in the next frame.
    EXPECT_EQ(Log::Count("boom in Update"), 2);
    EXPECT_TRUE(Log::ContainsError("boom in Update"));
}

TEST_F(ObjectsTest, SetParentKeepsWorldPositionWhenAsked) {
    auto* a = GameObject::Create("A");
    a->transform()->anchoredPosition = {100, 50};
    auto* b = GameObject::Create("B");
    b->transform()->anchoredPosition = {10, 10};
    // Keeping the world position (10, 10) under a parent at (100, 50) means a new local position
    // of (-90, -40).
    b->SetParent(a, true);
    EXPECT_FLOAT_EQ(b->transform()->position().x, 10);
    EXPECT_FLOAT_EQ(b->transform()->position().y, 10);
    EXPECT_EQ(a->childCount(), 1);
    EXPECT_EQ(World::Get().FindByPath("A/B"), b);
}

TEST_F(ObjectsTest, AnAwakeThatInstantiatesDoesNotSkipTheComponentsStillWaiting) {
    struct Spawner : Component {
        void Awake() override {
            Trace().push_back("spawner:Awake");
            // Runs while the "After" object is still waiting for its own Awake. The nested call
            // must wake what it created and leave the outer waiting list intact, so "spawned"
            // comes before "after" and "after" is not lost.
            Instantiate([](GameObject* p) {
                auto* go = GameObject::Create("Spawned", p);
                go->AddComponent<Tracer>()->id = "spawned";
                return go;
            }, gameObject());
        }
    };
    World::Get().RegisterScene("Spawn", [] {
        GameObject::Create("S")->AddComponent<Spawner>();
        AddTracer(GameObject::Create("After"), "after");
    });
    World::Get().LoadSceneImmediate("Spawn");
    EXPECT_EQ(Trace(), (std::vector<std::string>{"spawner:Awake", "spawned:Awake", "spawned:OnEnable", "after:Awake",
                                                 "after:OnEnable"}));
}

TEST_F(ObjectsTest, PauseAndQuitReachEveryActiveComponent) {
    struct Watcher : Component {
        std::vector<std::string> seen;
        void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
        void OnApplicationQuit() override { seen.push_back("quit"); }
    };
    auto* keep = GameObject::Create("Keep");
    auto* a = keep->AddComponent<Watcher>();
    GameObject::DontDestroyOnLoad(keep);
    auto* off = GameObject::Create("Off");
    auto* b = off->AddComponent<Watcher>();
    // The component woke while its object was active, so being hidden is the only reason it
    // receives nothing.
    off->SetActive(false);
    Input::Push({InputEvent::Type::Pause, {}});
    Input::Push({InputEvent::Type::Resume, {}});
    // Both queued events are delivered in this one frame, in the order they were pushed; the quit
    // call below needs no frame.
    Frames(1);
    World::Get().BroadcastQuit();
    EXPECT_EQ(a->seen, (std::vector<std::string>{"pause", "resume", "quit"}));
    EXPECT_TRUE(b->seen.empty());
}
