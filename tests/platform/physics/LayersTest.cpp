/*
 * Tests the table that maps layer names to numbers: loading it from JSON text, refusing bad
 * tables, falling back when the content folder has no file, and building masks from names. The
 * table is shared by all callers of the static functions on Layers, so a test that loads one
 * changes it for whatever runs next, and the fixture's teardown undoes that. Several expectations
 * lean on the built-in numbers, such as 9 for "Enemy".
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

namespace hg {
namespace {

// Puts the built-in table back after each test.
class LayerTable : public ::testing::Test {
protected:
    void TearDown() override { Layers::UseBuiltIn(); }
};

TEST_F(LayerTable, TheShippedFileNamesTheLayersTheGameUses) {
    ContentRoot content(HG_CONTENT_DIR);
    auto text = Content::ReadText("layers.json");
    ASSERT_TRUE(text.Ok()) << text.ErrorMessage();
    auto loaded = Layers::Load(text.Value(), "layers.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    for (const char* name : {"Default", "Radar", "Invisible", "IgnoreWallClipping", "UI", "Water", "Player", "Enemy"}) {
        SCOPED_TRACE(name);
        const int layer = Layers::NameToLayer(name);
        // An unknown name gives -1, so this stops the test before a bad number is turned back into
        // a name.
        ASSERT_GE(layer, 0);
        EXPECT_EQ(Layers::LayerToName(layer), name);
    }
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
}

TEST_F(LayerTable, ABrokenTableIsRefusedWithItsPlaceAndTheOldOneKept) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each text breaks one rule. In the first, the column points at the brace after the trailing
    // comma, the 26th character.
    const Case cases[] = {
        {"{\"layers\": {\"Default\": 0,}}", "layers.json: parse error at line 1, column 26"},
        {"{\"layers\": [\"Default\"]}", "layers.json: /layers: expects an object"},
        {"{\"layers\": {\"Default\": 0, \"Sky\": 32}}", "layers.json: /layers/Sky: expects a layer number in 0..31, got 32"},
        {"{\"layers\": {\"Default\": 0, \"Sky\": \"4\"}}", "layers.json: /layers/Sky: expects a layer number, got \"4\""},
        {"{\"layers\": {\"Default\": 0, \"Sky\": 0}}", "layers.json: /layers/Sky: layer 0 is already named"},
        {"{\"layers\": {\"Sky\": 3}}", "layers.json: /layers: layer 0 has no name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto loaded = Layers::Load(c.text, "layers.json");
        ASSERT_FALSE(loaded.Ok());
        EXPECT_NE(loaded.ErrorMessage().find(c.message), std::string::npos) << loaded.ErrorMessage();
        // No text here names "Enemy", so finding it at 9 shows that the refused table was not
        // applied even in part.
        EXPECT_EQ(Layers::NameToLayer("Enemy"), 9) << "the table in use stays";
    }
}

TEST_F(LayerTable, AMissingFileLeavesTheBuiltInTable) {
    ContentRoot content(MakeTempDir("hg-no-layers"));
    // A valid table naming "Sky" goes in first, so that its loss below proves the built-in table
    // was put back and not just left alone.
    ASSERT_TRUE(Layers::Load("{\"layers\": {\"Default\": 0, \"Sky\": 3}}", "test").Ok());
    Layers::LoadFromContent();
    EXPECT_EQ(Layers::NameToLayer("Sky"), -1);
    EXPECT_EQ(Layers::NameToLayer("Radar"), 10);
}

TEST_F(LayerTable, MasksHoldTheNamedLayers) {
    const LayerMask mask = LayerMask::Of({"Default", "Enemy", "NoSuchLayer"});
    EXPECT_TRUE(mask.Contains(0));
    EXPECT_TRUE(mask.Contains(Layers::NameToLayer("Enemy")));
    EXPECT_FALSE(mask.Contains(Layers::NameToLayer("Water")));
    // Equality with layers 0 and 9 alone shows that the unknown name added nothing to the mask.
    EXPECT_EQ(mask, LayerMask::OfLayer(0) | LayerMask::OfLayer(9));
    EXPECT_TRUE(LayerMask().Contains(31)) << "every layer by default";
    EXPECT_FALSE(LayerMask::All().Contains(32));
    EXPECT_FALSE((~mask).Contains(0));
}

}  // namespace
}  // namespace hg
