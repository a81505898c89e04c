#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AnalyticsValue.h"
#include "engine/platform/EventLogFile.h"

namespace engine {

// The client library of an outside product-analytics service: one shared instance,
// initialised with the game's API key; events with their properties, and the user's id
// and properties, which later events carry. The client batches and sends on its own
// time: nothing here waits.
class ProductAnalyticsClient {
  public:
    virtual ~ProductAnalyticsClient() = default;
    // The client's own log lines.
    virtual void SetLogging(bool enabled) = 0;
    virtual void Initialize(const std::string& apiKey) = 0;
    virtual void LogEvent(const std::string& name, const AnalyticsParameters& properties) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    // Replaces the user's properties.
    virtual void SetUserProperties(const AnalyticsParameters& properties) = 0;
    // Hands what is batched to the transport now (end of a run, quit).
    virtual void Flush() {}

    // The current engine's instance; a local client with no folder (it keeps nothing)
    // unless one was installed.
    static ProductAnalyticsClient& Get();
    static std::shared_ptr<ProductAnalyticsClient> Shared();
    static void Set(std::shared_ptr<ProductAnalyticsClient> client);
    // Flushes the installed client, if any, without making one.
    static void FlushInstalled();
};

// Works with no network: each event is one JSON line in <data>/analytics/product_events.ndjson
// (see EventLogFile), with the user's id and properties as they were when it was logged.
// The API key is checked for its form (32 hexadecimal digits) and kept in memory only:
// it never reaches the file or the log.
class LocalProductAnalyticsClient final : public ProductAnalyticsClient {
  public:
    static constexpr const char* kFileName = "product_events.ndjson";

    // An empty folder (the default) keeps nothing.
    explicit LocalProductAnalyticsClient(const std::string& dataFolder = {},
                                         EventLogFile::Options options = {});
    void SetLogging(bool enabled) override { logging_ = enabled; }
    void Initialize(const std::string& apiKey) override;
    void LogEvent(const std::string& name, const AnalyticsParameters& properties) override;
    void SetUserId(const std::string& userId) override { userId_ = userId; }
    void SetUserProperties(const AnalyticsParameters& properties) override {
        userProperties_ = properties;
    }
    void Flush() override { file_.Flush(); }

    static std::string PathIn(const std::string& dataFolder);
    bool initialized() const { return initialized_; }
    bool hasValidKey() const { return validKey_; }
    const EventLogFile& file() const { return file_; }

  private:
    EventLogFile file_;
    std::string userId_;
    AnalyticsParameters userProperties_;
    bool logging_ = true;
    bool initialized_ = false;
    bool validKey_ = false;
};

// Records every call, for tests.
class FakeProductAnalyticsClient final : public ProductAnalyticsClient {
  public:
    struct Logged {
        std::string name;
        AnalyticsParameters properties;
        std::string userId;
        AnalyticsParameters userProperties;
    };
    void SetLogging(bool enabled) override { logging = enabled; }
    void Initialize(const std::string& apiKey) override { apiKeys.push_back(apiKey); }
    void LogEvent(const std::string& name, const AnalyticsParameters& properties) override {
        events.push_back({name, properties, userId, userProperties});
    }
    void SetUserId(const std::string& id) override { userId = id; }
    void SetUserProperties(const AnalyticsParameters& properties) override {
        userProperties = properties;
        ++userPropertyUpdates;
    }
    void Flush() override { ++flushes; }

    bool logging = true;
    std::vector<std::string> apiKeys;
    std::vector<Logged> events;
    std::string userId;
    AnalyticsParameters userProperties;
    int userPropertyUpdates = 0;
    int flushes = 0;
};

}  // namespace engine
