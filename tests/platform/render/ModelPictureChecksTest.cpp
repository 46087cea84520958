/*
 * Runs the content validator over a folder holding one good picture and five broken files, and
 * expects one problem for each broken file and none for the good one. No scene is listed in the
 * build, so nothing refers to these files and the validator has to find them by itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>

#include "RenderTestSupport.h"
#include "platform/assets/ContentChecks.h"

namespace hg::test {
namespace {

using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

// Pictures and models are checked whether or not anything draws them, so a damaged one
// that a scene starts using later is already known.
TEST(ModelPictureChecks, EveryPictureAndModelInTheContentMustRead) {
    TempContent content;
    content.Write("build.json", R"({ "scenes": [] })");
    std::ifstream emblem(std::string(HG_CONTENT_DIR) + "/textures/emblem.png", std::ios::binary);
    content.Write("textures/emblem.png", std::string(std::istreambuf_iterator<char>(emblem), {}));
    // Just the eight-byte PNG signature: the file announces itself as a picture but has no chunk
    // to decode.
    content.Write("textures/cut.png", std::string("\x89PNG\r\n\x1a\n", 8));
    // Byte flips from a mutation run that crashed the picture decoder.
    std::ifstream flipped(std::string(HG_TEST_DATA_DIR) + "/damaged/banner_flipped.png", std::ios::binary);
    content.Write("textures/flipped.png", std::string(std::istreambuf_iterator<char>(flipped), {}));
    content.Write("props/lamp/shade.jpg", "not a picture");
    content.Write("models/junk.glb", "glTF and nothing else");
    content.Write("models/half.gltf", R"({"asset": {"version": "2.0"}, "meshes": [)");
    SceneTestContext s(content.Options());

    std::vector<std::string> problems;
    EXPECT_FALSE(ValidateContent(problems).Ok());
    std::vector<std::string> aboutFiles;
    // Keeps only the problems that name a picture or a model, as the bare folder may raise others.
    // The piece ".gl" covers both .glb and .gltf.
    for (const std::string& p : problems) {
        if (p.find(".png") != std::string::npos || p.find(".jpg") != std::string::npos ||
            p.find(".gl") != std::string::npos) {
            aboutFiles.push_back(p);
        }
    }
    const std::string at = content.root + "/";
    // The matcher wants exactly these five in whatever order, so a complaint about the intact
    // emblem.png would fail the test too.
    EXPECT_THAT(aboutFiles, UnorderedElementsAre(HasSubstr(at + "textures/cut.png: not a readable picture"),
                                                 HasSubstr(at + "textures/flipped.png: not a readable picture (a "
                                                                "damaged PNG chunk (its checksum does not match)"),
                                                 HasSubstr(at + "props/lamp/shade.jpg: not a readable picture"),
                                                 HasSubstr(at + "models/junk.glb"),
                                                 HasSubstr(at + "models/half.gltf")));
}

}  // namespace
}  // namespace hg::test
