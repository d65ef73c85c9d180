/*
 * Plays voices by mixing them in software and handing the result to an SDL audio device. The
 * game's calls start and change voices, while SDL's audio thread runs Callback for each new
 * buffer. The two share _mixer, so the voice methods hold a DeviceLock while they touch it, and
 * SDL holds the same lock around the callback. StartVoice first goes through Load, which decodes a
 * clip once and keeps its samples by path. The cache and the failure list are used without the
 * lock, because the callback does not read them.
 */
#include "engine/backend/SdlAudioOutput.h"

#include <SDL.h>

#include <cstring>

#include "engine/backend/ProceduralSounds.h"
#include "foundation/logging/PlatformLog.h"

namespace Engine {

namespace {

// Holds the device's lock for a scope, so the mixer never changes mid-callback.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : _device(device) { SDL_LockAudioDevice(device); }
    ~DeviceLock() { SDL_UnlockAudioDevice(_device); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID _device;
};

}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Tarn::Shared::PlatformLog::Warning(std::string("No sound (audio did not start): ") +
                                           SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioOutput::Callback;
    SDL_AudioSpec have{};
    // The output is created before the device starts, so the callback always
    // finds it; SDL converts to whatever the device really wants.
    std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput(0, want.freq, ""));
    want.userdata = output.get();
    // The last 0 allows no changes to the wanted format, which Callback relies on when it treats
    // the stream as stereo floats.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        Tarn::Shared::PlatformLog::Warning(std::string("No sound (no audio device): ") +
                                           SDL_GetError());
        // _device is still 0, so the destructor releases nothing and the subsystem is quit once,
        // on the next line.
        output.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    output->_device = device;
    const char* driver = SDL_GetCurrentAudioDriver();
    output->_driver = driver != nullptr ? driver : "";
    // SDL opens a device paused. Unpausing it last means the callback starts only once the output
    // is filled in.
    SDL_PauseAudioDevice(device, 0);
    return output;
}

SdlAudioOutput::SdlAudioOutput(std::uint32_t device, int rate, std::string driver)
    : _device(device), _rate(rate), _driver(std::move(driver)), _mixer(rate) {}

SdlAudioOutput::~SdlAudioOutput() {
    if (_device != 0) {
        // Closing the device ends the callback, so this must come before _mixer is destroyed with
        // the other members.
        SDL_CloseAudioDevice(_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioOutput::Callback(void* self, std::uint8_t* stream, int bytes) {
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
    // A frame is one float for each of two channels, 8 bytes, so a buffer of 8192 bytes holds 1024
    // frames.
    auto frames = static_cast<std::size_t>(bytes) / (2 * sizeof(float));
    static_cast<SdlAudioOutput*>(self)->_mixer.Mix(reinterpret_cast<float*>(stream), frames);
}

// Returns the decoded samples of a clip, or nullptr when there are none to play. The pointer leads
// into _cache, whose map nodes do not move and are not erased while the output lives, so later
// loads leave it valid. An empty path gives nullptr without a warning.
const SdlAudioOutput::Loaded* SdlAudioOutput::Load(const AudioClip& clip) {
    const std::string& path = clip.Path;
    if (auto it = _cache.find(path); it != _cache.end())
        return &it->second;
    if (path.empty() || _failed.count(path) != 0)
        return nullptr;
    Loaded loaded;
    if (ProceduralSounds::IsProcedural(path)) {
        const auto samples = ProceduralSounds::Synthesize(path);
        if (!samples.empty()) {
            loaded.Samples = SoftwareMixer::FromFloats(samples);
            loaded.Rate = ProceduralSounds::SampleRate;
        }
    } else {
        // A WAV file, turned into mono 16-bit samples at its own rate.
        SDL_AudioSpec spec{};
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        if (SDL_LoadWAV(path.c_str(), &spec, &buffer, &length) != nullptr) {
            SDL_AudioCVT cvt;
            if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 1,
                                  spec.freq) >= 0) {
                // SDL converts in place and may need more room on the way than the source takes,
                // so the buffer is len_mult times the file's length.
                std::vector<Uint8> work(static_cast<std::size_t>(length) *
                                        static_cast<std::size_t>(cvt.len_mult));
                std::memcpy(work.data(), buffer, length);
                cvt.buf = work.data();
                cvt.len = static_cast<int>(length);
                if (SDL_ConvertAudio(&cvt) == 0) {
                    // len_cvt counts bytes: 88200 converted bytes make 44100 samples.
                    std::vector<std::int16_t> samples(static_cast<std::size_t>(cvt.len_cvt) /
                                                      sizeof(std::int16_t));
                    std::memcpy(samples.data(), work.data(),
                                samples.size() * sizeof(std::int16_t));
                    loaded.Samples =
                        std::make_shared<const std::vector<std::int16_t>>(std::move(samples));
                    loaded.Rate = spec.freq;
                }
            }
            SDL_FreeWAV(buffer);
        }
    }
    // Catches every way to end up without samples: an unknown procedural path, a WAV that would
    // not load or convert, and one with no sound in it. The path is remembered, so later tries
    // return early without a second warning.
    if (!loaded.Samples || loaded.Samples->empty()) {
        _failed.insert(path);
        Tarn::Shared::PlatformLog::Warning("Sound '" + clip.Name + "' could not be loaded from '" +
                                           path + "'; it stays silent");
        return nullptr;
    }
    return &_cache.emplace(path, std::move(loaded)).first->second;
}

void SdlAudioOutput::StartVoice(std::uint64_t voice, const AudioClip& clip, bool loop,
                                float offsetSeconds, float gain, float pitch) {
    const Loaded* loaded = Load(clip);
    if (loaded == nullptr)
        return;
    // The lock is taken after loading, so reading and converting a file does not hold up the audio
    // thread.
    DeviceLock lock(_device);
    _mixer.Start(voice, loaded->Samples, loaded->Rate, loop, offsetSeconds, gain, pitch);
}

void SdlAudioOutput::StopVoice(std::uint64_t voice) {
    DeviceLock lock(_device);
    _mixer.Stop(voice);
}

void SdlAudioOutput::SetVoiceGain(std::uint64_t voice, float gain) {
    DeviceLock lock(_device);
    _mixer.SetGain(voice, gain);
}

void SdlAudioOutput::SetVoicePitch(std::uint64_t voice, float pitch) {
    DeviceLock lock(_device);
    _mixer.SetPitch(voice, pitch);
}

void SdlAudioOutput::SetVoicePaused(std::uint64_t voice, bool paused) {
    DeviceLock lock(_device);
    _mixer.SetPaused(voice, paused);
}

std::size_t SdlAudioOutput::VoiceCount() const {
    DeviceLock lock(_device);
    return _mixer.VoiceCount();
}

}  // namespace Engine
