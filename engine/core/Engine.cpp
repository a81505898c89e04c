/*
 * Drives a frame-based world: it advances time, runs component hooks and systems in a fixed order,
 * and makes and tears down objects and scenes. Work asked for in mid-frame is queued and drained
 * at set points: starts before the walks that need them, scene requests between late update and
 * drawing, destroys at the end. Queues hold Refs, so an entry whose target is already gone reads
 * as null and is skipped. Construction mode holds back waking until a whole tree is built. Static
 * calls reach the current engine, which the constructor sets and the destructor restores.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <bit>
#include <map>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Engines nest like a stack: each saves the one before it and puts it back when it ends, so they
// must end in reverse order of creation.
Engine* g_current = nullptr;

// Kept as a service, so registered builders belong to one engine and end with its services.
struct SceneRegistry {
    std::map<std::string, SceneBuilder> builders;
};

// With no current engine this is the process's own set, which ProcessSceneRequests does not read:
// it looks only in its own engine's services.
std::map<std::string, SceneBuilder>& Builders() {
    return Engine::CurrentServices().Get<SceneRegistry>().builders;
}
}  // namespace

// ---- BehaviourList ----

void BehaviourList::Add(Component* c) {
    // Holes are closed after the next walk; before then only when there is no room left.
    if (items_.size() == items_.capacity())
        Compact();
    // The index must be taken after any Compact above, which shrinks items_ and renumbers the
    // entries.
    c->listIndex_[slot_] = static_cast<int>(items_.size());
    items_.push_back(c);
}

// A negative index means the component is not in this list, so Unregister can try all four lists
// without asking which hooks it has.
void BehaviourList::Remove(Component* c) {
    const int i = c->listIndex_[slot_];
    if (i < 0)
        return;
    // Nulled, not erased: a walk in progress goes by index, and the stored indices of later
    // components must stay right.
    items_[static_cast<std::size_t>(i)] = nullptr;
    c->listIndex_[slot_] = -1;
    ++holes_;
}

// Grows in powers of two: the 5th component needs room for 10 and reserves 16, which lasts through
// the 8th; the 9th needs 18 and reserves 32.
void BehaviourList::Made() {
    ++made_;
    const std::size_t room = 2 * made_;
    if (items_.capacity() < room)
        items_.reserve(std::bit_ceil(room));
}

// Only the count drops. The capacity stays for components made later.
void BehaviourList::Gone() {
    if (made_ > 0)
        --made_;
}

// Does nothing during a walk, nested ones included: shifting entries would make the walk skip
// some. The last walk to finish calls it again.
void BehaviourList::Compact() {
    if (walking_ > 0 || holes_ == 0)
        return;
    // Stable: the order components were enabled in is the order they run in.
    std::size_t w = 0;
    // Packs in place; w never passes r, so no unread entry is overwritten. From A, null, C, the
    // component C moves to index 1 and the size becomes 2.
    for (std::size_t r = 0; r < items_.size(); ++r) {
        if (Component* c = items_[r]) {
            c->listIndex_[slot_] = static_cast<int>(w);
            items_[w++] = c;
        }
    }
    items_.resize(w);
    holes_ = 0;
}

// ---- Engine ----

Engine::Engine() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    previous_ = g_current;
    g_current = this;
    persistent_->loaded_ = true;
    // Marks the scene SetActiveScene refuses to make active.
    persistent_->persistent_ = true;
    // A fresh engine starts with one empty scene, so objects made before any load have one.
    auto untitled = std::make_unique<Scene>("Untitled");
    untitled->loaded_ = true;
    // Taken before the move below empties the pointer; the scene itself stays at the same address.
    active_ = untitled.get();
    scenes_.push_back(std::move(untitled));
    startQueue_.reserve(256);
}

Engine::~Engine() {
    // Tear down while this engine is still current: OnDestroy code may use it.
    Engine* self = this;
    // Another engine may have become current since this one was made.
    g_current = self;
    for (auto& s : scenes_)
        UnloadNow(*s);
    UnloadNow(*persistent_);
    // After the scenes, whose OnDestroy may still use them; before the systems.
    services_.Clear();
    // Cleared before the systems end, so GetSystem returns null during their teardown instead of a
    // pointer to one already freed.
    systemsByType_.clear();
    // Last added, first gone: later systems may lean on earlier ones.
    while (!systems_.empty())
        systems_.pop_back();
    // Whatever a system's end asked for again.
    services_.Clear();
    g_current = previous_;
}

// Needs a current engine, since the pointer is dereferenced unchecked; ask HasCurrent when there
// may be none.
Engine& Engine::Current() {
    return *g_current;
}
bool Engine::HasCurrent() {
    return g_current != nullptr;
}

Services& Engine::CurrentServices() {
    return g_current ? g_current->services_ : ServicesWithoutEngine();
}

Services& Engine::ServicesWithoutEngine() {
    static Services withoutEngine;
    return withoutEngine;
}

// Registering a name again replaces its builder.
void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
    Builders()[name] = std::move(builder);
}
bool Engine::IsSceneRegistered(const std::string& name) {
    return Builders().count(name) > 0;
}

// ---- frame ----

void Engine::Frame(float unscaledDelta) {
    if (unscaledDelta < 0)
        unscaledDelta = 0;
    TimeState& t = time_;
    ++t.frameCount;
    t.unscaledDeltaTime = unscaledDelta;
    t.unscaledTime += unscaledDelta;
    // The cap comes before the scale: with a maximum of 0.25 and a scale of 2, a 1 second hitch
    // gives a deltaTime of 0.5, while unscaledTime still advances by 1.
    t.deltaTime = std::min(unscaledDelta, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;

    for (auto& s : systems_)
        s->OnFrameBegin();

    FixedSteps();

    // Catches components enabled since the last drain, so their Start comes before their first
    // Update.
    RunStarts();
    update_.ForEach([](Component& c) {
        if (c.started_)
            c.Update();
    });
    for (auto& s : systems_)
        s->OnUpdate();

    for (auto& s : systems_)
        s->OnTweens();
    late_.ForEach([](Component& c) {
        // A component enabled during the Update walk can be in this list with its Start still
        // queued; its LateUpdate waits until Start has run.
        if (c.started_)
            c.LateUpdate();
    });
    for (auto& s : systems_)
        s->OnLateUpdate();

    // Placed before drawing, so a scene requested during Update is built and drawn in the same
    // frame, though its Starts wait for the next drain.
    ProcessSceneRequests();

    for (auto& s : systems_)
        s->OnRender();
    for (int i = 0; i < guiPassesPerFrame; ++i)
        RunGuiPass();
    for (auto& s : systems_)
        s->OnAfterGui();

    for (auto& s : systems_)
        s->OnEndOfFrame();
    // Last, so an object destroyed during Update still exists for this frame's drawing and GUI.
    ProcessDestroys();
}

// Spends scaled time in whole steps and carries the rest over: with a step of 0.125, a delta of
// 0.3125 runs two steps and leaves 0.0625 for the next frame.
void Engine::FixedSteps() {
    TimeState& t = time_;
    fixedAccumulator_ += t.deltaTime;
    // Bounded so a long hitch does not cascade into ever more steps.
    int guard = static_cast<int>(t.maximumDeltaTime / t.fixedDeltaTime) + 2;
    // The small tolerance lets a step run when rounding left the sum just short of it. That can
    // push the remainder slightly below zero, which is reset after the loop. Time beyond the step
    // limit stays in the accumulator.
    while (fixedAccumulator_ + 1e-6f >= t.fixedDeltaTime && guard-- > 0) {
        fixedAccumulator_ -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        // Drained before each step, so a component enabled during one step has started before the
        // next step's FixedUpdate.
        RunStarts();
        fixed_.ForEach([](Component& c) {
            if (c.started_)
                c.FixedUpdate();
        });
        for (auto& s : systems_)
            s->OnFixedStep();
        t.inFixedStep = false;
    }
    if (fixedAccumulator_ < 0)
        fixedAccumulator_ = 0;
}

void Engine::RunGuiPass() {
    for (auto& s : systems_)
        s->OnGuiPassBegin();
    // Unlike the other walks this does not check started_, so a component enabled after the
    // frame's last drain can get OnGUI before Start.
    gui_.ForEach([](Component& c) { c.OnGUI(); });
}

void Engine::QueueStart(Component& c) {
    c.startQueued_ = true;
    startQueue_.emplace_back(&c);
}

// Goes by index and rereads the size, because a Start that queues more may reallocate the vector.
void Engine::RunStarts() {
    // Starts may enable more components; those join this same drain.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].get();
        if (!c)
            continue;
        // Cleared even when the entry is skipped below: a component disabled before its Start
        // leaves the queue and must be queued again to start.
        c->startQueued_ = false;
        if (c->started_ || !c->active_)
            continue;
        // Set before the call, so being queued again from inside its own Start cannot start it
        // twice.
        c->started_ = true;
        c->Start();
    }
    startQueue_.clear();
}

template <class F>
void Engine::ForHookedLists(const Component& c, F&& f) {
    if (c.hooks_ & Component::kFixedUpdate)
        f(fixed_);
    if (c.hooks_ & Component::kUpdate)
        f(update_);
    if (c.hooks_ & Component::kLateUpdate)
        f(late_);
    if (c.hooks_ & Component::kOnGUI)
        f(gui_);
}

void Engine::Register(Component& c) {
    ForHookedLists(c, [&c](BehaviourList& list) { list.Add(&c); });
}

void Engine::Unregister(Component& c) {
    fixed_.Remove(&c);
    update_.Remove(&c);
    late_.Remove(&c);
    gui_.Remove(&c);
}

// Reserving here, when a component is made, means that enabling it later need not grow the queue.
// The hooks must be the same here and in ComponentGone, or the lists' counts drift.
void Engine::ComponentMade(const Component& c) {
    if (startQueue_.capacity() < ++componentsMade_)
        startQueue_.reserve(std::bit_ceil(componentsMade_));
    ForHookedLists(c, [](BehaviourList& list) { list.Made(); });
}

void Engine::ComponentGone(const Component& c) {
    if (componentsMade_ > 0)
        --componentsMade_;
    ForHookedLists(c, [](BehaviourList& list) { list.Gone(); });
}

// ---- objects ----

Scene& Engine::CreationScene() {
    // The innermost scene being built wins over the active one. The persistent scene is the
    // fallback when none is active, as while a Single load unloads the old scenes.
    if (!buildingScene_.empty())
        return *buildingScene_.back();
    if (Scene* s = active_.get())
        return *s;
    return *persistent_;
}

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject& go = *owned;
    // A child goes into its parent's scene, even while another scene is being built.
    Scene& scene = parent ? *parent->gameObject().scene() : CreationScene();
    scene.Adopt(std::move(owned));
    if (constructionDepth_ > 0) {
        go.constructing_ = true;
        constructed_.emplace_back(&go);
    }
    if (parent) {
        go.transform_->parent_ = parent;
        parent->children_.push_back(go.transform_);
        go.transform_->MarkDirty();
        go.transform_->TouchStructure();
    }
    // Must follow the linking above, so the refresh sees the object in its final place in the
    // tree.
    go.RefreshHierarchy();
    return go;
}

void Engine::BeginConstruction() {
    ++constructionDepth_;
}

// Only the outermost call wakes anything; nested builds just lower the depth.
void Engine::EndConstruction() {
    if (--constructionDepth_ > 0)
        return;
    std::vector<Ref<GameObject>> built;
    // Swapped out because waking runs component code that may open a new construction and add to
    // constructed_.
    built.swap(constructed_);
    // Roots of what was built are the objects whose parent was not built with them; the
    // flag still marks the built set while the roots are picked.
    std::vector<Ref<GameObject>> roots;
    for (auto& r : built) {
        GameObject* go = r.get();
        if (!go)
            continue;
        const Transform* p = go->transform().parent();
        // If R is built under an existing P, and C under R, only R is a root: P carries no flag,
        // while C's parent R does.
        if (!p || !p->gameObject().constructing_)
            roots.emplace_back(go);
    }
    for (auto& r : built) {
        if (GameObject* go = r.get())
            go->constructing_ = false;
    }
    // Wake the tree top-down, each root with its whole subtree.
    for (auto& r : roots) {
        // Read through the Ref again, since waking an earlier root may have destroyed this one.
        if (GameObject* go = r.get())
            go->RefreshHierarchy(true);
    }
}

GameObject& Engine::Instantiate(const Template& t, Transform* parent) {
    // Opened before the root is created, so the root is held back too. It is awake on return
    // unless an outer build is still open.
    BeginConstruction();
    GameObject& root = CreateObject(t.name, parent);
    if (t.build) {
        t.build(root);
    } else {
        Log::Error("Instantiate: template '" + t.name + "' has nothing to build");
    }
    EndConstruction();
    return root;
}

GameObject& Instantiate(const Template& t, Transform* parent) {
    return Engine::Current().Instantiate(t, parent);
}

// Only marks and queues: the object lives until ProcessDestroys, and repeated requests are
// ignored.
void Engine::Destroy(GameObject& go) {
    if (go.destroyQueued_)
        return;
    go.destroyQueued_ = true;
    go.destroyRequested_ = true;
    destroyObjects_.emplace_back(&go);
}

void Engine::Destroy(Component& c) {
    if (c.isTransform_) {
        Log::Error("Can't destroy a Transform; destroy its GameObject instead");
        return;
    }
    if (c.destroyRequested_)
        return;
    c.destroyRequested_ = true;
    destroyComponents_.emplace_back(&c);
}

// Runs OnDestroy and frees the subtree before returning, so references into it are dead
// afterwards. An entry still waiting in destroyObjects_ then reads as null.
void Engine::DestroyImmediate(GameObject& go) {
    DestroyObjectNow(go);
}

void Engine::ProcessDestroys() {
    // OnDestroy may ask for more destroys; those happen in this same pass.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        std::vector<Ref<Component>> comps;
        // Swapped out so that requests made by OnDestroy go into a fresh vector, not the one being
        // walked; the outer loop picks them up.
        comps.swap(destroyComponents_);
        for (auto& r : comps) {
            if (Component* c = r.get())
                DestroyComponentNow(*c);
        }
        std::vector<Ref<GameObject>> objs;
        objs.swap(destroyObjects_);
        for (auto& r : objs) {
            if (GameObject* go = r.get())
                DestroyObjectNow(*go);
        }
    }
}

void Engine::DestroyComponentNow(Component& c) {
    GameObject& go = c.gameObject();
    c.destroyRequested_ = true;
    // Disabled through Refresh first, so the component is already off when OnDestroy runs. One
    // that never awoke gets no OnDestroy.
    c.enabled_ = false;
    c.Refresh();
    c.destroyed_ = true;
    if (c.awoken_)
        c.OnDestroy();
    c.NotifyDestroyed();
    // Looked up only now, as OnDestroy may have changed the vector. The erase frees c, so nothing
    // may touch it afterwards.
    for (auto it = go.components_.begin(); it != go.components_.end(); ++it) {
        if (it->get() == &c) {
            go.components_.erase(it);
            go.transform().TouchStructure();
            break;
        }
    }
}

void Engine::DestroyObjectNow(GameObject& go) {
    // Stops re-entry when an OnDestroy destroys an object whose teardown is already under way.
    if (go.destroying_)
        return;
    std::vector<GameObject*> subtree;
    go.CollectSubtree(subtree);
    for (GameObject* o : subtree) {
        o->destroyRequested_ = true;
        o->destroying_ = true;
    }
    go.RefreshHierarchy();  // disables the whole subtree, children first
    std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());
    // This pass runs the OnDestroy calls and a later one frees the objects, so OnDestroy code can
    // still reach the rest of the subtree.
    for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
        GameObject* o = it->get();
        if (!o)
            continue;
        // Last added goes first; with 3 components i takes 2, 1, 0, and the test before the
        // decrement keeps the unsigned index from wrapping.
        for (std::size_t i = o->components_.size(); i-- > 0;) {
            Component& c = *o->components_[i];
            if (c.destroyed_)
                continue;
            c.destroyed_ = true;
            if (c.awoken_ && !c.isTransform_)
                c.OnDestroy();
            c.NotifyDestroyed();
        }
    }
    Transform& t = go.transform();
    // Only the top object has a parent outside the subtree, and that parent must not keep a
    // pointer to freed memory.
    if (t.parent_) {
        t.parent_->TouchStructure();
        std::erase(t.parent_->children_, &t);
        t.parent_ = nullptr;
    }
    // Free children first so nothing points at a freed parent.
    for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
        GameObject* o = it->get();
        if (!o)
            continue;
        Scene* s = o->scene_;
        std::unique_ptr<GameObject> owned = s->Release(*o);
        owned.reset();
    }
}

void Engine::DontDestroyOnLoad(GameObject& go) {
    // The whole tree moves, whichever of its objects was passed.
    GameObject* root = &go.transform().root().gameObject();
    if (root->scene_ != persistent_.get())
        root->MoveToScene(persistent_.get());
}

// ---- scenes ----

std::shared_ptr<AsyncOperation> Engine::LoadScene(const std::string& name, LoadSceneMode mode) {
    // Only queues the request. An unknown name is found out in ProcessSceneRequests, which logs it
    // and still completes the operation.
    auto op = std::make_shared<AsyncOperation>();
    sceneRequests_.push_back({name, mode, false, op});
    return op;
}

std::shared_ptr<AsyncOperation> Engine::UnloadScene(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    // The mode is just a filler: the unload branch does not read it.
    sceneRequests_.push_back({name, LoadSceneMode::Single, true, op});
    return op;
}

// The first loaded match wins when names repeat. The persistent scene is not in scenes_, so it is
// not found here.
Scene* Engine::GetSceneByName(const std::string& name) const {
    for (const auto& s : scenes_) {
        if (s->name() == name && s->loaded_)
            return s.get();
    }
    return nullptr;
}

bool Engine::SetActiveScene(Scene* scene) {
    if (!scene || !scene->loaded_ || scene->persistent_)
        return false;
    active_ = scene;
    return true;
}

int Engine::loadedSceneCount() const {
    return static_cast<int>(scenes_.size());
}

std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_)
        out.push_back(s.get());
    return out;
}

// Searches from the front again each round, because destroying a root changes objects_. Objects
// that OnDestroy code adds to this scene are taken as well.
void Engine::UnloadNow(Scene& scene) {
    // Roots only: each takes its subtree with it.
    while (!scene.objects_.empty()) {
        GameObject* root = nullptr;
        for (auto& o : scene.objects_) {
            // An object whose parent lives in another scene counts as a root here, since no root
            // of this scene would take it along.
            if (!o->transform().parent() ||
                o->transform().parent()->gameObject().scene_ != &scene) {
                root = o.get();
                break;
            }
        }
        if (!root)
            root = scene.objects_.front().get();
        DestroyObjectNow(*root);
    }
    scene.loaded_ = false;
}

void Engine::ProcessSceneRequests() {
    if (sceneRequests_.empty())
        return;
    std::vector<SceneRequest> requests;
    // Requests made by builders or event handlers land in the emptied queue and wait for the next
    // frame.
    requests.swap(sceneRequests_);
    for (auto& req : requests) {
        if (req.unload) {
            auto it = std::find_if(scenes_.begin(), scenes_.end(),
                                   [&](const auto& s) { return s->name() == req.name; });
            if (it == scenes_.end()) {
                Log::Error("Scene to unload is not loaded: " + req.name);
            } else {
                // Leaves scenes_ before its objects go, so lookups from OnDestroy no longer find
                // it, yet it stays alive until the sceneUnloaded handlers have run.
                std::unique_ptr<Scene> scene = std::move(*it);
                scenes_.erase(it);
                UnloadNow(*scene);
                if (active_.get() == scene.get() || !active_) {
                    active_ = scenes_.empty() ? nullptr : scenes_.front().get();
                }
                sceneUnloaded.Raise(*scene);
            }
            // Set before the raise, so handlers see isDone as true.
            req.op->done_ = true;
            req.op->completed.Raise();
            continue;
        }
        auto& builders = services_.Get<SceneRegistry>().builders;
        auto builder = builders.find(req.name);
        // Checked before anything is unloaded, so an unknown name leaves the present scenes as
        // they were.
        if (builder == builders.end()) {
            Log::Error("Scene '" + req.name +
                       "' couldn't be loaded because it has not been registered");
            req.op->done_ = true;
            req.op->completed.Raise();
            continue;
        }
        if (req.mode == LoadSceneMode::Single) {
            std::vector<std::unique_ptr<Scene>> old;
            // scenes_ is empty while the old ones unload, and the local vector keeps them alive
            // for their handlers. The persistent scene is not among them.
            old.swap(scenes_);
            active_ = nullptr;
            for (auto& s : old) {
                UnloadNow(*s);
                sceneUnloaded.Raise(*s);
            }
        }
        auto scene = std::make_unique<Scene>(req.name);
        Scene& ref = *scene;
        ref.loaded_ = true;
        scenes_.push_back(std::move(scene));
        // An additive load becomes active only when no scene is.
        if (req.mode == LoadSceneMode::Single || !active_)
            active_ = &ref;
        // Stays on the stack through EndConstruction, so objects created without a parent while
        // the scene wakes also land in it, active or not.
        buildingScene_.push_back(&ref);
        BeginConstruction();
        builder->second(ref);
        EndConstruction();
        buildingScene_.pop_back();
        sceneLoaded.Raise(ref, req.mode);
        req.op->done_ = true;
        req.op->completed.Raise();
    }
}

}  // namespace engine
