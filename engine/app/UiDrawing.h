#pragma once

#include <functional>

namespace engine {

class Engine;
class ScreenPainter;

namespace ui {
class UiDrawList;
}

// Paints the UI layer's draw list: quads (plain, sprite, radial fills) and texts (wrapped,
// aligned, outlined). Kept apart from the render system's headers: the UI and the render
// device each have a Rect of their own.
void PaintUiDrawList(const ui::UiDrawList& list, ScreenPainter& painter);
// The immediate-mode GUI pass's rectangles (the scene fader).
void PaintGuiCommands(ScreenPainter& painter);

// Installs the UI system on `engine` and returns the screen layer that draws the UI and
// then the GUI pass over the cameras.
std::function<void(ScreenPainter&)> InstallUiDrawing(Engine& engine);

}  // namespace engine
