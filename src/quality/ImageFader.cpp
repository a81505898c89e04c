/*
 * Runs at most one alpha tween at a time: a new fade, BecomeInvisible and OnDestroy all kill the
 * previous one first.
 */
#include "src/quality/ImageFader.h"

#include "engine/tweening/Tweens.h"

namespace tessvane::quality {

void ImageFader::FadeIn(float duration) {
    FadeTo(1.0f, duration);
}

void ImageFader::FadeOut(float duration) {
    FadeTo(0.0f, duration);
}

void ImageFader::BecomeInvisible() {
    // Without this, a running fade would write its own alpha over the 0 on its next step.
    fade.Kill();
    if (image)
        image->color.a = 0.0f;
    if (caption)
        caption->color.a = 0.0f;
}

void ImageFader::FadeTo(float alpha, float duration) {
    fade.Kill();
    if (!image)
        return;
    // The lambdas hold their own copies, so a fade keeps its targets even if image or caption is
    // assigned anew. The label takes only the alpha and keeps its tint.
    engine::Ref<engine::ui::Image> target = image;
    engine::Ref<engine::ui::Text> label = caption;
    fade = engine::Tweens::ToAlpha([target] { return target ? target->color : engine::Color(); },
                                   [target, label](engine::Color c) {
                                       if (target)
                                           target->color = c;
                                       if (label)
                                           label->color.a = c.a;
                                   },
                                   alpha, duration)
               .SetUpdate(true)
               .SetLink(*this);
}

void ImageFader::OnDestroy() {
    fade.Kill();
}

}  // namespace tessvane::quality
