#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace tessvane::progression::nrbf {

// An immutable text that every copy shares. A stream may name one text (or one class
// layout, with its member names) from thousands of places; each of them holds the same
// bytes instead of a copy, so what a stream decodes to stays in proportion to the stream.
//
// Two texts are equal when their characters are. Copies of one text are also the same
// instance (`SameInstance`), which the writer uses to write a shared text once and
// refer to it after, as the .NET formatter does.
class Text {
  public:
    Text() = default;
    Text(std::string s) : text(std::make_shared<const std::string>(std::move(s))) {}
    Text(std::string_view s) : Text(std::string(s)) {}
    Text(const char* s) : Text(std::string(s)) {}

    const std::string& str() const { return text ? *text : Empty(); }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }
    std::string_view view() const { return str(); }
    bool empty() const { return str().empty(); }
    std::size_t size() const { return str().size(); }

    // Null for a default-constructed (empty) text, which is no instance to share.
    const void* Instance() const { return text.get(); }
    bool SameInstance(const Text& other) const { return text != nullptr && text == other.text; }

    friend bool operator==(const Text& a, const Text& b) {
        return a.text == b.text || a.str() == b.str();
    }
    friend bool operator==(const Text& a, std::string_view b) { return a.str() == b; }
    friend bool operator==(const Text& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const Text& a, const char* b) { return a.str() == b; }
    friend std::ostream& operator<<(std::ostream& out, const Text& t) { return out << t.str(); }

  private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }

    std::shared_ptr<const std::string> text;
};

inline std::string operator+(const std::string& a, const Text& b) {
    return a + b.str();
}
inline std::string operator+(const char* a, const Text& b) {
    return a + b.str();
}
inline std::string operator+(const Text& a, const std::string& b) {
    return a.str() + b;
}
inline std::string operator+(const Text& a, const char* b) {
    return a.str() + b;
}

}  // namespace tessvane::progression::nrbf
