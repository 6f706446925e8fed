// The main of every unit test binary: GoogleTest's, and TVX_INJECT_HANG=Suite.Name
// makes that test hang, to show that its time bound fails the run and names it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {
class HangOnRequest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& test) override {
    const char* asked = std::getenv("TVX_INJECT_HANG");
    if (asked == nullptr) return;
    if (std::string(test.test_suite_name()) + "." + test.name() != asked) return;
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(60));
  }
};
}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // GoogleTest owns and deletes the listener.
  testing::UnitTest::GetInstance()->listeners().Append(
      new HangOnRequest);  // NOLINT(cppcoreguidelines-owning-memory)
  return RUN_ALL_TESTS();
}
