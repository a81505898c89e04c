#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;
class GameObject;

// What a track writes. Paths name an object below the animated one ("" is itself,
// "Panel/Title" a grandchild, each step the first child of that name).
enum class AnimatedProperty : std::uint8_t {
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
    LocalScale,         // all three
    LocalRotationZ,     // degrees about z, x and y kept
    AnchoredPositionX,  // ui::RectTransform
    AnchoredPositionY,
    SizeDeltaX,
    SizeDeltaY,
    ColorR,  // ui::Graphic
    ColorG,
    ColorB,
    ColorA,
    CanvasGroupAlpha,  // ui::CanvasGroup
    FillAmount,        // ui::Image
    Active,            // GameObject::SetActive(value >= 0.5)
    Custom,            // AnimationTrack::setter
};

struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::Custom;
    AnimationCurve curve;
    // For Custom tracks.
    std::function<void(GameObject& target, float value)> setter;
};

struct AnimationEvent {
    float time = 0;
    std::string functionName;
    std::string stringParameter;
};

// Receives the animation events of an Animator or Animation on the same object.
class AnimatorEventHandler {
  public:
    virtual ~AnimatorEventHandler() = default;
    virtual void OnAnimationEvent(const AnimationEvent& e) = 0;
};

// Keyframed property tracks and events over `length` seconds. Shared data: build it once
// and give it to any number of players.
class AnimationClip {
  public:
    // A length of 0 is taken from the last key or event.
    explicit AnimationClip(std::string name, float length = 0, bool loop = false);

    std::string name;
    bool loop = false;

    float length() const;
    void setLength(float seconds) { length_ = seconds; }

    AnimationClip& AddTrack(std::string path, AnimatedProperty property, AnimationCurve curve);
    AnimationClip& AddCustomTrack(std::string path, std::function<void(GameObject&, float)> setter,
                                  AnimationCurve curve);
    AnimationClip& AddEvent(float time, std::string functionName, std::string stringParameter = {});

    const std::vector<AnimationTrack>& tracks() const { return tracks_; }
    // Sorted by time.
    const std::vector<AnimationEvent>& events() const { return events_; }

  private:
    float length_ = 0;
    std::vector<AnimationTrack> tracks_;
    std::vector<AnimationEvent> events_;
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

// A clip's tracks resolved against one animated object: found once, applied every frame.
// Targets that are missing are logged once when bound and skipped; targets destroyed later
// are skipped.
class ClipBinding {
  public:
    void Bind(const AnimationClip& clip, GameObject& root);
    bool bound() const { return bound_; }
    void Reset() {
        targets_.clear();
        bound_ = false;
    }
    // Writes every track's value at `time` (seconds into the clip).
    void Apply(float time) const;

  private:
    struct Target {
        const AnimationTrack* track = nullptr;
        Ref<GameObject> object;
        Ref<Component> component;
    };
    std::vector<Target> targets_;
    bool bound_ = false;
};

// Seconds into a clip for `time` seconds of play: wrapped when looping, held at the end
// otherwise.
float ClipLocalTime(const AnimationClip& clip, float time);

// Calls fire(event) for every event met while play goes from `from` to `to` seconds
// (unwrapped play time, so each loop counts): times in (from, to], and `from` itself too
// when `includeFrom` (the first evaluation of a play). Stops early when fire returns false.
// A step over very many loops fires only the events of the last kMaxEventLoops of them.
constexpr int kMaxEventLoops = 4;
template <class F>
void ForEachEventBetween(const AnimationClip& clip, float from, float to, bool includeFrom,
                         F&& fire) {
    const auto& events = clip.events();
    if (events.empty() || to < from)
        return;
    auto met = [&](float t) { return (t > from || (includeFrom && t >= from)) && t <= to; };
    const float len = clip.length();
    if (!clip.loop || len <= 0) {
        for (const AnimationEvent& e : events) {
            if (met(e.time) && !fire(e))
                return;
        }
        return;
    }
    long k0 = static_cast<long>(std::floor(from / len));
    const long k1 = static_cast<long>(std::floor(to / len));
    if (k1 - k0 > kMaxEventLoops)
        k0 = k1 - kMaxEventLoops;
    for (long k = k0; k <= k1; ++k) {
        const float base = static_cast<float>(k) * len;
        for (const AnimationEvent& e : events) {
            if (met(base + e.time) && !fire(e))
                return;
        }
    }
}

// Delivers an event to the handlers on `go` (AnimatorEventHandler components).
void SendAnimationEvent(GameObject& go, const AnimationEvent& e);

}  // namespace engine
