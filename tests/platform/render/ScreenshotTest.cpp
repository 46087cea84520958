/*
 * Takes screenshots by script and by scenario command, then reads the files back from the data
 * folder to check size, colour and place. A capture asked for by script is written when the frame
 * ends, so those tests run a frame before they look; the command writes the current frame at once.
 * The rest checks which names are refused, and that a refusal leaves the folder's other files as
 * they were.
 */
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "RenderTestSupport.h"
#include "platform/core/Log.h"
#include "platform/core/ScenarioCommands.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ScreenCapture.h"

namespace hg::test {
namespace {

// Three bytes per pixel, row after row from the top, so rgb holds width * height * 3 bytes.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// A file that cannot be opened reads as an empty string, so a file missing both before and after
// compares as unchanged.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<Picture> ReadPng(const std::string& path) {
    int width = 0, height = 0, channels = 0;
    // The last argument asks for three channels whatever the file holds; `channels` receives the
    // file's own count and is not used.
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!pixels) return std::nullopt;
    Picture p{width, height, std::vector<uint8_t>(pixels, pixels + static_cast<size_t>(width) * height * 3)};
    stbi_image_free(pixels);
    return p;
}

// Asks for one screenshot from its first frame update, as the game's screenshot key does.
class ShotOnFirstFrame final : public Behaviour {
public:
    std::string fileName;
    int superSize = 1;
    bool taken = false;
    void OnFrame() override {
        // A refused request leaves `taken` false, so it is made again on the next frame.
        if (!taken) taken = ScreenCapture::CaptureScreenshot(fileName, superSize);
    }
    static void Describe(TypeInfo<ShotOnFirstFrame>& t) { t.base<Behaviour>(); }
};
HG_REGISTER_TYPE(ShotOnFirstFrame)

// A screen camera (orange) beside a minimap camera drawn first into its own texture.
struct ShotScene {
    // Declared before the context, so the size is set before the context is built and put back
    // only after it is gone.
    ScreenSize screen{Vec2(64, 36)};
    SceneTestContext s;
    ShotScene() {
        AddCamera(s, "Main", 0).clearColor = Color{1, 0.5f, 0, 1};
        // Depth -1 draws the map before the main camera. Its blue would show in the picture if the
        // capture took the wrong target.
        Camera& map = AddCamera(s, "MiniMapCamera", -1);
        map.clearColor = Color{0, 0, 1, 1};
        map.targetTexture = s.Object("MiniMapTexture").Add<RenderTexture>();
    }
    std::string Path(const std::string& name) const { return s.DataDir() + "/" + name; }
};

TEST(Screenshot, IsWrittenAtTheEndOfTheFrameThatAskedAtItsSupersize) {
    ShotScene scene;
    ShotOnFirstFrame& shot = scene.s.Object("CaptureScreen").Add<ShotOnFirstFrame>();
    shot.fileName = "Screenshot1.png";
    shot.superSize = 4;
    scene.s.Frames(1);
    ASSERT_TRUE(shot.taken);
    auto picture = ReadPng(scene.Path("Screenshot1.png"));
    ASSERT_TRUE(picture);
    // The 64 by 36 screen times 4 on each side.
    EXPECT_EQ(picture->width, 256);
    EXPECT_EQ(picture->height, 144);
    // Looks at the first, a middle and the last pixel; / 3 * 3 rounds the middle down to the start
    // of a pixel.
    for (size_t at : {size_t{0}, picture->rgb.size() / 2 / 3 * 3, picture->rgb.size() - 3}) {
        EXPECT_EQ(picture->rgb[at], 255);
        // Green 0.5 is 127.5 out of 255 and rounds up to 128.
        EXPECT_EQ(picture->rgb[at + 1], 128);
        EXPECT_EQ(picture->rgb[at + 2], 0);
    }
}

TEST(Screenshot, ANameThatIsNotAPlainFileNameOrAPictureTooLargeIsRefused) {
    ShotScene scene;
    struct Case {
        std::string name;
        int superSize;
    };
    // Covers path separators of both kinds, the parent folder, an empty name, a control character,
    // a name of 304 characters, and a supersize that would make a picture of 64000 by 36000.
    const Case kRefused[] = {
        {"../Screenshot1.png", 1}, {"shots/Screenshot1.png", 1}, {"/tmp/Screenshot1.png", 1},
        {"..\\Screenshot1.png", 1}, {"..", 1}, {"", 1}, {"Screenshot\n1.png", 1},
        {std::string(300, 'S') + ".png", 1}, {"Screenshot1.png", 1000},
    };
    for (const Case& c : kRefused) EXPECT_FALSE(ScreenCapture::CaptureScreenshot(c.name, c.superSize)) << c.name;
    // A good request right after the refused ones shows that they do not block it.
    EXPECT_TRUE(ScreenCapture::CaptureScreenshot("Screenshot2.png", 1));
    scene.s.Frames(1);

    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(scene.s.DataDir())) {
        written.push_back(entry.path().filename().string());
    }
    // After the frame only the accepted picture exists, so no refused request was kept for later.
    EXPECT_EQ(written, std::vector<std::string>{"Screenshot2.png"});
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(scene.s.DataDir()).parent_path() / "Screenshot1.png"));
}

// The least context a command can run in: frames can be run, but looking up an object fails.
class NoPaths final : public ScenarioContext {
public:
    explicit NoPaths(SceneTestContext& s) : s(s) {}
    Result<Object*> Resolve(std::string_view) override { return Error{"no paths here"}; }
    void RunFrames(int count) override { s.Frames(count); }
    int Line() const override { return 1; }

private:
    SceneTestContext& s;
};

TEST(Screenshot, TheScenarioCommandWritesTheCurrentFrameIntoTheDataFolder) {
    ShotScene scene;
    NoPaths context(scene.s);
    scene.s.Frames(1);
    const ScenarioCommandHandler* screenshot = ScenarioCommands::Find("screenshot");
    ASSERT_NE(screenshot, nullptr);

    EXPECT_TRUE((*screenshot)("out.png", context).Ok());
    auto picture = ReadPng(scene.Path("out.png"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 64);
    EXPECT_EQ(picture->height, 36);
    EXPECT_EQ(picture->rgb[0], 255);

    // Opens the store and the log in the folder the command writes to, so the names tried below
    // belong to files in use.
    ASSERT_TRUE(Prefs::Open(scene.s.DataDir()).Ok());
    Log::OpenFile(scene.s.DataDir());
    Prefs::SetInt("LevelsUnlocked", 4);
    const std::string kStoreAndLog[] = {"prefs.db", "prefs.db-wal", "prefs.db-shm", "hearthguard.log"};
    std::vector<std::string> before;
    for (const std::string& name : kStoreAndLog) before.push_back(ReadBytes(scene.Path(name)));
    // Besides paths and the files in use, this tries a bare extension and a name that only has
    // .png in the middle.
    for (const char* bad : {"", "../out.png", "frames/out.png", "prefs.db", "prefs.db-wal", "prefs.db-shm",
                            "hearthguard.log", ".png", "out.png.db"}) {
        auto refused = (*screenshot)(bad, context);
        EXPECT_FALSE(refused.Ok()) << bad;
    }
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(ReadBytes(scene.Path(kStoreAndLog[i])) == before[i]) << kStoreAndLog[i] << " was written over";
    // The store must also still answer with the value set before the refusals, not just have the
    // same bytes.
    EXPECT_EQ(Prefs::GetInt("LevelsUnlocked"), 4);
    Prefs::Close();
}

}  // namespace
}  // namespace hg::test
