/*
 * Builds the fan-out and passes each event or flush to one list of senders, so a sender hears
 * events only after With has added it.
 */
#include "src/services/analytics/EventsSender.h"

namespace tessvane::services::analytics {

std::unique_ptr<EventsSender> EventsSender::With(
    std::vector<std::shared_ptr<AnalyticsEventsSender>> senders) {
    std::unique_ptr<EventsSender> provider(new EventsSender());
    for (auto& sender : senders) {
        if (!sender)
            continue;
        provider->eventsSenders.push_back(sender);
        // The provider is already on the heap, so this reference stays good when the unique_ptr
        // moves to the caller.
        sender->AddEventsProvider(*provider);
    }
    return provider;
}

void EventsSender::SendEvent(const std::string& eventKey, const Properties* properties) {
    const Properties empty;
    for (const auto& sender : eventsSenders)
        sender->SendEvent(eventKey, properties ? *properties : empty);
}

void EventsSender::Flush() {
    for (const auto& sender : eventsSenders)
        sender->Flush();
}

}  // namespace tessvane::services::analytics
