// What a camera's draw list holds: what each renderer it sees adds, and the
// developer view's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RenderTestSupport.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/BlockModel.h"
#include "platform/render/BuildingModel.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace hg::test {
namespace {

// Holds a scene with one camera ten units behind the origin, looking along +Z, and the list it is
// drawn into. The member order matters: the camera's initialiser uses the context, so the context
// must be declared first.
struct DrawScene {
    SceneTestContext s;
    Camera& camera = AddCamera(s, "Eye", 0);
    DrawList list;

    DrawScene() {
        camera.Owner().SetTag("MainCamera");
        camera.GetTransform().SetPosition(Vec3(0, 1, -10));
    }
    template <class T>
    T& Add(const std::string& name, Vec3 position = Vec3(0)) {
        // The object is placed before its component is added, so the component never sees it at
        // another position.
        SceneObject& o = s.Object(name);
        o.GetTransform().SetPosition(position);
        return o.Add<T>();
    }
    // Returns the scene's own list, so another call changes what an earlier result refers to,
    // including pointers to its items.
    const DrawList& Build(bool debugLines = false) {
        RenderSystem::Current()->BuildDrawList(camera, list, debugLines);
        return list;
    }
};

TEST(DrawList, EachRendererTheCameraSeesAddsItsMeshesAndTheOthersAddNothing) {
    struct Case {
        const char* what;
        int layer;
        bool enabled;
        size_t meshes;
    };
    // The second and third cases each change one thing from the first, so a wrong count points to
    // the layer test or to the enabled test.
    const Case cases[] = {
        {"a seen mesh", 0, true, 1},
        {"a mesh on a layer the camera does not see", 9, true, 0},
        {"a disabled mesh", 0, false, 0},
    };
    for (const Case& c : cases) {
        DrawScene d;
        // Sees all layers except 9.
        d.camera.cullingMask = ~LayerMask::OfLayer(9);
        MeshRenderer& mesh = d.Add<MeshRenderer>("Mesh");
        mesh.Owner().SetLayer(c.layer);
        mesh.SetEnabled(c.enabled);
        d.s.Frames(1);
        EXPECT_EQ(d.Build().Meshes().size(), c.meshes) << c.what;
    }
}

TEST(DrawList, AMeshCarriesItsModelPictureMaterialColourAndPose) {
    DrawScene d;
    MeshRenderer& plain = d.Add<MeshRenderer>("Plain", Vec3(1, 2, 3));
    plain.mesh = PrimitiveMesh::Sphere;
    MeshRenderer& model = d.Add<MeshRenderer>("Model");
    model.model = "models/house.glb";
    model.texture = "textures/brick.png";
    model.material = MaterialKind::Unlit;
    model.color = Color{1, 0, 0, 0.5f};
    d.s.Frames(1);

    const auto& meshes = d.Build().Meshes();
    // The items follow the order in which the renderers were added, and the indexes below rely on
    // that.
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0].primitive, PrimitiveMesh::Sphere);
    // A null model means that the primitive shape is drawn.
    EXPECT_EQ(meshes[0].model, nullptr);
    EXPECT_EQ(meshes[0].texture.kind, DrawTexture::Kind::Plain);
    EXPECT_TRUE(meshes[0].lit);
    // The fourth column of the world matrix is its translation.
    EXPECT_EQ(Vec3(meshes[0].world[3]), Vec3(1, 2, 3));
    ASSERT_NE(meshes[1].model, nullptr);
    EXPECT_EQ(*meshes[1].model, "models/house.glb");
    ASSERT_EQ(meshes[1].texture.kind, DrawTexture::Kind::Picture);
    EXPECT_EQ(*meshes[1].texture.picture, "textures/brick.png");
    EXPECT_FALSE(meshes[1].lit);
    EXPECT_EQ(meshes[1].color, (Color{1, 0, 0, 0.5f}));
}

TEST(DrawList, BlockAndCharacterModelsAddOneMeshAPart) {
    DrawScene d;
    d.Add<BlockModel>("Car").kind = BlockModelKind::Car;
    d.Add<CharacterModel>("Walker");
    d.s.Frames(1);
    // A part that was dropped or drawn twice, in either model, would change this sum.
    EXPECT_EQ(d.Build().Meshes().size(), BlockPartsOf(BlockModelKind::Car).size() + kBodyPartCount);
}

// The mesh of `color` in `list`'s meshes, or nullptr.
const MeshDrawItem* MeshOfColor(const DrawList& list, Color color) {
    // Compares colours exactly and returns the first match, so it finds a particular part only if
    // no earlier mesh shares its colour. The pointer is into the list and must not be used after
    // the list is built again.
    for (const MeshDrawItem& m : list.Meshes()) {
        if (m.color == color) return &m;
    }
    return nullptr;
}

TEST(DrawList, ACharacterWearsItsTemplatesHairAndEyesOnTheHeadFacingItsForward) {
    DrawScene d;
    CharacterModel& model = d.Add<CharacterModel>("Thug", Vec3(2, 0, 0));
    model.hairColor = {0.9f, 0.8f, 0.1f, 1};
    model.eyeColor = {0.1f, 0.6f, 0.2f, 1};
    model.Owner().GetTransform().SetEulerAngles(Vec3(0, 90, 0));  // facing +X
    d.s.Frames(1);
    const DrawList& list = d.Build();
    const MeshDrawItem* hair = MeshOfColor(list, model.hairColor);
    const MeshDrawItem* eye = MeshOfColor(list, model.eyeColor);
    const MeshDrawItem* head = MeshOfColor(list, model.skinColor);
    ASSERT_TRUE(hair && eye && head);
    // The posed figure is in the object's space while draw items are in the world's, so the head
    // is transformed before they are compared.
    const Vec3 headAt = Vec3(model.GetTransform().LocalToWorld() * model.PosedFigure()[kHead].transform[3]);
    EXPECT_GT(hair->world[3].y, headAt.y + 0.05f);
    // A yaw of 90 degrees turns the figure's forward from +Z to +X, so being in front of the head
    // means a larger x.
    EXPECT_GT(eye->world[3].x, headAt.x + 0.1f) << "the eyes look the way the character faces";
}

TEST(DrawList, ABuildingFillsItsObjectsBoxWithWindowsKeepingTheirSizeAndItsDoorOnItsSide) {
    std::vector<BlockPart> shortParts, longParts;
    // The two houses differ only in length, 10 against 20, so any difference in the window count
    // comes from that.
    BuildingPartsOf(BuildingKind::House, BuildingSide::Right, Vec3(6, 6, 10), shortParts);
    BuildingPartsOf(BuildingKind::House, BuildingSide::Right, Vec3(6, 6, 20), longParts);
    const auto windows = [](const std::vector<BlockPart>& parts, Vec3* size) {
        int n = 0;
        for (const BlockPart& p : parts) {
            if (p.shade != BlockShade::Glass) continue;
            ++n;
            *size = p.scale;
        }
        return n;
    };
    Vec3 shortPane(0), longPane(0);
    const int few = windows(shortParts, &shortPane), many = windows(longParts, &longPane);
    EXPECT_GT(few, 0);
    EXPECT_GE(many, few + 4) << "a longer house has more windows along its sides";
    // A pane's width runs along x or z depending on its wall, and the other of the two is its
    // thickness; the larger one is the width on either wall.
    EXPECT_EQ(glm::max(shortPane.x, shortPane.z), glm::max(longPane.x, longPane.z));
    EXPECT_EQ(shortParts[0].scale, Vec3(6, 6, 10)) << "the walls fill the box";
    // Trim may be used elsewhere on the house, so the door is taken as the first trim part centred
    // below the middle of the box.
    const auto door = std::find_if(shortParts.begin(), shortParts.end(), [](const BlockPart& p) {
        return p.shade == BlockShade::Trim && p.center.y < 0;
    });
    ASSERT_NE(door, shortParts.end());
    // The box is 6 wide and centred on 0, so its right wall lies at x = 3.
    EXPECT_GT(door->center.x, 3.0f) << "the door stands out of the right wall";
    EXPECT_NEAR(door->center.z, 0, 1e-4f);

    // Drawn on a scaled object, the parts keep their sizes in scene units.
    DrawScene d;
    BuildingModel& building = d.Add<BuildingModel>("House", Vec3(0, 3, 30));
    building.kind = BuildingKind::House;
    building.doorSide = BuildingSide::Right;
    building.Owner().GetTransform().SetLocalScale(Vec3(6, 6, 10));
    d.s.Frames(1);
    EXPECT_EQ(d.Build().Meshes().size(), shortParts.size());
    const MeshDrawItem* pane = MeshOfColor(d.list, ShadeColor(BlockShade::Glass, building.color));
    ASSERT_NE(pane, nullptr);
    // The length of the second column is the pane's drawn height. The object is scaled by 6 in y,
    // so applying that scale to the pane's size as well would make it six times too tall.
    EXPECT_NEAR(Math::Length(Vec3(pane->world[1])), shortPane.y, 1e-4f);
}

TEST(DrawList, APatternedMeshDrawsItsPatternInsteadOfItsPicture) {
    DrawScene d;
    MeshRenderer& road = d.Add<MeshRenderer>("Road");
    // Both are set on purpose, to show that the pattern wins over the picture.
    road.texture = "textures/brick.png";
    road.pattern = SurfacePattern::Asphalt;
    d.s.Frames(1);
    const DrawTexture& drawn = d.Build().Meshes().at(0).texture;
    EXPECT_EQ(drawn.kind, DrawTexture::Kind::Pattern);
    EXPECT_EQ(drawn.pattern, SurfacePattern::Asphalt);
}

TEST(DrawList, SpritesAndParticlesFaceTheCameraAndParticlesFadeWithAge) {
    DrawScene d;
    // Turned away from the world axes, so a quad that merely faced along z would fail the check
    // below.
    d.camera.GetTransform().SetRotation(Math::FromEuler(Vec3(0, 30, 0)));
    SpriteRenderer& sprite = d.Add<SpriteRenderer>("Sign", Vec3(0, 1, 0));
    sprite.sprite = "textures/sign.png";
    ParticleSystem& sparks = d.Add<ParticleSystem>("Sparks");
    sparks.emissionRate = 100;
    sparks.lifetime = 2;
    // Half a second at 100 a second gives about 50 particles, and with a lifetime of 2 none has
    // died yet, so their ages differ by up to half a second.
    d.s.Simulate(0.5);

    const DrawList& list = d.Build();
    ASSERT_GE(list.WorldRuns().size(), 2u);
    const WorldRun& signRun = list.WorldRuns()[0];
    ASSERT_EQ(signRun.texture.kind, DrawTexture::Kind::Picture);
    EXPECT_EQ(*signRun.texture.picture, "textures/sign.png");
    // One quad is two triangles, hence six vertices.
    EXPECT_EQ(signRun.count, 6u);
    const Vec3 forward = d.camera.GetTransform().Forward();
    for (uint32_t i = 0; i < signRun.count; ++i) {
        // An offset from the sprite's centre that is perpendicular to the camera's forward lies in
        // the plane facing the camera.
        EXPECT_NEAR(Math::Dot(list.WorldVertices()[signRun.first + i].position - Vec3(0, 1, 0), forward), 0, 1e-4f);
    }
    const WorldRun& sparkRun = list.WorldRuns()[1];
    EXPECT_EQ(sparkRun.texture.kind, DrawTexture::Kind::ParticleDot);
    // All the particles of one system share a single run.
    EXPECT_EQ(sparkRun.count, 6 * sparks.Particles().size());
    // The oldest particle is the most faded.
    const float oldest = list.WorldVertices()[sparkRun.first].color.w;
    // Particles are written oldest first, so the run's last vertex belongs to the newest; w is the
    // alpha.
    const float newest = list.WorldVertices()[sparkRun.first + sparkRun.count - 1].color.w;
    EXPECT_LT(oldest, newest);
}

TEST(DrawList, ATrailIsARibbonOfTrianglesOncePointsLieBehindIt) {
    DrawScene d;
    TrailRenderer& trail = d.Add<TrailRenderer>("Comet");
    trail.minVertexDistance = 0.1f;
    for (int i = 0; i < 10; ++i) {
        // Steps of 0.5 are well over the minimum distance of 0.1, so the movement is enough to
        // leave new points.
        trail.GetTransform().SetPosition(Vec3(static_cast<float>(i) * 0.5f, 0, 0));
        d.s.Frames(1);
    }
    const size_t points = trail.Points().size();
    ASSERT_GE(points, 2u);
    const DrawList& list = d.Build();
    ASSERT_EQ(list.WorldRuns().size(), 1u);
    EXPECT_FALSE(list.WorldRuns()[0].lines);
    // Each pair of neighbouring points makes a quad of six vertices: 10 points would give 9 quads
    // and 54 vertices.
    EXPECT_EQ(list.WorldRuns()[0].count, (points - 1) * 6);
}

TEST(DrawList, TheDeveloperViewAddsTheColliderOutlinesAsLinesOnlyWhenAsked) {
    DrawScene d;
    d.Add<BoxCollider>("Crate", Vec3(0, 0, 5)).size = Vec3(2);
    d.s.Frames(1);

    // A collider has no renderer, so without the developer view nothing is drawn for it.
    EXPECT_TRUE(d.Build(false).WorldRuns().empty());
    const DrawList& list = d.Build(true);
    ASSERT_FALSE(list.WorldRuns().empty());
    for (const WorldRun& run : list.WorldRuns()) EXPECT_TRUE(run.lines);
    // Every end of a line is a corner of the box.
    for (const WorldVertex& v : list.WorldVertices()) {
        // A box of size 2 reaches 1 from its centre on each axis, so its corners have x and y at
        // -1 or 1 and z at 4 or 6.
        EXPECT_NEAR(std::abs(v.position.x), 1, 1e-3f);
        EXPECT_NEAR(std::abs(v.position.y), 1, 1e-3f);
        EXPECT_NEAR(std::abs(v.position.z - 5), 1, 1e-3f);
    }
}

}  // namespace
}  // namespace hg::test
