// Start-up cost of the synthesised sounds, and the audio system's share of a frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Scene.h"

namespace {

// The argument is an index into Names(), so DenseRange(0, 9) below times ten clips one by one and
// needs at least ten names.
void BM_SynthesiseClip(benchmark::State& state) {
    const std::string_view name = Engine::ClipSynth::Names()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(name));
    for (auto _ : state) benchmark::DoNotOptimize(Engine::ClipSynth::Make(name));
}
BENCHMARK(BM_SynthesiseClip)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

void BM_SynthesiseEveryClip(benchmark::State& state) {
    for (auto _ : state) {
        // A new registry for each iteration, so clips an earlier one may hold cannot shorten the
        // Get calls.
        Engine::ClipSynth registry;
        for (auto name : Engine::ClipSynth::Names()) benchmark::DoNotOptimize(registry.Get(name));
    }
}
BENCHMARK(BM_SynthesiseEveryClip)->Unit(benchmark::kMillisecond);

// Sources each with a loop and a one-shot, routed through a mixer whose level moves every frame.
void BM_AudioFrame(benchmark::State& state) {
    Engine::Scene scene;
    scene.AddSystem<Engine::AudioSystem>();
    auto mixer = Engine::AudioMixer::CreateDefault();
    // 44100 * 60 mono samples at 44100 Hz last 60 s, or 3600 steps of 1/60 s, so the one-shots
    // also keep sounding for a long stretch of frames.
    auto loop = Engine::AudioClip::FromFloat("loop", 44100, 1, std::vector<float>(44100 * 60, 0.1f));
    auto shot = Engine::AudioClip::FromFloat("shot", 44100, 1, std::vector<float>(44100 * 60, 0.1f));
    for (int i = 0; i < state.range(0); ++i) {
        auto& s = scene.CreateGameObject("s").AddComponent<Engine::AudioSource>();
        // Odd sources go to FX and even ones to BGM, half each for 16 or 256; only the FX half has
        // its volume moved below.
        s.SetOutputAudioMixerGroup(mixer->FindGroup(i % 2 ? "FX" : "BGM"));
        s.SetClip(loop);
        s.SetLoop(true);
        s.Play();
        s.PlayOneShot(shot);
    }
    float dB = 0;
    for (auto _ : state) {
        // Falls by 0.5 a frame to -40.5, then jumps back to 0, so SetFloat gets a new value every
        // frame.
        dB = dB < -40 ? 0 : dB - 0.5f;
        mixer->SetFloat("FX_Volume", dB);
        scene.Step(1.0 / 60.0);
    }
}
BENCHMARK(BM_AudioFrame)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace
