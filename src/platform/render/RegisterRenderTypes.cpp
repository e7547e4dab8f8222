#include "platform/render/RegisterRenderTypes.h"

#include "platform/render/Atmosphere.h"
#include "platform/render/Model.h"
#include "platform/render/Spin.h"

namespace platform {

void RegisterRenderTypes(TypeRegistry& registry) {
    auto load = [](const std::filesystem::path& file, const std::string& assetPath) {
        return std::unique_ptr<DataAsset>(Model::Load(file, assetPath));
    };
    registry.RegisterFileAsset(".gltf", load);
    registry.RegisterFileAsset(".glb", load);
    registry.RegisterComponent<Atmosphere>("Atmosphere");
    registry.RegisterComponent<Spin>("Spin");
}

}  // namespace platform
