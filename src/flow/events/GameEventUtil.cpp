/*
 * Converts game events between enum value, name and bus message through tables built once and then
 * only read. Enum lookups index arrays, name lookups use a hash map, and Raise sends the prebuilt
 * message. The references handed out point into those tables, so callers need not copy them.
 */
#include "src/flow/events/GameEventUtil.h"

#include <array>
#include <stdexcept>
#include <unordered_map>

#include "engine/events/EventBus.h"

namespace tessvane::flow::events {

namespace {
// The position is the enum value: index 5 holds "PickUpPowerUp" because PickUpPowerUp = 5. A new
// member needs its name at its own index and a larger array size.
constexpr std::array<const char*, 9> kNames = {
    "StartPlaying",  "PlayerDestoyed", "StartTripleShot", "StopTripleShot",
    "DestroyPlayer", "PickUpPowerUp",  "NewHighScore",    "StartPlayingSecondChance",
    "RestartGame"};

// Every member's name and bus value, made together on the first use of any: an event
// first raised deep in a run (a pick-up) finds its entry there already.
struct Tables {
    std::unordered_map<std::string, GameEventType> byName;
    std::array<std::string, kNames.size()> names;
    std::array<MMGameEvent, kNames.size()> events;
    Tables() {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            byName.emplace(kNames[i], static_cast<GameEventType>(i));
            names[i] = kNames[i];
            events[i] = MMGameEvent{names[i]};
        }
    }
};
const Tables& tables() {
    static const Tables t;
    return t;
}
}  // namespace

GameEventType GameEventUtil::GameEventByName(const std::string& name) {
    const auto& byName = tables().byName;
    if (auto it = byName.find(name); it != byName.end())
        return it->second;
    throw std::invalid_argument("Requested value '" + name + "' was not found in GameEventType");
}

const std::string& GameEventUtil::ToGameEventString(GameEventType eventType) {
    // at() throws std::out_of_range for a value outside 0 to 8; a negative one becomes a huge
    // index and throws too.
    return tables().names.at(static_cast<std::size_t>(eventType));
}

const MMGameEvent& GameEventUtil::ToMMGameEvent(GameEventType eventType) {
    return tables().events.at(static_cast<std::size_t>(eventType));
}

void GameEventUtil::Raise(GameEventType eventType) {
    engine::EventBus::Raise(ToMMGameEvent(eventType));
}

}  // namespace tessvane::flow::events
