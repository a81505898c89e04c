/*
 * Holds the access point to the shared analytics client and the local client that writes events to
 * a file. The static calls all go through one ServiceSlot. LogEvent joins an event's own
 * properties with the user id and user properties held at that moment, so a later change to the
 * user affects later events only. Logging does not depend on Initialize or on a valid key.
 */
#include "engine/platform/ProductAnalyticsClient.h"

#include "engine/core/Log.h"
#include "engine/platform/JsonLine.h"
#include "engine/platform/ServiceSlot.h"

namespace engine {

namespace {

using Slot = ServiceSlot<ProductAnalyticsClient, LocalProductAnalyticsClient>;

// Takes exactly 32 digits in either case; an empty key fails on its length.
bool IsApiKey(const std::string& key) {
    if (key.size() != 32)
        return false;
    for (const char c : key) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex)
            return false;
    }
    return true;
}

}  // namespace

ProductAnalyticsClient& ProductAnalyticsClient::Get() {
    return Slot::Get();
}

std::shared_ptr<ProductAnalyticsClient> ProductAnalyticsClient::Shared() {
    return Slot::Shared();
}

void ProductAnalyticsClient::Set(std::shared_ptr<ProductAnalyticsClient> client) {
    Slot::Set(std::move(client));
}

void ProductAnalyticsClient::FlushInstalled() {
    // Uses Installed rather than Get, so a periodic flush does not create a client nobody asked
    // for.
    if (ProductAnalyticsClient* c = Slot::Installed())
        c->Flush();
}

std::string LocalProductAnalyticsClient::PathIn(const std::string& dataFolder) {
    return EventLogFile::PathIn(dataFolder, kFileName);
}

LocalProductAnalyticsClient::LocalProductAnalyticsClient(const std::string& dataFolder,
                                                         EventLogFile::Options options)
    : file_(PathIn(dataFolder), options) {}

void LocalProductAnalyticsClient::Initialize(const std::string& apiKey) {
    initialized_ = true;
    validKey_ = IsApiKey(apiKey);
    // Never the key itself: a log is no place for it.
    if (logging_ && !apiKey.empty() && !validKey_)
        Log::Warning("Product analytics: the API key is not 32 hexadecimal digits; ignored");
}

void LocalProductAnalyticsClient::LogEvent(const std::string& name,
                                           const AnalyticsParameters& properties) {
    const bool kept = file_.AddEvent(name, [&](std::string& out) {
        json_line::Key(out, "event_properties");
        json_line::Object(out, properties);
        // With no user id the field is left out, while user_properties is written even when empty.
        if (!userId_.empty()) {
            json_line::Key(out, "user_id");
            json_line::String(out, userId_);
        }
        json_line::Key(out, "user_properties");
        json_line::Object(out, userProperties_);
    });
    // AddEvent reports whether the event was kept; a dropped one is not retried here.
    if (logging_ && !kept)
        Log::Warning("Product analytics: batch full, event dropped: " + name);
}

}  // namespace engine
