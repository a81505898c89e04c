#pragma once

#include <string>

#include "engine/core/Rect.h"
#include "engine/core/SystemLanguage.h"

namespace engine {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork
};
enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WebGLPlayer };

// Facts about the running program. The runner fills them in from the command line;
// tests set what they need.
class Application {
  public:
    static const std::string& version();
    static void setVersion(std::string v);
    static RuntimePlatform platform();
    static void setPlatform(RuntimePlatform p);
    // Folder of the saved files, without a trailing '/'.
    static const std::string& persistentDataPath();
    static void setPersistentDataPath(std::string path);
    // The device's language (the runner reads the locale; tests set it).
    static SystemLanguage systemLanguage();
    static void setSystemLanguage(SystemLanguage language);
    static NetworkReachability internetReachability();
    static void setInternetReachability(NetworkReachability r);
    static bool isDevelopmentBuild();
    static void setDevelopmentBuild(bool dev);
    static bool isFocused();
    static void setFocused(bool focused);
    // Asks the runner to stop after the current frame; a runner clears the request
    // when it starts.
    static void Quit();
    static bool quitRequested();
    static void ClearQuitRequest();

    // The conventional data folder: $XDG_DATA_HOME/tessvane or ~/.local/share/tessvane.
    static std::string DefaultDataPath();
    // The language of the locale variables (LC_ALL, LC_MESSAGES, LANG: the first set).
    static SystemLanguage DetectSystemLanguage();
};

// How far a device's notch, rounded corners or system bars reach into the screen, in
// screen pixels from each edge.
struct SafeAreaInsets {
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;

    bool operator==(const SafeAreaInsets&) const = default;
};

// Screen size in pixels, set by the runner (the portrait reference size when headless).
class Screen {
  public:
    static int width();
    static int height();
    static void setSize(int width, int height);
    static float dpi();
    static void setDpi(float dpi);

    // The part of the screen nothing covers, in pixels from the bottom-left corner: the
    // screen less the insets, never less than nothing. A desktop window is all safe.
    static Rect safeArea();
    // In the screen's pixels at its present size.
    static SafeAreaInsets safeAreaInsets();
    // Negative insets count as 0. The runner sets what the device (or --safe-area) says:
    // a device's insets are its screen's pixels and stay as they are.
    static void setSafeAreaInsets(SafeAreaInsets insets);
    // Insets given in pixels of a `referenceWidth` x `referenceHeight` screen (a simulated
    // notch): they grow and shrink with the screen, so a window made larger, or one of more
    // pixels per point, keeps the same share of it covered.
    static void setSafeAreaInsets(SafeAreaInsets insets, int referenceWidth, int referenceHeight);
};

}  // namespace engine
