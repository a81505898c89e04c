#pragma once

namespace tessvane::track {

// Shows a look for a point on a 0 to 1 scale.
class ColorChanger {
  public:
    virtual ~ColorChanger() = default;
    void SetColor(float time) { SetToColorFromGradientTime(time); }

  protected:
    virtual void SetToColorFromGradientTime(float time) = 0;
};

}  // namespace tessvane::track
