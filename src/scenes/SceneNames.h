#pragma once

namespace tessvane::scenes {

inline constexpr const char* BootScene = "Boot";
inline constexpr const char* IntroScene = "Intro";
inline constexpr const char* LoadingScene = "Loading";
inline constexpr const char* MainScene = "Main";

// Registers the four scenes with the engine (idempotent).
void RegisterScenes();

}  // namespace tessvane::scenes
