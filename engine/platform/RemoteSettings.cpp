#include "engine/platform/RemoteSettings.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
std::shared_ptr<RemoteSettings>& Current() {
    static std::shared_ptr<RemoteSettings> s;
    return s;
}
}  // namespace

RemoteSettings& RemoteSettings::Get() {
    return *Shared();
}

std::shared_ptr<RemoteSettings> RemoteSettings::Shared() {
    auto& s = Current();
    if (!s)
        s = std::make_shared<FakeRemoteSettings>();  // no source: every key takes its default
    return s;
}

void RemoteSettings::Set(std::shared_ptr<RemoteSettings> settings) {
    Current() = std::move(settings);
}

struct JsonFileRemoteSettings::Values {
    nlohmann::json json = nlohmann::json::object();
};

JsonFileRemoteSettings::JsonFileRemoteSettings(std::string path)
    : path_(std::move(path)), values_(std::make_shared<Values>()) {
    seenTime_ = FileSystem::Get().ModifiedTime(path_);
    Reload();
}

void JsonFileRemoteSettings::Reload() {
    values_->json = nlohmann::json::object();
    auto text = FileSystem::Get().ReadText(path_);
    if (!text)
        return;
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        Log::Warning("Remote settings file is not a JSON object; using defaults: " + path_);
        return;
    }
    values_->json = std::move(j);
}

void JsonFileRemoteSettings::Poll() {
    const auto t = FileSystem::Get().ModifiedTime(path_);
    if (t == seenTime_)
        return;
    seenTime_ = t;
    Reload();
    Updated.Raise();
}

bool JsonFileRemoteSettings::HasKey(const std::string& key) const {
    return values_->json.contains(key);
}

bool JsonFileRemoteSettings::GetBool(const std::string& key, bool d) const {
    auto it = values_->json.find(key);
    return it != values_->json.end() && it->is_boolean() ? it->get<bool>() : d;
}
int JsonFileRemoteSettings::GetInt(const std::string& key, int d) const {
    auto it = values_->json.find(key);
    return it != values_->json.end() && it->is_number_integer() ? it->get<int>() : d;
}
float JsonFileRemoteSettings::GetFloat(const std::string& key, float d) const {
    auto it = values_->json.find(key);
    return it != values_->json.end() && it->is_number() ? it->get<float>() : d;
}
std::string JsonFileRemoteSettings::GetString(const std::string& key, const std::string& d) const {
    auto it = values_->json.find(key);
    return it != values_->json.end() && it->is_string() ? it->get<std::string>() : d;
}

bool FakeRemoteSettings::GetBool(const std::string& key, bool d) const {
    auto it = values.find(key);
    if (it == values.end())
        return d;
    return it->second == "true" || it->second == "1";
}
int FakeRemoteSettings::GetInt(const std::string& key, int d) const {
    auto it = values.find(key);
    if (it == values.end())
        return d;
    int v = d;
    std::from_chars(it->second.data(), it->second.data() + it->second.size(), v);
    return v;
}
float FakeRemoteSettings::GetFloat(const std::string& key, float d) const {
    auto it = values.find(key);
    if (it == values.end())
        return d;
    try {
        return std::stof(it->second);
    } catch (...) {
        return d;
    }
}
std::string FakeRemoteSettings::GetString(const std::string& key, const std::string& d) const {
    auto it = values.find(key);
    return it == values.end() ? d : it->second;
}

}  // namespace engine
