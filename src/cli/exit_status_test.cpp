#include "cli/exit_status.h"

#include <gtest/gtest.h>

namespace tavro::cli {
namespace {

TEST(CliExitStatus, EveryClassOfResultCode) {
  struct Case {
    ErrorCode code;
    ExitStatus expected;
  };
  const Case cases[] = {
      {0, kExitCompleted},
      {4, kExitStopped},
      // The analysis codes with a message of their own, and those without one.
      {1, kExitAnalysisError},
      {2, kExitAnalysisError},
      {3, kExitAnalysisError},
      {5, kExitAnalysisError},
      {13, kExitAnalysisError},
      {14, kExitAnalysisError},
      {21, kExitAnalysisError},
      {27, kExitAnalysisError},
      {35, kExitAnalysisError},
      {106, kExitAnalysisError},
      {107, kExitAnalysisError},
      {101, kExitFiles},
      {102, kExitFiles},
      {109, kExitFiles},
      {103, kExitInputError},
      {104, kExitInputError},
      {105, kExitInputError},
      {198, kExitNotAvailable},
      {199, kExitInternal},
      // Codes no part of the engine raises today; 256 and 260 would wrap to 0 and 4 if the
      // code itself were the exit status.
      {36, kExitOtherCode},
      {99, kExitOtherCode},
      {100, kExitOtherCode},
      {108, kExitOtherCode},
      {197, kExitOtherCode},
      {200, kExitOtherCode},
      {256, kExitOtherCode},
      {260, kExitOtherCode},
      {-1, kExitOtherCode},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exitStatusOf(c.code), c.expected) << "result code " << c.code;
  }
}

// A run that completes with some analyses that did not is told apart from one where every
// analysis completed; an error or a stop keeps its own class whatever the analyses did.
TEST(CliExitStatus, RunWithAnalysesThatDidNotComplete) {
  struct Case {
    ErrorCode code;
    bool incomplete;
    ExitStatus expected;
  };
  const Case cases[] = {
      {0, false, kExitCompleted},  {0, true, kExitIncomplete},
      {4, true, kExitStopped},     {14, true, kExitAnalysisError},
      {103, true, kExitInputError}, {109, true, kExitFiles},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exitStatusOfRun(c.code, c.incomplete), c.expected)
        << "result code " << c.code << (c.incomplete ? ", incomplete" : "");
  }
}

// A batch: a failed run outweighs one that did not complete every analysis, and a stop of the
// batch outweighs both.
TEST(CliExitStatus, BatchFromTheOutcomesOfItsRuns) {
  struct Case {
    int incomplete;
    int failed;
    bool stopped;
    ExitStatus expected;
  };
  const Case cases[] = {
      {0, 0, false, kExitCompleted},     {2, 0, false, kExitIncomplete},
      {0, 1, false, kExitAnalysisError}, {3, 1, false, kExitAnalysisError},
      {0, 0, true, kExitStopped},        {1, 1, true, kExitStopped},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exitStatusOfBatch(c.incomplete, c.failed, c.stopped), c.expected)
        << c.incomplete << " incomplete, " << c.failed << " failed"
        << (c.stopped ? ", stopped" : "");
  }
}

TEST(CliExitStatus, ClassesHaveDistinctNumbersAndNames) {
  const ExitStatus all[] = {kExitCompleted,  kExitAnalysisError, kExitUsage,
                            kExitIncomplete, kExitStopped,       kExitInputError,
                            kExitNotAvailable, kExitInternal,    kExitOtherCode,
                            kExitFiles};
  for (std::size_t i = 0; i < std::size(all); ++i) {
    for (std::size_t j = 0; j < std::size(all); ++j) {
      if (i == j) continue;
      const ExitStatus a = all[i];
      const ExitStatus b = all[j];
      EXPECT_NE(static_cast<int>(a), static_cast<int>(b)) << exitStatusName(a);
      EXPECT_STRNE(exitStatusName(a), exitStatusName(b)) << a << " " << b;
    }
  }
  EXPECT_STREQ(exitStatusName(exitStatusOf(103)), "input data error");
}

}  // namespace
}  // namespace tavro::cli
