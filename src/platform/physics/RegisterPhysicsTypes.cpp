/*
 * Enters the colliders, the rigid body, the joints and the layer table into the caller's type
 * registry, each under a fixed name.
 */
#include "platform/physics/RegisterPhysicsTypes.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Joints.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

void RegisterPhysicsTypes(platform::TypeRegistry& r) {
    r.RegisterComponent<SphereCollider>("SphereCollider");
    r.RegisterComponent<BoxCollider>("BoxCollider");
    r.RegisterComponent<CapsuleCollider>("CapsuleCollider");
    r.RegisterComponent<MeshCollider>("MeshCollider");
    r.RegisterComponent<Rigidbody>("Rigidbody");
    r.RegisterComponent<HingeJoint>("HingeJoint");
    r.RegisterComponent<ConeTwistJoint>("ConeTwistJoint");
    // The layer table goes in as an asset, whereas everything above is a component.
    r.RegisterAsset<PhysicsLayers>("PhysicsLayers");
}

}  // namespace platform
