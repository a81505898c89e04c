/*
 * Keeps one process-wide list of coloured rectangles: DrawTexture appends in call order, BeginPass
 * empties it, and Commands returns a reference to the live list.
 */
#include "engine/ui/Gui.h"

namespace engine {

namespace {
std::vector<Gui::Command>& List() {
    static std::vector<Gui::Command> list = [] {
        std::vector<Gui::Command> v;
        v.reserve(64);
        return v;
    }();
    return list;
}
}  // namespace

void Gui::DrawTexture(const Rect& rect, const Color& color) {
    List().push_back({rect, color});
}
void Gui::BeginPass() {
    List().clear();
}
const std::vector<Gui::Command>& Gui::Commands() {
    return List();
}

}  // namespace engine
