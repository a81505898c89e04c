#pragma once

// Hand-built MS-NRBF streams for the reader tests.

#include <cstdint>
#include <string>
#include <vector>

namespace tessvane::progression::nrbf::testing {

class Bytes {
  public:
    Bytes& U8(std::uint8_t v) {
        data.push_back(v);
        return *this;
    }
    Bytes& I32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<std::uint8_t>(std::uint32_t(v) >> (8 * i)));
        return *this;
    }
    Bytes& Str(const std::string& s) {
        auto n = static_cast<std::uint32_t>(s.size());
        while (n >= 0x80) {
            data.push_back(static_cast<std::uint8_t>(n | 0x80));
            n >>= 7;
        }
        data.push_back(static_cast<std::uint8_t>(n));
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& Raw(std::initializer_list<std::uint8_t> bytes) {
        data.insert(data.end(), bytes);
        return *this;
    }

    // Header with root 1, library 2 "Lib".
    Bytes& Start(std::int32_t root = 1) {
        return U8(0).I32(root).I32(-1).I32(1).I32(0).U8(12).I32(2).Str("Lib");
    }
    // ClassWithMembersAndTypes `id` of class C in library 2 with members named a, b, ...
    // of the given binary types; primitive members (type 0) are Int32.
    Bytes& Class(std::int32_t id, std::vector<std::uint8_t> binaryTypes) {
        U8(5).I32(id).Str("C").I32(static_cast<std::int32_t>(binaryTypes.size()));
        for (std::size_t i = 0; i < binaryTypes.size(); ++i)
            Str(std::string(1, char('a' + i)));
        for (auto t : binaryTypes)
            U8(t);
        for (auto t : binaryTypes) {
            if (t == 0)
                U8(8);
        }
        return I32(2);
    }
    Bytes& End() { return U8(11); }

    std::vector<std::uint8_t> data;
};

}  // namespace tessvane::progression::nrbf::testing
