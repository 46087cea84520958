#pragma once
// NavMeshCache: baked navigation meshes kept on disk in one folder (the data
// folder's navcache/), one file per bake, named by a hash of what was baked:
// the triangles and the settings. The same level bakes once; a changed level or
// changed settings bake again. A damaged or foreign file is baked over.
#include <cstdint>
#include <span>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Result.h"
#include "platform/navigation/NavMeshBuilder.h"

namespace hg {

class NavMeshCache {
public:
    // Keeps its files in `folder`, made when first needed.
    explicit NavMeshCache(std::string folder);

    struct Outcome {
        NavMeshData data;
        bool baked = false;  // false: read from the cache
    };
    // The cached bake of these inputs, or a fresh bake written to the cache. A cache
    // that cannot be written is logged and the bake still returned.
    Result<Outcome> LoadOrBuild(std::span<const Vec3> vertices, std::span<const int> indices,
                                const NavMeshBuildSettings& settings);

    // The file a bake of these inputs is kept in.
    std::string PathFor(std::span<const Vec3> vertices, std::span<const int> indices,
                        const NavMeshBuildSettings& settings) const;

    static uint64_t Key(std::span<const Vec3> vertices, std::span<const int> indices,
                        const NavMeshBuildSettings& settings);

private:
    std::string folder;
};

}  // namespace hg
