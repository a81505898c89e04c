#include "engine/platform/Clipboard.h"

#include <utility>

#include <SDL.h>

#include "engine/platform/ServiceSlot.h"

namespace engine {

Clipboard& Clipboard::Get() {
    return ServiceSlot<Clipboard, SystemClipboard>::Get();
}

void Clipboard::Set(std::shared_ptr<Clipboard> clipboard) {
    ServiceSlot<Clipboard, SystemClipboard>::Set(std::move(clipboard));
}

bool SystemClipboard::SetText(const std::string& text) {
    // Text with a NUL in it would be cut short there; what is kept is what was asked.
    kept_ = text;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return true;
    return SDL_SetClipboardText(text.c_str()) == 0;
}

std::string SystemClipboard::GetText() const {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return kept_;
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

}  // namespace engine
