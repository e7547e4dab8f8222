/*
 * Binds the names and file extensions that data uses to the render classes behind them, all in the
 * one registry passed in.
 */
#include "platform/render/RegisterRenderTypes.h"

#include "platform/render/Atmosphere.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Spin.h"
#include "platform/render/SpriteStyle.h"
#include "platform/render/StaticBatch.h"
#include "platform/render/TrailRenderer.h"

namespace platform {

void RegisterRenderTypes(TypeRegistry& r) {
    r.RegisterAsset<Material>("Material");
    r.RegisterAsset<UiLooks>("UiLooks");
    r.RegisterComponent<MeshRenderer>("MeshRenderer");
    r.RegisterComponent<LineRenderer>("LineRenderer");
    r.RegisterComponent<TrailRenderer>("TrailRenderer");
    r.RegisterComponent<ParticleSystem>("ParticleSystem");
    r.RegisterComponent<Camera>("Camera");
    r.RegisterComponent<Light>("Light");
    r.RegisterComponent<Atmosphere>("Atmosphere");
    // Model::Load returns a unique_ptr to Model, so this wrapper converts it to the DataAsset
    // base, ownership included. A LoadError thrown by the load passes straight through to the
    // caller.
    auto load = [](const std::filesystem::path& file, const std::string& assetPath) {
        return std::unique_ptr<DataAsset>(Model::Load(file, assetPath));
    };
    // One loader serves both extensions because Model::Load reads the text and the binary form of
    // glTF.
    r.RegisterFileAsset(".gltf", load);
    r.RegisterFileAsset(".glb", load);
    r.RegisterComponent<Spin>("Spin");
    r.RegisterComponent<StaticBatch>("StaticBatch");
}

}  // namespace platform
