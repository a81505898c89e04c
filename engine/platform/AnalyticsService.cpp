#include "engine/platform/AnalyticsService.h"

#include "engine/platform/JsonLine.h"

namespace engine {

namespace {
std::shared_ptr<AnalyticsService>& Current() {
    static std::shared_ptr<AnalyticsService> service;
    return service;
}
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
    return "?";
}

AnalyticsService& AnalyticsService::Get() {
    return *Shared();
}

std::shared_ptr<AnalyticsService> AnalyticsService::Shared() {
    auto& s = Current();
    if (!s)
        s = std::make_shared<LocalAnalyticsService>(std::string());
    return s;
}

void AnalyticsService::Set(std::shared_ptr<AnalyticsService> service) {
    Current() = std::move(service);
}

void AnalyticsService::FlushInstalled() {
    if (auto& s = Current())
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
    const bool kept = file_.AddEvent(name, [&](std::string& out) {
        json_line::Key(out, "parameters");
        json_line::Object(out, data);
    });
    return kept ? AnalyticsResult::Ok : AnalyticsResult::SizeLimitReached;
}

}  // namespace engine
