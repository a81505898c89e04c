// Cost of the audio callback: one 1024-frame block with every voice busy.
#include <benchmark/benchmark.h>

#include "bench/support/CsvReporter.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace {

engine::AudioClipPtr ToneClip() {
    std::vector<float> mono(48000 * 2);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        mono[i] = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 220.0 * i / 48000.0));
    }
    return engine::AudioClip::FromMono("tone", 48000, mono);
}

// Voices at slightly different pitches, so every one of them interpolates; half of them
// have a volume change in flight, as during a music fade.
void BM_RenderBlock(benchmark::State& state) {
    constexpr int kFrames = 1024;
    const int voices = static_cast<int>(state.range(0));
    engine::AudioMixer mixer(48000, 32);
    const auto clip = ToneClip();
    std::vector<engine::VoiceId> ids;
    for (int i = 0; i < voices; ++i) {
        ids.push_back(mixer.Play(clip, 0.03f, 0.9f + 0.007f * i, true));
    }
    std::vector<float> out(2 * kFrames);
    mixer.Render(out.data(), kFrames);
    bool up = false;
    for (auto _ : state) {
        state.PauseTiming();
        up = !up;
        for (int i = 0; i < voices; i += 2)
            mixer.SetVolume(ids[i], up ? 0.04f : 0.03f);
        state.ResumeTiming();
        mixer.Render(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    // Seconds of work per frame of audio, printed with an SI prefix (e.g. "87n").
    state.counters["time_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderBlock)->Arg(1)->Arg(8)->Arg(32);

}  // namespace

TV_BENCHMARK_MAIN();
