// The rows of a plane frame evaluated on several threads leave what the rows evaluated one
// after the other leave: the same force on the cap to the last bit, the records of the rows
// in row order up to the first that fails, and the same failure flag.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "group/cap_test_fixture.h"
#include "plane/pile_rows.h"

namespace tavro {
namespace {

using testing::kPi;

/// What the soil of each row does in the scripted evaluations below.
struct RowScript {
  std::set<int> failing;  // rows whose evaluation stops with a code and an error detail
  int shortRow = 0;       // a row whose curves fall short: its pile does not close
};
RowScript rowScript;

// Soil that says which row it evaluates when the row's first moduli are asked for, then fails
// or falls short as scripted; otherwise the Winkler soil of the fixture.
ErrorCode scriptedRowModuli(PyEvaluation& e, const PileTableRow& pile, SoilModuliStage stage) {
  if (stage == SoilModuliStage::StraightLine) {
    const int g = e.context.group.number;
    writeRecord(kReport, "('EVALUATION OF ROW',I3)", g);
    if (rowScript.failing.count(g) != 0) {
      writeRecord(kReport, "('ROW',I3,' FAILS')", g);
      setErrorDetail("ROW " + std::to_string(g) + " FAILS");
      return kRangeError;
    }
    if (g == rowScript.shortRow) {
      e.context.curvesShort = true;
      return kOk;
    }
  }
  return testing::winklerModuli(e, pile, stage);
}

struct Evaluated {
  ErrorCode rc;
  Vector3 R;
  std::vector<std::string> report;
  std::string detail;
  int pileFailureFlag;
};

class RowThreads : public testing::CapEquilibriumTest {
 protected:
  /// Six rows, vertical and battered both ways, of one to four piles.
  void sixRows() {
    struct Row {
      double slopeDegrees, x, y, count;
    };
    const Row rows[] = {{0.0, 0.0, -60.0, 1.0}, {12.0, 5.0, -30.0, 2.0}, {-8.0, 0.0, 0.0, 4.0},
                        {0.0, 10.0, 20.0, 1.0}, {20.0, 0.0, 45.0, 3.0},  {-15.0, 5.0, 70.0, 2.0}};
    group(std::vector<testing::PileTop>(6, {0.0, 0.0, 0.0, 90.0}));
    for (int i = 1; i <= 6; ++i) {
      PileTableRow& r = piles->rows[i];
      const Row& g = rows[i - 1];
      r.x = r.xCopy = g.x;
      r.planeX = g.x;
      r.planeY = g.y;
      r.planeSlope = g.slopeDegrees * kPi / 180.0;
      r.multiplicity = g.count;
    }
  }

  void fresh() {
    EXPECT_TRUE(openChannel(kReport, dir.file(std::to_string(kReport)), OpenMode::TextOutput));
    clearErrorDetail();
    resetPileEvaluationWork(*work);
    *response = PileResponseState{};
  }
  PileEvaluationServices scripted() {
    PileEvaluationServices s = services();
    s.soilModuli = scriptedRowModuli;
    return s;
  }

  Evaluated allRows(const Vector3& D, int threads) {
    fresh();
    setEvaluationThreads(threads);
    PileEvaluationServices s = scripted();
    Evaluated out{};
    out.rc = evaluateAllRows(s, D, out.R);
    setEvaluationThreads(machineThreads());
    out.report = lines(kReport);
    out.detail = errorDetail();
    out.pileFailureFlag = work->pileFailureFlag;
    return out;
  }

  /// The rows one after the other through evaluateRow, summed in row order.
  Evaluated rowByRow(const Vector3& D) {
    fresh();
    PileEvaluationServices s = scripted();
    Evaluated out{};
    out.rc = kOk;
    for (int g = 1; g <= piles->NPILES && out.rc == kOk; ++g) {
      RowHeadState head{};
      out.rc = evaluateRow(s, g, D, head, work->pileFailureFlag);
      if (out.rc != kOk) break;
      for (int i = 0; i < 3; ++i) out.R[i] += head.fOrigin[i];
    }
    out.report = lines(kReport);
    out.detail = errorDetail();
    out.pileFailureFlag = work->pileFailureFlag;
    return out;
  }

  void TearDown() override {
    rowScript = RowScript{};
    setEvaluationThreads(machineThreads());
    CapEquilibriumTest::TearDown();
  }
};

TEST_F(RowThreads, RowsOnThreadsGiveWhatRowsOneAfterTheOtherGive) {
  struct Case {
    const char* what;
    RowScript script;
    int lastRecorded;  // the last row whose records stand in the report
  };
  const Case cases[] = {
      {"no failure", {{}, 0}, 6},
      {"row 3 fails, and row 5 after it", {{3, 5}, 0}, 3},
      {"row 2 falls short", {{}, 2}, 6},
      {"row 4 fails, row 5 falls short after it", {{4}, 5}, 4},
      {"row 1 fails", {{1}, 0}, 1},
  };
  const Vector3 D = {0.02, 0.15, -0.0015};
  sixRows();
  for (const Case& c : cases) {
    rowScript = c.script;
    const Evaluated serial = rowByRow(D);
    std::vector<std::string> expected;
    for (int g = 1; g <= c.lastRecorded; ++g) {
      expected.push_back("EVALUATION OF ROW  " + std::to_string(g));
      if (c.script.failing.count(g) != 0) expected.push_back("ROW  " + std::to_string(g) + " FAILS");
    }
    EXPECT_EQ(serial.report, expected) << c.what;
    for (int threads : {1, 2, 4}) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(threads) + " threads");
      const Evaluated got = allRows(D, threads);
      EXPECT_EQ(got.rc, serial.rc);
      EXPECT_EQ(got.detail, serial.detail);
      EXPECT_EQ(got.report, serial.report);
      EXPECT_EQ(got.pileFailureFlag, serial.pileFailureFlag);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(got.R[i], serial.R[i]) << i;
    }
  }
}

TEST_F(RowThreads, ReportingPassWritesTheSameBytesOnAnyNumberOfThreads) {
  // Each row's evaluation record, then its tables, row after row, whatever the threads.
  sixRows();
  m->current.printOption = 2;
  const PileReportOptions o = reportOptionsOf(*m, false, 1);
  const Vector3 D = {0.02, 0.15, -0.0015};
  const int channels[] = {kReport, kResultIndex, kStatusFile, kResultExtremes};
  std::vector<std::string> serial;
  Vector3 serialR{};
  for (int threads : {1, 2, 4}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    for (int channel : channels) {
      ASSERT_TRUE(
          openChannel(channel, dir.file(std::to_string(channel)), OpenMode::TextOutput));
    }
    clearErrorDetail();
    resetPileEvaluationWork(*work);
    *response = PileResponseState{};
    setEvaluationThreads(threads);
    PileEvaluationServices s = scripted();
    s.printMode = LateralPrintMode::Reporting;
    Vector3 R{};
    ASSERT_EQ(evaluateAllRows(s, D, R, &o), kOk);
    setEvaluationThreads(machineThreads());
    std::vector<std::string> texts;
    for (int channel : channels) texts.push_back(text(channel));
    if (threads == 1) {
      serial = texts;
      serialR = R;
      const std::string& report = texts[0];
      std::size_t at = 0;
      for (int g = 1; g <= 6; ++g) {
        const std::size_t evaluation = report.find("EVALUATION OF ROW  " + std::to_string(g), at);
        const std::size_t tables = report.find("* PILE GROUP *  " + std::to_string(g), at);
        ASSERT_NE(evaluation, std::string::npos) << g;
        ASSERT_NE(tables, std::string::npos) << g;
        EXPECT_LT(evaluation, tables) << g;
        at = tables;
      }
      continue;
    }
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], serial[i]) << channels[i];
    for (int i = 0; i < 3; ++i) EXPECT_EQ(R[i], serialR[i]) << i;
  }
}

}  // namespace
}  // namespace tavro
