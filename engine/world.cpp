#include "engine/world.hpp"

#include <algorithm>
#include <atomic>

#include "engine/input.hpp"

namespace ember {

namespace {
thread_local World* t_current = nullptr;
std::atomic<std::uint32_t> g_nextWorldId{1};

void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (GameObject* child : root.children()) CollectSubtree(*child, out);
}
}  // namespace

Object* ResolveRef(std::uint32_t world, std::uint32_t slot, std::uint32_t generation) {
    World* current = t_current;
    if (!current || current->_id != world || slot >= current->_slots.size()) return nullptr;
    const World::Slot& entry = current->_slots[slot];
    return entry.generation == generation ? entry.object : nullptr;
}

World::World() : _id(g_nextWorldId++), _prefs(std::make_unique<MemoryPrefs>()) {
    StartClockAt(SystemClock().Now());
    t_current = this;
    SetCurrentLog(&log);
}

World::~World() {
    // The hooks that run while the World shuts down must see it as the current one.
    World* previous = t_current;
    t_current = this;
    SetCurrentLog(&log);
    // Whatever the shutdown hooks create is born doomed, so this ends; it loops only to be sure
    // that nothing, and no subscription made in a hook, is left behind.
    _tearingDown = true;
    while (!_roots.empty()) {
        for (GameObject* root : _roots) root->_destroyMarked = true;
        _hasMarked = true;
        Sweep();
    }
    for (RoutineEntry& entry : _routines) FinishRoutine(entry);
    // Whoever else holds the service, its worker stops here: nothing posts to a World that is gone.
    if (services.rewardedAds) services.rewardedAds->Shutdown();
    if (services.sender) services.sender->Shutdown();
    _prefs->CommitAtRest();
    if (previous == this) previous = nullptr;
    t_current = previous;
    SetCurrentLog(previous ? &previous->log : nullptr);
}

World* World::Current() { return t_current; }

void World::SetPrefs(std::unique_ptr<Prefs> prefs) {
    // What watches the old store or rides in it moves to the new one before the old is freed, so
    // nothing is left pointing into a store that is gone.
    _prefs->Commit();
    prefs->TakeOver(*_prefs);
    if (services.outbox) services.outbox->MoveTo(*prefs);
    _prefs = std::move(prefs);
}

// ---------------------------------------------------------------------------------------------
// The frame

void World::Tick(float realDelta) {
    _inTick = true;
    ++time.frameCount;
    RunPosted();
    DispatchInput();
    time.Advance(realDelta);
    RunStarts();
    RunFixedSteps();
    for (std::size_t i = 0, n = _framers.size(); i < n; ++i) {
        Component* c = _framers[i];
        if (c->_enabledNow && c->_started) c->OnFrame(time.delta);
    }
    RunRoutines();
    RunDelayedCalls();
    for (std::size_t i = 0, n = _animated.size(); i < n; ++i) {
        Component* c = _animated[i];
        if (c->_enabledNow && c->_started) c->OnAnimate(time.delta, time.unscaledDelta);
    }
    // (The front-end draws between here and the end of the frame.)
    for (auto it = _delayedDestroys.begin(); it != _delayedDestroys.end();) {
        if (!ScaledDue(it->due, it->issuedFrame)) {
            ++it;
            continue;
        }
        if (GameObject* target = it->target.Get()) Destroy(*target);
        it = _delayedDestroys.erase(it);
    }
    Sweep();
    LoadPendingScene();
    // The frame in which time stops is followed by frames where nothing moves.
    const bool stopped = time.timeScale == 0.0f;
    if (stopped && !_timeStopped)
        _prefs->CommitAtRest();
    else
        _prefs->Commit();
    _timeStopped = stopped;
    _inTick = false;
}

void World::RunPosted() {
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard lock(_postedMutex);
        calls.swap(_posted);
    }
    for (auto& call : calls) call();
}

void World::Post(std::function<void()> call) {
    std::lock_guard lock(_postedMutex);
    _posted.push_back(std::move(call));
}

void World::QueueTap(Vec2 canvasPoint) { _taps.push_back(canvasPoint); }

void World::DispatchInput() {
    if (_taps.empty()) return;
    std::vector<Vec2> taps;
    taps.swap(_taps);
    for (Vec2 tap : taps) DispatchTap(*this, tap);
}

void World::RunStarts() {
    if (_pendingStart.empty() || !_startDue) return;
    _startDue = false;
    // Two vectors swapped back and forth, so that waiting components cost no allocation. The
    // components made by these OnStarts land in the emptied _pendingStart; the ones still waiting
    // to be enabled are older than all of them and go back in front, keeping creation order.
    _startScratch.swap(_pendingStart);
    std::size_t waiting = 0;
    for (std::size_t i = 0; i < _startScratch.size(); ++i) {
        Component* c = _startScratch[i];
        if (c->_dead || c->_started) continue;
        if (!c->_enabledNow) {
            _startScratch[waiting++] = c;  // starts once it is enabled
            continue;
        }
        c->_started = true;
        c->OnStart();
    }
    _startScratch.resize(waiting);
    _startScratch.insert(_startScratch.end(), _pendingStart.begin(), _pendingStart.end());
    _pendingStart.swap(_startScratch);
    _startScratch.clear();
}

void World::RunFixedSteps() {
    _fixedAccumulator += time.delta;
    // A little slack so that 0.02 s worth of float-rounded frames still makes a step.
    constexpr double kSlack = 1e-7;
    int steps = 0;
    while (time.timeScale > 0.0f && _fixedAccumulator + kSlack >= time.fixedDelta) {
        if (steps++ == time.maxFixedStepsPerFrame) {
            _fixedAccumulator = 0.0;
            break;
        }
        _fixedAccumulator -= time.fixedDelta;
        for (std::size_t i = 0, n = _fixedSteppers.size(); i < n; ++i) {
            Component* c = _fixedSteppers[i];
            if (c->_enabledNow && c->_started) c->OnFixedStep(time.fixedDelta);
        }
        _physics.Step();
    }
}

// ---------------------------------------------------------------------------------------------
// Routines and delayed calls

inline void World::SettleWait(RoutineWait& wait) const {
    wait.issuedFrame = IssuingFrame();
    switch (wait.kind) {
        case RoutineWait::Kind::NextFrame: wait.until = 0.0; break;
        case RoutineWait::Kind::ScaledSeconds: wait.until += time.time; break;
        case RoutineWait::Kind::RealSeconds: wait.until += time.unscaledTime; break;
    }
}

bool World::WaitComplete(const RoutineWait& wait) const {
    if (time.frameCount <= wait.issuedFrame) return false;
    switch (wait.kind) {
        case RoutineWait::Kind::NextFrame: return true;
        case RoutineWait::Kind::ScaledSeconds: return ScaledDue(wait.until, wait.issuedFrame);
        case RoutineWait::Kind::RealSeconds: return time.unscaledTime >= wait.until;
    }
    return false;
}

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    if (!owner._owner->activeInHierarchy() || owner._dead) {
        handle.destroy();  // a routine of an inactive object never runs
        return {};
    }
    const std::uint64_t id = _nextRoutineId++;
    _routines.push_back({id, handle, &owner, RefOf(owner)});
    std::size_t index = _routines.size() - 1;
    _routines[index].running = true;
    handle.resume();
    // The routine may have started others, so find it again.
    for (index = _routines.size(); index-- > 0;)
        if (_routines[index].id == id) break;
    RoutineEntry& entry = _routines[index];
    entry.running = false;
    if (entry.finished || handle.done()) FinishRoutine(entry);
    else SettleWait(handle.promise().wait);
    return {id};
}

void World::FinishRoutine(RoutineEntry& entry) {
    entry.finished = true;
    if (entry.handle && !entry.running) {
        entry.handle.destroy();
        entry.handle = {};
    }
}

void World::StopRoutine(Component& owner, RoutineHandle handle) {
    if (!handle) return;
    for (RoutineEntry& entry : _routines)
        if (entry.id == handle.id && entry.owner == &owner) {
            FinishRoutine(entry);  // a running routine is ended when it next suspends
            return;
        }
}

void World::StopRoutinesOf(Component& owner) {
    for (RoutineEntry& entry : _routines)
        if (entry.owner == &owner && !entry.finished) FinishRoutine(entry);
}

void World::RunRoutines() {
    for (std::size_t i = 0, n = _routines.size(); i < n; ++i) {
        if (_routines[i].finished) continue;
        Routine::Handle handle = _routines[i].handle;
        if (!WaitComplete(handle.promise().wait)) continue;
        _routines[i].running = true;
        handle.resume();
        RoutineEntry& entry = _routines[i];
        entry.running = false;
        if (entry.finished || handle.done()) FinishRoutine(entry);
        else SettleWait(handle.promise().wait);
    }
    std::erase_if(_routines, [](const RoutineEntry& entry) { return entry.finished && !entry.running; });
}

World::Leftovers World::LeftoversOfDestroyed() const {
    Leftovers left;
    for (const RoutineEntry& entry : _routines)
        if (!entry.finished && !Lives(entry.ownerRef)) ++left.routines;
    for (const DelayedCall& call : _delayed)
        if (!call.done && !Lives(call.ownerRef)) ++left.delayedCalls;
    return left;
}

void World::RunDelayedCalls() {
    for (std::size_t i = 0, n = _delayed.size(); i < n; ++i) {
        DelayedCall& call = _delayed[i];
        if (call.done || !ScaledDue(call.due, call.issuedFrame)) continue;
        call.done = true;
        auto run = std::move(call.call);  // the call may schedule more and move the list
        run();
    }
    std::erase_if(_delayed, [](const DelayedCall& call) { return call.done; });
}

// ---------------------------------------------------------------------------------------------
// Objects and their lifecycle

void World::Register(Object& object) {
    std::uint32_t slot;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(_slots.size());
        _slots.push_back({});
    }
    _slots[slot].object = &object;
    object._refWorld = _id;
    object._refSlot = slot;
    object._refGeneration = _slots[slot].generation;
}

void World::Unregister(Object& object) {
    Slot& slot = _slots[object._refSlot];
    slot.object = nullptr;
    ++slot.generation;
    _freeSlots.push_back(object._refSlot);
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    _objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& object = *_objects.back();
    Register(object);
    if (parent) {
        object._parent = parent;
        parent->_children.push_back(&object);
    } else {
        _roots.push_back(&object);
    }
    if (BornDoomed(parent)) {
        object._destroyMarked = true;
        _hasMarked = true;
    }
    if (_buildDepth > 0) _built.push_back(&object);
    else object._awake = true;
    ++_treeVersion;
    return object;
}

bool World::BornDoomed(const GameObject* parent) const {
    if (!_sweeping) return false;
    if (parent) return parent->destroyMarkedInHierarchy();
    return _unloading || _tearingDown;
}

void World::SetParent(GameObject& object, GameObject* parent) {
    auto& siblings = object._parent ? object._parent->_children : _roots;
    std::erase(siblings, &object);
    object._parent = parent;
    (parent ? parent->_children : _roots).push_back(&object);
    _drawablesInTreeOrder = false;
    ++_treeVersion;
}

World::BuildScope::BuildScope(World& world) : _world(world) { ++_world._buildDepth; }

World::BuildScope::~BuildScope() {
    if (--_world._buildDepth > 0) return;
    std::vector<GameObject*> built;
    built.swap(_world._built);
    for (GameObject* object : built) object->_awake = true;
    // A tree root is a new object whose parent was there before the scope began.
    for (GameObject* object : built) {
        const bool parentIsNew = object->_parent &&
                                 std::find(built.begin(), built.end(), object->_parent) != built.end();
        if (!parentIsNew) _world.RefreshActivation(*object);
    }
}

GameObject& World::Instantiate(const Template& tpl, Vec3 position, GameObject* parent) {
    BuildScope scope(*this);
    GameObject& root = CreateObject(tpl.name, parent);
    root.tag = tpl.tag;
    root.transform.SetPosition(position);
    if (tpl.build) tpl.build(root);
    return root;
}

void World::Attached(Component& component) {
    Register(component);
    const FrameHooks hooks = component.frameHooks();
    if (hooks.fixedStep) _fixedSteppers.push_back(&component);
    if (hooks.frame) _framers.push_back(&component);
    if (hooks.animate) _animated.push_back(&component);
    if (hooks.drawn) {
        _drawables.push_back(&component);
        _drawablesInTreeOrder = false;
    }
    ++_treeVersion;
    _pendingStart.push_back(&component);
    _startDue = true;
    if (component._owner->_awake) RefreshComponent(component);
}

void World::RefreshActivation(GameObject& root) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    for (GameObject* object : subtree) {
        // Hooks may add components, so walk by index.
        for (std::size_t i = 0; i < object->_components.size(); ++i)
            RefreshComponent(*object->_components[i]);
    }
}

void World::RefreshComponent(Component& c) {
    GameObject& object = *c._owner;
    if (c._dead || !object._awake) return;
    // Once the sweep has reached an object, its components only ever go down.
    const bool live = !c._dead && !(_sweeping && object.destroyMarkedInHierarchy());
    const bool objectActive = live && object.activeInHierarchy();
    if (objectActive && !c._created) {
        c._created = true;
        c.OnCreate();
    }
    const bool wanted = live && !c._dead && object.activeInHierarchy() && c._enabled;
    if (wanted && !c._enabledNow) {
        c._enabledNow = true;
        _startDue = true;
        c.OnEnable();
    } else if (!wanted && c._enabledNow) {
        c._enabledNow = false;
        c.OnDisable();
    }
    if (!object.activeInHierarchy()) StopRoutinesOf(c);
}

void World::Destroy(GameObject& object, float seconds) {
    if (seconds > 0.0f) {
        _delayedDestroys.push_back({Ref<GameObject>(object), time.time + seconds, IssuingFrame()});
        return;
    }
    object._destroyMarked = true;
    _hasMarked = true;
}

void World::KeepAcrossLoads(GameObject& object) {
    object._keptAcrossLoads = true;
    if (!object._parent) return;
    // It stays where it stands in the world, and takes the activation of its new place: a child
    // of an inactive parent comes to life at the root.
    const Vec3 position = object.transform.position();
    SetParent(object, nullptr);
    object.transform.localPosition = position;
    if (object._awake) RefreshActivation(object);
}

void World::Sweep() {
    // Rounds of hooks until no hook marks anything more; memory is freed only after the last
    // round, so an object made in a hook under a doomed parent never points at freed memory.
    std::vector<GameObject*> swept;
    while (_hasMarked) {
        _hasMarked = false;
        std::vector<GameObject*> doomed;
        for (GameObject* object : TreeOrder()) {
            if (object->_swept) continue;
            const bool marked = object->_destroyMarked ||
                                (object->_parent && object->_parent->_destroyMarked);
            if (marked) {
                object->_destroyMarked = true;  // so that its children follow
                doomed.push_back(object);
            }
        }
        if (doomed.empty()) break;
        _sweeping = true;
        for (GameObject* object : doomed)
            for (std::size_t i = 0; i < object->_components.size(); ++i) {
                Component& c = *object->_components[i];
                if (c._enabledNow) {
                    c._enabledNow = false;
                    c.OnDisable();
                }
            }
        for (GameObject* object : doomed)
            for (std::size_t i = 0; i < object->_components.size(); ++i) {
                Component& c = *object->_components[i];
                if (c._created) c.OnDestroy();
            }
        _sweeping = false;
        // From here on references to them read null, in later rounds too.
        for (GameObject* object : doomed) {
            object->_swept = true;
            for (auto& c : object->_components) {
                StopRoutinesOf(*c);
                for (DelayedCall& call : _delayed)
                    if (call.owner == c.get()) call.done = true;
                c->_dead = true;
                Unregister(*c);
            }
            Unregister(*object);
        }
        swept.insert(swept.end(), doomed.begin(), doomed.end());
    }
    if (swept.empty()) return;
    for (std::vector<Component*>* list : {&_fixedSteppers, &_framers, &_animated, &_drawables})
        std::erase_if(*list, [](Component* c) { return c->_dead; });
    ++_treeVersion;
    std::erase_if(_pendingStart, [](Component* c) { return c->_dead; });
    // A routine that is running right now keeps its frame until it suspends; none can be
    // running during the sweep, so the frames of the doomed go now.
    std::erase_if(_routines, [](const RoutineEntry& entry) { return entry.finished && !entry.running; });
    for (GameObject* object : swept) {
        if (object->_parent && !object->_parent->_swept)
            std::erase(object->_parent->_children, object);
        if (!object->_parent) std::erase(_roots, object);
    }
    std::erase_if(_objects, [](const std::unique_ptr<GameObject>& object) { return object->_swept; });
}

void World::LoadPendingScene() {
    if (!scenes._pending) return;
    const int index = *scenes._pending;
    scenes._pending.reset();
    _prefs->CommitAtRest();
    for (GameObject* root : _roots)
        if (!root->_keptAcrossLoads) Destroy(*root);
    _unloading = true;  // roots made by the old scene's last hooks go with it
    Sweep();
    _unloading = false;
    const SceneDefinition& scene = scenes._buildList[static_cast<std::size_t>(index)];
    scenes._activeIndex = index;
    scenes._activeName = scene.name;
    BuildScope scope(*this);
    scene.build(*this);
}

std::vector<GameObject*> World::TreeOrder() const {
    std::vector<GameObject*> order;
    order.reserve(_objects.size());
    for (GameObject* root : _roots) CollectSubtree(*root, order);
    return order;
}

const std::vector<Component*>& World::Drawables() const {
    if (!_drawablesInTreeOrder) {
        std::size_t place = 0;
        FindInTreeOrder([&](GameObject& object) {
            object._treePlace = place++;
            return false;
        });
        // Stable: the components of one object keep the order they were added in.
        std::stable_sort(_drawables.begin(), _drawables.end(), [](const Component* a, const Component* b) {
            return a->_owner->_treePlace < b->_owner->_treePlace;
        });
        _drawablesInTreeOrder = true;
    }
    return _drawables;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    return FindInTreeOrder([&](GameObject& object) { return object.tag == tag && object.activeInHierarchy(); });
}

namespace {
// The object under `object` (itself included) whose path from there is `path`; the first in tree
// order when names repeat.
GameObject* FollowPath(GameObject& object, std::string_view path) {
    const std::size_t slash = path.find('/');
    if (path.substr(0, slash) != object.name) return nullptr;
    if (slash == std::string_view::npos) return &object;
    for (GameObject* child : object.children())
        if (GameObject* found = FollowPath(*child, path.substr(slash + 1))) return found;
    return nullptr;
}
}  // namespace

GameObject* World::FindByPath(std::string_view path) const {
    for (GameObject* root : _roots)
        if (GameObject* found = FollowPath(*root, path)) return found;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

bool SceneManager::LoadScene(std::string_view name) {
    for (std::size_t i = 0; i < _buildList.size(); ++i)
        if (_buildList[i].name == name) return LoadScene(static_cast<int>(i));
    return false;
}

bool SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(_buildList.size())) return false;
    _pending = buildIndex;
    return true;
}

}  // namespace ember
