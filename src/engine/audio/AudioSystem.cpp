/*
 * Holds the list of voices, moves their positions on and tells the backend what differs. Requests
 * from sources change only the list; Sync later compares each voice with the values last sent and
 * passes on the differences. LateFrame advances before it syncs, so a voice that ends in a frame
 * is stopped in the backend in that same frame. Without a backend the positions still move, so
 * clips end on time even when nothing is heard.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"
#include "foundation/errors/Exceptions.h"

namespace Engine {

AudioSystem& AudioSystem::Install(Runtime& runtime) {
    if (auto* existing = runtime.GetSystem<AudioSystem>())
        return *existing;
    return runtime.AddSystem(std::make_unique<AudioSystem>(), Order);
}

AudioSystem* AudioSystem::TryCurrent() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? runtime->GetSystem<AudioSystem>() : nullptr;
}

AudioSystem& AudioSystem::Current() {
    if (auto* system = TryCurrent())
        return *system;
    throw Tarn::Shared::InvalidOperationException(
        "No audio system: install it with AudioSystem::Install on the running engine");
}

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem() {
    if (_backend) {
        for (const auto& v : _voices) {
            if (v.Sent)
                _backend->StopVoice(v.Id);
        }
        _backend->EndFrame();
    }
}

void AudioSystem::SetBackend(std::unique_ptr<IAudioBackend> backend) {
    _backend = std::move(backend);
    for (auto& v : _voices) {
        v.Sent = false;  // the new output starts them where they are
        v.SentGain = -1;
    }
    // The waiting ids were started in the old backend and mean nothing to the new one.
    _toStop.clear();
}

void AudioSystem::SetMasterVolume(float volume) {
    if (!std::isnan(volume))
        _master = std::clamp(volume, 0.0f, 1.0f);
}

std::uint64_t AudioSystem::StartVoice(AudioSource& source, std::shared_ptr<const AudioClip> clip,
                                      bool loop, float volumeScale, bool oneShot) {
    Voice v;
    // Ids count up from 1 and are not reused, so 0 can stand for no voice and an old id cannot
    // reach a newer voice.
    v.Id = _nextVoice++;
    v.Owner = Ref<AudioSource>(source);
    v.Clip = std::move(clip);
    v.Loop = loop;
    v.OneShot = oneShot;
    v.VolumeScale = volumeScale;
    _voices.push_back(std::move(v));
    return _voices.back().Id;
}

AudioSystem::Voice* AudioSystem::Find(std::uint64_t id) {
    for (auto& v : _voices) {
        if (v.Id == id)
            return &v;
    }
    return nullptr;
}

const AudioSystem::Voice* AudioSystem::Find(std::uint64_t id) const {
    for (const auto& v : _voices) {
        if (v.Id == id)
            return &v;
    }
    return nullptr;
}

void AudioSystem::Remove(std::uint64_t id) {
    auto it =
        std::find_if(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.Id == id; });
    if (it == _voices.end())
        return;
    // A voice started and stopped between two syncs was never sent, so the backend hears nothing
    // of it.
    if (it->Sent)
        _toStop.push_back(id);
    _voices.erase(it);
}

void AudioSystem::StopVoice(std::uint64_t voice) {
    Remove(voice);
}

void AudioSystem::StopVoicesOf(const AudioSource& source) {
    // Remove erases from _voices, which would invalidate the iterators of a loop over it, so the
    // ids are gathered first.
    std::vector<std::uint64_t> ids;
    for (const auto& v : _voices) {
        if (v.Owner.Id() == source.Id())
            ids.push_back(v.Id);
    }
    for (auto id : ids)
        Remove(id);
}

void AudioSystem::SetVoicePaused(std::uint64_t voice, bool paused) {
    if (Voice* v = Find(voice))
        v->Paused = paused;
}

bool AudioSystem::IsVoicePlaying(std::uint64_t voice) const {
    return Find(voice) != nullptr;
}

bool AudioSystem::IsVoicePaused(std::uint64_t voice) const {
    const Voice* v = Find(voice);
    return v && v->Paused;
}

float AudioSystem::VoiceTime(std::uint64_t voice) const {
    const Voice* v = Find(voice);
    return v ? v->Time : 0.0f;
}

std::size_t AudioSystem::PlayingCount() const {
    return static_cast<std::size_t>(
        std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return !v.Paused; }));
}

float AudioSystem::GainOf(const Voice& v) const {
    const AudioSource* s = v.Owner.Get();
    if (!s || s->Mute())
        return 0.0f;
    // The factors multiply without a final clamp: volume 0.5, scale 3 and master 1 give 1.5.
    float g = s->Volume() * v.VolumeScale * _master;
    if (const auto& group = s->OutputAudioMixerGroup())
        g *= group->EffectiveGain();
    return g;
}

void AudioSystem::Advance(float seconds) {
    // The negated comparison also turns NaN away, which `seconds <= 0` would let pass.
    if (!(seconds > 0) || !std::isfinite(seconds))
        return;
    std::vector<std::uint64_t> ended;
    for (auto& v : _voices) {
        const AudioSource* s = v.Owner.Get();
        // Checked before the pause, so a voice whose source is gone is removed even while paused.
        if (!s) {
            ended.push_back(v.Id);  // its source is gone
            continue;
        }
        if (v.Paused || _paused)
            continue;
        float length = v.Clip ? v.Clip->Length : 0.0f;
        // A negative pitch moves the position forward as well; at pitch -2, half a second counts
        // as one second of the clip.
        v.Time += seconds * std::fabs(s->Pitch());
        // The remainder keeps the overshoot: in a 2 second loop, 2.2 becomes 0.2. A looping voice
        // of length 0 takes the other branch and ends, as fmod by zero would give NaN.
        if (v.Loop && length > 0) {
            v.Time = std::fmod(v.Time, length);
        } else if (v.Time >= length) {
            ended.push_back(v.Id);
        }
    }
    for (auto id : ended)
        Remove(id);
}

void AudioSystem::Sync() {
    if (!_backend) {
        _toStop.clear();
        return;
    }
    for (auto id : _toStop)
        _backend->StopVoice(id);
    _toStop.clear();
    for (auto& v : _voices) {
        const AudioSource* s = v.Owner.Get();
        float pitch = s ? s->Pitch() : 1.0f;
        float gain = GainOf(v);
        bool paused = v.Paused || _paused;
        // StartVoice takes no paused state, so the voice is noted as running; if it is paused, the
        // comparison below sends that in the same pass.
        if (!v.Sent) {
            if (v.Clip)
                _backend->StartVoice(v.Id, *v.Clip, v.Loop, v.Time, gain, pitch);
            v.Sent = true;
            v.SentGain = gain;
            v.SentPitch = pitch;
            v.SentPaused = false;
        }
        if (gain != v.SentGain) {
            _backend->SetVoiceGain(v.Id, gain);
            v.SentGain = gain;
        }
        if (pitch != v.SentPitch) {
            _backend->SetVoicePitch(v.Id, pitch);
            v.SentPitch = pitch;
        }
        if (paused != v.SentPaused) {
            _backend->SetVoicePaused(v.Id, paused);
            v.SentPaused = paused;
        }
    }
    _backend->EndFrame();
}

void AudioSystem::LateFrame(float) {
    Advance(Time::UnscaledDeltaTime());
    Sync();
}

void AudioSystem::OnQuit() {
    std::vector<std::uint64_t> ids;
    for (const auto& v : _voices)
        ids.push_back(v.Id);
    // Remove only queues the stops; the Sync after it delivers them, since no later frame can be
    // counted on.
    for (auto id : ids)
        Remove(id);
    Sync();
}

}  // namespace Engine
