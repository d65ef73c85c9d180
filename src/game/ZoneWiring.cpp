#include "game/ZoneWiring.h"

void ZoneWiring::AttachParkingPoint(Engine::GameObject&, Engine::BoxCollider&,
                                    Engine::MeshRenderer&, Engine::GameObject&) {}
