#include "engine/tweening/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

using namespace tweening_detail;

namespace {

// Frame deltas are floats: sixty frames of 1/60 s may sum to a hair under one second.
// A loop that is this close to its end counts as ended.
constexpr float kTimeEpsilon = 1e-5f;
// One step never fires more loop callbacks than this (a tiny duration looping forever).
constexpr int kMaxStepCallbacks = 1000;

std::vector<TweenManager*>& Registry() {
    static std::vector<TweenManager*> managers;
    return managers;
}
std::uint32_t g_nextManagerId = 1;

int Components(ValueKind k) {
    switch (k) {
        case ValueKind::Float:
            return 1;
        case ValueKind::Vector2:
            return 2;
        case ValueKind::Vector3:
            return 3;
        default:
            return 4;
    }
}

Vector3 AsVector3(const Value4& v) {
    return {v.v[0], v.v[1], v.v[2]};
}
Quaternion AsQuaternion(const Value4& v) {
    return Quaternion(v.v[3], v.v[0], v.v[1], v.v[2]);
}
Value4 FromVector3(const Vector3& v) {
    return {{v.x, v.y, v.z, 0}};
}
Value4 FromQuaternion(const Quaternion& q) {
    return {{q.x, q.y, q.z, q.w}};
}

Value4 Read(const TweenCore& t) {
    Value4 out;
    switch (t.kind) {
        case ValueKind::Float:
            if (auto* a = std::get_if<Access<float>>(&t.access); a && a->get)
                out.v[0] = a->get();
            break;
        case ValueKind::Vector2:
            if (auto* a = std::get_if<Access<Vector2>>(&t.access); a && a->get) {
                const Vector2 v = a->get();
                out = {{v.x, v.y, 0, 0}};
            }
            break;
        case ValueKind::Vector3:
            if (auto* a = std::get_if<Access<Vector3>>(&t.access); a && a->get)
                out = FromVector3(a->get());
            break;
        case ValueKind::Vector4:
            if (auto* a = std::get_if<Access<Vector4>>(&t.access); a && a->get) {
                const Vector4 v = a->get();
                out = {{v.x, v.y, v.z, v.w}};
            }
            break;
        case ValueKind::Color:
            if (auto* a = std::get_if<Access<Color>>(&t.access); a && a->get) {
                const Color c = a->get();
                out = {{c.r, c.g, c.b, c.a}};
            }
            break;
        case ValueKind::Quaternion:
            if (auto* a = std::get_if<Access<Quaternion>>(&t.access); a && a->get)
                out = FromQuaternion(a->get());
            else
                out.v[3] = 1;
            break;
    }
    return out;
}

void Write(TweenCore& t, const Value4& v) {
    switch (t.kind) {
        case ValueKind::Float:
            if (auto* a = std::get_if<Access<float>>(&t.access); a && a->set)
                a->set(v.v[0]);
            break;
        case ValueKind::Vector2:
            if (auto* a = std::get_if<Access<Vector2>>(&t.access); a && a->set)
                a->set(Vector2(v.v[0], v.v[1]));
            break;
        case ValueKind::Vector3:
            if (auto* a = std::get_if<Access<Vector3>>(&t.access); a && a->set)
                a->set(AsVector3(v));
            break;
        case ValueKind::Vector4:
            if (auto* a = std::get_if<Access<Vector4>>(&t.access); a && a->set)
                a->set(Vector4(v.v[0], v.v[1], v.v[2], v.v[3]));
            break;
        case ValueKind::Color:
            if (auto* a = std::get_if<Access<Color>>(&t.access); a && a->set)
                a->set(Color(v.v[0], v.v[1], v.v[2], v.v[3]));
            break;
        case ValueKind::Quaternion:
            if (auto* a = std::get_if<Access<Quaternion>>(&t.access); a && a->set)
                a->set(AsQuaternion(v));
            break;
    }
}

void WriteQuaternion(TweenCore& t, const Quaternion& q) {
    if (auto* a = std::get_if<Access<Quaternion>>(&t.access); a && a->set)
        a->set(q);
}

float WrapAngle(float a) {
    a = std::fmod(a, 360.0f);
    if (a > 180.0f)
        a -= 360.0f;
    else if (a <= -180.0f)
        a += 360.0f;
    return a;
}

}  // namespace

// Keeps slots from being recycled while callbacks may still be running on them.
struct TweenManagerBusy {
    explicit TweenManagerBusy(TweenManager& m) : m_(m) { ++m_.busy_; }
    ~TweenManagerBusy() { --m_.busy_; }
    TweenManager& m_;
};

// ---- registry and pool ----

TweenManager::TweenManager(const void* owner) : id_(g_nextManagerId++), owner_(owner) {
    Registry().push_back(this);
    roots_.reserve(256);
    dead_.reserve(256);
    free_.reserve(256);
}

TweenManager::~TweenManager() {
    std::erase(Registry(), this);
    // Nothing is called back at teardown: the objects the callbacks touch are gone.
    ++busy_;
    for (Core& c : slots_) {
        c.alive = false;
        ++c.generation;
    }
}

TweenManager* TweenManager::ForOwner(const void* owner) {
    for (TweenManager* m : Registry()) {
        if (m->owner_ == owner)
            return m;
    }
    return nullptr;
}

TweenManager* TweenManager::Find(std::uint32_t id) {
    for (TweenManager* m : Registry()) {
        if (m->id_ == id)
            return m;
    }
    return nullptr;
}

void TweenManager::Reserve(std::size_t count) {
    if (free_.size() < count) {
        const std::size_t add = count - free_.size();
        const auto first = static_cast<std::uint32_t>(slots_.size());
        std::vector<std::uint32_t> fresh;
        fresh.reserve(add);
        for (std::size_t i = 0; i < add; ++i) {
            slots_.emplace_back();
            slots_.back().index = first + static_cast<std::uint32_t>(i);
        }
        // Lowest indices are handed out first, so tweens made together sit together.
        for (std::size_t i = add; i-- > 0;)
            fresh.push_back(first + static_cast<std::uint32_t>(i));
        free_.insert(free_.begin(), fresh.begin(), fresh.end());
    }
    const std::size_t total = slots_.size();
    roots_.reserve(total);
    dead_.reserve(total);
    free_.reserve(total);
}

TweenManager::Core& TweenManager::Allocate() {
    if (free_.empty() && !dead_.empty())
        Flush();
    std::uint32_t index;
    if (free_.empty()) {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        slots_.back().index = index;
    } else {
        index = free_.back();
        free_.pop_back();
    }
    Core& c = slots_[index];
    // Fresh defaults, keeping the slot's generation and the capacity of its containers.
    const std::uint32_t generation = c.generation;
    auto callbacks = std::move(c.callbacks);
    auto items = std::move(c.items);
    auto path = std::move(c.path);
    auto stringId = std::move(c.stringId);
    c = Core{};
    c.index = index;
    c.generation = generation;
    c.callbacks = std::move(callbacks);
    c.items = std::move(items);
    c.path = std::move(path);
    c.stringId = std::move(stringId);
    c.alive = true;
    c.isPlaying = true;
    c.autoKill = defaultAutoKill;
    roots_.push_back(index);
    return c;
}

TweenRef TweenManager::CreateTweener(ValueKind kind, Plugin plugin, Accessors access,
                                     Value4 endValue, float duration) {
    Core& c = Allocate();
    c.kind = kind;
    c.plugin = plugin;
    c.access = std::move(access);
    c.endInput = endValue;
    c.duration = duration > 0 ? duration : 0;
    c.ease = defaultEase;
    return {id_, c.index, c.generation};
}

TweenRef TweenManager::CreateSequence() {
    Core& c = Allocate();
    c.isSequence = true;
    c.ease = Ease::Linear;
    return {id_, c.index, c.generation};
}

TweenManager::Core* TweenManager::Get(const TweenRef& ref) {
    if (ref.manager != id_ || ref.index >= slots_.size())
        return nullptr;
    Core& c = slots_[ref.index];
    return c.alive && c.generation == ref.generation ? &c : nullptr;
}

void TweenManager::Retire(Core& t) {
    t.access = std::monostate{};
    t.customEase = nullptr;
    t.items.clear();
    t.path.clear();
    t.stringId.clear();
    if (t.callbacks) {
        for (auto& f : t.callbacks->fn)
            f = nullptr;
        for (auto& f : t.callbacks->pending)
            f = nullptr;
        t.callbacks->firing = 0;
        t.callbacks->hasPending = 0;
    }
}

void TweenManager::Flush() {
    if (busy_ > 0 || flushing_)
        return;
    flushing_ = true;
    ++busy_;
    while (!dead_.empty()) {
        std::erase_if(roots_, [this](std::uint32_t i) {
            const Core& c = slots_[i];
            return !c.alive || c.parent != kNone;
        });
        // Releasing captured state may run destructors that kill more tweens; those join
        // the next round, after the root list no longer names them.
        const std::size_t n = dead_.size();
        for (std::size_t i = 0; i < n; ++i)
            Retire(slots_[dead_[i]]);
        for (std::size_t i = 0; i < n; ++i)
            free_.push_back(dead_[i]);
        dead_.erase(dead_.begin(), dead_.begin() + static_cast<std::ptrdiff_t>(n));
    }
    // Roots that were nested in a sequence leave the list too.
    if (rootsDirty_) {
        std::erase_if(roots_, [this](std::uint32_t i) {
            const Core& c = slots_[i];
            return !c.alive || c.parent != kNone;
        });
        rootsDirty_ = false;
    }
    --busy_;
    flushing_ = false;
}

// ---- callbacks ----

bool TweenManager::Valid(const Run& run) const {
    return run.root->alive && run.root->epoch == run.epoch;
}

void TweenManager::Fire(Core& t, Callback which) {
    Callbacks* cb = t.callbacks.get();
    if (!cb || !cb->fn[which])
        return;
    const auto bit = static_cast<std::uint16_t>(1u << which);
    if (cb->firing & bit)
        return;  // a callback that re-triggers itself is not re-entered
    cb->firing |= bit;
    TweenManagerBusy busy(*this);
    cb->fn[which]();
    cb->firing &= static_cast<std::uint16_t>(~bit);
    if (cb->hasPending & bit) {
        cb->fn[which] = std::move(cb->pending[which]);
        cb->pending[which] = nullptr;
        cb->hasPending &= static_cast<std::uint16_t>(~bit);
    }
}

void TweenManager::SetCallback(Core& t, Callback which, TweenCallback fn) {
    if (!t.callbacks)
        t.callbacks = std::make_unique<Callbacks>();
    Callbacks& cb = *t.callbacks;
    const auto bit = static_cast<std::uint16_t>(1u << which);
    if (cb.firing & bit) {
        cb.pending[which] = std::move(fn);
        cb.hasPending |= bit;
    } else {
        cb.fn[which] = std::move(fn);
    }
}

// ---- setup ----

void TweenManager::SetLoops(Core& t, int loops, LoopType type) {
    if (t.parent != kNone) {
        Log::Error("Tween: SetLoops on a tween inside a sequence does nothing");
        return;
    }
    t.loops = loops < 0 ? -1 : std::max(1, loops);
    t.loopType = type;
}

void TweenManager::SetDelay(Core& t, float delay) {
    if (t.parent != kNone) {
        Log::Error("Tween: SetDelay on a tween inside a sequence does nothing");
        return;
    }
    t.delay = delay > 0 ? delay : 0;
}

void TweenManager::SetLink(Core& t, GameObject& owner, LinkBehaviour behaviour) {
    t.link = owner.handle();
    t.linkKind = LinkKind::GameObject;
    t.linkBehaviour = behaviour;
    t.linkWasActive = owner.activeInHierarchy();
}

void TweenManager::SetLink(Core& t, Component& owner, LinkBehaviour behaviour) {
    // A Transform is never "enabled" by itself: it stands for its object.
    if (dynamic_cast<Transform*>(&owner)) {
        SetLink(t, owner.gameObject(), behaviour);
        return;
    }
    t.link = owner.handle();
    t.linkKind = LinkKind::Component;
    t.linkBehaviour = behaviour;
    t.linkWasActive = owner.isActiveAndEnabled();
}

void TweenManager::Startup(Core& t) {
    if (t.startupDone)
        return;
    t.startupDone = true;
    if (t.isSequence) {
        // Stable by start time: of two elements starting together on one property, the
        // one added later wins. Insertion sort: no allocation, and sequences are short.
        auto& items = t.items;
        for (std::size_t i = 1; i < items.size(); ++i) {
            for (std::size_t j = i; j > 0 && items[j].start < items[j - 1].start; --j)
                std::swap(items[j], items[j - 1]);
        }
    }
    if (t.duration <= 0 && t.infinite())
        t.loops = 1;  // nothing to repeat, and a zero-length loop would never end
    if (t.isSequence)
        return;

    const Value4 current = Read(t);
    const int n = Components(t.kind);
    switch (t.plugin) {
        case Plugin::Lerp:
        case Plugin::AlphaOnly:
            t.start = current;
            for (int i = 0; i < n; ++i) {
                const float end = t.relative ? current.v[i] + t.endInput.v[i] : t.endInput.v[i];
                t.change.v[i] = end - current.v[i];
            }
            break;
        case Plugin::Euler: {
            const Vector3 e = math::ToEuler(AsQuaternion(current));
            t.start = FromVector3(e);
            for (int i = 0; i < 3; ++i) {
                float delta = t.relative ? t.endInput.v[i] : t.endInput.v[i] - t.start.v[i];
                if (!t.relative && t.rotateMode == RotateMode::Fast)
                    delta = WrapAngle(delta);
                t.change.v[i] = delta;
            }
            break;
        }
        case Plugin::Slerp: {
            t.start = current;
            const Quaternion end = t.relative ? AsQuaternion(current) * AsQuaternion(t.endInput)
                                              : AsQuaternion(t.endInput);
            t.change = FromQuaternion(end);  // the end rotation
            break;
        }
        case Plugin::Path:
            t.start = current;
            break;
    }
    t.baseStart = t.start;
    t.baseChange = t.change;
}

void TweenManager::Rebase(Core& t) {
    t.rebase = false;
    const Value4 current = Read(t);
    switch (t.plugin) {
        case Plugin::Lerp:
        case Plugin::AlphaOnly:
        case Plugin::Path:
            t.start = current;
            break;
        case Plugin::Euler:
            t.start = FromVector3(math::ToEuler(AsQuaternion(current)));
            break;
        case Plugin::Slerp: {
            const Quaternion turn = glm::inverse(AsQuaternion(t.start)) * AsQuaternion(t.change);
            t.start = current;
            t.change = FromQuaternion(AsQuaternion(current) * turn);
            break;
        }
    }
}

void TweenManager::From(Core& t, bool relative, bool setImmediately, const Value4* value) {
    if (t.startupDone || t.startFired) {
        Log::Error("Tween: From must be set before the tween starts");
        return;
    }
    if (t.plugin == Plugin::Path) {
        Log::Error("Tween: shakes and punches have no From");
        return;
    }
    const Value4 current = Read(t);
    const Value4& given = value ? *value : t.endInput;
    const int n = Components(t.kind);
    t.startupDone = true;
    switch (t.plugin) {
        case Plugin::Lerp:
        case Plugin::AlphaOnly:
            for (int i = 0; i < n; ++i) {
                const float from = relative ? current.v[i] + given.v[i] : given.v[i];
                // With an explicit start value the end stays the given one; otherwise
                // the tween comes back to where the value is now.
                float end = current.v[i];
                if (value)
                    end = t.relative ? current.v[i] + t.endInput.v[i] : t.endInput.v[i];
                t.start.v[i] = from;
                t.change.v[i] = end - from;
            }
            if (t.plugin == Plugin::AlphaOnly)
                t.start.v[0] = t.start.v[1] = t.start.v[2] = 0;
            break;
        case Plugin::Euler: {
            const Vector3 now = math::ToEuler(AsQuaternion(current));
            for (int i = 0; i < 3; ++i) {
                const float from = relative ? now[i] + given.v[i] : given.v[i];
                float end = now[i];
                if (value)
                    end = t.relative ? now[i] + t.endInput.v[i] : t.endInput.v[i];
                float delta = end - from;
                if (!relative && t.rotateMode == RotateMode::Fast)
                    delta = WrapAngle(delta);
                t.start.v[i] = from;
                t.change.v[i] = delta;
            }
            break;
        }
        case Plugin::Slerp: {
            const Quaternion now = AsQuaternion(current);
            const Quaternion from = relative ? now * AsQuaternion(given) : AsQuaternion(given);
            Quaternion end = now;
            if (value)
                end = t.relative ? now * AsQuaternion(t.endInput) : AsQuaternion(t.endInput);
            t.start = FromQuaternion(from);
            t.change = FromQuaternion(end);
            break;
        }
        case Plugin::Path:
            break;
    }
    t.baseStart = t.start;
    t.baseChange = t.change;
    if (setImmediately)
        Apply(t);
}

// ---- evaluation ----

float TweenManager::EaseAt(const Core& t, float f) const {
    if (t.ease == Ease::Custom)
        return t.customEase ? t.customEase(f) : f;
    return easing::Evaluate(t.ease, f, t.overshoot, t.period);
}

void TweenManager::Apply(Core& t) {
    // Exactly at a loop boundary the value is the end of the loop just finished.
    int loop = t.completedLoops;
    float pos = t.position;
    if (pos <= 0 && loop > 0) {
        --loop;
        pos = t.duration;
    }
    float f = t.duration > 0 ? pos / t.duration : 1.0f;
    if (t.loopType == LoopType::Yoyo && (loop & 1))
        f = 1.0f - f;

    if (t.plugin == Plugin::Path) {
        Value4 offset;
        bool atRest = true;
        const auto& path = t.path;
        if (!path.empty() && f < 1.0f) {
            std::size_t i = 0;
            while (i + 1 < path.size() && path[i].end < f)
                ++i;
            const float segStart = i == 0 ? 0.0f : path[i - 1].end;
            const float span = path[i].end - segStart;
            const float e = EaseAt(t, span > 0 ? (f - segStart) / span : 1.0f);
            const Value4 from = i == 0 ? Value4{} : path[i - 1].offset;
            for (int c = 0; c < 3; ++c) {
                offset.v[c] = from.v[c] + (path[i].offset.v[c] - from.v[c]) * e;
                if (t.snapping)
                    offset.v[c] = std::round(offset.v[c]);
                atRest = atRest && offset.v[c] == 0.0f;
            }
        }
        if (t.kind == ValueKind::Quaternion) {
            const Quaternion q0 = AsQuaternion(t.start);
            WriteQuaternion(t, atRest ? q0 : q0 * math::Euler(AsVector3(offset)));
        } else {
            Value4 v = t.start;
            for (int c = 0; c < 3; ++c)
                v.v[c] += offset.v[c];
            Write(t, v);
        }
        return;
    }

    const float e = EaseAt(t, f);
    if (t.plugin == Plugin::Slerp) {
        const Quaternion a = AsQuaternion(t.start);
        const Quaternion b = AsQuaternion(t.change);
        WriteQuaternion(t, e <= 0.0f ? a : (e >= 1.0f ? b : glm::slerp(a, b, e)));
        return;
    }

    const float k = e + (t.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f);
    if (t.plugin == Plugin::AlphaOnly) {
        if (auto* a = std::get_if<Access<Color>>(&t.access); a && a->get && a->set) {
            Color c = a->get();
            c.a = t.start.v[3] + t.change.v[3] * k;
            a->set(c);
        }
        return;
    }
    const int n = t.plugin == Plugin::Euler ? 3 : Components(t.kind);
    Value4 v;
    for (int i = 0; i < n; ++i) {
        v.v[i] = t.start.v[i] + t.change.v[i] * k;
        if (t.snapping)
            v.v[i] = std::round(v.v[i]);
    }
    if (t.plugin == Plugin::Euler)
        WriteQuaternion(t, math::Euler(AsVector3(v)));
    else
        Write(t, v);
}

void TweenManager::Split(const Core& t, float time, int& loops, float& position) const {
    if (t.duration <= 0) {
        loops = t.infinite() ? 1 : t.loops;
        position = 0;
        return;
    }
    if (!t.infinite() && time + kTimeEpsilon >= t.fullDuration()) {
        loops = t.loops;
        position = 0;
        return;
    }
    if (time <= 0) {
        loops = 0;
        position = 0;
        return;
    }
    float n = std::floor(time / t.duration);
    float pos = time - n * t.duration;
    if (pos + kTimeEpsilon >= t.duration) {
        n += 1;
        pos -= t.duration;
    }
    loops = static_cast<int>(n);
    position = pos > kTimeEpsilon ? pos : 0;
    if (!t.infinite() && loops >= t.loops) {
        loops = t.loops;
        position = 0;
    }
}

float TweenManager::LocalTime(const Core& seq, int loop, float position) const {
    float q = (seq.loopType == LoopType::Yoyo && (loop & 1)) ? seq.duration - position : position;
    if (seq.ease != Ease::Linear && seq.duration > 0)
        q = EaseAt(seq, q / seq.duration) * seq.duration;
    return q;
}

// ---- moving the playhead ----

bool TweenManager::MoveTo(Run& run, Core& t, int loops, float position, Mode mode) {
    if (!t.startupDone)
        Startup(t);
    return t.isSequence ? MoveSequence(run, t, loops, position, mode)
                        : MoveTweener(run, t, loops, position, mode);
}

bool TweenManager::MoveTweener(Run& run, Core& t, int loops, float position, Mode mode) {
    const int fromLoops = t.completedLoops;
    const bool wasComplete = t.isComplete;
    t.completedLoops = loops;
    t.position = position;
    t.isComplete = !t.infinite() && loops >= t.loops;
    t.cycleEntered = true;
    Apply(t);
    if (mode == Mode::Silent)
        return true;
    const int steps = (mode == Mode::Update && loops > fromLoops)
                          ? std::min(loops - fromLoops, kMaxStepCallbacks)
                          : 0;
    return FireMoved(run, t, steps, wasComplete);
}

bool TweenManager::MoveSequence(Run& run, Core& t, int loops, float position, Mode mode) {
    const bool wasComplete = t.isComplete;
    const int fromLoops = t.completedLoops;
    const float fromPos = t.position;
    const bool complete = !t.infinite() && loops >= t.loops;
    if (complete)
        position = 0;

    if (loops == fromLoops && position < fromPos) {
        // Back inside the same loop.
        if (!ApplyCycle(run, t, loops, fromPos, position))
            return false;
        t.position = position;
        t.isComplete = false;
    } else {
        int loop = fromLoops;
        float p = fromPos;
        Mode m = mode;
        if (loops < fromLoops) {
            // Back across loops: start over from a clean tree and come forward quietly.
            ResetTree(t, true, true);
            loop = 0;
            p = 0;
            m = Mode::Silent;
        }
        const Mode savedChildMode = run.childMode;
        if (m == Mode::Silent)
            run.childMode = Mode::Silent;
        int stepCallbacks = 0;
        while (loop < loops) {
            if (!ApplyCycle(run, t, loop, p, t.duration))
                return false;
            ++loop;
            t.completedLoops = loop;
            t.position = 0;
            t.cycleEntered = t.loopType == LoopType::Yoyo;
            p = 0;
            if (m == Mode::Update && stepCallbacks++ < kMaxStepCallbacks) {
                Fire(t, kOnStepComplete);
                if (!Valid(run))
                    return false;
            }
            // Absurdly short loops: cross most of them at once (keeping a yoyo's direction).
            const int left = loops - loop;
            if (left > kMaxStepCallbacks) {
                int skip = left - kMaxStepCallbacks;
                if (t.loopType == LoopType::Yoyo && (skip & 1))
                    --skip;
                loop += skip;
                t.completedLoops = loop;
            }
        }
        if (!complete && !(position <= 0 && loop > fromLoops)) {
            if (!ApplyCycle(run, t, loop, p, position))
                return false;
        }
        run.childMode = savedChildMode;
        t.completedLoops = loops;
        t.position = position;
        t.isComplete = complete;
    }
    if (mode == Mode::Silent)
        return true;
    // The loops crossed above have already told their step callbacks.
    return FireMoved(run, t, 0, wasComplete);
}

bool TweenManager::FireMoved(Run& run, Core& t, int steps, bool wasComplete) {
    Fire(t, kOnUpdate);
    if (!Valid(run))
        return false;
    for (int i = 0; i < steps; ++i) {
        Fire(t, kOnStepComplete);
        if (!Valid(run))
            return false;
    }
    if (t.isComplete && !wasComplete) {
        Fire(t, kOnComplete);
        if (!Valid(run))
            return false;
    }
    return true;
}

bool TweenManager::ApplyCycle(Run& run, Core& seq, int loop, float from, float to) {
    if (loop > 0 && !seq.cycleEntered) {
        // A new loop begins.
        if (seq.loopType == LoopType::Restart) {
            for (std::size_t i = seq.items.size(); i-- > 0;) {
                if (seq.items[i].child != kNone)
                    ResetTree(slots_[seq.items[i].child], true, false);
            }
        } else if (seq.loopType == LoopType::Incremental) {
            MarkRebase(seq);
            for (std::size_t i = seq.items.size(); i-- > 0;) {
                if (seq.items[i].child != kNone)
                    ResetTree(slots_[seq.items[i].child], false, false);
            }
        }
    }
    if (!ApplyLocal(run, seq, LocalTime(seq, loop, from), LocalTime(seq, loop, to)))
        return false;
    seq.cycleEntered = true;
    return true;
}

bool TweenManager::ApplyLocal(Run& run, Core& seq, float from, float to) {
    auto& items = seq.items;
    const bool callbacks = run.childMode == Mode::Update;
    if (to >= from) {
        // A fresh cycle includes its first instant: callbacks at exactly `from` fire.
        const bool inclusive = !seq.cycleEntered;
        for (std::size_t i = 0; i < items.size(); ++i) {
            SequenceItem& it = items[i];
            if (it.start > to)
                break;
            if (it.child == kNone) {
                if (callbacks && it.callback &&
                    (it.start > from || (inclusive && it.start >= from)) && !FireItem(run, it))
                    return false;
                continue;
            }
            if (it.end < from)
                continue;
            if (!MoveItem(run, it, to))
                return false;
        }
    } else {
        for (std::size_t i = items.size(); i-- > 0;) {
            SequenceItem& it = items[i];
            if (it.start > from)
                continue;
            if (it.child == kNone) {
                if (callbacks && it.callback && it.start >= to && it.start < from &&
                    !FireItem(run, it))
                    return false;
                continue;
            }
            if (it.end < to)
                continue;
            if (!MoveItem(run, it, to))
                return false;
        }
    }
    return true;
}

bool TweenManager::FireItem(Run& run, SequenceItem& it) {
    TweenManagerBusy busy(*this);
    it.callback();
    return Valid(run);
}

bool TweenManager::MoveItem(Run& run, const SequenceItem& it, float to) {
    return MoveChild(run, slots_[it.child], std::clamp(to - it.start, 0.0f, it.end - it.start));
}

bool TweenManager::MoveChild(Run& run, Core& child, float local) {
    if (!child.startupDone)
        Startup(child);
    else if (child.rebase)
        Rebase(child);
    int loops;
    float pos;
    Split(child, local, loops, pos);
    if (child.cycleEntered && loops == child.completedLoops && pos == child.position)
        return true;
    if (run.childMode == Mode::Update && !child.startFired) {
        child.startFired = true;
        Fire(child, kOnStart);
        if (!Valid(run))
            return false;
    }
    return MoveTo(run, child, loops, pos, run.childMode);
}

void TweenManager::ResetTree(Core& t, bool apply, bool restoreBase) {
    if (t.isSequence) {
        for (std::size_t i = t.items.size(); i-- > 0;) {
            if (t.items[i].child != kNone)
                ResetTree(slots_[t.items[i].child], apply, restoreBase);
        }
    }
    t.completedLoops = 0;
    t.position = 0;
    t.isComplete = false;
    t.cycleEntered = false;
    if (t.parent != kNone)
        t.startFired = false;
    if (!t.isSequence) {
        if (restoreBase && t.startupDone) {
            t.start = t.baseStart;
            t.change = t.baseChange;
            t.rebase = false;
        }
        if (apply && t.startupDone)
            Apply(t);
    }
}

void TweenManager::MarkRebase(Core& seq) {
    for (const SequenceItem& it : seq.items) {
        if (it.child == kNone)
            continue;
        Core& c = slots_[it.child];
        if (c.isSequence)
            MarkRebase(c);
        else if (c.startupDone)
            c.rebase = true;
    }
}

// ---- stepping ----

void TweenManager::Step(float deltaTime, float unscaledDeltaTime) {
    {
        TweenManagerBusy busy(*this);
        // Tweens made by callbacks during this step wait for the next one.
        const std::size_t n = roots_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Core& t = slots_[roots_[i]];
            if (!t.alive || t.parent != kNone)
                continue;
            if (!CheckOwner(t) || !t.isPlaying)
                continue;
            Advance(t, t.unscaled ? unscaledDeltaTime : deltaTime);
        }
    }
    Flush();
}

bool TweenManager::CheckOwner(Core& t) {
    if (t.target.slot != 0 && !Object::Resolve(t.target)) {
        KillNow(t);
        return false;
    }
    if (t.linkKind == LinkKind::None)
        return true;
    Object* o = Object::Resolve(t.link);
    if (!o) {
        KillNow(t);
        return false;
    }
    const bool active = t.linkKind == LinkKind::GameObject
                            ? static_cast<GameObject*>(o)->activeInHierarchy()
                            : static_cast<Component*>(o)->isActiveAndEnabled();
    const bool was = t.linkWasActive;
    t.linkWasActive = active;
    const bool disabled = !active && was;
    const bool enabled = active && !was;
    switch (t.linkBehaviour) {
        case LinkBehaviour::KillOnDestroy:
            break;
        case LinkBehaviour::KillOnDisable:
            if (!active)
                Kill(t, false);
            break;
        case LinkBehaviour::PauseOnDisable:
            if (!active && t.isPlaying)
                Pause(t);
            break;
        case LinkBehaviour::PauseOnDisablePlayOnEnable:
            if (!active && t.isPlaying)
                Pause(t);
            else if (enabled)
                Play(t);
            break;
        case LinkBehaviour::PauseOnDisableRestartOnEnable:
            if (!active && t.isPlaying)
                Pause(t);
            else if (enabled)
                Restart(t, true);
            break;
        case LinkBehaviour::PlayOnEnable:
            if (enabled)
                Play(t);
            break;
        case LinkBehaviour::RestartOnEnable:
            if (enabled)
                Restart(t, true);
            break;
        case LinkBehaviour::CompleteOnDisable:
            if (disabled)
                Complete(t, false);
            break;
        case LinkBehaviour::CompleteAndKillOnDisable:
            if (!active)
                Kill(t, true);
            break;
        case LinkBehaviour::RewindOnDisable:
            if (disabled)
                Rewind(t, true);
            break;
        case LinkBehaviour::RewindAndPlayOnEnable:
            if (disabled)
                Rewind(t, true);
            else if (enabled)
                Play(t);
            break;
    }
    return t.alive;
}

void TweenManager::Advance(Core& t, float dt) {
    Run run{&t, t.epoch, Mode::Update};
    bool delayEnded = false;
    if (t.elapsedDelay < t.delay) {
        t.elapsedDelay += dt;
        if (t.elapsedDelay + kTimeEpsilon < t.delay)
            return;
        dt = std::max(0.0f, t.elapsedDelay - t.delay);
        t.elapsedDelay = t.delay;
        delayEnded = true;
    }
    const bool zero = t.duration <= 0;
    // A frozen clock holds the tween; only a zero-length tween needs no time to finish.
    if (dt <= 0 && !zero && !delayEnded)
        return;
    if (!t.startupDone)
        Startup(t);
    if (!t.startFired) {
        t.startFired = true;
        Fire(t, kOnStart);
        if (!Valid(run))
            return;
        Fire(t, kOnPlay);
        if (!Valid(run))
            return;
    }
    int loops = t.completedLoops;
    float pos = t.position + dt;
    if (zero) {
        loops = t.loops;
        pos = 0;
    } else if (pos + kTimeEpsilon >= t.duration) {
        float extra = std::floor(pos / t.duration);
        pos -= extra * t.duration;
        if (pos + kTimeEpsilon >= t.duration) {
            extra += 1;
            pos -= t.duration;
        }
        // Landing within a hair past a boundary counts as landing on it.
        if (pos < kTimeEpsilon)
            pos = 0;
        loops += static_cast<int>(std::min(extra, 1e6f));
        // Endless loops count on without overflowing; an even step keeps a yoyo's direction.
        if (t.infinite() && loops > (1 << 30))
            loops -= 1 << 29;
    }
    if (!t.infinite() && loops >= t.loops) {
        loops = t.loops;
        pos = 0;
    }
    if (!MoveTo(run, t, loops, pos, Mode::Update))
        return;
    if (t.isComplete) {
        if (t.autoKill) {
            KillNow(t);
        } else {
            t.isPlaying = false;
            Fire(t, kOnPause);
        }
    }
}

// ---- control ----

bool TweenManager::CanControl(const Core& t, const char* what) const {
    if (t.parent == kNone)
        return true;
    Log::Error(std::string("Tween: ") + what +
               " on a tween inside a sequence does nothing; control the sequence");
    return false;
}

void TweenManager::Play(Core& t) {
    if (!CanControl(t, "Play") || t.isPlaying || t.isComplete)
        return;
    TweenManagerBusy busy(*this);
    t.isPlaying = true;
    if (t.startFired)
        Fire(t, kOnPlay);
}

void TweenManager::Pause(Core& t) {
    if (!CanControl(t, "Pause") || !t.isPlaying)
        return;
    TweenManagerBusy busy(*this);
    t.isPlaying = false;
    Fire(t, kOnPause);
}

void TweenManager::Restart(Core& t, bool includeDelay) {
    if (!CanControl(t, "Restart"))
        return;
    TweenManagerBusy busy(*this);
    ++t.epoch;
    const std::uint32_t epoch = t.epoch;
    ResetTree(t, true, true);
    t.startFired = false;
    t.elapsedDelay = includeDelay ? 0 : t.delay;
    Fire(t, kOnRewind);
    if (t.alive && t.epoch == epoch)
        t.isPlaying = true;
}

void TweenManager::Rewind(Core& t, bool includeDelay) {
    if (!CanControl(t, "Rewind"))
        return;
    TweenManagerBusy busy(*this);
    ++t.epoch;
    ResetTree(t, true, true);
    t.startFired = false;
    t.elapsedDelay = includeDelay ? 0 : t.delay;
    t.isPlaying = false;
    Fire(t, kOnRewind);
}

void TweenManager::Goto(Core& t, float to, bool andPlay) {
    if (!CanControl(t, "Goto"))
        return;
    TweenManagerBusy busy(*this);
    ++t.epoch;
    Run run{&t, t.epoch, Mode::Silent};
    t.elapsedDelay = t.delay;
    int loops;
    float pos;
    if (!t.startupDone)
        Startup(t);
    Split(t, to > 0 ? to : 0, loops, pos);
    if (!MoveTo(run, t, loops, pos, Mode::Goto))
        return;
    if (t.isComplete) {
        t.isPlaying = false;
        if (t.autoKill)
            KillNow(t);
    } else if (andPlay) {
        Play(t);
    } else {
        Pause(t);
    }
}

void TweenManager::Complete(Core& t, bool withCallbacks) {
    if (!CanControl(t, "Complete") || t.infinite() || t.isComplete)
        return;
    TweenManagerBusy busy(*this);
    ++t.epoch;
    Run run{&t, t.epoch, withCallbacks ? Mode::Update : Mode::Silent};
    t.elapsedDelay = t.delay;
    if (!MoveTo(run, t, t.loops, 0, Mode::Goto))
        return;
    t.isPlaying = false;
    if (t.autoKill)
        KillNow(t);
}

void TweenManager::Kill(Core& t, bool complete) {
    if (!CanControl(t, "Kill") || !t.alive)
        return;
    TweenManagerBusy busy(*this);
    if (complete)
        Complete(t, false);
    KillNow(t);
}

void TweenManager::KillNow(Core& t) {
    if (!t.alive)
        return;
    TweenManagerBusy busy(*this);
    // The whole tree reads as dead before any OnKill runs.
    struct Mark {
        static void Dead(TweenManager& m, Core& c) {
            c.alive = false;
            ++c.generation;
            ++c.epoch;
            c.isPlaying = false;
            m.dead_.push_back(c.index);
            for (const SequenceItem& it : c.items) {
                if (it.child != kNone)
                    Dead(m, m.slots_[it.child]);
            }
        }
        static void Fire(TweenManager& m, Core& c) {
            m.Fire(c, kOnKill);
            for (const SequenceItem& it : c.items) {
                if (it.child != kNone)
                    Fire(m, m.slots_[it.child]);
            }
        }
    };
    Mark::Dead(*this, t);
    Mark::Fire(*this, t);
}

// ---- sequences ----

bool TweenManager::CanInsert(Core& seq, Core* child, const char* what) const {
    if (!seq.isSequence) {
        Log::Error(std::string("Tween: ") + what + " needs a sequence");
        return false;
    }
    if (seq.startupDone || seq.startFired) {
        Log::Error(std::string("Sequence: ") + what + " after the sequence started does nothing");
        return false;
    }
    if (seq.parent != kNone) {
        Log::Error(std::string("Sequence: ") + what + " on a nested sequence does nothing");
        return false;
    }
    if (!child)
        return true;
    if (child == &seq) {
        Log::Error("Sequence: a sequence can't contain itself");
        return false;
    }
    if (child->parent != kNone) {
        Log::Error("Sequence: the tween is already inside a sequence");
        return false;
    }
    // A From tween has worked out its values already, but has not run: it may join.
    const bool ran = child->startFired || child->elapsedDelay > 0 || child->position > 0 ||
                     child->completedLoops > 0 || child->isComplete;
    if (ran) {
        Log::Error("Sequence: a tween that has started can't be added");
        return false;
    }
    return true;
}

void TweenManager::Place(Core& seq, float at, Core& child) {
    if (child.infinite()) {
        Log::Warning("Sequence: a tween looping forever runs once inside a sequence");
        child.loops = 1;
    }
    child.parent = seq.index;
    child.isPlaying = false;
    rootsDirty_ = true;
    const float start = at + child.delay;
    child.delay = 0;
    child.elapsedDelay = 0;
    SequenceItem item;
    item.start = start;
    item.end = start + child.fullDuration();
    item.child = child.index;
    seq.items.push_back(std::move(item));
    seq.duration = std::max(seq.duration, seq.items.back().end);
    seq.lastInsert = at;
}

void TweenManager::ShiftItems(Core& seq, float by) {
    for (SequenceItem& it : seq.items) {
        it.start += by;
        it.end += by;
    }
}

void TweenManager::Insert(Core& seq, float at, Core& child) {
    if (CanInsert(seq, &child, "Insert"))
        Place(seq, at > 0 ? at : 0, child);
}

void TweenManager::Append(Core& seq, Core& child) {
    if (CanInsert(seq, &child, "Append"))
        Place(seq, seq.duration, child);
}

void TweenManager::Join(Core& seq, Core& child) {
    if (CanInsert(seq, &child, "Join"))
        Place(seq, seq.lastInsert, child);
}

void TweenManager::Prepend(Core& seq, Core& child) {
    if (!CanInsert(seq, &child, "Prepend"))
        return;
    const float length = child.delay + (child.infinite() ? child.duration : child.fullDuration());
    ShiftItems(seq, length);
    seq.duration += length;
    Place(seq, 0, child);
}

void TweenManager::AppendInterval(Core& seq, float interval) {
    if (CanInsert(seq, nullptr, "AppendInterval") && interval > 0)
        seq.duration += interval;
}

void TweenManager::PrependInterval(Core& seq, float interval) {
    if (!CanInsert(seq, nullptr, "PrependInterval") || interval <= 0)
        return;
    ShiftItems(seq, interval);
    seq.duration += interval;
    seq.lastInsert += interval;
}

void TweenManager::InsertCallback(Core& seq, float at, TweenCallback callback) {
    if (!CanInsert(seq, nullptr, "InsertCallback"))
        return;
    SequenceItem item;
    item.start = item.end = at > 0 ? at : 0;
    item.callback = std::move(callback);
    seq.items.push_back(std::move(item));
    seq.duration = std::max(seq.duration, seq.items.back().start);
}

void TweenManager::PrependCallback(Core& seq, TweenCallback callback) {
    InsertCallback(seq, 0, std::move(callback));
}

// ---- global control ----

template <class Match, class Action>
int TweenManager::ForEachRoot(Match&& match, Action&& action) {
    TweenManagerBusy busy(*this);
    int count = 0;
    const std::size_t n = roots_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Core& t = slots_[roots_[i]];
        if (!t.alive || t.parent != kNone || !match(t))
            continue;
        ++count;
        action(t);
    }
    return count;
}

namespace {
auto Any() {
    return [](const TweenCore&) { return true; };
}
auto ById(long long id) {
    return [id](const TweenCore& t) { return t.hasIntId && t.intId == id; };
}
auto ById(std::string_view id) {
    return [id](const TweenCore& t) { return !t.stringId.empty() && t.stringId == id; };
}
auto ByTarget(const Object& target) {
    const Object::Handle h = target.handle();
    return [h](const TweenCore& t) { return t.target == h; };
}
}  // namespace

int TweenManager::KillAll(bool complete) {
    return ForEachRoot(Any(), [&](Core& t) { Kill(t, complete); });
}
int TweenManager::KillById(long long id, bool complete) {
    return ForEachRoot(ById(id), [&](Core& t) { Kill(t, complete); });
}
int TweenManager::KillById(std::string_view id, bool complete) {
    return ForEachRoot(ById(id), [&](Core& t) { Kill(t, complete); });
}
int TweenManager::KillByTarget(const Object& target, bool complete) {
    return ForEachRoot(ByTarget(target), [&](Core& t) { Kill(t, complete); });
}
int TweenManager::PauseAll() {
    return ForEachRoot([](const Core& t) { return t.isPlaying; }, [&](Core& t) { Pause(t); });
}
int TweenManager::PlayAll() {
    return ForEachRoot([](const Core& t) { return !t.isPlaying && !t.isComplete; },
                       [&](Core& t) { Play(t); });
}
int TweenManager::CompleteAll() {
    return ForEachRoot([](const Core& t) { return !t.isComplete && !t.infinite(); },
                       [&](Core& t) { Complete(t, false); });
}
int TweenManager::PauseById(long long id) {
    return ForEachRoot(ById(id), [&](Core& t) { Pause(t); });
}
int TweenManager::PauseById(std::string_view id) {
    return ForEachRoot(ById(id), [&](Core& t) { Pause(t); });
}
int TweenManager::PlayById(long long id) {
    return ForEachRoot(ById(id), [&](Core& t) { Play(t); });
}
int TweenManager::PlayById(std::string_view id) {
    return ForEachRoot(ById(id), [&](Core& t) { Play(t); });
}
int TweenManager::CompleteById(long long id) {
    return ForEachRoot(ById(id), [&](Core& t) { Complete(t, false); });
}
int TweenManager::CompleteById(std::string_view id) {
    return ForEachRoot(ById(id), [&](Core& t) { Complete(t, false); });
}
int TweenManager::PauseByTarget(const Object& target) {
    return ForEachRoot(ByTarget(target), [&](Core& t) { Pause(t); });
}
int TweenManager::PlayByTarget(const Object& target) {
    return ForEachRoot(ByTarget(target), [&](Core& t) { Play(t); });
}
int TweenManager::CompleteByTarget(const Object& target) {
    return ForEachRoot(ByTarget(target), [&](Core& t) { Complete(t, false); });
}
int TweenManager::RestartById(long long id) {
    return ForEachRoot(ById(id), [&](Core& t) { Restart(t, true); });
}
int TweenManager::RestartById(std::string_view id) {
    return ForEachRoot(ById(id), [&](Core& t) { Restart(t, true); });
}

bool TweenManager::IsTweening(const Object& target) const {
    const Object::Handle h = target.handle();
    for (std::uint32_t i : roots_) {
        const Core& t = slots_[i];
        if (t.alive && t.parent == kNone && t.target == h && t.isPlaying)
            return true;
    }
    return false;
}

bool TweenManager::IsTweening(long long id) const {
    for (std::uint32_t i : roots_) {
        const Core& t = slots_[i];
        if (t.alive && t.parent == kNone && t.hasIntId && t.intId == id && t.isPlaying)
            return true;
    }
    return false;
}

bool TweenManager::IsTweening(std::string_view id) const {
    for (std::uint32_t i : roots_) {
        const Core& t = slots_[i];
        if (t.alive && t.parent == kNone && !t.stringId.empty() && t.stringId == id && t.isPlaying)
            return true;
    }
    return false;
}

int TweenManager::ActiveCount() const {
    int n = 0;
    for (std::uint32_t i : roots_) {
        const Core& t = slots_[i];
        n += t.alive && t.parent == kNone;
    }
    return n;
}

int TweenManager::PlayingCount() const {
    int n = 0;
    for (std::uint32_t i : roots_) {
        const Core& t = slots_[i];
        n += t.alive && t.parent == kNone && t.isPlaying;
    }
    return n;
}

}  // namespace engine
