/*
 * Exercises the preparation pass through its public steps: each test fills an AnalysisModel by
 * hand, runs either one step (prepareCap, prepareLoadCase, buildSectionProperties,
 * handOverToDriver) or the whole prepareModel over the fixture's working tables, and compares the
 * derived values with numbers worked out by hand. The fixture starts every test from
 * resetRunConstants with a three-dimensional run and a 48-unit cap, so expected cap positions
 * subtract 48 from the highest head unless a test changes the thickness. Looping tests reuse one
 * model and one set of tables, so a case sees what the previous case left unless it resets those
 * fields itself.
 */
#include "prepare/model_preparation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace tavro {
namespace {

constexpr double kPi = 3.141592653589793;  // 2·asin(1)

class ModelPreparationTest : public ::testing::Test {
 protected:
  // make_unique value-initializes each object, so every test starts from zeroed model and table
  // fields before SetUp adds its values.
  std::unique_ptr<AnalysisModel> model = std::make_unique<AnalysisModel>();
  std::unique_ptr<PileTable> piles = std::make_unique<PileTable>();
  std::unique_ptr<SectionProperties> sections = std::make_unique<SectionProperties>();
  std::unique_ptr<SoilProfile> soil = std::make_unique<SoilProfile>();
  AnalysisModel& m = *model;

  void SetUp() override {
    // The run constants come from resetRunConstants;
    // RunWithoutPilesKeepsTheEntryPiAndBuildsOnlyTheCap relies on the PI left here when no pile
    // makes the pass set 2·asin(1).
    resetRunConstants(m);
    m.control.analysisType = 3;
    m.cap.capThickness = 48.0;
  }
  // PreparedTables holds references, so the pass writes straight into the fixture's pile table,
  // section properties and soil profile that the tests then read.
  ErrorCode prepare() { return prepareModel(m, {*piles, *sections, *soil}); }

  // The pre-increment makes the first pile index 1, because the model's tables are 1-based; the
  // group is reset to defaults, given property 1, and keeps its angles in degrees as the reader
  // would store them.
  PileGroup& addPile(double x, double y, double z, double alpha, double beta) {
    PileGroup& g = m.pileGroups[++m.nPileGroups];
    g = PileGroup{};
    g.property = 1;
    g.x = x;
    g.y = y;
    g.z = z;
    g.alpha = alpha;
    g.beta = beta;
    return g;
  }
  /// Pile property 1 of one uniform section with diameter d.
  void giveDiameter(double d) {
    // The estimated reduction factors work in pile diameters, so tests of those options need a
    // section whose diameter the pass can find through property 1 and cross-section 1.
    m.nPileProperties = 1;
    m.pileProperties[1].nSections = 1;
    m.pileProperties[1].increments = 10;
    m.pileProperties[1].length = 100.0;
    m.pileProperties[1].sections[1].crossSection = 1;
    m.nCrossSections = 1;
    m.crossSections[1].values[kDiameter] = d;
  }
  SoilLayer& addLayer(int type, double top, double bottom) {
    // Layers are 1-based like the piles; the top of layer 1 is the ground surface that the cap
    // element's ground is measured from.
    SoilLayer& s = m.soilLayers[++m.nSoilLayers];
    s = SoilLayer{};
    s.type = type;
    s.xTop = top;
    s.xBottom = bottom;
    return s;
  }
};

TEST_F(ModelPreparationTest, CapWidthIsTheDiagonalInThreeDimensions) {
  struct Case {
    int analysisType;
    double width;
  };
  // A 3-4-5 triangle: in three dimensions sqrt(3² + 4²) = 5 replaces the width, while in two
  // dimensions the width stays 4; both the model and the pile table must hold the result.
  for (const Case& c : {Case{3, 5.0}, Case{2, 4.0}}) {
    m.control.analysisType = c.analysisType;
    // The width is set again on every case because the three-dimensional case has already
    // overwritten it with 5.
    m.cap.capLength = 3.0;
    m.cap.capWidth = 4.0;
    prepareCap(m, *piles);
    EXPECT_DOUBLE_EQ(m.cap.capWidth, c.width) << c.analysisType;
    EXPECT_DOUBLE_EQ(piles->capWidth, c.width);
    EXPECT_EQ(piles->capThickness, 48.0);
  }
}

TEST_F(ModelPreparationTest, StiffnessEstimationWithoutLevelsGetsTenDefaultLevels) {
  // 0.1 as held in single precision, then log10 2 .. log10 10.
  const double levels[] = {0.10000000149011612, 0.30102999566398120, 0.47712125471966244,
                           0.60205999132796240, 0.69897000433601880, 0.77815125038364363,
                           0.84509804001425681, 0.90308998699194354, 0.95424250943932487,
                           1.0};
  LoadCase c{};
  c.stiffnessMode() = 2;
  prepareLoadCase(c);
  ASSERT_EQ(c.nStiffnessValues(), 10);
  // The first level is compared exactly, so a double 0.1 in its place would fail; the other nine
  // only need to match within 1e-15.
  EXPECT_EQ(c.stiffnessValues[1], 0.10000000149011612);
  for (int k = 1; k <= 10; ++k) EXPECT_NEAR(c.stiffnessValues[k], levels[k - 1], 1.0E-15) << k;

  struct Case {
    int mode, given;
  };
  // None of these cases may be touched: mode 0 and mode 1 do not estimate the stiffness, and mode
  // 11 already has its own 15 levels, so the count and the first value must stay as given.
  for (const Case& k : {Case{0, 0}, Case{1, 3}, Case{11, 15}}) {
    LoadCase other{};
    other.stiffnessMode() = k.mode;
    other.nStiffnessValues() = k.given;
    other.stiffnessValues[1] = 0.5;
    prepareLoadCase(other);
    EXPECT_EQ(other.nStiffnessValues(), k.given) << "mode " << k.mode;
    EXPECT_EQ(other.stiffnessValues[1], 0.5);
  }
}

TEST_F(ModelPreparationTest, DefaultLevelsOfTheLevelSchemeCarryTheControlValuesOfTheTotalLoad) {
  // The same ten levels, then twelve control values: basis 0 (total load), component switch 0
  // (the whole vector), axial loads 0. A leftover value in a control slot is cleared.
  LoadCase c{};
  // Slots 11 and 22 are preset to 1.0 so the test proves that the first and the last control slot
  // are both cleared.
  c.stiffnessMode() = 11;
  c.stiffnessValues[11] = 1.0;
  c.stiffnessValues[22] = 1.0;
  prepareLoadCase(c);
  ASSERT_EQ(c.nStiffnessValues(), 22);
  EXPECT_EQ(c.stiffnessValues[1], 0.10000000149011612);
  EXPECT_EQ(c.stiffnessValues[10], 1.0);
  for (int k = 11; k <= 22; ++k) EXPECT_EQ(c.stiffnessValues[k], 0.0) << k;
}

TEST_F(ModelPreparationTest, PileTableWithTheCapElementInThreeDimensions) {
  // Alpha 180 degrees must arrive as pi, and beta 80.5377 degrees as 80.5377·pi/180; the factor
  // columns are copied only because reductionFactorOption is 2.
  PileGroup& a = addPile(6.0, -90.0, -48.0, 180.0, 80.5377);
  a.connectY = 2;
  a.connectZ = 3;
  a.lsCurve = 4;
  a.springZ = 7.5;
  a.pFactorY = 0.8;
  a.yFactorY = 1.2;
  a.pFactorZ = 0.7;
  a.yFactorZ = 1.3;
  a.ground = 12.0;
  addPile(2.0, 0.0, 48.0, 0.0, 90.0);
  addLayer(1, 10.0, 200.0);
  m.cap.capLength = 240.0;
  m.cap.capWidth = 144.0;
  m.cap.capThickness = 48.0;
  m.control.reductionFactorOption = 2;

  // ASSERT stops the test if the pass fails, since everything below reads tables that a failed
  // pass may not have filled.
  ASSERT_EQ(prepare(), kOk);
  // NPILES counts the piles alone; the cap element sits in the following row, here row 3.
  ASSERT_EQ(piles->NPILES, 2);
  const PileTableRow& p = (*piles)[1];
  EXPECT_EQ(p.connectY, 2);
  EXPECT_EQ(p.connectZ, 3);
  EXPECT_EQ(p.lsCurve, 4);
  EXPECT_EQ(p.springZ, 7.5);
  EXPECT_EQ(p.x, 6.0);
  EXPECT_EQ(p.xCopy, 6.0);
  EXPECT_EQ(p.ground, 12.0);
  EXPECT_EQ(p.multiplicity, 1.0);
  EXPECT_DOUBLE_EQ(p.alpha, kPi);
  EXPECT_DOUBLE_EQ(p.beta, 80.5377 * kPi / 180.0);
  // A vertical pile given with beta 90 is analysed with pi/2; the model keeps the degrees.
  EXPECT_DOUBLE_EQ((*piles)[2].beta, kPi / 2.0);
  EXPECT_EQ(m.pileGroups[2].beta, 90.0);
  EXPECT_EQ(m.PI, kPi);

  // Each Y factor is expected twice, in the multiplier table and in its copy, while the Z factors
  // each have one table.
  EXPECT_EQ(m.pileFactors[kPMultiplierY][1], 0.8);
  EXPECT_EQ(m.pileFactors[kPFactorYCopy][1], 0.8);
  EXPECT_EQ(m.pileFactors[kYMultiplierY][1], 1.2);
  EXPECT_EQ(m.pileFactors[kYFactorYCopy][1], 1.2);
  EXPECT_EQ(m.pileFactors[kPFactorZ][1], 0.7);
  EXPECT_EQ(m.pileFactors[kYFactorZ][1], 1.3);

  // The cap top lies the cap thickness above the highest head (x = 2): -46. Its ground is
  // the ground surface (the top of layer 1, 10) relative to the cap top: 56.
  const PileTableRow& cap = (*piles)[3];
  // Highest means the smallest x: the head at x = 2 beats x = 6, so capTop = 2 − 48 = −46 and the
  // cap's ground is 10 − (−46) = 56.
  EXPECT_EQ(piles->capTop, -46.0);
  EXPECT_EQ(cap.x, -46.0);
  EXPECT_EQ(cap.xCopy, -46.0);
  EXPECT_EQ(cap.ground, 56.0);
  EXPECT_EQ(cap.y, 0.0);
  EXPECT_EQ(cap.z, 0.0);
  EXPECT_EQ(cap.alpha, 0.0);
  // In three dimensions the cap element stands vertical with beta pi/2; the two-dimensional test
  // expects 0 instead.
  EXPECT_DOUBLE_EQ(cap.beta, kPi / 2.0);
  EXPECT_EQ(cap.multiplicity, 1.0);
}

TEST_F(ModelPreparationTest, CapGroundFollowsEachRunsOwnGroundSurface) {
  addPile(0.0, 0.0, 0.0, 0.0, 90.0);
  struct Case {
    double groundSurface;
    bool layers;
    double capGround;
  };
  // capTop = 0 - 48; the cap's ground is the ground surface + 48 (0 + 48 without layers).
  const Case runs[] = {{30.0, true, 78.0}, {-12.0, true, 36.0}, {0.0, false, 48.0},
                       {30.0, true, 78.0}};
  for (const Case& c : runs) {
    // Clearing the count makes addLayer write layer 1 again, so each run has exactly the surface
    // it names.
    m.nSoilLayers = 0;
    if (c.layers) addLayer(1, c.groundSurface, 500.0);
    ASSERT_EQ(prepare(), kOk);
    EXPECT_EQ(piles->capElement().ground, c.capGround) << c.groundSurface << " " << c.layers;
  }
}

TEST_F(ModelPreparationTest, RunWithoutPilesKeepsTheEntryPiAndBuildsOnlyTheCap) {
  ASSERT_EQ(prepare(), kOk);
  EXPECT_EQ(piles->NPILES, 0);
  // Without piles the pass leaves PI as it found it, and the cap's beta is half of that entry
  // value rather than of 2·asin(1).
  EXPECT_EQ(m.PI, 3.141590118408203);
  // With no head to measure from, the cap top is 0 − 48.
  EXPECT_EQ(piles->capTop, -48.0);
  EXPECT_EQ((*piles)[1].x, -48.0);
  EXPECT_DOUBLE_EQ((*piles)[1].beta, 3.141590118408203 / 2.0);
}

TEST_F(ModelPreparationTest, PileCountOutsideTheTableBuildsNoRowBeyondIt) {
  // The cap element is row NPILES + 1: a negative count must not put it before row 1.
  for (int count : {-1, -3000, -100000}) {
    m.nPileGroups = count;
    ASSERT_EQ(prepare(), kOk);
    EXPECT_EQ(piles->NPILES, 0) << count;
    EXPECT_EQ(piles->capElement().x, -48.0) << count;
  }
}

TEST_F(ModelPreparationTest, TwoDimensionalRowsAndTheirPlaneGeometry) {
  m.control.analysisType = 2;
  // Two-dimensional rows live in pileRows but share the nPileGroups count with the
  // three-dimensional groups.
  PileRow& r = m.pileRows[++m.nPileGroups];
  r.connection = 2;
  r.pileCount = 5;
  r.property = 1;
  r.pyCurveSet = 3;
  r.axialCurve = 2;
  r.depthFactorSet = 4;
  r.spring = 9.0;
  r.pileSpacing = 72.0;
  r.pFactor = 0.6;
  r.yFactor = 1.1;
  r.axialLoadFactor = 0.9;
  r.vertical = 12.0;
  r.horizontal = -30.0;
  r.slope = 45.0;
  r.ground = 3.0;
  m.cap.capThickness = 36.0;
  // With the switch on, the row's own axial load factor 0.9 is kept instead of 1.0.
  m.control.axialLoadFactorOn = 1;
  m.control.reductionFactorOption = 2;
  ASSERT_EQ(prepare(), kOk);

  const PileTableRow& p = (*piles)[1];
  EXPECT_EQ(p.connectY, 2);
  EXPECT_EQ(p.multiplicity, 5.0);
  EXPECT_EQ(p.pyCurveSet, 3);
  EXPECT_EQ(p.lsCurve, 2);
  EXPECT_EQ(p.depthFactorSet, 4);
  EXPECT_EQ(p.springY, 9.0);
  EXPECT_EQ(p.pileSpacing, 72.0);
  EXPECT_EQ(p.axialLoadFactor, 0.9);
  // The two-dimensional slope stays in degrees in alpha; only planeSlope carries radians, so 45
  // becomes pi/4.
  EXPECT_EQ(p.alpha, 45.0) << "the row keeps its slope in degrees";
  EXPECT_EQ(p.planeX, 12.0);
  EXPECT_EQ(p.planeY, -30.0);
  EXPECT_DOUBLE_EQ(p.planeSlope, kPi / 4.0);
  EXPECT_EQ(m.pileFactors[kPMultiplierY][1], 0.6);
  EXPECT_EQ(m.pileFactors[kYMultiplierY][1], 1.1);
  // The cap top is the row's vertical head coordinate minus the cap thickness: 12 − 36 = −24.
  EXPECT_EQ(piles->capTop, 12.0 - 36.0);
  EXPECT_EQ(piles->capElement().beta, 0.0);
}

TEST_F(ModelPreparationTest, AxialLoadFactorCountsOnlyWithItsSwitch) {
  struct Case {
    int analysisType;
    int switchOn;
    double given;
    double used;
  };
  // Any nonzero switch, including −1, keeps the given factor even when it is 0; only a zero switch
  // turns the factor into 1.0.
  const Case cases[] = {{3, 1, 0.75, 0.75}, {3, 0, 0.75, 1.0}, {3, 0, 0.0, 1.0},
                        {3, -1, 0.0, 0.0},  {2, 1, 0.75, 0.75}, {2, 0, 0.0, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.analysisType) + "D, switch " + std::to_string(c.switchOn));
    m.control.analysisType = c.analysisType;
    m.control.axialLoadFactorOn = c.switchOn;
    // Resetting the count makes addPile reuse index 1, and the matching pile row is filled as well
    // so each case works in either dimension.
    m.nPileGroups = 0;
    addPile(0.0, 0.0, 0.0, 0.0, 90.0).axialLoadFactor = c.given;
    m.pileRows[1] = PileRow{};
    m.pileRows[1].property = 1;
    m.pileRows[1].pileCount = 1;
    m.pileRows[1].axialLoadFactor = c.given;
    ASSERT_EQ(prepare(), kOk);
    EXPECT_EQ((*piles)[1].axialLoadFactor, c.used);
  }
}

TEST_F(ModelPreparationTest, SectionPropertiesReplaceAMissingSecondMomentOfArea) {
  m.nPileProperties = 1;
  PileProperty& prop = m.pileProperties[1];
  prop.nSections = 2;
  // Column four of each section row is its modulus: 1000 for the first section, so EIy = 1000 ·
  // 2550 = 2 550 000.
  prop.sections[1] = {0.0, 100.0, 1, 1000.0, 0, 0};
  prop.sections[2] = {100.0, 200.0, 2, 3000.0, 0, 0};
  m.nCrossSections = 2;
  // A circular section of diameter 1 given with Iz = 0 and Iy = 2550.
  PileSection& circle = m.crossSections[1];
  circle.values[kDiameter] = 1.0;
  circle.values[kArea] = 0.785;
  circle.values[kInertiaY] = 2550.0;
  circle.values[kTorsionalStiffness] = 5.0;
  circle.values[kMomentCapacity] = 6.0;
  circle.values[kShearCapacity] = 7.0;
  // Copying the top values into the bottom slots makes the first cross-section uniform, with both
  // ends equal.
  for (int v = 1; v <= kBottomValues; ++v) circle.values[v + kBottomValues] = circle.values[v];
  // A tapered section: diameter 2 at the bottom with nothing given for Iy there.
  PileSection& taper = m.crossSections[2];
  taper.nTaper = 1;
  taper.values[kDiameter] = 3.0;
  taper.values[kInertiaZ] = 40.0;
  taper.values[kInertiaY] = 41.0;
  taper.values[kDiameter + kBottomValues] = 2.0;
  taper.values[kInertiaZ + kBottomValues] = 20.0;
  taper.values[kInertiaY + kBottomValues] = 5.0E-11;

  buildSectionProperties(m, *sections);
  const SectionWorkingValues& a = sections->sections[1][1];
  EXPECT_EQ(a.top.diameter, 1.0);
  EXPECT_EQ(a.top.area, 0.785);
  // Iz = 0 is treated as missing and replaced by 0.0491·d⁴, here with d = 1.
  EXPECT_EQ(a.top.Iz, 0.04910000041127205);
  EXPECT_EQ(a.top.EIz, 1000.0 * 0.04910000041127205);
  EXPECT_EQ(a.top.Iy, 2550.0);
  EXPECT_EQ(a.top.EIy, 2550000.0);
  EXPECT_EQ(a.top.GJ, 5.0);
  EXPECT_EQ(a.top.Mn, 6.0);
  EXPECT_EQ(a.top.Vn, 7.0);
  EXPECT_EQ(a.bottom.Iz, 0.04910000041127205);
  EXPECT_EQ(a.nTaper, 0);
  // The replacement lives only in the working values; the cross-section input keeps the zero that
  // was read.
  EXPECT_EQ(m.crossSections[1].values[kInertiaZ], 0.0) << "the input keeps the value read";

  const SectionWorkingValues& b = sections->sections[1][2];
  EXPECT_EQ(b.nTaper, 1);
  EXPECT_EQ(b.top.Iz, 40.0);
  EXPECT_EQ(b.top.EIy, 3000.0 * 41.0);
  EXPECT_EQ(b.bottom.Iz, 20.0);
  // A bottom Iy of 5e-11 also counts as missing, so it becomes 0.0491·2⁴ from the bottom diameter,
  // and the bottom EIz is 3000 · 20 = 60 000.
  EXPECT_EQ(b.bottom.Iy, 0.04910000041127205 * 16.0) << "0.0491 d^4 with the bottom diameter";
  EXPECT_EQ(b.bottom.EIz, 60000.0);
}

TEST_F(ModelPreparationTest, SoilProfileIsBuiltWithThePiOfThePileArrangement) {
  addPile(0.0, 0.0, 0.0, 0.0, 90.0);
  SoilLayer& sand = addLayer(4, 0.0, 100.0);
  sand.points[1][3] = 30.0;
  sand.points[2][3] = 36.0;
  ASSERT_EQ(prepare(), kOk);
  EXPECT_EQ(soil->nPoints, 2);
  // The exact match with 30·pi/180 requires the soil profile to be built after the pile
  // arrangement has set PI to 2·asin(1).
  EXPECT_EQ(soil->frictionAngle[1], 30.0 * kPi / 180.0);
  EXPECT_EQ(soil->frictionAngle[2], 36.0 * kPi / 180.0);
}

// The estimated options start the run with factors of the layout: two piles in line along Y at
// 3 diameters, the movement defined toward +Y. Along Y the leading pile (at Y = 72) gets
// 0.70·3^0.26 and the trailing one 0.48·3^0.38; along Z they stand side by side,
// 0.64·3^0.34 each; the weights (1, 0) make the multipliers the Y factors.
TEST_F(ModelPreparationTest, EstimatedFactorsOfTheLayout) {
  // Piles 72 apart with a diameter of 24 are 3 diameters apart; with movement toward +Y the pile
  // at Y = 0 trails and the one at Y = 72 leads.
  const double leading = 0.70 * std::pow(3.0, 0.26);
  const double trailing = 0.48 * std::pow(3.0, 0.38);
  const double side = 0.64 * std::pow(3.0, 0.34);
  addPile(0.0, 0.0, 0.0, 0.0, 90.0);
  addPile(0.0, 72.0, 0.0, 0.0, 90.0);
  giveDiameter(24.0);
  m.control.reductionFactorOption = 3;
  m.control.definedMovementY = 1.0;
  m.control.definedMovementZ = 0.0;
  // errorDetail is streamed so a failed pass shows its message.
  ASSERT_EQ(prepare(), kOk) << errorDetail();
  EXPECT_NEAR(m.pileFactors[kPFactorYCopy][1], trailing, 1e-6);
  EXPECT_NEAR(m.pileFactors[kPFactorYCopy][2], leading, 1e-6);
  EXPECT_NEAR(m.pileFactors[kPFactorZ][1], side, 1e-6);
  EXPECT_NEAR(m.pileFactors[kPFactorZ][2], side, 1e-6);
  EXPECT_NEAR(m.pileFactors[kPMultiplierY][1], trailing, 1e-6);
  EXPECT_NEAR(m.pileFactors[kPMultiplierY][2], leading, 1e-6);
  // The estimated options give every y-multiplier table the value 1.0.
  for (int table : {kYMultiplierY, kYFactorYCopy, kYFactorZ}) {
    EXPECT_EQ(m.pileFactors[table][1], 1.0);
    EXPECT_EQ(m.pileFactors[table][2], 1.0);
  }
}

// Piles at one place would get a factor of 0, which takes their soil away: the estimated
// options stop before the analysis and name both rows and their lines.
TEST_F(ModelPreparationTest, CoincidentPilesNeedUserFactors) {
  for (int option : {1, 3}) {
    // Each option starts from fresh constants and pile groups, so the second option cannot pass on
    // what the first left.
    resetRunConstants(m);
    m.nPileGroups = 0;
    m.control.reductionFactorOption = option;
    addPile(0.0, 0.0, 0.0, 0.0, 90.0);
    addPile(0.0, 36.0, 0.0, 0.0, 90.0);
    addPile(0.0, 36.0, 0.0, 0.0, 90.0);
    m.pileRowLines[1] = 30;
    m.pileRowLines[2] = 40;
    m.pileRowLines[3] = 52;
    giveDiameter(12.0);
    clearErrorDetail();
    EXPECT_EQ(prepare(), kRangeError) << option;
    EXPECT_NE(errorDetail().find("pile groups 2 and 3 (lines 40 and 52)"), std::string::npos)
        << errorDetail();
    EXPECT_NE(errorDetail().find("need user factors (reductionFactorOption 2)"),
              std::string::npos);
  }
  // With user factors the same layout runs.
  m.control.reductionFactorOption = 2;
  // The same layout passes once every group carries its own factors of 0.5 under option 2.
  for (int g = 1; g <= 3; ++g) {
    PileGroup& p = m.pileGroups[g];
    p.pFactorY = p.yFactorY = p.pFactorZ = p.yFactorZ = 0.5;
  }
  EXPECT_EQ(prepare(), kOk);

  // A two-dimensional row of two piles at zero spacing.
  m.control.analysisType = 2;
  m.control.reductionFactorOption = 1;
  // A default PileRow has zero spacing, so two piles in the row stand at one place.
  m.pileRows[1] = PileRow{};
  m.pileRows[1].pileCount = 2;
  m.pileRows[1].property = 1;
  m.nPileGroups = 1;
  m.pileRowLines[1] = 7;
  clearErrorDetail();
  EXPECT_EQ(prepare(), kRangeError);
  EXPECT_NE(errorDetail().find("pile group 1 (line 7) stands for piles at one place"),
            std::string::npos)
      << errorDetail();
  // The detail is cleared so that no message from this test is left for later ones.
  clearErrorDetail();
}

// Without reduction factors every pile is analysed with multipliers of 1, whatever a front end
// left in the factor columns of the pile rows (zeros would take the soil away).
TEST_F(ModelPreparationTest, NoReductionFactorsMeansMultipliersOfOne) {
  for (int type : {3, 2}) {
    resetRunConstants(m);
    m.nPileGroups = 0;
    m.control.analysisType = type;
    m.control.reductionFactorOption = 0;
    PileGroup& g = addPile(0.0, 0.0, 0.0, 0.0, 90.0);
    g.pFactorY = g.yFactorY = g.pFactorZ = g.yFactorZ = 0.0;
    m.pileRows[1] = PileRow{};
    m.pileRows[1].pileCount = 1;
    m.pileRows[1].property = 1;
    m.pileRows[1].pFactor = 0.0;
    m.pileRows[1].yFactor = 0.0;
    ASSERT_EQ(prepare(), kOk);
    // All six factor tables must read 1.0 for the pile, in both dimensions.
    for (int table = 1; table <= 6; ++table) {
      EXPECT_EQ(m.pileFactors[table][1], 1.0) << "type " << type << ", table " << table;
    }
  }
}

TEST_F(ModelPreparationTest, HandOverClearsThePrintedCurvesSwitch) {
  m.control.printPyCurvesOn = 1;
  // The returned 1 is the value the driver restores at the end.
  EXPECT_EQ(handOverToDriver(m), 1);
  EXPECT_EQ(m.control.printPyCurvesOn, 0);
}

}  // namespace
}  // namespace tavro
