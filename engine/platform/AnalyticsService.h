#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AnalyticsValue.h"
#include "engine/platform/EventLogFile.h"

namespace engine {

// How a custom event was taken.
enum class AnalyticsResult { Ok, NotInitialized, AnalyticsDisabled, SizeLimitReached, InvalidData };

const char* ToString(AnalyticsResult result);

// The engine's own analytics service: named custom events with a few values. It batches
// and sends on its own time: nothing here waits.
class AnalyticsService {
  public:
    virtual ~AnalyticsService() = default;
    virtual AnalyticsResult CustomEvent(const std::string& name,
                                        const AnalyticsParameters& data) = 0;
    // Hands what is batched to the transport now (end of a run, quit).
    virtual void Flush() {}

    // The current engine's service; a local one with no folder (it keeps nothing) unless
    // one was installed.
    static AnalyticsService& Get();
    static std::shared_ptr<AnalyticsService> Shared();
    static void Set(std::shared_ptr<AnalyticsService> service);
    // Flushes the installed service, if any, without making one.
    static void FlushInstalled();
};

// Works with no network: each custom event is one JSON line in
// <data>/analytics/engine_events.ndjson (see EventLogFile).
class LocalAnalyticsService final : public AnalyticsService {
  public:
    static constexpr const char* kFileName = "engine_events.ndjson";

    // An empty folder (the default) keeps nothing.
    explicit LocalAnalyticsService(const std::string& dataFolder = {},
                                   EventLogFile::Options options = {});
    AnalyticsResult CustomEvent(const std::string& name, const AnalyticsParameters& data) override;
    void Flush() override { file_.Flush(); }

    static std::string PathIn(const std::string& dataFolder);
    const EventLogFile& file() const { return file_; }

  private:
    EventLogFile file_;
};

// Records every event, for tests; `result` is what each call returns.
class FakeAnalyticsService final : public AnalyticsService {
  public:
    struct Sent {
        std::string name;
        AnalyticsParameters data;
    };
    AnalyticsResult CustomEvent(const std::string& name, const AnalyticsParameters& data) override {
        events.push_back({name, data});
        return result;
    }
    void Flush() override { ++flushes; }

    AnalyticsResult result = AnalyticsResult::Ok;
    std::vector<Sent> events;
    int flushes = 0;
};

}  // namespace engine
