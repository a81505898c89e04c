/*
 * Keeps the program's and the screen's facts in one shared state object, which the static getters
 * and setters read and write directly. Setters store values and notify nobody, so callers see a
 * change when they next ask. The safe area is not stored: it is worked out on each call from the
 * raw insets, their reference size and the current screen size, so those may be set in any order.
 */
#include "engine/core/Application.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {
struct AppState {
    std::string version = "1.0.0";
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::string dataPath = ".";
    SystemLanguage language = SystemLanguage::English;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    bool development = TV_DEVELOPMENT;
    bool focused = true;
    bool quitRequested = false;
    int width = 540;
    int height = 960;
    float dpi = 96;
    SafeAreaInsets insets;
    // The screen the insets are in pixels of; 0: the screen itself, whatever its size.
    int insetsWidth = 0;
    int insetsHeight = 0;
};

// `inset` pixels of a `reference`-pixel side, on a side of `size` pixels.
int Scaled(int inset, int reference, int size) {
    // Without a reference the inset is returned uncapped; safeArea() does its own limiting.
    if (reference <= 0)
        return inset;
    // No more than the whole side, however large the inset given.
    const double side = std::max(0, size);
    // The product is taken in double, so large sizes do not overflow int. An inset of 50 on a
    // 1000-pixel reference becomes 100 on a 2000-pixel side.
    return static_cast<int>(
        std::lround(std::min(side, static_cast<double>(inset) * side / reference)));
}
// Built on first use, so it is ready even for code that runs during static initialisation.
AppState& S() {
    static AppState s;
    return s;
}
}  // namespace

const std::string& Application::version() {
    return S().version;
}
void Application::setVersion(std::string v) {
    S().version = std::move(v);
}
RuntimePlatform Application::platform() {
    return S().platform;
}
void Application::setPlatform(RuntimePlatform p) {
    S().platform = p;
}
const std::string& Application::persistentDataPath() {
    return S().dataPath;
}
void Application::setPersistentDataPath(std::string path) {
    // Strips repeated slashes too, so "/a//" becomes "/a", but leaves the root "/" alone.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    S().dataPath = std::move(path);
}
SystemLanguage Application::systemLanguage() {
    return S().language;
}
void Application::setSystemLanguage(SystemLanguage language) {
    S().language = language;
}
NetworkReachability Application::internetReachability() {
    return S().reachability;
}
void Application::setInternetReachability(NetworkReachability r) {
    S().reachability = r;
}
bool Application::isDevelopmentBuild() {
    return S().development;
}
void Application::setDevelopmentBuild(bool dev) {
    S().development = dev;
}
bool Application::isFocused() {
    return S().focused;
}
void Application::setFocused(bool focused) {
    S().focused = focused;
}
// Only raises a flag, and the call returns as normal. The flag stays up until ClearQuitRequest().
void Application::Quit() {
    S().quitRequested = true;
}
bool Application::quitRequested() {
    return S().quitRequested;
}
void Application::ClearQuitRequest() {
    S().quitRequested = false;
}

// Only works out the path; it neither creates the folder nor stores the result. A variable set to
// an empty string counts as unset, and with neither variable the folder is relative to the working
// directory.
std::string Application::DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/tessvane";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/tessvane";
    return "./tessvane-data";
}

// Returns the language without storing it; setSystemLanguage() does that.
SystemLanguage Application::DetectSystemLanguage() {
    return SystemLanguageFromEnvironment([](const char* name) { return std::getenv(name); });
}

int Screen::width() {
    return S().width;
}
int Screen::height() {
    return S().height;
}
void Screen::setSize(int width, int height) {
    S().width = width;
    S().height = height;
}
float Screen::dpi() {
    return S().dpi;
}
void Screen::setDpi(float dpi) {
    S().dpi = dpi;
}
SafeAreaInsets Screen::safeAreaInsets() {
    const AppState& s = S();
    // Top and bottom scale with the height, left and right with the width, so a window stretched
    // one way changes only the insets along that axis.
    return {Scaled(s.insets.top, s.insetsHeight, s.height),
            Scaled(s.insets.bottom, s.insetsHeight, s.height),
            Scaled(s.insets.left, s.insetsWidth, s.width),
            Scaled(s.insets.right, s.insetsWidth, s.width)};
}
void Screen::setSafeAreaInsets(SafeAreaInsets insets) {
    setSafeAreaInsets(insets, 0, 0);
}
void Screen::setSafeAreaInsets(SafeAreaInsets insets, int referenceWidth, int referenceHeight) {
    AppState& s = S();
    s.insets = {std::max(0, insets.top), std::max(0, insets.bottom), std::max(0, insets.left),
                std::max(0, insets.right)};
    // A reference of no size is the screen's own pixels.
    const bool sized = referenceWidth > 0 && referenceHeight > 0;
    // Both sides must be positive or neither is kept; otherwise one axis would scale while the
    // other stayed in raw pixels.
    s.insetsWidth = sized ? referenceWidth : 0;
    s.insetsHeight = sized ? referenceHeight : 0;
}
Rect Screen::safeArea() {
    const AppState& s = S();
    const SafeAreaInsets insets = safeAreaInsets();
    const int w = std::max(0, s.width);
    const int h = std::max(0, s.height);
    // Insets wider than a small window leave an empty area rather than an inverted one.
    const int left = std::min(insets.left, w);
    // The origin is at the bottom, so the bottom inset moves the area up while the top one only
    // shortens it. On a 540 x 960 screen with 60 at the top and 20 at the bottom, y is 20 and the
    // height 880.
    const int bottom = std::min(insets.bottom, h);
    // With a width of 100, a left inset of 80 and a right one of 50, this is 0 rather than -30.
    const int width = std::max(0, w - left - insets.right);
    const int height = std::max(0, h - bottom - insets.top);
    return {static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(width),
            static_cast<float>(height)};
}

}  // namespace engine
