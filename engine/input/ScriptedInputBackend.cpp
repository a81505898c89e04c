/*
 * Keeps one list of events sorted by poll number and hands over those that are due at each Poll.
 * Immediate calls stamp their events with polls_, the number of the coming poll. Press, Drag,
 * PressKey and Wait count from cursor_ instead and then move it on, so chained steps run one after
 * another.
 */
#include "engine/input/ScriptedInputBackend.h"

#include <algorithm>

namespace engine {

using T = InputEvent::Type;

void ScriptedInputBackend::At(int frame, InputEvent::Type type, int code, const Vector2& position) {
    // upper_bound places a new event behind those already stored for its frame: adding frame 2 to
    // 1, 2, 5 puts it third, so events of one frame keep their order.
    auto it = std::upper_bound(timed_.begin(), timed_.end(), frame,
                               [](int f, const Timed& t) { return f < t.frame; });
    timed_.insert(it, Timed{frame, {type, code, position}});
}

int ScriptedInputBackend::Start() {
    // Polls may have overtaken the script; a cursor at 3 after 7 polls starts the next step at 7,
    // not in the past.
    cursor_ = std::max(cursor_, polls_);
    return cursor_;
}

void ScriptedInputBackend::PointerEvent(int frame, bool down, bool up, const Vector2& position) {
    // Kept for PointerUp, which takes no position. It is set when an event is added, not when it
    // is sent.
    lastPointer_ = position;
    if (kind_ == PointerKind::Touch)
        At(frame, down ? T::TouchDown : (up ? T::TouchUp : T::TouchMove), 0, position);
    else
        At(frame, down ? T::MouseDown : (up ? T::MouseUp : T::MouseMove), 0, position);
}

void ScriptedInputBackend::PointerDown(const Vector2& position) {
    PointerEvent(polls_, true, false, position);
}
void ScriptedInputBackend::PointerMove(const Vector2& position) {
    PointerEvent(polls_, false, false, position);
}
void ScriptedInputBackend::PointerUp() {
    PointerEvent(polls_, false, true, lastPointer_);
}
void ScriptedInputBackend::KeyDown(KeyCode key) {
    At(polls_, T::KeyDown, static_cast<int>(key), {0, 0});
}
void ScriptedInputBackend::KeyUp(KeyCode key) {
    At(polls_, T::KeyUp, static_cast<int>(key), {0, 0});
}
void ScriptedInputBackend::TouchDown(int finger, const Vector2& position) {
    At(polls_, T::TouchDown, finger, position);
}
void ScriptedInputBackend::TouchMove(int finger, const Vector2& position) {
    At(polls_, T::TouchMove, finger, position);
}
void ScriptedInputBackend::TouchUp(int finger) {
    At(polls_, T::TouchUp, finger, {0, 0});
}
void ScriptedInputBackend::FocusLost() {
    At(polls_, T::FocusLost, 0, {0, 0});
}
void ScriptedInputBackend::FocusGained() {
    At(polls_, T::FocusGained, 0, {0, 0});
}

ScriptedInputBackend& ScriptedInputBackend::Press(const Vector2& position, int frames) {
    frames = std::max(frames, 1);
    const int c = Start();
    PointerEvent(c, true, false, position);
    PointerEvent(c + frames, false, true, position);
    // With c = 5 and frames = 2 the press is in 5, the release in 7, and the next step starts in
    // 8, so a release and a new press never share a frame.
    cursor_ = c + frames + 1;
    return *this;
}

ScriptedInputBackend& ScriptedInputBackend::Drag(const Vector2& from, const Vector2& to,
                                                 int frames) {
    frames = std::max(frames, 1);
    const int c = Start();
    PointerEvent(c, true, false, from);
    // Starts at 1 because the press already reports `from`; with 4 frames t is 0.25, 0.5, 0.75 and
    // 1.
    for (int k = 1; k <= frames; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(frames);
        PointerEvent(c + k, false, false, from + (to - from) * t);
    }
    PointerEvent(c + frames + 1, false, true, to);
    cursor_ = c + frames + 2;
    return *this;
}

ScriptedInputBackend& ScriptedInputBackend::PressKey(KeyCode key, int frames) {
    frames = std::max(frames, 1);
    const int c = Start();
    At(c, T::KeyDown, static_cast<int>(key), {0, 0});
    At(c + frames, T::KeyUp, static_cast<int>(key), {0, 0});
    cursor_ = c + frames + 1;
    return *this;
}

ScriptedInputBackend& ScriptedInputBackend::Wait(int frames) {
    cursor_ = Start() + std::max(frames, 0);
    return *this;
}

void ScriptedInputBackend::Poll(std::vector<InputEvent>& out) {
    std::size_t n = 0;
    while (n < timed_.size() && timed_[n].frame <= polls_) {
        out.push_back(timed_[n].event);
        ++n;
    }
    timed_.erase(timed_.begin(), timed_.begin() + static_cast<std::ptrdiff_t>(n));
    // Counted after sending, so immediate calls made from now on aim at the following poll.
    ++polls_;
}

}  // namespace engine
