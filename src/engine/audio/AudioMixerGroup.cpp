#include "engine/audio/AudioMixerGroup.h"

#include <algorithm>
#include <cmath>

namespace Engine {

bool AudioMixerGroup::SetVolumeDb(float db) {
    if (std::isnan(db))
        return false;
    _volumeDb = std::clamp(db, MinVolumeDb, MaxVolumeDb);
    return true;
}

float AudioMixerGroup::DbToGain(float db) {
    if (!(db > MinVolumeDb))
        return 0.0f;
    return std::pow(10.0f, std::min(db, MaxVolumeDb) / 20.0f);
}

float AudioMixerGroup::Gain() const {
    return DbToGain(_volumeDb);
}

float AudioMixerGroup::EffectiveGain() const {
    float g = Gain();
    // Parents are held strongly, so the chain is always complete; a depth
    // limit guards against a cycle that construction cannot make anyway.
    int depth = 0;
    for (const AudioMixerGroup* p = _parent.get(); p && depth < 64; p = p->_parent.get(), ++depth)
        g *= p->Gain();
    return g;
}

}  // namespace Engine
