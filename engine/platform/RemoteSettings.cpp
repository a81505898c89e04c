/*
 * Serves typed settings by key, from a watched JSON file or from a plain map of strings. The file
 * version parses into `Values`, and its typed getters look keys up there through `Find`, which
 * checks the type and notes a misfit. `Poll` drives it: it compares the file's time, rereads on a
 * change, raises `Updated`, then tells the noted problems. After construction nothing is reread or
 * told between polls, so the owner has to keep calling it.
 */
#include "engine/platform/RemoteSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FileSystem.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/platform/ServiceSlot.h"

namespace engine {

namespace {
// A value as a problem line shows it: short, whatever the file holds.
std::string Shown(const nlohmann::json& value) {
    if (value.is_structured())
        return std::string("an ") + value.type_name();
    std::string text = value.dump();
    if (text.size() > 40)
        text = text.substr(0, 40) + "...";
    return text;
}

// No source: every key takes its default.
using Slot = ServiceSlot<RemoteSettings, FakeRemoteSettings>;
}  // namespace

RemoteSettings& RemoteSettings::Get() {
    return Slot::Get();
}

std::shared_ptr<RemoteSettings> RemoteSettings::Shared() {
    return Slot::Shared();
}

void RemoteSettings::Set(std::shared_ptr<RemoteSettings> settings) {
    Slot::Set(std::move(settings));
}

// Held by pointer, so the header needs only json's forward declaration and the const getters can
// still note problems.
struct JsonFileRemoteSettings::Values {
    nlohmann::json json = nlohmann::json::object();
    bool everRead = false;  // json holds a good read of the file
    std::vector<std::string> problems;
    std::size_t reported = 0;  // problems already told
    // The file's own problem as last read (empty when it read well), and the last told.
    std::string fileProblem;
    std::string toldFileProblem;
};

JsonFileRemoteSettings::JsonFileRemoteSettings(std::string path)
    : path_(std::move(path)), values_(std::make_shared<Values>()) {
    // The time is taken before the read. A write landing between the two then shows as a change at
    // the next Poll; the other way round it would be missed.
    seenTime_ = FileSystem::Get().ModifiedTime(path_);
    Reload();
}

void JsonFileRemoteSettings::Note(std::string problem) const {
    auto& problems = values_->problems;
    // A getter may ask for the same bad key every frame; the list keeps one line for it.
    if (std::find(problems.begin(), problems.end(), problem) == problems.end())
        problems.push_back(std::move(problem));
}

bool JsonFileRemoteSettings::Reload() {
    Values& v = *values_;
    v.problems.clear();
    v.reported = 0;
    // What the values stay as when the file cannot be used: the last good read.
    auto refuse = [this, &v](std::string problem) {
        v.fileProblem = problem;
        Note(std::move(problem));
    };
    const FileSystem& files = FileSystem::Get();
    auto text = files.ReadText(path_);
    if (!text) {
        refuse(path_ + (files.Exists(path_) ? ": cannot be read" : ": no such file"));
        return false;
    }
    JsonText parsed = ParseJson(*text);
    if (!parsed.ok()) {
        refuse(parsed.Describe(path_));
        return false;
    }
    if (!parsed.value.is_object()) {
        refuse(path_ + ": must be a JSON object of settings, is " + Shown(parsed.value));
        return false;
    }
    v.json = std::move(parsed.value);
    v.everRead = true;
    // Forgetting what was told lets the same break be told again if it returns after a good read.
    v.fileProblem.clear();
    v.toldFileProblem.clear();
    return true;
}

void JsonFileRemoteSettings::Poll() {
    const auto t = FileSystem::Get().ModifiedTime(path_);
    // Any difference counts, so a file put back with an older time is read too. The time is stored
    // even when the read fails, so a broken file is tried once per change, not at every Poll.
    if (t != seenTime_) {
        seenTime_ = t;
        if (Reload())
            Updated.Raise();
    }
    // After the readers of the refresh: what they found wrong is said once. A file that
    // stays broken through several changes is told once.
    auto& v = *values_;
    // `reported` lasts between polls: after two lines are told it is 2, and a third noted later by
    // a getter is told at the next Poll, starting from index 2.
    for (; v.reported < v.problems.size(); ++v.reported) {
        const std::string& problem = v.problems[v.reported];
        std::string line;
        if (problem == v.fileProblem) {
            if (problem == v.toldFileProblem)
                continue;
            v.toldFileProblem = problem;
            line = problem + (v.everRead ? "; keeping the settings last read"
                                         : "; every value takes its default");
        } else {
            line = problem + "; the default is used";
        }
        if (tell)
            tell(line);
        else
            Log::Warning("Remote settings: " + line);
    }
}

// The pointer leads into the stored json, so it must not be kept past a reload. A missing key
// gives null silently, a misfit gives null and a note.
const nlohmann::json* JsonFileRemoteSettings::Find(const std::string& key,
                                                   bool (*fits)(const nlohmann::json&),
                                                   const char* expected) const {
    auto it = values_->json.find(key);
    if (it == values_->json.end())
        return nullptr;
    if (!fits(*it)) {
        Note(path_ + ": " + key + ": " + expected + ", is " + Shown(*it));
        return nullptr;
    }
    return &*it;
}

const std::vector<std::string>& JsonFileRemoteSettings::problems() const {
    return values_->problems;
}

// True also for a key whose value has the wrong type, where the getter still returns its default.
bool JsonFileRemoteSettings::HasKey(const std::string& key) const {
    return values_->json.contains(key);
}

bool JsonFileRemoteSettings::GetBool(const std::string& key, bool d) const {
    const auto* v = Find(
        key, [](const nlohmann::json& j) { return j.is_boolean(); }, "must be true or false");
    return v ? v->get<bool>() : d;
}
int JsonFileRemoteSettings::GetInt(const std::string& key, int d) const {
    const auto* v = Find(
        key,
        [](const nlohmann::json& j) {
            // Unsigned values go first: 18446744073709551615 read as a signed 64-bit number would
            // turn into -1 and pass the range check below.
            if (j.is_number_unsigned())
                return j.get<std::uint64_t>() <=
                       static_cast<std::uint64_t>(std::numeric_limits<int>::max());
            return j.is_number_integer() &&
                   j.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                   j.get<std::int64_t>() <= std::numeric_limits<int>::max();
        },
        "must be a whole number that fits an int");
    return v ? v->get<int>() : d;
}
float JsonFileRemoteSettings::GetFloat(const std::string& key, float d) const {
    const auto* v = Find(
        key,
        [](const nlohmann::json& j) {
            // Checked as a double, before narrowing: 1e39 is past the float maximum of about
            // 3.4e38 and is refused. Whole numbers such as 3 pass.
            return j.is_number() && std::abs(j.get<double>()) <= std::numeric_limits<float>::max();
        },
        "must be a number that fits a float");
    return v ? v->get<float>() : d;
}
std::string JsonFileRemoteSettings::GetString(const std::string& key, const std::string& d) const {
    const auto* v = Find(
        key, [](const nlohmann::json& j) { return j.is_string(); }, "must be a text");
    return v ? v->get<std::string>() : d;
}

bool FakeRemoteSettings::GetBool(const std::string& key, bool d) const {
    auto it = values.find(key);
    if (it == values.end())
        return d;
    // Any other text is false even when the default is true: "yes" gives false.
    return it->second == "true" || it->second == "1";
}
int FakeRemoteSettings::GetInt(const std::string& key, int d) const {
    auto it = values.find(key);
    if (it == values.end())
        return d;
    int v = d;
    // On failure from_chars leaves `v` alone, so "abc" or an overflowing number gives the default;
    // "12px" gives 12.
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
