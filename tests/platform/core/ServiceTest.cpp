/*
 * Checks that an engine keeps one service object per type, and destroys it only after the scene's
 * objects. The service writes its final count to a shared journal as it dies, which shows the
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestContext.h"

namespace hg {
namespace {

std::vector<std::string> journal;

struct Tally {
    int count = 0;
    ~Tally() { journal.push_back("tally gone at " + std::to_string(count)); }
};

class Counted final : public Behaviour {
public:
    // Needs the service to be still alive while objects are being destroyed.
    void OnDestroy() override { ++Engine::Current().Service<Tally>().count; }
    static void Describe(TypeInfo<Counted>& t) { t.base<Behaviour>(); }
};
HG_REGISTER_TYPE(Counted)

TEST(EngineService, IsOnePerEngineAndOutlivesEveryObject) {
    journal.clear();
    {
        SceneTestContext s;
        Tally& tally = s.GetEngine().Service<Tally>();
        EXPECT_EQ(&s.GetEngine().Service<Tally>(), &tally);
        tally.count = 10;
        s.Add<Counted>("First");
        s.Add<Counted>("Second");
    }
    // 10 set by hand plus one for each destroyed object: 12.
    EXPECT_EQ(journal, (std::vector<std::string>{"tally gone at 12"})) << "both objects went before the service";
    SceneTestContext next;
    EXPECT_EQ(next.GetEngine().Service<Tally>().count, 0) << "a new engine starts its own";
}

}  // namespace
}  // namespace hg
