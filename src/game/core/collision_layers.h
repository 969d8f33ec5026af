#pragma once
// The physics layers the game's content and code meet on, and the masks of the game's queries.
// Templates name layers by number ("layer": 11); these are those numbers, and a layer changes
// here and in the templates together. The scene's PhysicsSettings keeps the carriers' body parts
// from colliding with each other, the bed and the default layer (its ignoreLayerCollisions).
#include "engine/physics/physics_types.h"

namespace CollisionLayers {

constexpr int Default = 0;  // the victim's ragdoll and whatever names no layer
// The engine's "Ignore Raycast" layer: seen by no query (a tutorial trigger sits on it).
constexpr int IgnoreRaycast = engine::LayerMask::IgnoreRaycastLayer;
constexpr int Water = 4;      // a pond's trigger
constexpr int Ground = 8;     // the ground, the roads, the verges and the pond's basin
constexpr int Bed = 9;        // the bed the carriers carry
constexpr int Carriers = 10;  // the carriers' body parts: a car hit and the tutorial trigger count only these
constexpr int Obstacles = 11;  // obstacles and cars: the carriers' obstacle probe and the cars' in-front ray
constexpr int BlendFloor = 12;  // a floor the ragdoll blending probe stands a character on
constexpr int Ice = 13;       // ice: the carriers slide on over it

// What a car's in-front ray and a carrier's obstacle probe see.
constexpr int ObstaclesMask = engine::LayerMask::Of(Obstacles);
// What a carrier's ice probe sees.
constexpr int IceMask = engine::LayerMask::Of(Ice);
// What a ragdoll stands up on: the ground, the bed (a victim may land on the dropped bed), the
// blending probe's floor and ice.
constexpr int FloorMask =
    engine::LayerMask::Of(Ground) | engine::LayerMask::Of(Bed) | engine::LayerMask::Of(BlendFloor) | engine::LayerMask::Of(Ice);

}  // namespace CollisionLayers
