#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/CanvasTree.h"
#include "engine/ui/UiBehaviour.h"

namespace engine::ui {

class RectTransform;

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode {
    // Blends the width and height ratios in log space by matchWidthOrHeight (0 width, 1
    // height).
    MatchWidthOrHeight,
    // The whole reference resolution always fits (the smaller ratio).
    Expand,
    // The reference resolution always covers the screen (the larger ratio).
    Shrink,
};

// A screen-space overlay canvas: the root of a UI tree drawn over the cameras.
//
// A root canvas (no Canvas above it) drives its own Transform and RectTransform: world
// position at the screen's centre, scale scaleFactor, no rotation, size = screen /
// scaleFactor in canvas units. World space below it is therefore screen pixels with the
// origin at the bottom left, y up.
//
// Scaling defaults to "scale with screen size" against the portrait reference 540 x 960
// with match 0.5: at 9:16 the canvas is exactly 540 x 960 units whatever the pixel count
// (1080 x 1920 gives scale 2); on other shapes the width and height ratios are averaged in
// log space, so a landscape 1920 x 1080 window gets scale 2 and a 960 x 540 canvas, and a
// tall 1080 x 2400 phone gets about 2.24 and 483 x 1073. Use Expand where the whole
// reference must stay visible.
//
// Root canvases draw in ascending sortingOrder, equal orders in the order they were
// enabled. A Canvas below another canvas is drawn in place as part of it (its sorting
// order is not used).
class Canvas final : public UiBehaviour {
  public:
    Canvas();
    ~Canvas() override;

    int sortingOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{540, 960};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;
    // Used by ConstantPixelSize.
    float constantScaleFactor = 1;

    // Pixels per canvas unit for the current screen size.
    float scaleFactor() const;
    // The same for any screen size.
    float ScaleFactorFor(int screenWidth, int screenHeight) const;
    bool isRootCanvas() const;
    RectTransform& rectTransform();

    // Brings a root canvas's Transform and RectTransform up to date with the screen. The
    // UI walk calls it each frame; reading the canvas's rectangle calls it too.
    void RefreshRoot();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Enabled canvases (roots and nested), in the order they were enabled.
    static const std::vector<Canvas*>& ActiveCanvases();
    std::uint64_t enableSerial() const { return enableSerial_; }

    // The tree below, as the UI walks read it (engine/ui only).
    detail::CanvasTree& tree() { return tree_; }

  private:
    std::uint64_t enableSerial_ = 0;
    detail::CanvasTree tree_;
    // The canvases above this one and its own RectTransform, looked up again only when
    // some tree changed shape.
    mutable std::vector<const Canvas*> canvasesAbove_;
    mutable std::uint64_t aboveSerial_ = 0;
    mutable bool aboveKnown_ = false;
    RectTransform* rect_ = nullptr;
    std::uint64_t rectVersion_ = 0;
};

}  // namespace engine::ui
