/*
 * Turns a tween's settings into a start and a change, and turns progress into a value handed to
 * the user's setter. Startup does the first part once by reading the live value, unless From has
 * already done it and set startupDone; Rebase later moves the start to wherever the value is now.
 * For writing, CopyValue gathers the setter, ease and values into a RunningValue, and WriteOther
 * evaluates the plugins other than Lerp from it. For Slerp, change holds the end rotation instead
 * of a difference, which is why that case is handled separately everywhere.
 */
#include "engine/tweening/TweenManager.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/tweening/TweenManagerInternal.h"
// What a tweener writes: start and change worked out when it first runs (or by From),
// then the eased value at the playhead written through its accessors.

namespace engine {

using namespace tweening_detail;

namespace {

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

// Value4 stores x y z w, but this constructor takes w first, hence index 3 in front.
Quaternion AsQuaternion(const Value4& v) {
    return Quaternion(v.v[3], v.v[0], v.v[1], v.v[2]);
}

Value4 FromVector3(const Vector3& v) {
    return {{v.x, v.y, v.z, 0}};
}

Value4 FromQuaternion(const Quaternion& q) {
    return {{q.x, q.y, q.z, q.w}};
}

// Reads the live value through the getter that fits t.kind. If the variant holds another type or
// the getter is empty, the result stays zero.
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
            // A missing rotation getter gives the identity rotation, since four zeros are not a
            // rotation and could not be inverted or slerped.
            break;
    }
    return out;
}

// Brings an angle into the range above -180 up to and including 180. For example 270 becomes -90,
// -340 becomes 20, and -180 becomes 180.
float WrapAngle(float a) {
    a = std::fmod(a, 360.0f);
    if (a > 180.0f)
        a -= 360.0f;
    else if (a <= -180.0f)
        a += 360.0f;
    return a;
}

}  // namespace

void TweenManager::Startup(Core& t) {
    if (t.startupDone)
        return;
    // Set before the work, so a tween's start is captured at most once and later calls leave it
    // alone.
    t.startupDone = true;
    if (t.isSequence) {
        // Stable by start time: of two elements starting together on one property, the
        // one added later wins. Insertion sort: no allocation, and sequences are short.
        auto& items = t.items;
        for (std::size_t i = 1; i < items.size(); ++i) {
            // The strict comparison is what keeps equal start times in insertion order; with <=
            // they would swap. Starts 0, 2, 1 need one swap to become 0, 1, 2.
            for (std::size_t j = i; j > 0 && items[j].start < items[j - 1].start; --j)
                std::swap(items[j], items[j - 1]);
        }
    }
    // Comes before the sequence return below, so that empty sequences get the same treatment as
    // single tweens.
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
                // With a current value of 2 and an endInput of 5, a relative tween ends at 7
                // (change 5) and an absolute one at 5 (change 3).
                const float end = t.relative ? current.v[i] + t.endInput.v[i] : t.endInput.v[i];
                t.change.v[i] = end - current.v[i];
            }
            break;
        case Plugin::Euler: {
            const Vector3 e = math::ToEuler(AsQuaternion(current));
            t.start = FromVector3(e);
            for (int i = 0; i < 3; ++i) {
                float delta = t.relative ? t.endInput.v[i] : t.endInput.v[i] - t.start.v[i];
                // The short way round: from 350 to 10 the raw delta is -340, which wraps to 20, so
                // the axis runs from 350 to 370 instead of spinning back.
                if (!t.relative && t.rotateMode == RotateMode::Fast)
                    delta = WrapAngle(delta);
                t.change.v[i] = delta;
            }
            break;
        }
        case Plugin::Slerp: {
            t.start = current;
            // The relative turn is multiplied on the right, so it is applied in the object's own
            // rotated frame.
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

// Restarts the tween's span from the live value while keeping its extent. A tween from 2 with
// change 3, found at 10, then runs from 10 to 13. baseStart and baseChange are left as they were.
void TweenManager::Rebase(Core& t) {
    t.rebase = false;
    t.copied = false;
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
            // Because change holds an end rotation, the turn between the old start and end must be
            // extracted before start is overwritten, then applied to the current rotation.
            const Quaternion turn = glm::inverse(AsQuaternion(t.start)) * AsQuaternion(t.change);
            t.start = current;
            t.change = FromQuaternion(AsQuaternion(current) * turn);
            break;
        }
    }
}

void TweenManager::From(Core& t, bool relative, bool setImmediately, const Value4* value) {
    Cool(t);
    // Once the start has been captured or the start callback fired, changing the span is refused
    // and the tween keeps its values.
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
    // Marks the capture as done, so Startup returns early and cannot replace the start and change
    // computed below.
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
                // With the live angle at 10 and a start of 350, the delta of -340 wraps to 20, so
                // the axis reaches 370, the same orientation as 10.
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
    // An empty custom function falls back to linear progress instead of being called, which would
    // throw.
    if (t.ease == Ease::Custom)
        return t.customEase ? t.customEase(f) : f;
    return easing::Evaluate(t.ease, f, t.overshoot, t.period);
}

void TweenManager::Apply(Core& t) {
    RunningValue v;
    if (CopyValue(t, v))
        ApplyValue(t, v);
}

namespace tweening_detail {

namespace {

// The setter of a `T` tween, and the lane that calls it as one.
template <class T>
void Take(RunningValue& out, Lane lane, const Accessors& access) {
    // get_if yields null when the variant holds another type, which leaves set null and makes
    // CopyValue report that there is nothing to write. Otherwise set points into the variant
    // itself, so replacing the accessors invalidates it.
    const auto* a = std::get_if<Access<T>>(&access);
    out.set = a && a->set ? &a->set : nullptr;
    out.lane = lane;
}

// The cast is valid only if T is exactly the type Take stored, since the void pointer carries no
// type to check. Lane is the sole record of it.
template <class T>
void Call(const RunningValue& v, const T& value) {
    (*static_cast<const std::function<void(T)>*>(v.set))(value);
}

void WriteLane(const RunningValue& v, const Value4& x) {
    switch (v.lane) {
        case Lane::Float:
            Call(v, x.v[0]);
            break;
        case Lane::Vector2:
            Call(v, Vector2(x.v[0], x.v[1]));
            break;
        case Lane::Vector3:
            Call(v, AsVector3(x));
            break;
        case Lane::Vector4:
            Call(v, Vector4(x.v[0], x.v[1], x.v[2], x.v[3]));
            break;
        case Lane::Color:
            Call(v, Color(x.v[0], x.v[1], x.v[2], x.v[3]));
            break;
        case Lane::Quaternion:
            Call(v, AsQuaternion(x));
            break;
    }
}

}  // namespace

// Fills out with what a write needs. Use it only when this returns true: a fade without a getter
// returns early with later fields unset, and a missing setter also gives false. The pointers refer
// to members of t, so they see later edits to its path or functions, while start, change and ease
// are copies that do not.
bool CopyValue(const TweenCore& t, RunningValue& out) {
    // Rotations and fades write one type whatever their kind says; the rest write their kind.
    ValueKind kind = t.kind;
    if (t.plugin == Plugin::Slerp || t.plugin == Plugin::Euler)
        kind = ValueKind::Quaternion;
    else if (t.plugin == Plugin::AlphaOnly)
        kind = ValueKind::Color;
    switch (kind) {
        case ValueKind::Float:
            Take<float>(out, Lane::Float, t.access);
            break;
        case ValueKind::Vector2:
            Take<Vector2>(out, Lane::Vector2, t.access);
            break;
        case ValueKind::Vector3:
            Take<Vector3>(out, Lane::Vector3, t.access);
            break;
        case ValueKind::Vector4:
            Take<Vector4>(out, Lane::Vector4, t.access);
            break;
        case ValueKind::Color:
            Take<Color>(out, Lane::Color, t.access);
            break;
        case ValueKind::Quaternion:
            Take<Quaternion>(out, Lane::Quaternion, t.access);
            break;
    }
    out.get = nullptr;
    if (t.plugin == Plugin::AlphaOnly) {
        const auto* a = std::get_if<Access<Color>>(&t.access);
        out.get = a && a->get ? &a->get : nullptr;
        if (!out.get)
            return false;
    }
    out.plugin = t.plugin;
    out.snapping = t.snapping;
    out.ease = t.ease;
    out.overshoot = t.overshoot;
    out.period = t.period;
    out.start = t.start;
    out.change = t.change;
    out.customEase = t.ease == Ease::Custom ? &t.customEase : nullptr;
    out.path = t.plugin == Plugin::Path ? &t.path : nullptr;
    return out.set != nullptr;
}

// Evaluates at progress f, for plugins other than Lerp. A Lerp value would fall through to the
// Euler code and be written as a rotation. loopOffset shifts only fades and Euler angles; paths
// and slerps ignore it.
void WriteOther(const RunningValue& v, float f, float loopOffset) {
    if (v.plugin == Plugin::Path) {
        Value4 offset;
        bool atRest = true;
        const auto& path = *v.path;
        // At the end, or with no waypoints, offset stays zero, so the value lands exactly on its
        // start.
        if (!path.empty() && f < 1.0f) {
            std::size_t i = 0;
            // Finds the segment holding f, stopping at the last one. With ends 0.25, 0.5 and 1, f
            // = 0.4 selects index 1, and its local progress is (0.4 - 0.25) / 0.25 = 0.6. The ease
            // is applied to that local progress, so each segment eases separately.
            while (i + 1 < path.size() && path[i].end < f)
                ++i;
            const float segStart = i == 0 ? 0.0f : path[i - 1].end;
            const float span = path[i].end - segStart;
            // A segment of no length counts as finished, which avoids dividing by zero.
            const float e = EaseValue(v, span > 0 ? (f - segStart) / span : 1.0f);
            const Value4 from = i == 0 ? Value4{} : path[i - 1].offset;
            for (int c = 0; c < 3; ++c) {
                offset.v[c] = from.v[c] + (path[i].offset.v[c] - from.v[c]) * e;
                if (v.snapping)
                    offset.v[c] = std::round(offset.v[c]);
                atRest = atRest && offset.v[c] == 0.0f;
            }
        }
        if (v.lane == Lane::Quaternion) {
            const Quaternion q0 = AsQuaternion(v.start);
            // At rest the start rotation is written unchanged, without rounding from a
            // multiplication by the identity.
            Call(v, atRest ? q0 : q0 * math::Euler(AsVector3(offset)));
        } else {
            Value4 x = v.start;
            for (int c = 0; c < 3; ++c)
                x.v[c] += offset.v[c];
            WriteLane(v, x);
        }
        return;
    }

    const float e = EaseValue(v, f);
    if (v.plugin == Plugin::Slerp) {
        const Quaternion a = AsQuaternion(v.start);
        const Quaternion b = AsQuaternion(v.change);
        // The ends are returned exactly, and an ease that overshoots, say 1.1, is held at b rather
        // than turning past it.
        Call(v, e <= 0.0f ? a : (e >= 1.0f ? b : glm::slerp(a, b, e)));
        return;
    }

    // Whole loops already travelled add to the progress: start 10, change 4, e 0.5 and loopOffset
    // 2 give 10 + 4 * 2.5 = 20.
    const float k = e + loopOffset;
    if (v.plugin == Plugin::AlphaOnly) {
        // The colour is read anew at every write, so changes made elsewhere to red, green and blue
        // survive the fade.
        Color c = (*static_cast<const std::function<Color()>*>(v.get))();
        c.a = v.start.v[3] + v.change.v[3] * k;
        Call(v, c);
        return;
    }
    // Euler: three angles, written as a rotation.
    Value4 x;
    for (int i = 0; i < 3; ++i)
        x.v[i] = LerpComponent(v.start.v[i], v.change.v[i], k, v.snapping);
    Call(v, math::Euler(AsVector3(x)));
}

}  // namespace tweening_detail

}  // namespace engine
