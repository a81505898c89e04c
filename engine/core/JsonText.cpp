/*
 * Turns JSON text into a value, or into a short error with the place where parsing stopped.
 * ParseJson uses the library's ordinary parser first; only when that throws does it read the text
 * again with Locator, which builds no value but keeps a stack of the open containers. From that
 * stack comes the JSON pointer, while Untagged and Where shape the message.
 */
#include "engine/core/JsonText.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

using nlohmann::json;

// A hostile text can make the parser quote a megabyte of it back.
constexpr std::size_t kMaxErrorLength = 200;

// Follows the parse only to know where it stopped: the pointer of the value being read.
class Locator final : public nlohmann::json_sax<json> {
  public:
    bool null() override { return Scalar(); }
    bool boolean(bool) override { return Scalar(); }
    bool number_integer(number_integer_t) override { return Scalar(); }
    bool number_unsigned(number_unsigned_t) override { return Scalar(); }
    bool number_float(number_float_t, const string_t&) override { return Scalar(); }
    bool string(string_t&) override { return Scalar(); }
    bool binary(binary_t&) override { return Scalar(); }
    bool start_object(std::size_t) override { return Open(false); }
    bool start_array(std::size_t) override { return Open(true); }
    bool key(string_t& k) override {
        frames_.back().key = k;
        frames_.back().hasKey = true;
        return true;
    }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    // Returning false ends the parse with frames_ as it stood at the error, which is what Pointer
    // reads.
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) override {
        position_ = position;
        what_ = e.what();
        return false;
    }

    std::string Pointer() const {
        json::json_pointer p;
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            const bool innermost = i + 1 == frames_.size();
            // An outer array has already counted the child that is open, hence the minus one; in
            // the innermost, the failing element is not yet counted. For [1, [2, x]] the outer
            // frame has next 2 and the inner 1, which gives "/1/1". An object between members adds
            // nothing, so the pointer then names the object itself.
            if (f.array)
                p /= innermost ? f.next : f.next - 1;
            else if (f.hasKey)
                p /= f.key;
        }
        return p.to_string();
    }
    std::size_t position() const { return position_; }
    const std::string& what() const { return what_; }

  private:
    struct Frame {
        bool array = false;
        std::size_t next = 0;  // elements begun, in an array
        std::string key;       // the member being read, in an object
        bool hasKey = false;
    };
    // One value of the innermost container begins.
    void Begin() {
        if (!frames_.empty() && frames_.back().array)
            ++frames_.back().next;
    }
    // One value of the innermost container is over: an object waits for its next key.
    void Done() {
        if (!frames_.empty() && !frames_.back().array)
            frames_.back().hasKey = false;
    }
    bool Scalar() {
        Begin();
        Done();
        return true;
    }
    bool Open(bool array) {
        // Counted in the parent, so it must come before the push.
        Begin();
        Frame frame;
        frame.array = array;
        frames_.push_back(std::move(frame));
        return true;
    }
    bool Close() {
        // Popped first, so that Done applies to the container around the one that closed.
        frames_.pop_back();
        Done();
        return true;
    }

    std::vector<Frame> frames_;
    std::size_t position_ = 0;
    std::string what_;
};

// "[json.exception.out_of_range.406] number overflow ..." without the library's tag.
std::string Untagged(const std::string& what) {
    const std::size_t tag =
        what.rfind("[json.exception.", 0) == 0 ? what.find("] ") : std::string::npos;
    return tag == std::string::npos ? what : what.substr(tag + 2);
}

std::string Where(std::string_view text, std::size_t position) {
    const std::size_t end = std::min(position, text.size());
    const std::string_view before = text.substr(0, end);
    const std::size_t line =
        1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n');
    const std::size_t column = lineStart == std::string_view::npos ? end : end - lineStart - 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

std::string JsonText::Describe(std::string_view source) const {
    std::string line(source);
    if (!pointer.empty())
        line += ": " + pointer;
    return line + ": not valid JSON: " + error;
}

JsonText ParseJson(std::string_view text) {
    JsonText out;
    try {
        out.value = json::parse(text.begin(), text.end());
        return out;
    } catch (const json::exception&) {
        // The text "null" also gives a null value, so callers must tell failure by `error`, which
        // is never left empty below.
        out.value = nullptr;
    }
    Locator locator;
    json::sax_parse(text.begin(), text.end(), &locator);
    std::string what = Untagged(locator.what());
    if (what.empty())
        what = "unreadable";
    // The syntax errors already say where they are.
    if (what.rfind("parse error at ", 0) != 0)
        what += " at " + Where(text, locator.position());
    if (what.size() > kMaxErrorLength)
        what = what.substr(0, kMaxErrorLength) + "...";
    out.error = std::move(what);
    out.pointer = locator.Pointer();
    return out;
}

}  // namespace engine
