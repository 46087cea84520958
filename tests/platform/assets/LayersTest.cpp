/*
 * Checks how layers.json becomes the table that maps layer names to numbers and back, and how
 * masks are made from those names. The tests that need a table write it before starting the
 * SceneTestContext, then query the static Layers functions. A missing file is a valid state, while
 * a broken one is reported through TableStatus; both leave "Default" as layer 0.
 */
#include "platform/assets/Layers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TempContent.h"

namespace hg {
namespace {

using ::testing::HasSubstr;

TEST(LayerTable, TheContentFileNamesTheLayers) {
    TempContent content;
    content.Write("layers.json", R"({"layers": {"Default": 0, "Water": 4, "Enemy": 9, "Sky": 31}})");
    SceneTestContext s(content.Options());
    for (auto [name, layer] : {std::pair{"Default", 0}, std::pair{"Water", 4}, std::pair{"Enemy", 9}, std::pair{"Sky", 31}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Layers::NameToLayer(name), layer);
        EXPECT_EQ(Layers::LayerToName(layer), name);
    }
    // A name the table lacks gives -1, which is never a valid layer number.
    EXPECT_EQ(Layers::NameToLayer("Player"), -1);
    EXPECT_TRUE(Layers::TableStatus().Ok());
}

TEST(LayerTable, WithoutTheFileOnlyLayerZeroHasAName) {
    TempContent content;
    SceneTestContext s(content.Options());
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    for (const char* gameName : {"Player", "Enemy", "Radar", "Water"}) EXPECT_EQ(Layers::NameToLayer(gameName), -1);
    EXPECT_TRUE(Layers::TableStatus().Ok());
}

TEST(LayerTable, ABrokenFileIsReportedWithItsPlaceAndNamesNothingButDefault) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // Columns count from 1. In the syntax case the brace after the trailing comma is character 26;
    // in the nested case the 1001st bracket is the first beyond the limit, so the parser stops
    // long before the 200000th.
    const Case cases[] = {
        {"syntax", R"({"layers": {"Default": 0,}})", "layers.json: line 1, column 26: syntax error"},
        {"number overflow", R"({"layers": {"Default": 0, "Sky": -1e309}})", "layers.json: line 1, column"},
        {"nested without end", std::string(200000, '[') + std::string(200000, ']'),
         "layers.json: line 1, column 1001: nests deeper than 1000"},
        {"no table", R"({"layers": ["Default"]})", "layers.json: /layers: expects an object"},
        {"out of range", R"({"layers": {"Default": 0, "Sky": 32}})", "layers.json: /layers/Sky: expects a layer number in 0..31, got 32"},
        {"not a number", R"({"layers": {"Default": 0, "Sky": "4"}})", "layers.json: /layers/Sky: expects a layer number in 0..31, got \"4\""},
        {"named twice", R"({"layers": {"Default": 0, "Sky": 0}})", "layers.json: /layers/Sky: layer 0 is already named \"Default\""},
        {"no layer 0", R"({"layers": {"Sky": 3}})", "layers.json: /layers: layer 0 has no name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempContent content;
        content.Write("layers.json", c.text);
        SceneTestContext s(content.Options());
        // A broken table is dropped whole: "Sky" stays unknown even in the last case, where its
        // own entry, 3, is in range.
        EXPECT_EQ(Layers::NameToLayer("Sky"), -1);
        EXPECT_EQ(Layers::NameToLayer("Default"), 0);
        auto status = Layers::TableStatus();
        ASSERT_FALSE(status.Ok());
        EXPECT_THAT(status.ErrorMessage(), HasSubstr(content.root + "/" + c.message));
    }
}

TEST(LayerTable, MasksHoldTheNamedLayers) {
    TempContent content;
    content.Write("layers.json", R"({"layers": {"Default": 0, "Water": 4, "Enemy": 9}})");
    SceneTestContext s(content.Options());
    // The unknown name adds no layer and raises no error, so the mask equals layers 0 and 9 alone.
    const LayerMask mask = LayerMask::Of({"Default", "Enemy", "NoSuchLayer"});
    EXPECT_EQ(mask, LayerMask::OfLayer(0) | LayerMask::OfLayer(9));
    EXPECT_FALSE(mask.Contains(Layers::NameToLayer("Water")));
    EXPECT_TRUE(LayerMask().Contains(31)) << "every layer by default";
    // Even the full mask answers no for 32, one past the last layer.
    EXPECT_FALSE(LayerMask::All().Contains(32));
    EXPECT_FALSE((~mask).Contains(0));
}

}  // namespace
}  // namespace hg
