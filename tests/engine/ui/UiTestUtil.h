/*
 * Shared scaffolding for the UI tests: a fixture that builds canvases and laid-out child elements,
 * and comparison helpers with a tolerance. At fills in a centred Layout and passes it to Element,
 * which creates the object, applies the layout and then returns the wanted component. The
 * comparisons use non-fatal expectations, so one call can report several wrong axes.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestEngine.h"

namespace ui_test {

using namespace engine;
using namespace engine::ui;

// A fresh engine and the portrait reference screen; the screen size is process-wide.
class UiFixture : public ::testing::Test {
  protected:
    void SetUp() override { Screen::setSize(540, 960); }
    // Restores the size for whatever runs next in the process, since a test may have changed the
    // screen.
    void TearDown() override { Screen::setSize(540, 960); }

    GameObject& MakeCanvas(int sortingOrder = 0, const char* name = "Canvas") {
        GameObject& go = GameObject::Create(name);
        go.AddComponent<Canvas>().sortingOrder = sortingOrder;
        return go;
    }

    struct Layout {
        Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
        Vector2 anchoredPosition{0, 0}, sizeDelta{100, 100};
    };
    // A child object with a RectTransform laid out as given, and component T.
    template <class T>
    T& Element(GameObject& parent, const std::string& name, const Layout& l) {
        GameObject& go = GameObject::Create(name, parent.transform());
        // The layout is applied before T is added, so T joins an object whose rectangle is already
        // set up.
        RectTransform& rt = go.AddComponent<RectTransform>();
        rt.setAnchors(l.anchorMin, l.anchorMax);
        rt.setPivot(l.pivot);
        rt.setSizeDelta(l.sizeDelta);
        rt.setAnchoredPosition(l.anchoredPosition);
        // When T is RectTransform the one added above is returned; the other branch would ask for
        // a second.
        if constexpr (std::is_same_v<T, RectTransform>) {
            return rt;
        } else {
            return go.AddComponent<T>();
        }
    }
    // Centred in the parent at `position` (canvas units from the centre), `size` big.
    template <class T>
    T& At(GameObject& parent, const std::string& name, Vector2 position, Vector2 size) {
        Layout l;
        l.anchoredPosition = position;
        l.sizeDelta = size;
        return Element<T>(parent, name, l);
    }

    // As a member it is built before SetUp and destroyed after TearDown, so both screen-size calls
    // run while the engine exists.
    testing_support::TestEngine t;
};

// Failures are reported at these lines, not at the caller's, so `what` is what tells table cases
// apart.
inline void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f, const std::string& what = "") {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}
inline void ExpectNear(Vector2 a, Vector2 b, float eps = 1e-3f, const std::string& what = "") {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
}
inline void ExpectRect(const Rect& r, float x, float y, float w, float h, float eps = 1e-3f,
                       const std::string& what = "") {
    EXPECT_NEAR(r.x, x, eps) << what << " x";
    EXPECT_NEAR(r.y, y, eps) << what << " y";
    EXPECT_NEAR(r.width, w, eps) << what << " width";
    EXPECT_NEAR(r.height, h, eps) << what << " height";
}

}  // namespace ui_test
