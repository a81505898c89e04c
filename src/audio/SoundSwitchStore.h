#pragma once

namespace tessvane::audio {

// Where the device-wide sound switch is kept between launches. The keeper of the player's
// settings puts itself here while it lives; with none, the switch is on and not kept.
class SoundSwitchStore {
  public:
    virtual bool SavedSoundSwitch() const = 0;
    virtual void SaveSoundSwitch(bool enabled) = 0;

    static SoundSwitchStore* Current() { return current; }
    // Null clears it; only the store that is current can clear itself.
    static void Use(SoundSwitchStore* store) { current = store; }
    static void Leave(const SoundSwitchStore* store) {
        if (current == store)
            current = nullptr;
    }

  protected:
    ~SoundSwitchStore() = default;

  private:
    static inline SoundSwitchStore* current = nullptr;
};

}  // namespace tessvane::audio
