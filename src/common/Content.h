#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessvane::common {

// Reads one authored JSON file of content/ and checks it as it goes. Every problem is
// kept with the file and the path inside it ("stages.json: /stages/3/segments/0/weight:
// must be > 0"), so a broken edit says exactly where it is.
class ContentReader {
  public:
    // `relativePath` is under the content folder, e.g. "tuning.json".
    static ContentReader Load(const std::string& relativePath);
    // For tests: text that did not come from a file.
    static ContentReader FromText(const std::string& fileName, const std::string& text);

    bool Ok() const { return errors.empty(); }
    const std::vector<std::string>& Errors() const { return errors; }
    // All problems, one per line.
    std::string ErrorText() const;
    const std::string& FileName() const { return file; }
    const nlohmann::json& Root() const { return root; }

    // A value at a JSON pointer ("/player/scrollVelocity"). A missing or mistyped value
    // is recorded and `fallback` returned.
    float Float(const std::string& pointer, float fallback = 0, std::optional<float> min = {},
                std::optional<float> max = {});
    int Int(const std::string& pointer, int fallback = 0, std::optional<int> min = {},
            std::optional<int> max = {});
    bool Bool(const std::string& pointer, bool fallback = false);
    std::string String(const std::string& pointer, const std::string& fallback = {});
    // The size of the array at `pointer` (0, recorded, when it is not an array).
    std::size_t ArraySize(const std::string& pointer);
    bool Has(const std::string& pointer) const;
    // Records a problem found by the caller's own checks.
    void Fail(const std::string& pointer, const std::string& what);

  private:
    const nlohmann::json* At(const std::string& pointer, const char* expected);
    std::string file;
    nlohmann::json root;
    std::vector<std::string> errors;
};

}  // namespace tessvane::common
