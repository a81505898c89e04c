/*
 * Routes callers to the installed analytics service through a shared slot, and implements the
 * local one, which turns each named event into an entry in an event log file. CustomEvent checks
 * the name, lets the log build the entry with the parameters added by a callback, and maps the
 * outcome to a result code.
 */
#include "engine/platform/AnalyticsService.h"

#include "engine/platform/JsonLine.h"
#include "engine/platform/ServiceSlot.h"

namespace engine {

namespace {
using Slot = ServiceSlot<AnalyticsService, LocalAnalyticsService>;
}  // namespace

const char* ToString(AnalyticsResult result) {
    switch (result) {
        case AnalyticsResult::Ok:
            return "Ok";
        case AnalyticsResult::NotInitialized:
            return "NotInitialized";
        case AnalyticsResult::AnalyticsDisabled:
            return "AnalyticsDisabled";
        case AnalyticsResult::SizeLimitReached:
            return "SizeLimitReached";
        case AnalyticsResult::InvalidData:
            return "InvalidData";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "?";
}

AnalyticsService& AnalyticsService::Get() {
    return Slot::Get();
}

std::shared_ptr<AnalyticsService> AnalyticsService::Shared() {
    return Slot::Shared();
}

void AnalyticsService::Set(std::shared_ptr<AnalyticsService> service) {
    Slot::Set(std::move(service));
}

void AnalyticsService::FlushInstalled() {
    if (AnalyticsService* s = Slot::Installed())
        s->Flush();
}

std::string LocalAnalyticsService::PathIn(const std::string& dataFolder) {
    return EventLogFile::PathIn(dataFolder, kFileName);
}

LocalAnalyticsService::LocalAnalyticsService(const std::string& dataFolder,
                                             EventLogFile::Options options)
    : file_(PathIn(dataFolder), options) {}

AnalyticsResult LocalAnalyticsService::CustomEvent(const std::string& name,
                                                   const AnalyticsParameters& data) {
    if (name.empty())
        return AnalyticsResult::InvalidData;
    // The callback appends to the text it is handed, key first and then its object. A false return
    // is reported as SizeLimitReached.
    const bool kept = file_.AddEvent(name, [&](std::string& out) {
        json_line::Key(out, "parameters");
        json_line::Object(out, data);
    });
    return kept ? AnalyticsResult::Ok : AnalyticsResult::SizeLimitReached;
}

}  // namespace engine
