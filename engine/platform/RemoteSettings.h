#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Event.h"

namespace engine {

// The engine's remote settings: values the server can change while the game runs.
// `Updated` fires when a refresh brought new values.
class RemoteSettings {
  public:
    virtual ~RemoteSettings() = default;
    virtual bool GetBool(const std::string& key, bool defaultValue) const = 0;
    virtual int GetInt(const std::string& key, int defaultValue) const = 0;
    virtual float GetFloat(const std::string& key, float defaultValue) const = 0;
    virtual std::string GetString(const std::string& key,
                                  const std::string& defaultValue) const = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void Poll() {}

    Event<> Updated;

    // The current engine's settings; none (every read takes its default) unless some were
    // installed.
    static RemoteSettings& Get();
    // The same service, for those who must tell when it is replaced.
    static std::shared_ptr<RemoteSettings> Shared();
    static void Set(std::shared_ptr<RemoteSettings> settings);
};

// A flat JSON object in a file (--remote-settings); a changed file is read again and
// raises Updated. A file missing or broken from the start means "no values": every read
// takes its default, and so does a value of another type than the read asks for. A file
// that goes missing or bad later keeps the values last read.
class JsonFileRemoteSettings final : public RemoteSettings {
  public:
    explicit JsonFileRemoteSettings(std::string path);
    bool GetBool(const std::string& key, bool defaultValue) const override;
    int GetInt(const std::string& key, int defaultValue) const override;
    float GetFloat(const std::string& key, float defaultValue) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue) const override;
    bool HasKey(const std::string& key) const override;
    // Reads the file again when it changed; then tells, once each, the problems found since.
    void Poll() override;

    // Where those problems are told, one line each (the log when empty, which production
    // builds switch off).
    std::function<void(const std::string&)> tell;

    // What is wrong with the file as last read, and with the values read from it so far
    // (a key read with the wrong type): one line each, naming the file.
    const std::vector<std::string>& problems() const;

  private:
    // False when the file could not be used (the values stay as they were).
    bool Reload();
    void Note(std::string problem) const;
    const nlohmann::json* Find(const std::string& key, bool (*fits)(const nlohmann::json&),
                               const char* expected) const;
    std::string path_;
    std::optional<std::int64_t> seenTime_;
    struct Values;
    std::shared_ptr<Values> values_;
};

// Values set by a test; `Publish` plays a refresh from the server.
class FakeRemoteSettings final : public RemoteSettings {
  public:
    bool GetBool(const std::string& key, bool defaultValue) const override;
    int GetInt(const std::string& key, int defaultValue) const override;
    float GetFloat(const std::string& key, float defaultValue) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue) const override;
    bool HasKey(const std::string& key) const override { return values.count(key) > 0; }
    void Publish() { Updated.Raise(); }

    std::map<std::string, std::string> values;
};

}  // namespace engine
