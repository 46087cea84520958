/*
 * Tests how objects are referred to, copied, found and carried across scene loads. Linked supplies
 * references that point inside and outside its own tree, for the copy and lookup tests; Keeper
 * supplies a static reference that its OnCreate claims, for the scene and statics tests. Several
 * operations finish only as frames pass, among them Destroy, Load and LoadAsync, so the tests step
 * frames between the request and the check.
 */
#include <gtest/gtest.h>

#include "SceneTestContext.h"

namespace hg {
namespace {

// A part of a template pointing at its own pieces and at something outside.
class Linked : public Behaviour {
public:
    Ref<SceneObject> child;
    Ref<Linked> self;
    Ref<SceneObject> outside;
    std::vector<Ref<Transform>> points;
    int hits = 3;

    static void Describe(TypeInfo<Linked>& t) {
        t.base<Behaviour>()
            .field("child", &Linked::child)
            .field("self", &Linked::self)
            .field("outside", &Linked::outside)
            .field("points", &Linked::points)
            .field("hits", &Linked::hits);
    }
};
HG_REGISTER_TYPE(Linked)

// The usual kept-across-loads singleton.
class Keeper : public Behaviour {
public:
    static inline Ref<Keeper> instance;
    // The first Keeper created claims `instance`. When a later scene builds another, that one
    // removes itself and the reference stays with the first.
    void OnCreate() override { SceneObject::KeepFirstInstance(instance, *this); }
    // Describing the static here lets the registry's snapshot and restore reach it.
    static void Describe(TypeInfo<Keeper>& t) { t.base<Behaviour>().staticField("instance", &Keeper::instance); }
};
HG_REGISTER_TYPE(Keeper)

TEST(Refs, GoEmptyWhenTheTargetIsDestroyed) {
    SceneTestContext s;
    SceneObject& o = s.Object("Target");
    auto& c = o.Add<Linked>();
    Ref<SceneObject> objectRef(o);
    Ref<Linked> componentRef(c);
    Ref<Behaviour> baseRef = componentRef;
    EXPECT_EQ(componentRef.Get(), &c);
    // A Ref to a derived type converts to a Ref to its base and still tracks the same component,
    // so it must go empty along with the other two.
    EXPECT_EQ(baseRef.Get(), &c);
    SceneObject::Destroy(o);
    s.Frames(1);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(baseRef);
    // A new object in the freed slot is not mistaken for the old one.
    SceneObject& fresh = s.Object("Fresh");
    EXPECT_FALSE(objectRef);
    EXPECT_NE(objectRef.Id(), fresh.Id());
}

TEST(Copies, ReferencesInsideTheCopyPointToTheCopy) {
    SceneTestContext s;
    SceneObject& outside = s.Object("Outside");
    SceneObject& root = s.Object("Thug");
    SceneObject& hand = s.Object("Hand", &root);
    SceneObject& foot = s.Object("Foot", &root);
    auto& linked = root.Add<Linked>();
    linked.child = Ref<SceneObject>(hand);
    linked.self = Ref<Linked>(linked);
    linked.outside = Ref<SceneObject>(outside);
    // References held in a vector have to be redirected one by one, just like the single fields.
    linked.points = {Ref<Transform>(hand.GetTransform()), Ref<Transform>(foot.GetTransform())};
    // Differs from the default of 3, so a component that was merely constructed afresh in the copy
    // would be noticed.
    linked.hits = 7;

    SceneObject& copy = SceneObject::Copy(root, Vec3(5, 0, 0), Quat(1, 0, 0, 0));
    auto* copied = copy.Get<Linked>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->hits, 7);
    EXPECT_EQ(copied->child.Get(), copy.FindChild("Hand"));
    EXPECT_EQ(copied->self.Get(), copied);
    EXPECT_EQ(copied->outside.Get(), &outside) << "references leaving the original stay as they were";
    ASSERT_EQ(copied->points.size(), 2u);
    // The second entry was Foot in the original and must be the copy's own Foot, which shows that
    // order is kept as well as target.
    EXPECT_EQ(&copied->points[1]->Owner(), copy.FindChild("Foot"));
    EXPECT_NEAR(copy.GetTransform().Position().x, 5, 1e-5);
    EXPECT_EQ(linked.child.Get(), &hand) << "the original is untouched";
}

// Each load of either scene makes one "Keeper" object, as a scene file would.
std::vector<CodeScene> KeeperScenes() {
    auto scene = [](std::string name, std::string only) {
        // `only` is captured by value because the builder runs at load time, after the lambda call
        // that received the string has returned.
        return CodeScene{name, [only] {
                             BuildAsleep("Keeper").Add<Keeper>();
                             BuildAsleep(only);
                         }};
    };
    return {scene("Start", "StartOnly"), scene("Level", "LevelOnly")};
}

TEST(Scenes, AnObjectKeptAcrossLoadsSurvivesAndItsLaterCopyRemovesItself) {
    SceneTestContext s;
    s.UseScenes(KeeperScenes());
    ASSERT_TRUE(Scenes::LoadNow(0).Ok());
    // The raw pointer is kept to compare identity after the load: a different Keeper under the
    // same name would not pass.
    Keeper* first = Keeper::instance.Get();
    ASSERT_NE(first, nullptr);
    Scenes::Load(1);
    EXPECT_EQ(Scenes::CurrentIndex(), 0) << "a load takes effect at the end of the frame";
    // Loading Level builds a second Keeper; these frames cover both the load and the duplicate's
    // removal.
    s.Frames(2);
    EXPECT_EQ(Scenes::CurrentIndex(), 1);
    EXPECT_EQ(Keeper::instance.Get(), first);
    EXPECT_EQ(SceneObject::Find("StartOnly"), nullptr);
    EXPECT_NE(SceneObject::Find("LevelOnly"), nullptr);
    // Counted by name over all objects, since `instance` still pointing at the first would not
    // reveal a duplicate left in the scene.
    int keepers = 0;
    for (SceneObject* o : SceneTestContext::AllObjects()) keepers += o->Name() == "Keeper";
    EXPECT_EQ(keepers, 1);
}

TEST(Scenes, AsynchronousLoadCompletesOnALaterFrameWhileTheOldSceneRuns) {
    SceneTestContext s;
    s.UseScenes(KeeperScenes());
    ASSERT_TRUE(Scenes::LoadNow(0).Ok());
    auto load = Scenes::LoadAsync(1);
    // A plain Load would have taken effect by the end of this frame. The asynchronous one must
    // still be pending, with the old scene's objects alive.
    s.Frames(1);
    EXPECT_FALSE(load->IsDone());
    EXPECT_NE(SceneObject::Find("StartOnly"), nullptr);
    s.Frames(1);
    EXPECT_TRUE(load->IsDone());
    EXPECT_FALSE(load->Failed());
    EXPECT_EQ(Scenes::CurrentIndex(), 1);
}

TEST(Scenes, ABadBuildIndexKeepsTheCurrentScene) {
    SceneTestContext s;
    s.UseScenes(KeeperScenes());
    ASSERT_TRUE(Scenes::LoadNow(0).Ok());
    // There are two scenes, with indexes 0 and 1, so 7 lies past the end and -1 before the start.
    // The failure of Load shows only in the scene staying as it was, while LoadAsync also reports
    // it through its handle.
    Scenes::Load(7);
    auto load = Scenes::LoadAsync(-1);
    s.Frames(2);
    EXPECT_TRUE(load->Failed());
    EXPECT_EQ(Scenes::CurrentIndex(), 0);
    EXPECT_NE(SceneObject::Find("StartOnly"), nullptr);
}

TEST(Statics, RestoreGivesBackTheirInitialValues) {
    SceneTestContext s;
    // The snapshot has to come before the Keeper is added, because adding it runs OnCreate and
    // fills `instance`. Taken later, it would record the filled reference.
    Registry::SnapshotStatics();
    auto& k = s.Add<Keeper>();
    EXPECT_EQ(Keeper::instance.Get(), &k);
    Registry::RestoreStatics();
    // The Keeper object is still alive here, so the reference is empty because of the restore and
    // not because its target went away.
    EXPECT_FALSE(Keeper::instance);
}

TEST(Find, ByNameAndTagSeeActiveObjectsOnly) {
    SceneTestContext s;
    SceneObject& a = s.Object("Crate");
    a.SetTag("Delivery");
    SceneObject& b = s.Object("Crate");
    b.SetTag("Delivery");
    // The crate made first is the one switched off, so a lookup that simply returned the first
    // match would give the wrong object.
    a.SetActive(false);
    EXPECT_EQ(SceneObject::Find("Crate"), &b);
    EXPECT_EQ(SceneObject::FindWithTag("Delivery"), &b);
    EXPECT_EQ(SceneObject::FindAllWithTag("Delivery").size(), 1u);
    SceneObject& child = s.Object("Lid", &a);
    EXPECT_EQ(a.FindChild("Lid"), &child) << "a child path sees inactive objects";
    // The search upwards starts at the object itself, so it gives the lid's own Transform and not
    // the crate's.
    EXPECT_EQ(child.GetInParent<Transform>(), &child.GetTransform());
}

TEST(Hierarchy, SiblingOrderCanBeChanged) {
    SceneTestContext s;
    SceneObject& page = s.Object("Page");
    SceneObject& a = s.Object("A", &page);
    SceneObject& b = s.Object("B", &page);
    SceneObject& c = s.Object("C", &page);
    a.SetAsLastSibling();
    EXPECT_EQ(page.Children(), (std::vector<SceneObject*>{&b, &c, &a}));
    // A negative index is clamped to the front. The order goes from A, B, C to B, C, A and then to
    // C, B, A, which leaves B at index 1.
    c.SetSiblingIndex(-5);
    EXPECT_EQ(page.Children(), (std::vector<SceneObject*>{&c, &b, &a}));
    EXPECT_EQ(b.SiblingIndex(), 1);
}

TEST(Components, GetInChildrenSkipsInactiveUnlessAsked) {
    SceneTestContext s;
    SceneObject& root = s.Object("Root");
    SceneObject& hidden = s.Object("Hidden", &root);
    auto& deep = hidden.Add<Linked>();
    hidden.SetActive(false);
    EXPECT_EQ(root.GetInChildren<Linked>(), nullptr);
    EXPECT_EQ(root.GetInChildren<Linked>(true), &deep);
    EXPECT_EQ(root.GetAllInChildren<Linked>(true).size(), 1u);
    // Unlike the search through children, this one finds a component on an inactive object without
    // being asked to.
    EXPECT_EQ(hidden.GetInParent<Linked>(), &deep);
}

}  // namespace
}  // namespace hg
