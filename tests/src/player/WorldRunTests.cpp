// A whole run of the world, headless, with the shipped content: the run is driven the way
// the run controller drives it (callbacks, points flushed every 0.1 s, stages, the craft
// started by the start event) and the finger is a scripted pointer.

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/events/EventBus.h"
#include "engine/platform/RemoteSettings.h"
#include "engine/render/Camera.h"
#include "src/player/CameraUtils.h"
#include "src/player/InputController.h"
#include "src/player/PlayerController.h"
#include "src/scenes/TrackAssets.h"
#include "src/services/RemoteConfiguration.h"
#include "src/services/RemoteSettingsKeys.h"
#include "src/track/StagesController.h"
#include "src/track/TargetCube.h"
#include "src/track/TrackManager.h"
#include "src/track/TrackSegment.h"
#include "tests/src/player/PlayerTestSupport.h"

namespace player_tests {
namespace {

using flow::events::GameEventType;
using flow::events::MMGameEvent;

// A damage power-up while it lasts, as the pick-up adds one.
struct DamageBoost final : player::PlayerAbility {
    explicit DamageBoost(float m) : multiplier(m) {}
    float multiplier;
    player::PlayerStats& Apply(player::PlayerStats& s) override {
        s.DamageMultiplierValue *= multiplier;
        s.DamagePowerUpActive = true;
        return s;
    }
};

struct EventNames final : engine::EventListener<MMGameEvent> {
    engine::ScopedConnection link = engine::EventBus::AddListener<MMGameEvent>(this);
    void OnEvent(const MMGameEvent& e) override { names.push_back(e.EventName); }
    int Count(const std::string& n) const {
        return static_cast<int>(std::count(names.begin(), names.end(), n));
    }
    std::vector<std::string> names;
};

class WorldRun : public PlayerWorld {
  protected:
    WorldRun() : PlayerWorld(1.0f / 64.0f) {}

    void SetUp() override {
        PlayerWorld::SetUp();
        // Scenery draws random numbers too: off, so the track is the same whichever test
        // switched it on before.
        auto remote = std::make_shared<engine::FakeRemoteSettings>();
        remote->values[services::RemoteSettingsKeys::BackgroundEnabled] = "false";
        engine::RemoteSettings::Set(remote);
        services::RemoteConfiguration::Initialize();
        ASSERT_TRUE(content.Loaded()) << content.LastErrors();
        // The run's damage is checked shot by shot: no power-up may join in.
        content.PowerUpTemplateLookup = [](const std::string&) -> const engine::Template* {
            return nullptr;
        };
        content.ResolvePowerUps();

        // What the loader does: the cube pool, the stages, the provider, the bought levels.
        cubePool = std::make_unique<track::pools::PooleableGameObjectPool<track::TargetCube>>(
            content.CubeTemplate());
        content.Provider().Initialize(cubePool.get());
        assets.PlayerParameters.SetDamageMultiplierByLevel(2);  // x5
        assets.PlayerParameters.SetSpeedMultiplierByLevel(50);  // 30 shots a second
        objects = scenes::AddPlayerObjects();
        craft = objects.craft;
        ASSERT_NE(craft, nullptr);
        assets.GameParameters.SetCurrentAsBaseDamagePerSecond();
        stages = std::make_unique<track::StagesController>(assets.GameParameters);
        stages->InitializeStage();
        engine::GameObject& go = engine::GameObject::Create("TrackManager");
        manager = &go.AddComponent<track::TrackManager>();
        manager->CurrentPLayerPosition = &assets.Player;
        manager->segmentsProvider = &content.Provider();
        t.Step(2);  // the track is laid; the craft waits on the first segment
    }
    void TearDown() override {
        content.Provider().CleanUp();
        PlayerWorld::TearDown();
    }

    // The run controller's start: callbacks, the base damage, the shots destroyer at the
    // top of the view, the stage, spawning, and the craft on the start event.
    void StartRun() {
        manager->SetCubesCollidersCallbacks(
            [this](int removed) {
                accumulated += removed;
                reportedThisFrame += removed;
                UpdateStage();
            },
            [this](const std::string& obstacle) {
                collisions.push_back(obstacle);
                if (player::PlayerCharacter* c = assets.Player.get())
                    c->DestroyPlayer();
            });
        assets.GameParameters.SetCurrentAsBaseDamagePerSecond();
        PlaceShotsDestroyer();
        UpdateStage();
        manager->StartSpawning();
        craft->OnPlayerDestroyed = [this] {
            destroyedCallbacks++;
            manager->StopMoving();
        };
        Raise(GameEventType::StartPlaying);
        watch = std::make_unique<ShotWatcher>(*craft->GetAutoShooter());
    }
    void UpdateStage() {
        const int before = stages->Stage();
        stages->SetStage(points);
        if (stages->Stage() != before)
            stageChanges.push_back({stages->Stage(), points});
    }
    void PlaceShotsDestroyer() {
        engine::Transform* d = assets.ShotsDestroyerCollider.Value.get();
        const engine::Vector3 p = d->position();
        d->setPosition({p.x, p.y, player::CameraUtils::ScreenMiddleTopToWorldGroundPosition().z});
    }

    // One frame with everything watched.
    void Frame() {
        const auto before = CubeHitPoints();
        reportedThisFrame = 0;
        t.Step(1);
        ++frames;
        if (++flushFrames >= 7) {  // 0.1 s (0.109 at 64 frames a second)
            flushFrames = 0;
            points += accumulated;
            accumulated = 0;
        }
        watch->Look();
        // Every point reported is a hit point some cube lost in this frame.
        int lost = 0;
        const auto after = CubeHitPoints();
        for (const auto& [key, hp] : after) {
            auto it = before.find(key);
            if (it == before.end())
                continue;
            EXPECT_LE(hp, it->second) << "no cube gains hit points";
            lost += it->second - hp;
            if (hp <= 0 && it->second > 0) {
                ++destroyedCubes;
                EXPECT_TRUE(key.second->Destroyed().Value());
                EXPECT_FALSE(key.second->gameObject().activeSelf());
            }
        }
        EXPECT_EQ(lost, reportedThisFrame) << "frame " << frames;
        totalReported += reportedThisFrame;
        WatchSegments();
    }

    // Hit points of every cube on a laid segment, by segment and cube.
    std::map<std::pair<track::TrackSegment*, track::TargetCube*>, int> CubeHitPoints() const {
        std::map<std::pair<track::TrackSegment*, track::TargetCube*>, int> hp;
        auto add = [&](const std::vector<engine::Ref<track::TrackSegment>>& list) {
            for (const auto& r : list) {
                track::TrackSegment* s = r.get();
                if (!s)
                    continue;
                for (std::size_t i = 0; i < s->cubeCount(); ++i) {
                    if (track::TargetCube* c = s->cubeAt(i))
                        hp[{s, c}] = c->CurrentHp();
                }
            }
        };
        add(manager->Segments());
        add(manager->PastSegments());
        return hp;
    }

    struct Laid {
        track::TrackSegment* segment;
        std::string name;
        std::string code;
        float startZ;
        float endZ;
        bool retired = false;
    };
    void WatchSegments() {
        if (!assets.Player.get())
            return;
        const float craftZ = craft->transform().position().z;
        const auto& ahead = manager->Segments();
        // Five are laid before the craft moves on; the frame it passes one shows four.
        EXPECT_EQ(ahead.size(), lastAhead == 4      ? 5u
                                : ahead.size() >= 4 ? ahead.size()
                                                    : 5u)
            << "five segments laid, from the one under the craft";
        EXPECT_GE(ahead.size(), 4u);
        lastAhead = ahead.size();
        if (!ahead.empty() && ahead.front()) {
            EXPECT_LE(ahead.front()->GetStartPosition().z, craftZ + 0.5f);
        }
        std::set<track::TrackSegment*> live;
        for (const auto* list : {&ahead, &manager->PastSegments()}) {
            for (const auto& r : *list) {
                if (r)
                    live.insert(r.get());
            }
        }
        for (const auto& r : ahead) {
            track::TrackSegment* s = r.get();
            if (!s || std::any_of(laid.begin(), laid.end(),
                                  [&](const Laid& l) { return l.segment == s && !l.retired; }))
                continue;
            laid.push_back({s, s->gameObject().name(), s->GetCode(), s->GetStartPosition().z,
                            s->GetEndPosition().z});
        }
        for (Laid& l : laid) {
            if (l.retired || live.count(l.segment))
                continue;
            l.retired = true;
            ++retired;
            EXPECT_LT(l.endZ, craftZ) << l.name << " retired while not yet passed";
            EXPECT_FALSE(l.segment->gameObject().activeSelf()) << "back in its pool";
            EXPECT_EQ(l.segment->cubeCount(), 0u) << "its cubes went back too";
        }
    }

    // True when no cube stands in the way of a slide from here to `x` in the next
    // stretch of track.
    bool ClearWay(float x) const {
        const Vector3 p = craft->transform().position();
        const float lo = std::min(p.x, x) - 1.2f;
        const float hi = std::max(p.x, x) + 1.2f;
        for (const auto& entry : CubeHitPoints()) {
            track::TargetCube* c = entry.first.second;
            const Vector3 q = c->transform().position();
            if (c->gameObject().activeSelf() && q.z - p.z > -2 && q.z - p.z < 8 && q.x > lo &&
                q.x < hi)
                return false;
        }
        return true;
    }

    // The lane of the current segment with the fewest hit points ahead that can be
    // reached; the craft's own x when none can.
    float EasiestLane() const {
        const Vector3 p = craft->transform().position();
        const player::SegmentUnderCraft* under = objects.controller->CurrentSegment();
        const int n = under ? under->GetLanesCount() : 4;
        float best = p.x;
        int bestHp = -1;
        const auto cubes = CubeHitPoints();
        for (int lane = 0; lane < n; ++lane) {
            const float x = (static_cast<float>(lane) - static_cast<float>(n - 1) / 2) * 1.5f;
            int hp = 0;
            for (const auto& [key, cubeHp] : cubes) {
                const Vector3 q = key.second->transform().position();
                if (key.second->gameObject().activeSelf() && q.z - p.z > 0 && q.z - p.z < 25 &&
                    std::abs(q.x - x) < 1.2f)
                    hp += cubeHp;
            }
            if ((bestHp < 0 || hp < bestHp) && ClearWay(x)) {
                best = x;
                bestHp = hp;
            }
        }
        return best;
    }

    // Slides the finger so the craft heads for `x`.
    void SlideTo(float x, int frameCount = 8) {
        const float ratio = player::InputController::Instance()->screenToWorldRatioX;
        const float dx = (x - craft->transform().position().x) / (1.2f * ratio);
        input->Drag({270, 200}, {270 + dx, 200}, frameCount);
    }

    scenes::TrackAssets& content = scenes::TrackAssets::Get();
    std::unique_ptr<track::pools::PooleableGameObjectPool<track::TargetCube>> cubePool;
    std::unique_ptr<track::StagesController> stages;
    scenes::PlayerObjects objects;
    player::PlayerCharacter* craft = nullptr;
    track::TrackManager* manager = nullptr;
    std::unique_ptr<ShotWatcher> watch;

    int accumulated = 0;
    int points = 0;
    int flushFrames = 0;
    int reportedThisFrame = 0;
    int totalReported = 0;
    int frames = 0;
    int destroyedCubes = 0;
    int destroyedCallbacks = 0;
    int retired = 0;
    std::vector<std::string> collisions;
    std::vector<std::pair<int, int>> stageChanges;  // stage, points then
    std::vector<Laid> laid;
    std::size_t lastAhead = 5;
};

TEST_F(WorldRun, ARunFromStartToACrashIntoACube) {
    EventNames events;
    ASSERT_EQ(manager->Segments().size(), 5u);
    EXPECT_FALSE(craft->IsPlaying());
    const float shotDps = craft->StatsManager().CurrentStats().CurrentDamagePerSecond();
    EXPECT_FLOAT_EQ(shotDps, 5.0f * 30.0f);
    EXPECT_EQ(stages->Stage(), 1) << "the bought levels earn the first stage";

    StartRun();
    EXPECT_TRUE(craft->IsPlaying());
    DamageBoost boost(3);
    craft->StatsManager().AddAbility(&boost);

    // Steer for 40 s of play, as a player would: toward the lane with least in the way.
    auto unionLaid = [&] {
        return std::any_of(laid.begin(), laid.end(), [](const Laid& l) { return l.code.empty(); });
    };
    for (int i = 0; i < 64 * 40 && assets.Player.get(); ++i) {
        // Enough seen once stage 3 is reached and a union has been laid and passed.
        if (stages->Stage() >= 3 && unionLaid() && retired >= 5)
            break;
        if (i % 16 == 0 && input->Idle()) {
            const float x = EasiestLane();
            if (std::abs(x - craft->transform().position().x) > 0.3f)
                SlideTo(x);
        }
        Frame();
    }
    ASSERT_NE(assets.Player.get(), nullptr)
        << "the boosted craft clears its way; died at frame " << frames << " on "
        << (collisions.empty() ? std::string("no cube") : collisions[0]) << " at z "
        << (laid.empty() ? 0 : laid.back().startZ) << ", stage " << stages->Stage() << ", "
        << points << " points, " << retired << " retired, laid " << [&] {
               std::string names;
               for (const Laid& l : laid)
                   names += l.name + "(" + l.code + ") ";
               return names;
           }();

    // Shots at the clamped rate: 30 a second asked, 25 the most, every third frame here.
    ASSERT_GT(watch->fired.size(), 100u);
    for (std::size_t i = 1; i < watch->fired.size(); ++i) {
        const float gap = watch->fired[i].time - watch->fired[i - 1].time;
        ASSERT_FLOAT_EQ(gap, 3 / 64.0f) << "shot " << i;
        EXPECT_FLOAT_EQ(watch->fired[i].damage, shotDps * 3 * gap) << "boosted, unclamped";
    }
    // Hit points lost and points reported match frame by frame (checked in Frame).
    EXPECT_GT(totalReported, 1000);
    EXPECT_GE(destroyedCubes, 5);
    EXPECT_EQ(points + accumulated, totalReported);
    // Stages advance with the points: 2 past 50, 3 past 1000.
    ASSERT_GE(stageChanges.size(), 2u);
    EXPECT_EQ(stageChanges[0].first, 2);
    EXPECT_GT(stageChanges[0].second, 50);
    EXPECT_EQ(stageChanges[1].first, 3);
    EXPECT_GT(stageChanges[1].second, 1000);
    // Laid end to end, retired behind the craft, unions between their two segments.
    EXPECT_GE(retired, 5);
    int unions = 0;
    for (std::size_t i = 1; i < laid.size(); ++i) {
        EXPECT_NEAR(laid[i].startZ, laid[i - 1].endZ, 1e-3f) << laid[i].name;
        if (!laid[i].code.empty() || i + 1 >= laid.size())
            continue;
        const std::string key = laid[i - 1].code + laid[i + 1].code;
        const auto& list = content.Provider().unionsConfigurations;
        auto u = std::find_if(list.begin(), list.end(), [&](const track::UnionConfiguration& c) {
            return c.UnionCode == key;
        });
        ASSERT_NE(u, list.end()) << laid[i].name << " between " << laid[i - 1].name << " and "
                                 << laid[i + 1].name;
        EXPECT_EQ(laid[i].name, u->UnionSegmentPrefab->prefab.name);
        ++unions;
    }
    EXPECT_GE(unions, 1) << "the 4-lane segments gave way to 5-lane ones";
    EXPECT_TRUE(collisions.empty());
    EXPECT_EQ(events.Count("PlayerDestoyed"), 0);

    // Without the boost, the craft heads for the strongest cube ahead and dies on it.
    craft->StatsManager().RemoveAbility(&boost);
    engine::Ref<player::PlayerCharacter> alive(craft);
    for (int i = 0; i < 64 * 30 && alive; ++i) {
        if (i % 32 == 0 && input->Idle()) {
            const float z = craft->transform().position().z;
            track::TargetCube* target = nullptr;
            for (const auto& [key, hp] : CubeHitPoints()) {
                track::TargetCube* c = key.second;
                const float dz = c->transform().position().z - z;
                if (c->gameObject().activeSelf() && dz > 3 && dz < 15 &&
                    (!target || hp > target->CurrentHp()))
                    target = c;
            }
            if (target)
                SlideTo(target->transform().position().x, 4);
        }
        Frame();
    }
    ASSERT_FALSE(alive) << "the craft met a cube";
    ASSERT_EQ(collisions.size(), 1u);
    EXPECT_NE(content.FindSpawner(collisions[0]), nullptr)
        << "'" << collisions[0] << "' names the formation asset that placed the cube";
    EXPECT_EQ(destroyedCallbacks, 1);
    EXPECT_FALSE(manager->IsSpawning()) << "the run stopped the track";
    EXPECT_EQ(events.Count("DestroyPlayer"), 1);
    EXPECT_EQ(events.Count("PlayerDestoyed"), 1);
    EXPECT_FALSE(t.HasError("No se encontro el segmento debajo del player"));
}

TEST_F(WorldRun, RidingTheEdgeOntoNarrowerGroundIsLedIn) {
    EventNames events;
    // A track whose sweepers never cross the right edge while the craft rides it: a
    // sweeper comes from the side, where no shot reaches it, and most seeds have one end
    // the ride long before both narrowings.
    engine::Random::InitState(6);
    StartRun();
    // A strong boost: no cube ahead survives long enough to stop it; only the ground could.
    DamageBoost boost(1000);
    craft->StatsManager().AddAbility(&boost);
    engine::Ref<player::PlayerCharacter> alive(craft);
    const float hw = craft->Bounds().extents.x;
    // Keep sliding right: the craft hugs the right edge of whatever it is on.
    float fingerX = 100;
    input->PointerDown({fingerX, 200});
    std::set<std::pair<track::TrackSegment*, float>> tapersEntered;
    std::vector<std::string> ledIn;
    for (int i = 0; i < 64 * 90 && alive; ++i) {
        fingerX += 6;
        if (fingerX > 520) {
            input->PointerUp();
            Frame();
            fingerX = 100;
            input->PointerDown({fingerX, 200});
        } else {
            input->PointerMove({fingerX, 200});
        }
        Frame();
        if (!alive)
            break;
        const Vector3 p = craft->transform().position();
        for (const auto& r : manager->Segments()) {
            track::TrackSegment* s = r.get();
            if (!s || p.z < s->GetStartPosition().z || p.z > s->GetEndPosition().z)
                continue;
            // Never past the edge of the floor that shows where the craft is.
            EXPECT_LE(p.x, s->GetBoundsCalculator().GetBoundsAt(p.z).max().x - hw + 1e-4f)
                << s->gameObject().name() << " at z " << p.z;
            // A narrowing floor entered at the edge of the wider one before it.
            if (s->GetEntryLanesCount() > s->GetLanesCount() &&
                tapersEntered.insert({s, s->GetStartPosition().z}).second &&
                p.x > s->GetBoundsCalculator().GetBounds().max().x - 1.1f * hw - 0.3f)
                ledIn.push_back(s->gameObject().name());
        }
    }
    ASSERT_TRUE(alive) << "the craft left the ground";
    EXPECT_FALSE(t.HasError("No se encontro el segmento debajo del player"));
    EXPECT_EQ(events.Count("PlayerDestoyed"), 0);
    EXPECT_GE(stages->Stage(), 4) << "both narrowings had come";
    for (const char* narrowing : {"SegmentNarrow5To4", "SegmentNarrow6To5"})
        EXPECT_NE(std::find(ledIn.begin(), ledIn.end(), narrowing), ledIn.end())
            << narrowing << " entered at the edge";
}

}  // namespace
}  // namespace player_tests
