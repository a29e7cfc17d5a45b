#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/audio.hpp"
#include "engine/clock.hpp"
#include "engine/component.hpp"
#include "engine/log.hpp"
#include "engine/object.hpp"
#include "engine/physics2d.hpp"
#include "engine/prefs.hpp"
#include "engine/random.hpp"
#include "engine/routine.hpp"
#include "engine/scene.hpp"
#include "engine/services/analytics_sender.hpp"
#include "engine/services/attribution.hpp"
#include "engine/services/outbox.hpp"
#include "engine/services/rewarded_ads.hpp"
#include "engine/settings.hpp"
#include "engine/time.hpp"

namespace ember {

// Everything of one running game. One World per thread at a time: it makes itself the
// thread's current World when constructed.
//
// When a component first runs: OnStart comes at the first step 4 that begins after the component
// was created, once it is enabled on an active object. So a component made before step 4 of a
// frame (by a posted call, by input, or between two frames) starts in that frame; one made later
// (in an OnStart, a fixed step, a frame hook, a routine, an animation event or the sweep) starts
// in the next. Components start in the order they were created, however often they were disabled
// and enabled before their start.
//
// Where objects cannot live: an object created under an object that is being swept, a root
// created while a scene is unloaded, and anything created while the World shuts down are born
// doomed. They get no hook at all and are freed by the same sweep, so no object ever outlives
// its parent and nothing of an old scene survives into the new one.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();
    std::uint32_t id() const { return _id; }

    Time time;
    Random random;
    // Draws that only change what is seen or heard (which take of a sound plays), kept apart from
    // `random` so that presentation never changes the game's course.
    Random presentationRandom;
    Log log;
    SceneManager scenes;

    // The configuration values from outside (never logged).
    Settings settings;

    // The platform services; a missing one is skipped by its callers.
    struct Services {
        std::shared_ptr<AttributionService> kavrin;
        std::shared_ptr<AttributionService> zentrovia;
        // Where the two attribution providers leave their events (none when a test gives its own).
        std::shared_ptr<AttributionOutbox> outbox;
        // Delivers the outbox to the collectors, when the settings name any; shut down by ~World
        // with the ad provider.
        std::shared_ptr<AnalyticsSender> sender;
        // Shut down by ~World, after the scene is gone and before the queue it posts to.
        std::shared_ptr<RewardedAdService> rewardedAds;
    } services;

    // The audio mixer of this game; its groups and volumes outlast scene loads.
    std::shared_ptr<AudioMixer> mixer = std::make_shared<AudioMixer>();

    Physics2D& physics() { return _physics; }
    Prefs& prefs() { return *_prefs; }
    // Commits the store in use, then plays on with `prefs`: the analytics outbox and the commit
    // observer go on with the new store.
    void SetPrefs(std::unique_ptr<Prefs> prefs);
    // Every date the game reads. It starts at the system's date and time when the World is made
    // and moves on with unscaled time, not the wall clock: a run with a given start, seed and
    // frame length reads the same dates however fast it is played.
    const Clock& clock() const { return *_clock; }
    void SetClock(std::unique_ptr<Clock> clock) { _clock = std::move(clock); }
    // From now on the clock reads start, moving on with play.
    void StartClockAt(LocalDateTime start) {
        _clock = std::make_unique<PlayClock>(start, &time.unscaledTime);
    }

    // One frame, in the fixed order of the engine contract.
    void Tick(float realDelta);
    // Carries out a requested scene load now instead of at the end of the next frame: for the
    // host, to have the first scene standing before the first frame.
    void LoadRequestedSceneNow() { LoadPendingScene(); }

    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Builds a fresh copy of the template at a world position, then runs its hooks.
    GameObject& Instantiate(const Template& tpl, Vec3 position, GameObject* parent = nullptr);
    // Marks for the end-of-frame sweep (now, or after that many scaled seconds).
    void Destroy(GameObject& object, float seconds = 0.0f);
    void KeepAcrossLoads(GameObject& object);

    const std::vector<GameObject*>& roots() const { return _roots; }
    // Every object, roots in creation order, each followed by its descendants depth first.
    std::vector<GameObject*> TreeOrder() const;
    // The components a front-end draws (of the types that declare kDrawn), in tree order and, on
    // one object, in the order they were added; kept as objects and components come and go. The
    // disabled ones and those on inactive objects are in it too: a frame skips them by
    // isActiveAndEnabled(), as the frame's hooks skip theirs.
    const std::vector<Component*>& Drawables() const;
    // Changes whenever an object or a component is added, moved or swept: what a front-end derives
    // from the tree (which component is on which object, which object is above which) holds while
    // it stays the same. Counted per World: keep the World's id() beside it.
    std::uint64_t treeVersion() const { return _treeVersion; }
    GameObject* FindWithTag(std::string_view tag) const;
    GameObject* FindByPath(std::string_view path) const;
    template <class T>
    T* FindComponent() const {
        T* found = nullptr;
        FindInTreeOrder([&](GameObject& object) {
            if (object.activeInHierarchy()) found = object.GetComponent<T>();
            return found != nullptr;
        });
        return found;
    }
    // The first object in tree order for which the test holds; walks without copying the tree,
    // since the searches run during play.
    template <class Test>
    GameObject* FindInTreeOrder(Test test) const {
        for (GameObject* root : _roots)
            if (GameObject* found = FindInSubtree(*root, test)) return found;
        return nullptr;
    }

    // Safe from any thread: runs on the main thread at the start of the next frame.
    void Post(std::function<void()> call);
    // A pointer tap at canvas coordinates, delivered at step 2 of the next frame.
    void QueueTap(Vec2 canvasPoint);

    // While a scope lives, what is done between two frames counts as done at step 2 of the next
    // frame, where a player's tap acts: the waits and delayed calls it issues resume and run on
    // the same frames as they would after a real tap. For the driver's taps and calls.
    class InputScope {
    public:
        explicit InputScope(World& world) : _world(world) { ++_world._inputDepth; }
        ~InputScope() { --_world._inputDepth; }
        InputScope(const InputScope&) = delete;
        InputScope& operator=(const InputScope&) = delete;

    private:
        World& _world;
    };
    // The frame that a wait or delayed call issued now belongs to.
    std::uint64_t IssuingFrame() const { return time.frameCount + (_inputDepth > 0 && !_inTick ? 1 : 0); }
    // The one rule for scaled waits and delayed calls: due once scaled time has reached `due` in
    // a frame where scaled time moved. So nothing scaled completes at time scale 0, not even a
    // wait or delay of zero seconds, and neither ever completes in the frame it was issued in.
    bool ScaledDue(double due, std::uint64_t issuedFrame) const {
        return time.frameCount > issuedFrame && time.delta > 0.0f && time.time >= due;
    }
    // Routines and delayed calls still scheduled for a component that has been destroyed. The
    // sweep takes them all away, so anything counted here is a fault of the scheduler.
    struct Leftovers {
        std::size_t routines = 0;
        std::size_t delayedCalls = 0;
        bool operator==(const Leftovers&) const = default;
    };
    Leftovers LeftoversOfDestroyed() const;
    // The platform paused the game or sent it to the background: make the prefs durable.
    void PlatformPause() { _prefs->CommitAtRest(); }
    // The game asks to end the application. The World only records it: each host's loop ends
    // after the frame in which it was asked (the driver reports it instead).
    void RequestQuit() { _quitRequested = true; }
    bool quitRequested() const { return _quitRequested; }

    // While a scope lives, new objects get no hooks; when the outermost one ends, each new tree
    // gets OnCreate/OnEnable in tree order.
    class BuildScope {
    public:
        explicit BuildScope(World& world);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        World& _world;
    };

private:
    friend class Component;
    friend class GameObject;
    friend Object* ResolveRef(std::uint32_t, std::uint32_t, std::uint32_t);

    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    // The owner's slot and generation tell whether it still lives without following the pointer.
    struct OwnerRef {
        std::uint32_t slot = 0;
        std::uint32_t generation = 0;
    };
    struct RoutineEntry {
        std::uint64_t id;
        Routine::Handle handle;
        Component* owner;
        OwnerRef ownerRef;
        bool running = false;
        bool finished = false;
    };
    struct DelayedCall {
        Component* owner;
        OwnerRef ownerRef;
        std::function<void()> call;
        double due;
        std::uint64_t issuedFrame;
        bool done = false;
    };
    struct DelayedDestroy {
        Ref<GameObject> target;
        double due;
        std::uint64_t issuedFrame;
    };

    template <class Test>
    static GameObject* FindInSubtree(GameObject& object, Test& test) {
        if (test(object)) return &object;
        for (GameObject* child : object.children())
            if (GameObject* found = FindInSubtree(*child, test)) return found;
        return nullptr;
    }

    void Register(Object& object);
    void Unregister(Object& object);
    void Attached(Component& component);
    void Awaken(GameObject& root);
    // Brings every component under root to the state its object and flag ask for.
    void RefreshActivation(GameObject& root);
    void RefreshComponent(Component& component);
    void SetParent(GameObject& object, GameObject* parent);
    // See "Where objects cannot live" above.
    bool BornDoomed(const GameObject* parent) const;

    void RunPosted();
    void DispatchInput();
    void RunStarts();
    void RunFixedSteps();
    void RunRoutines();
    void RunDelayedCalls();
    void Sweep();
    void LoadPendingScene();
    // Reads the clock and the frame for a wait the routine has just suspended on.
    void SettleWait(RoutineWait& wait) const;
    bool WaitComplete(const RoutineWait& wait) const;
    static OwnerRef RefOf(const Component& owner) { return {owner.refSlot(), owner.refGeneration()}; }
    bool Lives(OwnerRef owner) const {
        return owner.slot < _slots.size() && _slots[owner.slot].generation == owner.generation &&
               _slots[owner.slot].object != nullptr;
    }

    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(Component& owner, RoutineHandle handle);
    void StopRoutinesOf(Component& owner);
    void FinishRoutine(RoutineEntry& entry);

    std::uint32_t _id;
    std::unique_ptr<Prefs> _prefs;
    std::unique_ptr<Clock> _clock;

    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _freeSlots;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<GameObject*> _roots;
    // The components that have each per-frame hook, in creation order.
    std::vector<Component*> _fixedSteppers, _framers, _animated;
    std::vector<Component*> _pendingStart;
    std::vector<Component*> _startScratch;
    // In tree order once Drawables() has put them there; those added since, or on a moved
    // object, stand out of order until the next call.
    mutable std::vector<Component*> _drawables;
    mutable bool _drawablesInTreeOrder = true;
    std::uint64_t _treeVersion = 0;
    // Whether a component was added or enabled since the last look at _pendingStart: the ones
    // that wait there for their enabling (a hidden panel's) need no look every frame.
    bool _startDue = false;

    int _buildDepth = 0;
    std::vector<GameObject*> _built;
    bool _sweeping = false;
    bool _hasMarked = false;
    bool _unloading = false;
    bool _tearingDown = false;
    int _inputDepth = 0;
    bool _inTick = false;
    bool _quitRequested = false;
    // Whether time stood still (a time scale of 0) at the end of the last frame.
    bool _timeStopped = false;

    std::vector<RoutineEntry> _routines;
    std::uint64_t _nextRoutineId = 1;
    std::vector<DelayedCall> _delayed;
    std::vector<DelayedDestroy> _delayedDestroys;
    double _fixedAccumulator = 0.0;
    Physics2D _physics;

    std::mutex _postedMutex;
    std::vector<std::function<void()>> _posted;
    std::vector<Vec2> _taps;
};

}  // namespace ember
