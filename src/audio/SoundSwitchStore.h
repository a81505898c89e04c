#pragma once

namespace tessvane::audio {

// Where the device-wide sound switch is kept between launches. The keeper of the player's
// settings puts itself here while it lives (one per engine); with none, the switch is on
// and not kept.
class SoundSwitchStore {
  public:
    virtual bool SavedSoundSwitch() const = 0;
    virtual void SaveSoundSwitch(bool enabled) = 0;

    // The current engine's.
    static SoundSwitchStore* Current();
    // Null clears it; only the store that is current can clear itself.
    static void Use(SoundSwitchStore* store);
    static void Leave(const SoundSwitchStore* store);

  protected:
    ~SoundSwitchStore() = default;
};

}  // namespace tessvane::audio
