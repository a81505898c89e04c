/*
 * Drives a ScoreWidget on a canvas through its move to the dead menu and back, frame by frame.
 * Each move changes the pivot at once, while position and scale are eased over the following
 * frames. The way back relies on the place the widget stored when the first move began, so the two
 * calls are made in that order.
 */
#include "src/flow/ScoreWidget.h"

#include <gtest/gtest.h>

#include "engine/app/StandardSystems.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using tessvane::flow::ScoreWidget;

namespace {

TEST(ScoreWidgetMove, IntoTheDeadMenuLargerAndBackWhereItWas) {
    testing_support::TestEngine t(0.05f);
    InstallStandardSystems(t.engine());
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<ui::Canvas>();
    GameObject& go = GameObject::Create("Score", canvas.transform());
    auto& rect = go.AddComponent<ui::RectTransform>();
    rect.setAnchors({0, 1}, {0, 1});
    rect.setSizeDelta({200, 60});
    rect.setPivot({0, 1});
    rect.setAnchoredPosition({24, -24});
    go.transform().setLocalScale({2, 2, 2});
    ScoreWidget& widget = go.AddComponent<ScoreWidget>();
    t.Step();
    // Read before the move, since this local position is what the widget must remember and return
    // to.
    const Vector3 start = go.transform().localPosition();

    widget.MoveToDeadMenuPosition();
    EXPECT_EQ(widget.originalPosition, start);
    EXPECT_EQ(rect.pivot(), Vector2(0.5f, 0.5f));
    t.Step(4);  // 0.2 s: half-way in time, less than half-way in distance (sine-in)
    EXPECT_GT(go.transform().localScale().x, 2.0f);
    // Sine-in at half time has covered 1 - cos(45°), about 0.29, of the way from 2 to 3, so the
    // scale is near 2.29. A linear move would already be at 2.5.
    EXPECT_LT(go.transform().localScale().x, 2.5f);
    // Ten frames make 0.5 s, past the 0.4 s the move takes, so the end values are exact but for
    // rounding.
    t.Step(6);
    EXPECT_NEAR(go.transform().localPosition().x, 0, 1e-3f);
    EXPECT_NEAR(go.transform().localPosition().y, -450, 1e-3f);
    EXPECT_NEAR(go.transform().localScale().x, 3.0f, 1e-4f);

    widget.MoveToOriginalPosition();
    EXPECT_EQ(rect.pivot(), Vector2(0, 1));
    t.Step(10);
    EXPECT_NEAR(go.transform().localPosition().x, start.x, 1e-3f);
    EXPECT_NEAR(go.transform().localPosition().y, start.y, 1e-3f);
    EXPECT_NEAR(go.transform().localScale().x, 2.0f, 1e-4f);
}

}  // namespace
