/*
 * Translates SDL events into input events and gathers them in pending_, which Poll empties in
 * order of arrival. HandleEvent filters and converts: keys go through ToKeyCode, mouse positions
 * through FromWindow and finger ids through FingerSlot. Positions are converted on arrival with
 * the sizes known at that moment, so a resize affects only the events after it.
 */
#include "engine/input/SdlInputBackend.h"

#include <SDL.h>

#include "engine/core/Application.h"

namespace engine {

SdlInputBackend::SdlInputBackend() {
    // Poll clears the list but keeps its capacity, so frames with up to 64 events need no
    // allocation here.
    pending_.reserve(64);
}

void SdlInputBackend::SetWindowSize(int width, int height) {
    windowWidth_ = width;
    windowHeight_ = height;
}

Vector2 SdlInputBackend::FromWindow(int x, int y) const {
    const float sw = static_cast<float>(Screen::width());
    const float sh = static_cast<float>(Screen::height());
    // A window 800 wide on a Screen of 1600 gives a factor of 2, so x = 100 becomes 200. The check
    // also keeps an unset size of 0 from being divided by.
    const float sx = windowWidth_ > 0 ? sw / static_cast<float>(windowWidth_) : 1.0f;
    const float sy = windowHeight_ > 0 ? sh / static_cast<float>(windowHeight_) : 1.0f;
    // SDL counts y downwards from the top, so it is subtracted from the height: with a Screen
    // height of 1200 and a factor of 2, y = 150 becomes 900.
    return {static_cast<float>(x) * sx, sh - static_cast<float>(y) * sy};
}

int SdlInputBackend::FingerSlot(std::int64_t sdlFinger, bool create) {
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        // The flag must be checked too, because a lifted finger leaves its id behind in the array
        // and unused slots hold 0.
        if (fingerUsed_[i] && fingers_[i] == sdlFinger)
            return static_cast<int>(i);
    }
    // A move or release of a finger that has no slot gets -1, and HandleEvent then drops it, so no
    // touch goes on without a press.
    if (!create)
        return -1;
    // Takes the lowest free slot: with 0 and 2 in use, a new finger becomes 1.
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        if (!fingerUsed_[i]) {
            fingerUsed_[i] = true;
            fingers_[i] = sdlFinger;
            return static_cast<int>(i);
        }
    }
    return -1;  // more fingers than a game needs
}

void SdlInputBackend::HandleEvent(const SDL_Event& e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat of a held key is not a new press, so it is dropped.
            if (e.key.repeat)
                return;
            const KeyCode k = ToKeyCode(e.key.keysym.sym);
            if (k == KeyCode::None)
                return;
            pending_.push_back(
                {e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp, static_cast<int>(k), {0, 0}});
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID)
                return;
            // Stays -1 for buttons other than these three, which are then ignored; the input
            // system keeps state for exactly three.
            int button = -1;
            if (e.button.button == SDL_BUTTON_LEFT)
                button = 0;
            else if (e.button.button == SDL_BUTTON_RIGHT)
                button = 1;
            else if (e.button.button == SDL_BUTTON_MIDDLE)
                button = 2;
            if (button < 0)
                return;
            pending_.push_back({e.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp, button,
                                FromWindow(e.button.x, e.button.y)});
            return;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                return;
            pending_.push_back({T::MouseMove, 0, FromWindow(e.motion.x, e.motion.y)});
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL's own touch copy of the mouse (when asked for): the mouse is a finger
            // by itself already.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID)
                return;
            const bool down = e.type == SDL_FINGERDOWN;
            const int id = FingerSlot(e.tfinger.fingerId, down);
            if (id < 0)
                return;
            // The window size plays no part here, only the Screen size and the flip of y: y = 0.25
            // on a Screen height of 1200 becomes 900.
            const Vector2 p(e.tfinger.x * static_cast<float>(Screen::width()),
                            (1.0f - e.tfinger.y) * static_cast<float>(Screen::height()));
            T type = T::TouchMove;
            if (down)
                type = T::TouchDown;
            else if (e.type == SDL_FINGERUP)
                type = T::TouchUp;
            pending_.push_back({type, id, p});
            // Freed only once the release is queued under this id. A new finger may take the same
            // number before the next Poll; the queue then holds the release first and the new
            // press after it.
            if (e.type == SDL_FINGERUP)
                fingerUsed_[static_cast<std::size_t>(id)] = false;
            return;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    pending_.push_back({T::FocusLost, 0, {0, 0}});
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    pending_.push_back({T::FocusGained, 0, {0, 0}});
                    break;
                // SDL can send both for one resize; storing the same size twice does no harm.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    SetWindowSize(e.window.data1, e.window.data2);
                    break;
                default:
                    break;
            }
            return;
        // An app sent to the background is treated like a window that loses focus, so held keys
        // and touches are let go in the same way.
        case SDL_APP_WILLENTERBACKGROUND:
            pending_.push_back({T::FocusLost, 0, {0, 0}});
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            pending_.push_back({T::FocusGained, 0, {0, 0}});
            return;
        default:
            return;
    }
}

void SdlInputBackend::Poll(std::vector<InputEvent>& out) {
    // Appends, leaving whatever the caller's list already holds in place.
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

KeyCode SdlInputBackend::ToKeyCode(std::int32_t key) {
    // SDL's letter codes are consecutive, so the distance from the first one carries over: SDLK_c
    // lies 2 after SDLK_a and gives the KeyCode 2 after A. This and the two ranges below need
    // KeyCode to list letters, digits and function keys in the same unbroken order.
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
        // Keypad Enter is reported as Return, so a game can't tell the two apart.
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
        // Android's Back button arrives as this code and acts as Escape.
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            // Tells HandleEvent to drop the key.
            return KeyCode::None;
    }
}

}  // namespace engine
