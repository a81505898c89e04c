#pragma once

namespace engine {

class AudioMixer;

// The ears of the scene: one process-wide volume over every sound (0 mutes all, 1 is
// full). It keeps its value with no mixer bound and hands it to the next one bound.
class AudioListener {
  public:
    static float Volume();
    // Clamped to 0..1.
    static void SetVolume(float volume);

    // The mixer the volume applies to (not owned); nullptr unbinds.
    static void Bind(AudioMixer* mixer);
    static AudioMixer* Bound();
};

}  // namespace engine
