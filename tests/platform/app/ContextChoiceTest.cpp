// The window's choice of GL context against drivers that refuse parts of it: multisampling
// where offered and worth it, a plain context where not, GLES where core is refused.
#include "platform/app/ContextChoice.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace pw {
namespace {

// A driver that refuses some contexts and tells whether it draws on the CPU; it records what
// was asked of it.
struct FakeDriver {
  // Applies to desktop core contexts only; a GLES one is still granted.
  bool coreRefused = false;
  bool samplesRefused = false;
  bool software = false;
  std::vector<ContextAttempt> asked;
  int closed = 0;

  // The callbacks hold a pointer to this object, so it must stay in place for as long as the
  // driver is used. They stand in the order open, close, draws on the CPU.
  ContextDriver Driver() {
    return {[this](const ContextAttempt& a) {
              // Noted before the answer is worked out, so that refused attempts appear in the list
              // too.
              asked.push_back(a);
              return !(a.gles ? false : coreRefused) && !(a.samples > 0 && samplesRefused);
            },
            [this] { ++closed; }, [this] { return software; }};
  }
};

struct ChoiceCase {
  const char* name;
  FakeDriver driver;
  int samples;
  // Whether to multisample even when the renderer draws on the CPU.
  bool samplesInSoftware;
  ContextAttempt expected;
  // Every attempt in order, the refused ones included.
  std::vector<ContextAttempt> asked;
  int closes;  // contexts made and then closed again for a better one
  const char* edges;
};

// GoogleTest finds this through the argument's namespace and prints the name in a failure, not the
// raw bytes of the struct.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << c.name;
}

class ContextChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ContextChoiceTest, TakesTheBestContextTheDriverOffers) {
  // A copy, because the parameter is const and the fake driver writes down what it is asked.
  ChoiceCase c = GetParam();
  ContextChoice choice = ChooseContext(false, c.samples, c.samplesInSoftware, c.driver.Driver());
  ASSERT_TRUE(choice.opened.has_value());
  EXPECT_EQ(*choice.opened, c.expected);
  EXPECT_EQ(c.driver.asked, c.asked);
  EXPECT_EQ(choice.edges, c.edges);
  EXPECT_EQ(c.driver.closed, c.closes);
}

// The first value asks for GLES, the second is the number of samples.
const ContextAttempt kCore{false, 0}, kCore4{false, 4}, kGles{true, 0}, kGles4{true, 4};

// The choice opens a plain context first, as only an open one can tell whether the CPU draws, and
// closes it before trying the multisampled one. When multisampling is refused, the plain one must
// be opened again: asked for core, core 4x, core, with one close.
INSTANTIATE_TEST_SUITE_P(
    Drivers, ContextChoiceTest,
    ::testing::Values(
        ChoiceCase{"GpuMultisamples", {}, 4, false, kCore4, {kCore, kCore4}, 1, "multisampling 4x"},
        ChoiceCase{"MultisamplingRefused",
                   {.samplesRefused = true},
                   4,
                   false,
                   kCore,
                   {kCore, kCore4, kCore},
                   1,
                   "multisampling off (no multisampled context)"},
        ChoiceCase{"CpuRendererKeepsThePlainContext",
                   {.software = true},
                   4,
                   false,
                   kCore,
                   {kCore},
                   0,
                   "multisampling off (the renderer draws on the CPU)"},
        ChoiceCase{"CpuRendererAskedToMultisample",
                   {.software = true},
                   4,
                   true,
                   kCore4,
                   {kCore, kCore4},
                   1,
                   "multisampling 4x"},
        ChoiceCase{"CoreRefusedGlesMultisamples",
                   {.coreRefused = true},
                   4,
                   false,
                   kGles4,
                   {kCore, kGles, kGles4},
                   1,
                   "multisampling 4x"},
        ChoiceCase{"MultisamplingNotWanted", {}, 0, false, kCore, {kCore}, 0, "multisampling off"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContextChoice, GlesOnlyNeverAsksForCoreAndNothingOpensWhenEverythingIsRefused) {
  FakeDriver gles;
  // With the first argument true, GLES is the only kind tried, even though this driver would grant
  // core.
  ContextChoice choice = ChooseContext(true, 4, false, gles.Driver());
  EXPECT_EQ(choice.opened, kGles4);
  EXPECT_EQ(gles.asked, (std::vector<ContextAttempt>{kGles, kGles4}));

  struct Nothing {
    std::vector<ContextAttempt> asked;
  } none;
  ContextDriver refuses{[&](const ContextAttempt& a) {
                          none.asked.push_back(a);
                          return false;
                        },
                        [] {}, [] { return false; }};
  // Two attempts, not four: one plain context of each kind.
  EXPECT_FALSE(ChooseContext(false, 4, false, refuses).opened.has_value());
  EXPECT_EQ(none.asked, (std::vector<ContextAttempt>{kCore, kGles}))
      << "no multisampled context is asked for when not even a plain one opens";
}

}  // namespace
}  // namespace pw
