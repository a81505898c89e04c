/*
 * Builds the world a quality test runs in and reads its results back. SetUp puts fake analytics
 * and newly made persistence behind the engine's global services before a test makes its camera
 * and then a configurer over that camera. Runs and QualityEvents answer what a test asks
 * afterwards: which image effects the main camera collects, and which tiers were reported. The raw
 * pointer members only borrow what they point to.
 */
#pragma once

// A camera as the game's rig makes it (HDR, the medium bloom on, the package bloom off), a
// quality configurer over it, saved settings on memory files and the analytics that
// "game_quality" goes to.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/StandardSystems.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/ProductAnalyticsClient.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraImageEffect.h"
#include "src/quality/FastMobileBloom.h"
#include "src/quality/QualityConfigurer.h"
#include "src/services/Metrics.h"
#include "tests/src/progression/PersistenceFixture.h"

namespace tessvane::quality::testing {

class QualityTest : public progression::testing::PersistenceTest {
  protected:
    void SetUp() override {
        PersistenceTest::SetUp();
        engine::InstallStandardSystems(t->engine());
        engine::ProductAnalyticsClient::Set(product);
        engine::AnalyticsService::Set(std::make_shared<engine::FakeAnalyticsService>());
        persistence = &Create();
        // Metrics is handed the persistence pointer, so Create has to come first.
        services::Metrics::Initialize(persistence, "1.0.0", false);
    }
    void TearDown() override {
        // The screen size is static and outlives the test, so a test that resized it must not pass
        // its size on to the next.
        engine::Screen::setSize(540, 960);
        PersistenceTest::TearDown();
    }

    engine::Camera& MakeCamera() {
        engine::GameObject& go = engine::GameObject::Create("Main Camera");
        go.setTag("MainCamera");
        auto& cam = go.AddComponent<engine::Camera>();
        cam.orthographic = true;
        cam.orthographicSize = 7;
        cam.allowHDR = true;
        // The members fast and package follow the latest camera: a second call overwrites both.
        fast = &engine::AddImageEffect<FastMobileBloom>(go);
        go.AddComponent<engine::CameraImageEffect>(std::make_shared<PackageBloom>())
            .setEnabled(false);
        package = engine::GetImageEffect<PackageBloom>(go);
        return cam;
    }

    QualityConfigurer& MakeConfigurer(engine::Camera& camera) {
        auto& c = engine::GameObject::Create("QualityConfigurer").AddComponent<QualityConfigurer>();
        c.Initialize(&camera);
        return c;
    }

    // Whether each bloom runs: the component enabled and its effect too.
    bool Runs(const engine::ImageEffect* effect) const {
        // Goes by the main camera, which must exist, and matches by address, so another effect of
        // the same type does not count.
        std::vector<engine::ImageEffect*> running;
        engine::CameraImageEffect::Collect(*engine::Camera::main(), running);
        for (const engine::ImageEffect* e : running) {
            if (e == effect)
                return true;
        }
        return false;
    }

    // "tier/referral" of every "game_quality" event so far.
    std::vector<std::string> QualityEvents() const {
        std::vector<std::string> out;
        for (const auto& e : product->events) {
            if (e.name != "game_quality")
                continue;
            // A property that is missing or holds another type leaves its question mark: an int
            // tier of 0 with the referral hdr_forced gives "0/hdr_forced", the same tier sent as
            // text gives "?/hdr_forced".
            std::string tier = "?";
            std::string referral = "?";
            for (const auto& [key, value] : e.properties) {
                if (const int* i = std::get_if<int>(&value); i && key == "tier")
                    tier = std::to_string(*i);
                if (const auto* text = std::get_if<std::string>(&value); text && key == "referral")
                    referral = *text;
            }
            out.push_back(tier + "/" + referral);
        }
        return out;
    }

    std::shared_ptr<engine::FakeProductAnalyticsClient> product =
        std::make_shared<engine::FakeProductAnalyticsClient>();
    progression::DataPersistence* persistence = nullptr;
    FastMobileBloom* fast = nullptr;
    PackageBloom* package = nullptr;
};

}  // namespace tessvane::quality::testing
