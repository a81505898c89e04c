#pragma once

namespace engine::rx {

// The value of streams that only say "it happened".
struct Unit {
    friend constexpr bool operator==(Unit, Unit) { return true; }
};

}  // namespace engine::rx
