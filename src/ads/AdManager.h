#pragma once

#include "engine/core/Component.h"

// A marker component of the ads object; it has no behaviour of its own.
class AdManager : public Engine::Component {};
