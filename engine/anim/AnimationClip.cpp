/*
 * Builds keyframed clips and writes them onto live objects. The chained Add calls fill a clip;
 * Bind then resolves each track's path and component once against a root object, and Apply
 * evaluates the curves at a clip-local time, as ClipLocalTime gives it, and writes the values.
 * Bind has to come before Apply, and the clip must outlive that use, because the targets point
 * into its track list. Events take a separate way, through SendAnimationEvent to the handlers on
 * one object.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

AnimationClip::AnimationClip(std::string n, float length, bool looping)
    : name(std::move(n)), loop(looping), length_(length) {}

float AnimationClip::length() const {
    if (length_ > 0)
        return length_;
    // Worked out anew on each call, so tracks and events added later still count. With a last key
    // at 1.5 s and an event at 2 s the length is 2.
    float l = 0;
    for (const auto& t : tracks_)
        l = std::max(l, t.curve.length());
    for (const auto& e : events_)
        l = std::max(l, e.time);
    return l;
}

AnimationClip& AnimationClip::AddTrack(std::string path, AnimatedProperty property,
                                       AnimationCurve curve) {
    tracks_.push_back({std::move(path), property, std::move(curve), {}});
    return *this;
}

AnimationClip& AnimationClip::AddCustomTrack(std::string path,
                                             std::function<void(GameObject&, float)> setter,
                                             AnimationCurve curve) {
    tracks_.push_back(
        {std::move(path), AnimatedProperty::Custom, std::move(curve), std::move(setter)});
    return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string functionName,
                                       std::string stringParameter) {
    AnimationEvent e{time, std::move(functionName), std::move(stringParameter)};
    // upper_bound places the event after those already at the same time, so events sharing a time
    // fire in the order they were added.
    auto it = std::upper_bound(events_.begin(), events_.end(), time,
                               [](float t, const AnimationEvent& ev) { return t < ev.time; });
    events_.insert(it, std::move(e));
    return *this;
}

float ClipLocalTime(const AnimationClip& clip, float time) {
    const float len = clip.length();
    if (len <= 0 || time <= 0)
        return 0;
    // A looping 2 s clip at 5 s reads 1 s, and at exactly 4 s it reads 0, the start and not the
    // end. Without looping both read 2 s.
    if (clip.loop)
        return std::fmod(time, len);
    return std::min(time, len);
}

namespace {

// Walks down one step per path segment and gives null as soon as a step finds no child. Empty
// steps are skipped, so "/A//B" resolves like "A/B" and an empty path gives the root itself.
GameObject* FindPath(GameObject& root, std::string_view path) {
    Transform* t = &root.transform();
    while (!path.empty() && t) {
        const std::size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        if (!step.empty())
            t = t->Find(step);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return t ? &t->gameObject() : nullptr;
}

enum class Needs { Object, RectTransform, Graphic, CanvasGroup, Image };

// Tells Bind which component a property is written to. Apply casts statically on the strength of
// this mapping, so a new property that writes to a component needs a case here as well as in
// Apply; the default asks for the object alone.
Needs NeedsOf(AnimatedProperty p) {
    switch (p) {
        case AnimatedProperty::AnchoredPositionX:
        case AnimatedProperty::AnchoredPositionY:
        case AnimatedProperty::SizeDeltaX:
        case AnimatedProperty::SizeDeltaY:
            return Needs::RectTransform;
        case AnimatedProperty::ColorR:
        case AnimatedProperty::ColorG:
        case AnimatedProperty::ColorB:
        case AnimatedProperty::ColorA:
            return Needs::Graphic;
        case AnimatedProperty::CanvasGroupAlpha:
            return Needs::CanvasGroup;
        case AnimatedProperty::FillAmount:
            return Needs::Image;
        default:
            return Needs::Object;
    }
}

Component* ComponentFor(GameObject& go, Needs n) {
    switch (n) {
        case Needs::RectTransform:
            return go.GetComponent<ui::RectTransform>();
        case Needs::Graphic:
            return go.GetComponent<ui::Graphic>();
        case Needs::CanvasGroup:
            return go.GetComponent<ui::CanvasGroup>();
        case Needs::Image:
            return go.GetComponent<ui::Image>();
        case Needs::Object:
            return nullptr;
    }
    return nullptr;
}

const char* NameOf(Needs n) {
    switch (n) {
        case Needs::RectTransform:
            return "RectTransform";
        case Needs::Graphic:
            return "Graphic";
        case Needs::CanvasGroup:
            return "CanvasGroup";
        case Needs::Image:
            return "Image";
        case Needs::Object:
            break;
    }
    return "object";
}

void SetAxis(Transform& t, int axis, float v, bool scale) {
    Vector3 p = scale ? t.localScale() : t.localPosition();
    // Exact comparison: an axis that already holds the value causes no transform write, so a held
    // pose costs no setter call. The other two axes are written back as read.
    if (p[axis] == v)
        return;
    p[axis] = v;
    if (scale) {
        t.setLocalScale(p);
    } else {
        t.setLocalPosition(p);
    }
}

// `channel` runs from 0 for red to 3 for alpha and isn't range-checked; Apply derives it from the
// property's distance to ColorR.
void SetColor(ui::Graphic& g, int channel, float v) {
    float* c[4] = {&g.color.r, &g.color.g, &g.color.b, &g.color.a};
    *c[channel] = v;
}

}  // namespace

// Replaces any earlier targets. Each target keeps a pointer to its track, so adding tracks to the
// clip afterwards can leave those pointers dangling until the next Bind.
void ClipBinding::Bind(const AnimationClip& clip, GameObject& root) {
    targets_.clear();
    targets_.reserve(clip.tracks().size());
    for (const AnimationTrack& track : clip.tracks()) {
        GameObject* go = FindPath(root, track.path);
        if (!go) {
            Log::Warning("Animation '" + clip.name + "': no object at '" + track.path + "'");
            continue;
        }
        Target t;
        t.track = &track;
        t.object = go;
        const Needs needs = NeedsOf(track.property);
        if (needs != Needs::Object) {
            Component* c = ComponentFor(*go, needs);
            if (!c) {
                Log::Warning("Animation '" + clip.name + "': no " + NameOf(needs) + " on '" +
                             go->name() + "'");
                continue;
            }
            t.component = c;
        }
        // Dropped here because Apply calls the setter without testing it, and calling an empty
        // std::function throws.
        if (track.property == AnimatedProperty::Custom && !track.setter)
            continue;
        targets_.push_back(std::move(t));
    }
    // Set even when no track found its target; otherwise a player that checks bound() would bind
    // again and repeat the warnings every frame.
    bound_ = true;
}

// Tracks are written in the order they were added, so when two drive the same property the later
// one wins.
void ClipBinding::Apply(float time) const {
    for (const Target& t : targets_) {
        GameObject* go = t.object.get();
        if (!go)
            continue;
        const float v = t.track->curve.Evaluate(time);
        Component* c = t.component.get();
        // A null component has two meanings: the track never needed one, or the one it was bound
        // to is gone. IsSet() tells them apart, and only the second is skipped.
        if (t.component.IsSet() && !c)
            continue;
        Transform& tr = go->transform();
        switch (t.track->property) {
            case AnimatedProperty::LocalPositionX:
            case AnimatedProperty::LocalPositionY:
            case AnimatedProperty::LocalPositionZ:
                // The axis is the distance from the X property, so LocalPositionZ gives 2. This
                // relies on X, Y and Z standing next to each other in that order in
                // AnimatedProperty; the scale and colour cases below rely on the same.
                SetAxis(tr,
                        static_cast<int>(t.track->property) -
                            static_cast<int>(AnimatedProperty::LocalPositionX),
                        v, false);
                break;
            case AnimatedProperty::LocalScaleX:
            case AnimatedProperty::LocalScaleY:
            case AnimatedProperty::LocalScaleZ:
                SetAxis(tr,
                        static_cast<int>(t.track->property) -
                            static_cast<int>(AnimatedProperty::LocalScaleX),
                        v, true);
                break;
            case AnimatedProperty::LocalScale:
                if (tr.localScale() != Vector3(v))
                    tr.setLocalScale(Vector3(v));
                break;
            case AnimatedProperty::LocalRotationZ: {
                Vector3 e = tr.localEulerAngles();
                e.z = v;
                tr.setLocalEulerAngles(e);
                break;
            }
            case AnimatedProperty::AnchoredPositionX:
            case AnimatedProperty::AnchoredPositionY: {
                auto* rt = static_cast<ui::RectTransform*>(c);
                Vector2 p = rt->anchoredPosition();
                p[t.track->property == AnimatedProperty::AnchoredPositionX ? 0 : 1] = v;
                rt->setAnchoredPosition(p);
                break;
            }
            case AnimatedProperty::SizeDeltaX:
            case AnimatedProperty::SizeDeltaY: {
                auto* rt = static_cast<ui::RectTransform*>(c);
                Vector2 s = rt->sizeDelta();
                s[t.track->property == AnimatedProperty::SizeDeltaX ? 0 : 1] = v;
                rt->setSizeDelta(s);
                break;
            }
            case AnimatedProperty::ColorR:
            case AnimatedProperty::ColorG:
            case AnimatedProperty::ColorB:
            case AnimatedProperty::ColorA:
                SetColor(*static_cast<ui::Graphic*>(c),
                         static_cast<int>(t.track->property) -
                             static_cast<int>(AnimatedProperty::ColorR),
                         v);
                break;
            case AnimatedProperty::CanvasGroupAlpha:
                static_cast<ui::CanvasGroup*>(c)->alpha = v;
                break;
            case AnimatedProperty::FillAmount:
                static_cast<ui::Image*>(c)->fillAmount = v;
                break;
            case AnimatedProperty::Active:
                // A linear curve from 0 at 0 s to 1 at 1 s therefore switches the object on at 0.5
                // s; Step keys switch exactly on the key.
                go->SetActive(v >= 0.5f);
                break;
            case AnimatedProperty::Custom:
                t.track->setter(*go, v);
                break;
        }
    }
}

void SendAnimationEvent(GameObject& go, const AnimationEvent& e) {
    // Indexes and rereads size() on each pass, because a handler may add components while the
    // event is being delivered. The enabled test is also made per component, so one that an
    // earlier handler disabled is passed over.
    for (std::size_t i = 0; i < go.components().size(); ++i) {
        Component* c = go.components()[i].get();
        if (!c->isActiveAndEnabled())
            continue;
        // AnimatorEventHandler isn't derived from Component, so a cross-cast at run time is needed
        // to find it.
        if (auto* h = dynamic_cast<AnimatorEventHandler*>(c))
            h->OnAnimationEvent(e);
    }
}

}  // namespace engine
