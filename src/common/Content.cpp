/*
 * Reads a JSON content file into a tree and hands out typed values by JSON pointer. Load fetches
 * the text and passes it to FromText, which parses it; the typed readers then go through At to
 * find a value and check its type and range themselves. Problems do not stop the reading: each
 * adds a line to a shared error list and yields the fallback, so one pass can report several
 * mistakes. The caller has to look at the errors before relying on the values.
 */
#include "src/common/Content.h"

#include <cmath>
#include <limits>

#include "engine/core/FileSystem.h"
#include "engine/core/JsonText.h"
#include "engine/core/Resources.h"

namespace tessvane::common {

ContentReader ContentReader::Load(const std::string& relativePath) {
    // Reads the real disk directly, so a file system installed through FileSystem::Set does not
    // affect packaged content.
    static engine::RealFileSystem packaged;  // content ships with the program
    const std::string path = engine::Resources::ContentDir() + "/" + relativePath;
    auto text = packaged.ReadText(path);
    if (!text) {
        ContentReader r;
        r.file = relativePath;
        r.errors.push_back(relativePath + ": cannot be read (" + path + ")");
        return r;
    }
    return FromText(relativePath, *text);
}

ContentReader ContentReader::FromText(const std::string& fileName, const std::string& text) {
    ContentReader r;
    r.file = fileName;
    engine::JsonText parsed = engine::ParseJson(text);
    if (parsed.ok()) {
        r.root = std::move(parsed.value);
    } else {
        r.errors.push_back(parsed.Describe(fileName));
        // An empty object stands in for the unparsed text, so later reads report missing values
        // and return their fallbacks.
        r.root = nlohmann::json::object();
    }
    return r;
}

std::string ContentReader::ErrorText() const {
    std::string out;
    for (const auto& e : errors)
        out += e + "\n";
    return out;
}

// Records no error, so it suits optional values. A malformed pointer, such as one without its
// leading slash, throws inside the library and counts as absent.
bool ContentReader::Has(const std::string& pointer) const {
    try {
        return root.contains(nlohmann::json::json_pointer(pointer));
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

void ContentReader::Fail(const std::string& pointer, const std::string& what) {
    errors.push_back(file + ": " + pointer + ": " + what);
}

// The result points into root and holds only while the reader and its tree stay as they are.
// `expected` serves the error message alone; checking the type is left to the caller.
const nlohmann::json* ContentReader::At(const std::string& pointer, const char* expected) {
    try {
        const nlohmann::json::json_pointer p(pointer);
        if (!root.contains(p)) {
            Fail(pointer, std::string("missing (expected ") + expected + ")");
            return nullptr;
        }
        return &root.at(p);
    } catch (const nlohmann::json::exception& e) {
        Fail(pointer, e.what());
        return nullptr;
    }
}

float ContentReader::Float(const std::string& pointer, float fallback, std::optional<float> min,
                           std::optional<float> max) {
    const auto* v = At(pointer, "a number");
    if (!v)
        return fallback;
    if (!v->is_number()) {
        Fail(pointer, "must be a number, is " + std::string(v->type_name()));
        return fallback;
    }
    // Checked as a double: a float cannot hold 1e300, and converting it would be undefined.
    const double d = v->get<double>();
    // Written as a negated comparison so that a NaN, which fails every comparison, would be
    // refused too.
    if (!(std::abs(d) <= std::numeric_limits<float>::max())) {
        Fail(pointer, v->dump() + " is beyond the range of a float");
        return fallback;
    }
    const float f = static_cast<float>(d);
    // Both bounds are inclusive, and a value outside them is replaced by the fallback, not
    // clamped: with 0 to 1, 1.5 gives the fallback. The fallback itself is not checked.
    if ((min && f < *min) || (max && f > *max)) {
        Fail(pointer, std::to_string(f) + " is out of range [" +
                          (min ? std::to_string(*min) : "-inf") + ", " +
                          (max ? std::to_string(*max) : "inf") + "]");
        return fallback;
    }
    return f;
}

int ContentReader::Int(const std::string& pointer, int fallback, std::optional<int> min,
                       std::optional<int> max) {
    const auto* v = At(pointer, "an integer");
    if (!v)
        return fallback;
    // A number written as 3.0 is stored as floating point and is refused here.
    if (!v->is_number_integer()) {
        Fail(pointer, "must be an integer, is " + std::string(v->type_name()));
        return fallback;
    }
    // Read as a long long, an unsigned value past its range would wrap into a small one.
    const bool fits = v->is_number_unsigned()
                          ? v->get<unsigned long long>() <=
                                static_cast<unsigned long long>(std::numeric_limits<int>::max())
                          : v->get<long long>() >= std::numeric_limits<int>::min() &&
                                v->get<long long>() <= std::numeric_limits<int>::max();
    // Has to come before get<int>, which would narrow 4294967297 to 1 and let it pass the range
    // check.
    if (!fits) {
        Fail(pointer, v->dump() + " is beyond the range of an integer");
        return fallback;
    }
    const int i = v->get<int>();
    if ((min && i < *min) || (max && i > *max)) {
        Fail(pointer, std::to_string(i) + " is out of range [" +
                          (min ? std::to_string(*min) : "-inf") + ", " +
                          (max ? std::to_string(*max) : "inf") + "]");
        return fallback;
    }
    return i;
}

bool ContentReader::Bool(const std::string& pointer, bool fallback) {
    const auto* v = At(pointer, "true or false");
    if (!v)
        return fallback;
    // No conversion is made: 0, 1 and "true" are all refused.
    if (!v->is_boolean()) {
        Fail(pointer, "must be true or false, is " + std::string(v->type_name()));
        return fallback;
    }
    return v->get<bool>();
}

std::string ContentReader::String(const std::string& pointer, const std::string& fallback) {
    const auto* v = At(pointer, "a text");
    if (!v)
        return fallback;
    if (!v->is_string()) {
        Fail(pointer, "must be a text, is " + std::string(v->type_name()));
        return fallback;
    }
    return v->get<std::string>();
}

// A missing value or one of another type records an error and counts as 0, so a loop over the list
// simply does not run. An empty list also gives 0, but without an error.
std::size_t ContentReader::ArraySize(const std::string& pointer) {
    const auto* v = At(pointer, "a list");
    if (!v)
        return 0;
    if (!v->is_array()) {
        Fail(pointer, "must be a list, is " + std::string(v->type_name()));
        return 0;
    }
    return v->size();
}

}  // namespace tessvane::common
