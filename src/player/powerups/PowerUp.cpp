/*
 * Runs a pooled power-up through two lifetimes that overlap: the body on the track, and the boosts
 * it has granted. A pick-up hides the body, plays the burst whose end sends the object back to its
 * pool, and adds a Boost with its own timer. That timer may fire after the body has been returned
 * or rented again, so boosts are found by id. EndBoost ends one of them and StopEffect ends them
 * all; both keep the RunningBoosts list and the aura's count in step.
 */
#include "src/player/powerups/PowerUp.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/TextMesh.h"
#include "engine/rx/Rx.h"
#include "engine/tweening/TransformTweens.h"
#include "src/audio/SoundManager.h"
#include "src/flow/events/ExecuteActionOnGameEvent.h"
#include "src/flow/events/GameEventUtil.h"
#include "src/player/ParticlesFx.h"
#include "src/player/ParticlesFxWithColorGradient.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/PlayerVariable.h"
#include "src/player/powerups/PowerUpAuraFx.h"
#include "src/player/powerups/RunningBoosts.h"

namespace tessvane::player {

using flow::events::GameEventType;
using flow::events::GameEventUtil;

// The burst must exist before the helper is made, because its filtered end is the helper's signal
// to return the object. Without a burst the helper gets an empty optional.
void PowerUp::Awake() {
    boosts.reserve(2);
    kindName = GetPowerUpName();
    RegisterAura();
    MakePickupBurst();
    std::optional<engine::rx::Observable<player::PlaceablePowerUp*>> burstEnded;
    if (pickupEffectInstance) {
        burstEnded = pickupEffectInstance->FinishedPlaying()
                         .Where([this](const bool&) { return BurstEndedForThisRent(); })
                         .Select([this](const bool&) -> player::PlaceablePowerUp* { return this; });
    }
    poolableHelper.emplace(this, burstEnded);

    // When the craft dies every power-up still on the track bursts and leaves.
    gameObject()
        .AddComponent<flow::events::ExecuteActionOnGameEvent>()
        .OnEvent(GameEventType::PlayerDestoyed)
        .ToExecute([this] {
            PlayPickupBurst();
            ReturnToPool();
        });
}

void PowerUp::RegisterAura() {
    PlayerPowerUpFXController* controller = Controller();
    if (!controller) {
        engine::Log::Error("PowerUp '" + gameObject().name() + "' has no player variable");
        return;
    }
    const std::string name = GetPowerUpName();
    // An aura entry whose particle object is gone would still count as registered and block a new
    // one, so it is dropped first.
    if (auto* aura = dynamic_cast<PowerUpAuraFx*>(controller->Effect(name)); aura && !aura->fx())
        controller->unregisterPowerUp(name);
    if (controller->HasPowerUp(name) || !powerUpFX)
        return;
    engine::GameObject& fxObject = engine::Instantiate(powerUpFX);
    auto* fx = fxObject.GetComponent<ParticlesFx>();
    if (!fx) {
        engine::Log::Error("The aura template '" + powerUpFX.name + "' has no ParticlesFx");
        return;
    }
    // The last argument is the delay before blinking: a duration of 10 with timeBeforeBlink 3
    // gives 7 seconds.
    controller->registerPowerUp(
        name, std::make_shared<PowerUpAuraFx>(player, fx, duration - timeBeforeBlink));
}

void PowerUp::MakePickupBurst() {
    if (!pickupEffect)
        return;
    engine::GameObject& burst = engine::Instantiate(pickupEffect);
    // The burst is a separate object without this one as parent, so the reference is kept for
    // OnDestroy to remove it.
    pickupEffectObject = &burst;
    if (powerUpPickUpColor) {
        if (auto* coloured = burst.GetComponent<ParticlesFxWithColorGradient>())
            coloured->Color = *powerUpPickUpColor;
        else
            engine::Log::Error("The pick-up burst '" + pickupEffect.name +
                               "' has no ParticlesFxWithColorGradient for its colour");
    }
    pickupEffectInstance = burst.GetComponent<IPlayableEffect>();
}

engine::rx::Observable<player::PlaceablePowerUp*> PowerUp::WhenReadyToReturn() {
    // Before Awake has made the helper, callers get the base class's observable instead.
    if (!poolableHelper)
        return PlaceablePowerUp::WhenReadyToReturn();
    return poolableHelper->WhenReadyToReturn();
}

void PowerUp::ReturnToPool() {
    if (poolableHelper)
        poolableHelper->ReturnToPool();
}

void PowerUp::OnEnable() {
    // Each enable counts as a new rent, which lets the end of a burst from an earlier rent be told
    // apart.
    ++rentGeneration;
    // Kept while pooled: a boost that runs after the pick-up must still hear of the death.
    if (!gameEvents)
        gameEvents = engine::EventBus::AddListener<flow::events::MMGameEvent>(this);
    Init();
}

void PowerUp::OnDestroy() {
    // The abilities belong to this object: take them back before it goes.
    StopEffect();
    // StopEffect has to come before this: it reverses the boosts while the object's members are
    // still usable.
    disposables.Dispose();
    gameEvents.Disconnect();
    if (engine::GameObject* burst = pickupEffectObject.get())
        engine::Destroy(*burst);
}

void PowerUp::Init() {
    pickedUp = false;
    SetBodyVisible(true);
}

void PowerUp::OnTriggerEnter(engine::Collider& other) {
    if (pickedUp || !other.gameObject().CompareTag(PLAYER_TAG))
        return;
    // Set before the sequence runs, so a second collider of the player in the same rent cannot
    // grant another boost. Init clears it at the next enable.
    pickedUp = true;
    SetBodyVisible(false);
    StartPickUpSequence();
    GameEventUtil::Raise(GameEventType::PickUpPowerUp);
}

void PowerUp::OnEvent(const flow::events::MMGameEvent& e) {
    // A cube's hit and a fall both end every boost; the second call finds nothing to end.
    if (e.EventName == GameEventUtil::ToGameEventString(GameEventType::DestroyPlayer) ||
        e.EventName == GameEventUtil::ToGameEventString(GameEventType::PlayerDestoyed))
        StopEffect();
}

void PowerUp::StartPickUpSequence() {
    SetBodyVisible(false);
    if (SoundFX)
        audio::SoundManager::PlayEffect(SoundFX);
    DisplayPowerUpText();
    PlayPickupBurst();

    Boost boost;
    boost.id = ++lastBoostId;
    if (!CanStartPowerUpEffect()) {
        DestroyPowerUpFX(boost);
        FinishPowerUp();
        return;
    }
    // An earlier boost of this same instance may still run: this one goes beside it.
    InstantiatePowerUpFX(boost);
    ApplyEffect(boost);
    // The id is copied out before the move, since both the list entry and the timer's callback
    // need it afterwards.
    const std::uint64_t id = boost.id;
    // Stored before the timer is made, so that the subscription lands in the entry that EndBoost
    // and StopEffect will look for.
    boosts.push_back(std::move(boost));
    // RunningBoosts takes an absolute end time: a boost of 10 seconds picked up at 40 is listed
    // until 50.
    RunningBoosts::Add(id, kindName, engine::Time::time() + duration);
    // The callback holds a checked reference, because nothing ties the timer to this object's
    // life.
    engine::Ref<PowerUp> self = this;
    // Game time, and not bound to this object: the boost outlives the body's return.
    boosts.back().cancelablePowerUp = engine::rx::Timer(duration).Subscribe([self, id] {
        if (PowerUp* p = self.get())
            p->EndBoost(id);
    });
}

void PowerUp::EndBoost(std::uint64_t id) {
    auto it =
        std::find_if(boosts.begin(), boosts.end(), [id](const Boost& b) { return b.id == id; });
    // A boost already ended by StopEffect is not found, and nothing is reversed twice.
    if (it == boosts.end())
        return;
    // Moved out and erased before the reversal, so code reached from ReverseEffect sees a list
    // without this boost and cannot end it again.
    Boost boost = std::move(*it);
    boosts.erase(it);
    RunningBoosts::Remove(boost.id);
    ReverseEffect(boost);
    DestroyPowerUpFX(boost);
    FinishPowerUp();
}

void PowerUp::PlayPickupBurst() {
    if (!pickupEffectInstance)
        return;
    // Restarting a burst still playing ends it first: that end belongs to no rent.
    burstRent = 0;
    pickupEffectInstance->PlayEffect(transform().position());
    // Marked only after PlayEffect, so that just the end of this new burst can pass the filter set
    // up in Awake.
    burstRent = rentGeneration;
}

// A burst played in rent 4 that ends once the object is in rent 5 is ignored; otherwise it would
// send the new rental back to the pool early.
bool PowerUp::BurstEndedForThisRent() const {
    return burstRent != 0 && burstRent == rentGeneration;
}

void PowerUp::StopEffect() {
    // Taken off the list first: what a reversal raises may reach this power-up again.
    while (!boosts.empty()) {
        // Works from the newest boost back. The list is read afresh on each pass, so it may change
        // during a reversal.
        Boost boost = std::move(boosts.back());
        boosts.pop_back();
        RunningBoosts::Remove(boost.id);
        DestroyPowerUpFX(boost);
        ReverseEffect(boost);
        FinishPowerUp();
    }
}

void PowerUp::InstantiatePowerUpFX(Boost&) {
    // The player's controller may have been renewed (a new visit to the menu) or its aura
    // gone with a reloaded scene since this power-up was made.
    RegisterAura();
    if (PlayerPowerUpFXController* controller = Controller())
        controller->startPowerUp(GetPowerUpName());
}

void PowerUp::DestroyPowerUpFX(Boost& boost) {
    if (PlayerPowerUpFXController* controller = Controller())
        controller->StopPowerUp(GetPowerUpName());
    // Cancels the boost's timer, which matters when it ends before its time.
    boost.cancelablePowerUp.Dispose();
}

PlayerPowerUpFXController* PowerUp::Controller() const {
    return player ? &player->GetPlayerPowerUpFXController() : nullptr;
}

PlayerCharacter* PowerUp::GetCurrentPlayer() const {
    return player ? player->get() : nullptr;
}

void PowerUp::DisplayPowerUpText() {
    engine::GameObject* label = displayText.get();
    if (!label)
        return;
    // Detached so that it stays at the pick-up point whatever its former parent does next.
    // Position and scale are then reset, as an earlier showing left it raised and at scale 2.
    label->transform().SetParent(nullptr);
    label->transform().setPosition(transform().position());
    label->transform().setLocalScale(engine::Vector3(1));
    label->SetActive(true);
    engine::DOScale(label->transform(), 2.0f, 0.7f);
    // Relative, so the label rises 4 units from the pick-up point. Growth and rise last 0.7
    // seconds while the fade takes 1.75, leaving the text still for its last second or so.
    engine::DOMove(label->transform(), engine::Vector3(0, 4, 0), 0.7f).SetRelative();
    // The fade's callbacks capture checked references, since the label may be destroyed while the
    // tween runs.
    engine::Ref<engine::TextMesh> text = label->GetComponent<engine::TextMesh>();
    engine::Ref<engine::GameObject> labelRef = label;
    if (engine::TextMesh* t = text.get()) {
        t->color.a = 1;
        engine::DOFade([text] { return text ? text->color : engine::Color::White(); },
                       [text](engine::Color c) {
                           if (text)
                               text->color = c;
                       },
                       0.0f, 1.75f)
            .OnComplete([labelRef] {
                if (labelRef)
                    labelRef->SetActive(false);
            });
    }
}

void PowerUp::SetBodyVisible(bool visible) {
    // Calls SetActive only on a real change, so hiding the body twice during a pick-up is
    // harmless. A power-up without a body object is left alone.
    if (engine::GameObject* body = objectToDeactivateAfterPickup.get())
        if (body->activeSelf() != visible)
            body->SetActive(visible);
}

}  // namespace tessvane::player
