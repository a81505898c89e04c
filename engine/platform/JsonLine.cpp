/*
 * Builds JSON text by appending to the caller's string, never clearing it. String, Int, Key and
 * UtcTimestamp write the pieces; Object joins them for a parameter list, and BeginEvent for the
 * members that open a log line. BeginEvent leaves its object open, so the caller must append the
 * closing brace, as EventLogFile::AddEvent does.
 */
#include "engine/platform/JsonLine.h"

#include <charconv>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine::json_line {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Length of the well-formed UTF-8 sequence at `s[i]`, or 0.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    // The bounds test comes before the read, so a sequence cut off by the end of the text yields 0
    // and is not read past.
    const auto cont = [&](std::size_t k) { return i + k < s.size() && (b(k) & 0xC0) == 0x80; };
    const unsigned char c = b(0);
    if (c < 0x80)
        return 1;
    // Lead bytes 0xC0 and 0xC1 are left out because they could only spell ASCII in two bytes.
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        // No overlong forms, no surrogates.
        if ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) >= 0xA0))
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        // After 0xF0 a second byte below 0x90 would be an overlong form; after 0xF4 one from 0x90
        // up would pass U+10FFFF, the last code point.
        if ((c == 0xF0 && b(1) < 0x90) || (c == 0xF4 && b(1) >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

}  // namespace

void String(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c == '\n') {
            out += "\\n";
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (const std::size_t n = Utf8Length(text, i)) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            // These three bytes are U+FFFD in UTF-8. Only one input byte is skipped, so reading
            // resumes at the next possible start: a lone E2 82 at the end becomes two
            // replacements.
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    out += '"';
}

void Int(std::string& out, std::int64_t value) {
    // The longest int64, -9223372036854775808, takes 20 characters, so to_chars has room and its
    // error code needs no check.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

// Whatever is neither int nor bool is taken as a string, and std::get throws on another
// alternative, so a new one needs its own branch here.
void Value(std::string& out, const AnalyticsValue& value) {
    if (const int* i = std::get_if<int>(&value))
        Int(out, *i);
    else if (const bool* b = std::get_if<bool>(&value))
        out += *b ? "true" : "false";
    else
        String(out, std::get<std::string>(value));
}

void Key(std::string& out, std::string_view key, bool first) {
    if (!first)
        out += ',';
    String(out, key);
    out += ':';
}

void Object(std::string& out, const AnalyticsParameters& parameters) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : parameters) {
        Key(out, key, first);
        first = false;
        Value(out, value);
    }
    out += '}';
}

void UtcTimestamp(std::string& out, std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    // Rounds down rather than towards zero, so the time of day stays non-negative before 1970: -1
    // ms is 23:59:59.999 of the day before.
    const auto ms = floor<milliseconds>(when);
    const auto day = floor<days>(ms);
    const year_month_day date(day);
    const hh_mm_ss clock(ms - day);
    char buf[32];
    char* p = buf;
    // Collects digits last first, pads with zeros, then copies them out reversed: put(5, 3) stores
    // 5, 0, 0 and writes 005. It expects a non-negative number, hence the year below is held at 0.
    const auto put = [&p](long v, int width) {
        char digits[12];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v > 0 && n < 11);
        while (n < width)
            digits[n++] = '0';
        while (n > 0)
            *p++ = digits[--n];
    };
    put(static_cast<int>(date.year()) < 0 ? 0 : static_cast<int>(date.year()), 4);
    *p++ = '-';
    put(static_cast<unsigned>(date.month()), 2);
    *p++ = '-';
    put(static_cast<unsigned>(date.day()), 2);
    *p++ = 'T';
    put(clock.hours().count(), 2);
    *p++ = ':';
    put(clock.minutes().count(), 2);
    *p++ = ':';
    put(static_cast<long>(clock.seconds().count()), 2);
    *p++ = '.';
    put(static_cast<long>(clock.subseconds().count()), 3);
    *p++ = 'Z';
    out += '"';
    out.append(buf, p);
    out += '"';
}

void BeginEvent(std::string& out, std::uint64_t seq, std::int64_t session, std::string_view name) {
    out += "{\"seq\":";
    Int(out, static_cast<std::int64_t>(seq));
    Key(out, "ts");
    UtcTimestamp(out, Time::UtcNow());
    // The frame number is asked for only while an engine is current, so events can be logged
    // without one.
    if (Engine::HasCurrent()) {
        Key(out, "frame");
        Int(out, Time::frameCount());
    }
    Key(out, "session");
    Int(out, session);
    Key(out, "event");
    String(out, name);
}

}  // namespace engine::json_line
