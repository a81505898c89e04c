#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tweening/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tessvane::quality {

// Fades one UI image in and out by its alpha; red, green and blue stay. A new fade takes
// over from one still running on the same image. Fades run on real time, as every part
// of the interface does.
class ImageFader final : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Image> image;
    // A label under the icon, if any, goes with it.
    engine::Ref<engine::ui::Text> caption;

    void FadeIn(float duration);
    void FadeOut(float duration);
    void BecomeInvisible();

    void OnDestroy() override;

  private:
    void FadeTo(float alpha, float duration);

    engine::Tweener fade;
};

}  // namespace tessvane::quality
