#include "src/flow/events/GameEventUtil.h"

#include <array>
#include <stdexcept>
#include <unordered_map>

#include "engine/events/EventBus.h"

namespace tessvane::flow::events {

namespace {
constexpr std::array<const char*, 9> kNames = {
    "StartPlaying",  "PlayerDestoyed", "StartTripleShot", "StopTripleShot",
    "DestroyPlayer", "PickUpPowerUp",  "NewHighScore",    "StartPlayingSecondChance",
    "RestartGame"};

std::unordered_map<std::string, GameEventType>& eventNames() {
    static std::unordered_map<std::string, GameEventType> m;
    return m;
}
std::unordered_map<int, std::string>& namesByEventType() {
    static std::unordered_map<int, std::string> m;
    return m;
}
std::unordered_map<int, MMGameEvent>& mmGameEventsByEventType() {
    static std::unordered_map<int, MMGameEvent> m;
    return m;
}
}  // namespace

GameEventType GameEventUtil::GameEventByName(const std::string& name) {
    auto& cache = eventNames();
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (name == kNames[i]) {
            auto t = static_cast<GameEventType>(i);
            cache.emplace(name, t);
            return t;
        }
    }
    throw std::invalid_argument("Requested value '" + name + "' was not found in GameEventType");
}

const std::string& GameEventUtil::ToGameEventString(GameEventType eventType) {
    auto& cache = namesByEventType();
    const int key = static_cast<int>(eventType);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, kNames.at(static_cast<std::size_t>(key))).first;
    return it->second;
}

const MMGameEvent& GameEventUtil::ToMMGameEvent(GameEventType eventType) {
    auto& cache = mmGameEventsByEventType();
    const int key = static_cast<int>(eventType);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, MMGameEvent{ToGameEventString(eventType)}).first;
    return it->second;
}

void GameEventUtil::Raise(GameEventType eventType) {
    engine::EventBus::Raise(ToMMGameEvent(eventType));
}

}  // namespace tessvane::flow::events
