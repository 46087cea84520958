/*
 * Writes one small scene to temporary content, runs the validator over it and matches the messages
 * it returns. Five objects each break one rule for carriables, zones or chores, and two sound ones
 * must not be mentioned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestContext.h"
#include "TempContent.h"
#include "platform/assets/ContentChecks.h"

namespace hg {
namespace {

TEST(WorldChecks, TheValidatorNamesCarriablesZonesAndChoresThatCouldNeverWork) {
    TempContent content("hg-world-checks");
    content.Write("build.json", R"({ "scenes": ["scenes/market.json"] })");
    // Messages locate a component by its index in these arrays, so reordering objects or
    // components changes the expected paths. Objects 2 and 6 are the sound ones. Table does have a
    // trigger, but its solid box is listed first, and the first collider is the one that counts.
    content.Write("scenes/market.json", R"({ "name": "Market", "objects": [
        { "name": "Crate", "components": [ { "type": "BoxCollider" }, { "type": "Rigidbody" },
                                           { "type": "DynamicObjectScript" } ] },
        { "name": "D_Loose", "components": [ { "type": "DynamicObjectScript" } ] },
        { "name": "D_Fine", "components": [ { "type": "BoxCollider" }, { "type": "Rigidbody" },
                                            { "type": "DynamicObjectScript" } ] },
        { "name": "Stall", "tag": "DO_Zone", "components": [ { "type": "BoxCollider" }, { "type": "DynamicObjectsZone" } ] },
        { "name": "Bench", "components": [ { "type": "SphereCollider", "isTrigger": true },
                                           { "type": "InteractableObjectScript" } ] },
        { "name": "Table", "tag": "InteractableObject",
          "components": [ { "type": "BoxCollider" }, { "type": "SphereCollider", "isTrigger": true },
                          { "type": "InteractableObjectScript" } ] },
        { "name": "Flowers", "tag": "InteractableObject",
          "components": [ { "type": "SphereCollider", "isTrigger": true }, { "type": "InteractableObjectScript" } ] } ] })");
    // The context takes the temporary content's options, so it has to exist before ValidateContent
    // runs.
    SceneTestContext s(content.Options());
    std::vector<std::string> problems;
    EXPECT_FALSE(ValidateContent(problems).Ok());
    // Joining the messages lets one search cover them in whatever order they come, and a failure
    // prints the whole text.
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    const char* expected[] = {
        "/objects/0/components/2: DynamicObjectScript: its object's name \"Crate\" has no \"D_\"",
        "/objects/1/components/0: DynamicObjectScript: its object needs a Rigidbody and a solid collider",
        "/objects/3/components/1: DynamicObjectsZone: its object has no trigger collider",
        "/objects/4/components/1: InteractableObjectScript: its object is not tagged \"InteractableObject\"",
        "/objects/5/components/2: InteractableObjectScript: its object's first collider is not a trigger",
    };
    for (const char* message : expected) EXPECT_NE(all.find(message), std::string::npos) << message << "\n" << all;
    // The slash after the index keeps the search to this object's own path.
    EXPECT_EQ(all.find("/objects/2/"), std::string::npos) << all;
    EXPECT_EQ(all.find("/objects/6/"), std::string::npos) << all;
}

}  // namespace
}  // namespace hg
