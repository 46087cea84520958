// The UI's per-frame costs against the bare language doing the same work:
// - a pointer hit test over 500 elements (the event system makes sure the layout is
//   current, then looks for the topmost element under the point),
// - the GUI phase over the same 500 elements (the layout made current, the draw list
//   built, the GUI pass run), and
// - 100 running element tweens moved on by one frame;
// and each again over a range of sizes (BM_UiHitTest/<elements>, BM_UiGuiPhase/<elements>,
// BM_UiTweens/<tweens>).
//
// The UI lays out again only when something its layout reads changed, and so does
// each baseline (it keeps a stale flag): in the plain hit test and GUI phase nothing
// changes between iterations, so neither lays out. The ...Moved benchmarks move one
// element before each iteration, so engine and baseline both lay the whole canvas out
// every iteration.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/internal/UiSystem.h"

namespace {

using hg::Vec2;
using hg::Vec3;

constexpr int kImagesPerPanel = 10;
constexpr float kFrame = 1.0f / 60.0f;

// A launch of the engine in a temporary data folder, removed afterwards.
class BenchEngine {
public:
    BenchEngine() {
        char pattern[] = "/tmp/hg-ui-bench-XXXXXX";
        if (mkdtemp(pattern)) dataDir = pattern;
        hg::EngineOptions options;
        options.contentDir = HG_CONTENT_DIR;
        options.dataDir = dataDir;
        engine = std::make_unique<hg::Engine>(options);
        hg::Input::SetScreenSize(Vec2(1024, 576));
    }
    ~BenchEngine() {
        engine.reset();
        if (!dataDir.empty()) std::filesystem::remove_all(dataDir);
    }
    BenchEngine(const BenchEngine&) = delete;
    BenchEngine& operator=(const BenchEngine&) = delete;

private:
    std::string dataDir;
    std::unique_ptr<hg::Engine> engine;
};

// Panels in a 10 x 5 grid, each holding a row of ten 9 x 40 images.
Vec2 PanelPosition(int p) { return Vec2(static_cast<float>(p % 10) * 100, static_cast<float>(p / 10) * 100); }
Vec2 ImagePosition(int i) { return Vec2(static_cast<float>(i) * 10, 20); }
const Vec2 kPanelSize(100, 100);
const Vec2 kImageSize(9, 40);
// Inside the first image drawn, so every element above it is tested first.
const Vec2 kProbe(4, 30);

hg::UIRect& Placed(hg::SceneObject& o, Vec2 topLeft, Vec2 size) {
    hg::UIRect& r = o.Add<hg::UIRect>();
    r.SetAnchorMin(Vec2(0));
    r.SetAnchorMax(Vec2(0));
    r.SetPivot(Vec2(0));
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(topLeft);
    return r;
}

// A canvas of `images` (a multiple of ten) images that take hits, ten to a panel; the
// last image.
hg::SceneObject& MakeImageCanvas(int images) {
    const int panels = images / kImagesPerPanel;
    hg::SceneObject& root = hg::SceneObject::Create("Canvas");
    root.Add<hg::Canvas>().scaleMode = hg::CanvasScaleMode::ConstantPixelSize;
    hg::SceneObject* last = &root;
    for (int p = 0; p < panels; ++p) {
        hg::SceneObject& panel = hg::SceneObject::Create("Panel", &root);
        Placed(panel, PanelPosition(p), kPanelSize);
        for (int i = 0; i < kImagesPerPanel; ++i) {
            hg::SceneObject& image = hg::SceneObject::Create("Image", &panel);
            Placed(image, ImagePosition(i), kImageSize);
            image.Add<hg::UIImage>();
            last = &image;
        }
    }
    return *last;
}

// The last image made (drawn last, away from the probe) goes between two places one
// unit apart, so every iteration lays out the same tree.
class Mover {
public:
    explicit Mover(hg::Transform& image) : image(image), home(image.LocalPosition()) {}
    void Step() {
        away = !away;
        image.SetLocalPosition(away ? home + Vec3(0, 1, 0) : home);
    }

private:
    hg::Transform& image;
    Vec3 home;
    bool away = false;
};

void UiHitTest(benchmark::State& state, int images, bool moving) {
    BenchEngine launch;
    hg::SceneObject& last = MakeImageCanvas(images);
    if (!hg::EventSystem::Raycast(kProbe)) state.SkipWithError("the probe hits nothing");
    Mover mover(last.GetTransform());
    for (auto _ : state) {
        if (moving) mover.Step();
        benchmark::DoNotOptimize(hg::EventSystem::Raycast(kProbe));
    }
}

void UiGuiPhase(benchmark::State& state, int images, bool moving) {
    BenchEngine launch;
    hg::SceneObject& last = MakeImageCanvas(images);
    hg::UiSystem* ui = hg::UiSystem::Current();
    if (!ui) {
        state.SkipWithError("no UI subsystem");
        return;
    }
    ui->Gui();
    if (ui->DrawItems().size() != static_cast<size_t>(images)) state.SkipWithError("not every image is drawn");
    Mover mover(last.GetTransform());
    for (auto _ : state) {
        if (moving) mover.Step();
        ui->Gui();
        benchmark::DoNotOptimize(ui->DrawItems().data());
    }
}

// The same tree as plain structs, with the same arithmetic: each rectangle anchored
// and scaled inside its parent's, its placement composed with its parent's, its
// bounds found and its group alpha and hit blocking carried down.
struct PlainTree {
    struct Node {
        int parent;
        Vec2 position, sizeDelta;
        bool takesHits;  // has an image
        Vec2 anchorMin{0}, anchorMax{0}, pivot{0}, scale{1};
        hg::Color color{1, 1, 1, 1};  // the image's
        float groupAlpha = 1;
        bool groupBlocks = true;
        // Results.
        Vec2 axisX{1, 0}, axisY{0, 1}, origin{0}, min{0}, size{0};
        Vec2 boundsMin{0}, boundsMax{0};
        std::array<Vec2, 4> corners{};
        float alpha = 1;
        bool blocks = true;
    };
    std::vector<Node> nodes;
    bool stale = true;  // a node changed since the last layout
    Vec2 moverHome{0};

    explicit PlainTree(int images) {
        const int panels = images / kImagesPerPanel;
        nodes.push_back({-1, Vec2(0), Vec2(0), false});  // the canvas
        nodes[0].size = Vec2(1024, 576);
        for (int p = 0; p < panels; ++p) {
            int panel = static_cast<int>(nodes.size());
            nodes.push_back({0, PanelPosition(p), kPanelSize, false});
            for (int i = 0; i < kImagesPerPanel; ++i) nodes.push_back({panel, ImagePosition(i), kImageSize, true});
        }
        moverHome = nodes.back().position;
    }

    // As the engine's Mover: the last image between two places one unit apart.
    void MoveLast() {
        Vec2& p = nodes.back().position;
        p = p == moverHome ? moverHome + Vec2(0, 1) : moverHome;
        stale = true;
    }

    void LayOutIfStale() {
        if (!stale) return;
        Layout();
        stale = false;
    }

    void Layout() {
        for (size_t i = 1; i < nodes.size(); ++i) {
            Node& n = nodes[i];
            const Node& up = nodes[static_cast<size_t>(n.parent)];
            Vec2 boxMin = up.min + n.anchorMin * up.size;
            Vec2 span = (n.anchorMax - n.anchorMin) * up.size;
            n.size = span + n.sizeDelta;
            Vec2 local = boxMin + span * n.pivot + n.position;
            n.axisX = up.axisX * n.scale.x;
            n.axisY = up.axisY * n.scale.y;
            n.origin = up.axisX * local.x + up.axisY * local.y + up.origin;
            n.min = -n.pivot * n.size;
            Vec2 a = n.axisX * n.min.x + n.axisY * n.min.y + n.origin;
            Vec2 b = n.axisX * (n.min.x + n.size.x) + n.axisY * (n.min.y + n.size.y) + n.origin;
            n.boundsMin = glm::min(a, b);
            n.boundsMax = glm::max(a, b);
            auto corner = [&n](Vec2 p) { return n.axisX * p.x + n.axisY * p.y + n.origin; };
            n.corners = {corner(n.min), corner(Vec2(n.min.x + n.size.x, n.min.y)), corner(n.min + n.size),
                         corner(Vec2(n.min.x, n.min.y + n.size.y))};
            n.alpha = up.alpha * n.groupAlpha;
            n.blocks = up.blocks && n.groupBlocks;
        }
    }
};

// The plain tree laid out when stale, then the topmost image under the point found by
// a reverse scan.
void UiHitTestBaseline(benchmark::State& state, int images, bool moving) {
    PlainTree tree(images);
    for (auto _ : state) {
        if (moving) tree.MoveLast();
        tree.LayOutIfStale();
        const PlainTree::Node* found = nullptr;
        for (size_t i = tree.nodes.size(); i-- > 0;) {
            const PlainTree::Node& n = tree.nodes[i];
            if (n.takesHits && n.blocks && kProbe.x >= n.boundsMin.x && kProbe.y >= n.boundsMin.y &&
                kProbe.x < n.boundsMax.x && kProbe.y < n.boundsMax.y) {
                found = &n;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
        benchmark::ClobberMemory();
    }
}

// The plain tree laid out when stale (its corners with it), then a draw list of every
// image seen: its four corners, bounds and colour (its own, alpha times its groups'), in
// tree order, into a reused list.
void UiGuiPhaseBaseline(benchmark::State& state, int images, bool moving) {
    struct Item {
        std::array<Vec2, 4> corners;
        Vec2 boundsMin, boundsMax;
        hg::Color color;
    };
    PlainTree tree(images);
    std::vector<Item> items;
    for (auto _ : state) {
        if (moving) tree.MoveLast();
        tree.LayOutIfStale();
        items.clear();
        for (const PlainTree::Node& n : tree.nodes) {
            if (!n.takesHits) continue;
            const hg::Color color{n.color.r, n.color.g, n.color.b, n.color.a * n.alpha};
            const Vec2 size = n.boundsMax - n.boundsMin;
            if (color.a <= 0 || size.x <= 0 || size.y <= 0) continue;
            items.push_back({n.corners, n.boundsMin, n.boundsMax, color});
        }
        benchmark::DoNotOptimize(items.data());
        benchmark::ClobberMemory();
    }
}

void UiTweens(benchmark::State& state, int tweens) {
    BenchEngine launch;
    const hg::TweenPosition* first = nullptr;
    for (int i = 0; i < tweens; ++i) {
        hg::SceneObject& o = hg::SceneObject::Create("Tweened");
        auto& t = o.Add<hg::TweenPosition>();
        if (!first) first = &t;
        t.to = Vec3(100, static_cast<float>(i), 0);
        t.duration = 1;
        t.style = hg::TweenStyle::PingPong;
        // Moved on by the benchmark's frame like the baseline's: no frame runs here, so
        // game time stands still.
        t.ignoreTimeScale = true;
    }
    hg::UiSystem* ui = hg::UiSystem::Current();
    if (!ui) {
        state.SkipWithError("no UI subsystem");
        return;
    }
    for (auto _ : state) ui->LateUpdate(kFrame);
    if (first && first->Progress() <= 0) state.SkipWithError("the tweens stand still");
}

// The same ping-pong moves on plain structs.
void UiTweensBaseline(benchmark::State& state, int tweens) {
    struct Move {
        Vec3 from{0}, to{0};
        float duration = 1;
        float progress = 0;
        float direction = 1;
        Vec3 position{0};
    };
    std::vector<Move> moves(static_cast<size_t>(tweens));
    for (int i = 0; i < tweens; ++i) moves[static_cast<size_t>(i)].to = Vec3(100, static_cast<float>(i), 0);
    for (auto _ : state) {
        for (Move& m : moves) {
            m.progress += m.direction * kFrame / m.duration;
            while (m.progress > 1 || m.progress < 0) {
                m.progress = m.progress > 1 ? 2 - m.progress : -m.progress;
                m.direction = -m.direction;
            }
            m.position = m.from + (m.to - m.from) * m.progress;
        }
        benchmark::DoNotOptimize(moves.data());
        benchmark::ClobberMemory();
    }
}

void BM_UiHitTest500(benchmark::State& state) { UiHitTest(state, 500, false); }
void BM_UiHitTest500_Baseline(benchmark::State& state) { UiHitTestBaseline(state, 500, false); }
void BM_UiGuiPhase500(benchmark::State& state) { UiGuiPhase(state, 500, false); }
void BM_UiGuiPhase500_Baseline(benchmark::State& state) { UiGuiPhaseBaseline(state, 500, false); }
void BM_UiHitTest500Moved(benchmark::State& state) { UiHitTest(state, 500, true); }
void BM_UiHitTest500Moved_Baseline(benchmark::State& state) { UiHitTestBaseline(state, 500, true); }
void BM_UiGuiPhase500Moved(benchmark::State& state) { UiGuiPhase(state, 500, true); }
void BM_UiGuiPhase500Moved_Baseline(benchmark::State& state) { UiGuiPhaseBaseline(state, 500, true); }
void BM_UiTweens100(benchmark::State& state) { UiTweens(state, 100); }
void BM_UiTweens100_Baseline(benchmark::State& state) { UiTweensBaseline(state, 100); }

int Size(const benchmark::State& state) { return static_cast<int>(state.range(0)); }
void BM_UiHitTest(benchmark::State& state) { UiHitTest(state, Size(state), false); }
void BM_UiHitTest_Baseline(benchmark::State& state) { UiHitTestBaseline(state, Size(state), false); }
void BM_UiGuiPhase(benchmark::State& state) { UiGuiPhase(state, Size(state), false); }
void BM_UiGuiPhase_Baseline(benchmark::State& state) { UiGuiPhaseBaseline(state, Size(state), false); }
void BM_UiGuiPhaseMoved(benchmark::State& state) { UiGuiPhase(state, Size(state), true); }
void BM_UiGuiPhaseMoved_Baseline(benchmark::State& state) { UiGuiPhaseBaseline(state, Size(state), true); }
void BM_UiTweens(benchmark::State& state) { UiTweens(state, static_cast<int>(state.range(0))); }
void BM_UiTweens_Baseline(benchmark::State& state) { UiTweensBaseline(state, static_cast<int>(state.range(0))); }

}  // namespace

BENCHMARK(BM_UiHitTest500);
BENCHMARK(BM_UiHitTest500_Baseline);
BENCHMARK(BM_UiGuiPhase500);
BENCHMARK(BM_UiGuiPhase500_Baseline);
BENCHMARK(BM_UiHitTest500Moved);
BENCHMARK(BM_UiHitTest500Moved_Baseline);
BENCHMARK(BM_UiGuiPhase500Moved);
BENCHMARK(BM_UiGuiPhase500Moved_Baseline);
BENCHMARK(BM_UiTweens100);
BENCHMARK(BM_UiTweens100_Baseline);
BENCHMARK(BM_UiHitTest)->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(BM_UiHitTest_Baseline)->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(BM_UiGuiPhase)->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(BM_UiGuiPhase_Baseline)->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(BM_UiGuiPhaseMoved)->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(BM_UiGuiPhaseMoved_Baseline)->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(BM_UiTweens)->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(BM_UiTweens_Baseline)->RangeMultiplier(10)->Range(10, 10000);
