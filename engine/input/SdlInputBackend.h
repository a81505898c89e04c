#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"

union SDL_Event;

namespace engine {

// Turns the window's SDL events into input events. The runner owns SDL_PollEvent and hands
// every event to HandleEvent; the input system polls what was gathered when the next frame
// begins. Mouse positions are scaled from window coordinates to the pixels of Screen (high
// DPI), fingers from the touch device's 0..1 range; both end with the origin bottom-left.
// Mouse events that SDL makes up from touches are dropped: touches arrive as themselves;
// so are touches it makes up from the mouse, which the input system turns into a finger.
class SdlInputBackend : public InputBackend {
  public:
    SdlInputBackend();

    // Window size in SDL's window coordinates (resize events update it too). Until set,
    // window coordinates are taken to be Screen pixels.
    void SetWindowSize(int width, int height);

    void HandleEvent(const SDL_Event& e);
    void Poll(std::vector<InputEvent>& out) override;

    static KeyCode ToKeyCode(std::int32_t sdlKeycode);

  private:
    Vector2 FromWindow(int x, int y) const;
    int FingerSlot(std::int64_t sdlFinger, bool create);

    std::vector<InputEvent> pending_;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    // Finger ids as the game sees them: small numbers, reused once the finger is lifted.
    std::array<std::int64_t, 10> fingers_{};
    std::array<bool, 10> fingerUsed_{};
};

}  // namespace engine
