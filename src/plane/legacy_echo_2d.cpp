/*
 * Writes the input of a two-dimensional pile-group model back out as formatted records: a title
 * block, then tables C to H, then the group reduction factors and the soil movement.
 * writeLegacyEcho2D runs the same fixed sequence of table writers on the report and then on the
 * summary file, so both files get the same lines. Each writer walks the model's arrays from index
 * 1 up to their count fields. It formats values through writeRecord with Fortran-style edit
 * descriptors and takes unit text from the shared unitLabels() rather than from the model.
 * Switches and flags in the model decide whether the optional parts appear, and Table D also reads
 * the pile table for each group's slope.
 */
#include "plane/legacy_echo_2d.h"

#include <cmath>
#include <string_view>

#include "io/channels.h"
#include "protocol/banner.h"
#include "protocol/line_writer.h"
#include "protocol/unit_labels.h"

namespace tavro {
namespace {

// Any code other than the two known unit constants prints "OPEN", which still fills the A4 field
// of Table C.
std::string_view unitsText(int unitsCode) {
  if (unitsCode == kEnglishUnits) return "ENGL";
  if (unitsCode == kSIUnits) return "METR";
  return "OPEN";
}

// Connection codes 1 to 3 have a text; any other code repeats the text of the row before.
std::string_view connectionText(int code, std::string_view& previous) {
  static constexpr std::string_view kTexts[] = {"PIN", "FIX", "RES"};
  // Code 1 gives "PIN", 2 "FIX" and 3 "RES". Writing through the reference lets a later row with
  // another code reuse the last text, so rows must be passed in order.
  if (code >= 1 && code <= 3) previous = kTexts[code - 1];
  return previous;
}

/// The soil type as this echo names it: a vuggy limestone is "a rock".
std::string_view soilTypeText(int type) {
  // An unknown type gives an empty string, so the A field after "LAYER n" prints nothing.
  switch (type) {
    case kSoftClay: return "THE SOIL IS A SOFT CLAY";
    case kStiffClayWithFreeWater: return "THE SOIL IS A STIFF CLAY WITH FREE WATER";
    case kStiffClayWithoutFreeWater: return "THE SOIL IS A STIFF CLAY WITHOUT FREE WATER";
    case kSand: return "THE SOIL IS A SAND";
    case kUserCurves: return "THE SOIL-RESISTANCE CURVES SPECIFIED BY THE USER";
    case kVuggyLimestone: return "THE LAYER IS A ROCK";
    case kSilt: return "THE SOIL IS A SILT";
    case kApiSand: return "THE SOIL IS A SAND USING API CRITERIA";
    case kWeakRock: return "THE LAYER IS A WEAK ROCK";
    case kStiffClayInitialK: return "THE SOIL IS A STIFF CLAY WITHOUT FREE WATER, INITIAL K";
    case kLiquefiedSand: return "THE SOIL IS A LIQUEFIED SAND";
    default: return "";
  }
}

// Each leading slash in a layout ends the current line, so "(/,/,5X,...)" leaves two blank lines
// before the title.
void echoTitle(int channel, const AnalysisModel& m, const std::string& version) {
  writeBanner(channel, version);
  writeRecord(channel, "(/,/,5X,A80)", m.title.view());
  writeRecord(channel, "(/,/,/,16X,'*****',5X,'INPUT INFORMATION',5X,'*****',/)");
}

void echoLoads(int channel, const AnalysisModel& m, int i) {
  const UnitLabels& u = unitLabels();
  const LoadCase& c = m.loadCases[i];
  writeRecord(channel, "(/,10X,'LOAD CASE ',I5,5X,A80)", i, c.name.view());
  writeRecord(channel, "(/,10X,'V LOAD,',A3,5X,'H LOAD,',A3,4X,'MOMENT,',A3,A1,A2,/)",
              u.forceLabel3, u.forceLabel3, u.forceLabel3, u.product, u.lengthLabel2);
  // Loads are 1-based, so a count of zero writes no rows under the headings.
  for (int k = 1; k <= c.nConcentratedLoads(); ++k) {
    const ConcentratedLoad& l = c.concentratedLoads[k];
    // Each value ends under the end of its heading.
    writeBlanks(channel, 5);
    // The 5 blanks plus a 15-wide field end at column 20, as does "V LOAD,LBS" after 10X. 20+15=35
    // matches the end of "H LOAD,LBS", and 35+17=52 matches the end of "MOMENT,LBS-IN" after its
    // 4X.
    writeReal(channel, 15, 5, l.verticalX);
    writeReal(channel, 15, 5, l.horizontalY);
    writeReal(channel, 17, 5, l.momentZ);
    endLine(channel);
  }
  for (int k = 1; k <= c.nDistributedLoads(); ++k) {
    const DistributedLoad& d = c.distributedLoads[k];
    // Each distributed load names its curve set, a range of groups with a step, and the factor
    // applied to the curve.
    writeRecord(channel,
                "(10X,'DISTRIBUTED LOAD CURVE',I5,' ON GROUPS',I5,' TO',I5,' BY',I3,"
                "',  FACTOR',F10.4)",
                d.setY, d.firstPile, d.lastPile, d.pileIncrement, d.factorY);
  }
  // Only type 1 counts as static; every other value prints as cyclic with its cycle count.
  if (c.loadingType() == 1) {
    writeRecord(channel, "(/,10X,'STATIC LOADING')");
  } else {
    writeRecord(channel, "(/,10X,'CYCLIC LOADING',5X,'NUMBER OF CYCLES = ',I6)", c.cycles());
  }
}

void echoControls(int channel, const AnalysisModel& m, int i) {
  const LoadCase& c = m.loadCases[i];
  writeRecord(channel, "(/,10X,'CONTROL PARAMETERS OF LOAD CASE ',I5)", i);
  writeRecord(channel, "(10X,'TOLERANCE ON CONVERGENCE OF PILE CAP  = ',1P,E12.4)",
              c.capTolerance());
  writeRecord(channel, "(10X,'TOLERANCE ON DEFLECTION OF PILES      = ',1P,E12.4)",
              c.pileDeflectionTolerance());
  writeRecord(channel, "(10X,'MAXIMUM ITERATIONS OF PILE CAP        = ',I12)",
              c.maxFoundationIterations());
  writeRecord(channel, "(10X,'MAXIMUM ITERATIONS OF PILES           = ',I12)",
              c.maxPileIterations());
  writeRecord(channel, "(10X,'LOAD INCREMENT FACTOR                 = ',F12.4)",
              c.incrementFactor());
  writeRecord(channel, "(10X,'MINIMUM LOAD INCREMENT FACTOR         = ',F12.4)",
              c.minimumIncrementFactor());
}

/// The loads of every case, the p-y code of the run, then the controls of every case.
void echoTableC(int channel, const AnalysisModel& m, int printPyCurvesOn) {
  writeRecord(channel, "(/,/,5X,'* TABLE C *  LOAD AND CONTROL PARAMETERS')");
  writeRecord(channel, "(/,10X,'UNITS SYSTEM  = ',A4)", unitsText(m.control.unitsCode));
  // Loads and controls are two separate passes over the cases, with the KPYOP lines between them.
  // Merging the loops would change the table layout.
  for (int i = 1; i <= m.nLoadCases; ++i) echoLoads(channel, m, i);
  // The value is printed as given in I2, so 2 appears as " 2" after "KPYOP =".
  writeRecord(channel,
              "(/,/,9X,'KPYOP = ',I2,5X,'(CODE TO GENERATE P-Y CURVES)',/,/,9X,"
              "'( KPYOP = 1 IF P-Y YES; = 0 IF P-Y NO; = -1 IF P-Y ONLY )')",
              printPyCurvesOn);
  for (int i = 1; i <= m.nLoadCases; ++i) echoControls(channel, m, i);
}

void echoTableD(int channel, const AnalysisModel& m, const PileTable& piles) {
  const UnitLabels& u = unitLabels();
  writeRecord(channel, "(/,/,5X,'* TABLE D *   ARRANGEMENT OF PILE GROUPS')");
  writeRecord(channel, "(/,7X,'GROUP  CONNECT  NO OF PILE PILE NO  L-S CURVE  ','P-Y CURVE')");
  // Three blanks fill the A3 field if the first group has no code from 1 to 3.
  std::string_view previous = "   ";
  for (int i = 1; i <= m.nPileGroups; ++i) {
    const PileRow& r = m.pileRows[i];
    // connectionText updates previous, so it must see the groups in ascending order.
    writeRecord(channel, "(7X,I5,4X,A3,2X,I12,1X,I7,2X,I9,2X,I9)", i,
                connectionText(r.connection, previous), r.pileCount, r.property, r.axialCurve,
                r.pyCurveSet);
  }
  writeRecord(channel,
              "(/,7X,'GROUP',9X,'VERT,',A2,5X,'HOR,',A2,4X,'SLOPE,',A2,A1,A2,2X,'GROUND,',A2,1X,"
              "'SPRING,',A3,A1,A2)",
              u.lengthLabel2, u.lengthLabel2, u.lengthLabel2, u.quotient, u.lengthLabel2,
              u.lengthLabel2, u.forceLabel3, u.product, u.lengthLabel2);
  // The second pass reads the same rows for positions, ground and spring values.
  for (int i = 1; i <= m.nPileGroups; ++i) {
    const PileRow& r = m.pileRows[i];
    // The slope as the tangent of the batter the analysis uses.
    writeRecord(channel, "(7X,I5,F16.3,F11.3,F15.5,F11.3,1P,E14.4)", i, r.vertical,
                r.horizontal, std::tan(piles[i].planeSlope), r.ground, r.spring);
  }
}

void echoTableE(int channel, const AnalysisModel& m) {
  const UnitLabels& u = unitLabels();
  writeRecord(channel, "(/,/,5X,'* TABLE E *   PILE GEOMETRY AND PROPERTIES')");
  for (int p = 1; p <= m.nPileProperties; ++p) {
    const PileProperty& prop = m.pileProperties[p];
    writeRecord(channel, "(/,7X,'PILE PROPERTY',I5,5X,'INCREMENTS',I5,5X,'LENGTH,',A2,F12.3)", p,
                prop.increments, u.lengthLabel2, prop.length);
    // Each section covers the span from/to along the pile, names its cross section and gives its
    // modulus. Its unit is built from force, quotient, length and a power of two.
    for (int k = 1; k <= prop.nSections; ++k) {
      const PropertySection& s = prop.sections[k];
      writeRecord(channel,
                  "(9X,'FROM',F12.3,'  TO',F12.3,'  SECTION',I5,'  E,',A3,A1,A2,A2,A1,1P,E12.4)",
                  s.from, s.to, s.crossSection, u.forceLabel3, u.quotient, u.lengthLabel2,
                  u.power, u.two, s.modulus);
    }
  }
  // The width is taken from the diameter slot of the section values, and the inertia label uses a
  // literal power of 4.
  for (int c = 1; c <= m.nCrossSections; ++c) {
    const PileSection& s = m.crossSections[c];
    writeRecord(channel, "(/,7X,'CROSS SECTION',I5,2X,A32)", c, s.name.view());
    writeRecord(channel,
                "(9X,'WIDTH,',A2,F12.3,5X,'AREA,',A2,A2,A1,F12.3,5X,'I,',A2,A2,A1,1P,E12.4)",
                u.lengthLabel2, s.values[kDiameter], u.lengthLabel2, u.power, u.two,
                s.values[kArea], u.lengthLabel2, u.power, "4", s.values[kInertiaZ]);
  }
  // Any value other than exactly 1 ends Table E here, skipping all moment-curvature curves.
  if (m.control.nonlinearBendingOn != 1) return;
  for (int set = 1; set <= m.nMomentCurvatureSets; ++set) {
    const MomentCurvatureSet& mc = m.momentCurvatureSets[set];
    for (int k = 1; k <= mc.nCurves; ++k) {
      const MomentCurvatureCurve& curve = mc.curves[k];
      writeRecord(channel, "(/,7X,'MOMENT-CURVATURE SET',I5,', CURVE',I3,', AXIAL LOAD,',A3,1P,"
                           "E12.4)",
                  set, k, u.forceLabel3, curve.axialLoad);
      // Curvature is labelled as one over length by passing "1" ahead of the quotient sign.
      writeRecord(channel, "(9X,'     MOMENT,',A3,A1,A2,'  CURVATURE,',A1,A1,A2)",
                  u.forceLabel3, u.product, u.lengthLabel2, "1", u.quotient, u.lengthLabel2);
      for (int i = 1; i <= curve.nPoints; ++i) {
        writeRecord(channel, "(9X,1P,E18.4,E18.4)", curve.points[i].moment,
                    curve.points[i].curvature);
      }
    }
  }
}

void echoTableF(int channel, const AnalysisModel& m) {
  const UnitLabels& u = unitLabels();
  writeRecord(channel, "(/,/,5X,'* TABLE F *   AXIAL LOAD VS SETTLEMENT')");
  // When the switch is not 1, the note replaces the curves and the function returns before the
  // loop.
  if (m.planeEchoSwitches[kPlaneEchoAxialCurves] != 1) {
    writeRecord(channel,
                "(/,5X,'(THE LOAD-SETTLEMENT CURVE OF SINGLE PILE IS',' GENERATED INTERNALLY)')");
    return;
  }
  for (int c = 1; c <= m.nAxialCurves; ++c) {
    const AxialCurveInput& curve = m.axialCurves[c];
    writeRecord(channel, "(/,7X,'CURVE',I5,5X,'SETTLEMENT,',A2,5X,'AXIAL LOAD,',A3)", c,
                u.lengthLabel2, u.forceLabel3);
    for (int i = 1; i <= curve.nPoints; ++i) {
      writeRecord(channel, "(12X,1P,E18.4,E18.4)", curve.points[i].displacement,
                  curve.points[i].load);
    }
  }
}

void echoTableG(int channel, const AnalysisModel& m) {
  // Unlike Table F, this table prints not even its heading unless the switch is 1.
  if (m.planeEchoSwitches[kPlaneEchoInputPyCurves] != 1) return;
  const UnitLabels& u = unitLabels();
  writeRecord(channel, "(/,/,5X,'* TABLE G *   INPUT P-Y CURVES')");
  for (int set = 1; set <= m.nPyCurveSets; ++set) {
    const PyCurveSet& s = m.pyCurveSets[set];
    for (int k = 1; k <= s.nCurves; ++k) {
      const PyCurve& curve = s.curves[k];
      writeRecord(channel, "(/,7X,'SET',I5,', CURVE',I3,' AT X,',A2,' = ',F12.3)", set, k,
                  u.lengthLabel2, curve.x);
      writeRecord(channel, "(12X,'            Y,',A2,'      P,',A3,A1,A2)", u.lengthLabel2,
                  u.forceLabel3, u.quotient, u.lengthLabel2);
      for (int i = 1; i <= curve.nPoints; ++i) {
        writeRecord(channel, "(12X,1P,E16.4,E16.4)", curve.points[i].y, curve.points[i].p);
      }
    }
  }
}

void echoTableH(int channel, const AnalysisModel& m) {
  const UnitLabels& u = unitLabels();
  writeRecord(channel, "(/,/,5X,'* TABLE H *   SOIL DATA FOR AUTO P-Y CURVES')");
  // With no layers only the heading appears. The guard also keeps soilLayers[1] from being read
  // for the ground surface.
  if (m.nSoilLayers < 1) return;
  // The ground surface is the top of the first layer.
  writeRecord(channel, "(/,7X,'GROUND SURFACE AT X,',A2,' = ',F12.3)", u.lengthLabel2,
              m.soilLayers[1].xTop);
  for (int k = 1; k <= m.nSoilLayers; ++k) {
    const SoilLayer& l = m.soilLayers[k];
    writeRecord(channel, "(/,7X,'LAYER',I3,2X,A)", k, soilTypeText(l.type));
    writeRecord(channel,
                "(9X,'X AT THE TOP,',A2,F12.3,5X,'X AT THE BOTTOM,',A2,F12.3)", u.lengthLabel2,
                l.xTop, u.lengthLabel2, l.xBottom);
    // Row 1 of points holds values at the layer top and row 2 at the bottom. Column 4 is printed
    // under K here, column 1 under GAMMA and columns 2 and 3 under C and PHI below.
    writeRecord(channel, "(9X,'K,',A3,A1,A2,A2,A1,1P,2E14.4)", u.forceLabel3, u.quotient,
                u.lengthLabel2, u.power, u.three, l.points[1][4], l.points[2][4]);
  }
  writeRecord(channel, "(/,7X,'DISTRIBUTION OF EFFECTIVE UNIT WEIGHT WITH DEPTH')");
  writeRecord(channel, "(9X,'          X,',A2,'     GAMMA,',A3,A1,A2,A2,A1)", u.lengthLabel2,
              u.forceLabel3, u.quotient, u.lengthLabel2, u.power, u.three);
  for (int k = 1; k <= m.nSoilLayers; ++k) {
    const SoilLayer& l = m.soilLayers[k];
    // Each layer gives one row at its top and one at its bottom, so shared boundaries appear
    // twice.
    writeRecord(channel, "(9X,F14.3,1P,E14.4)", l.xTop, l.points[1][1]);
    writeRecord(channel, "(9X,F14.3,1P,E14.4)", l.xBottom, l.points[2][1]);
  }
  writeRecord(channel, "(/,7X,'DISTRIBUTION OF STRENGTH PARAMETERS WITH DEPTH')");
  writeRecord(channel, "(9X,'          X,',A2,'         C,',A3,A1,A2,A2,A1,'   PHI,DEG')",
              u.lengthLabel2, u.forceLabel3, u.quotient, u.lengthLabel2, u.power, u.two);
  for (int k = 1; k <= m.nSoilLayers; ++k) {
    const SoilLayer& l = m.soilLayers[k];
    // 0P resets the scale that 1P set. Without it the F10.3 field for the angle would print ten
    // times the value.
    writeRecord(channel, "(9X,F14.3,1P,E14.4,0P,F10.3)", l.xTop, l.points[1][2], l.points[1][3]);
    writeRecord(channel, "(9X,F14.3,1P,E14.4,0P,F10.3)", l.xBottom, l.points[2][2],
                l.points[2][3]);
  }
}

void echoFactorsAndMovement(int channel, const AnalysisModel& m) {
  const UnitLabels& u = unitLabels();
  // Any nonzero option prints the table, one row per pile group.
  if (m.control.reductionFactorOption != 0) {
    writeRecord(channel,
                "(/,/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS',/,/,7X,"
                "'     GROUP NO     P-FACTOR     Y-FACTOR')");
    for (int g = 1; g <= m.nPileGroups; ++g) {
      // The first index picks the multiplier kind and the second the group.
      writeRecord(channel, "(12X,I5,5X,F12.4,1X,F12.4)", g, m.pileFactors[kPMultiplierY][g],
                  m.pileFactors[kYMultiplierY][g]);
    }
  }
  // The movement profile appears only when the flag is exactly 1.
  if (m.control.soilMovementOn != 1) return;
  writeRecord(channel, "(/,/,7X,'SOIL MOVEMENT',/,/,9X,'          X,',A2,'  MOVEMENT,',A2)",
              u.lengthLabel2, u.lengthLabel2);
  for (int i = 1; i <= m.soilMovement.nPoints; ++i) {
    const SoilMovementPoint& p = m.soilMovement.points[i];
    writeRecord(channel, "(9X,F14.3,1P,E14.4)", p.depth, p.movementY);
  }
}

}  // namespace

void writeLegacyEcho2D(const AnalysisModel& m, const PileTable& piles, int printPyCurvesOn,
                       const std::string& version) {
  // Every writer runs in full for one channel before the next, so the summary file repeats the
  // report line for line. The order of the calls is the order of the tables.
  for (int channel : {kReport, kSummaryFile}) {
    echoTitle(channel, m, version);
    echoTableC(channel, m, printPyCurvesOn);
    echoTableD(channel, m, piles);
    echoTableE(channel, m);
    echoTableF(channel, m);
    echoTableG(channel, m);
    echoTableH(channel, m);
    echoFactorsAndMovement(channel, m);
  }
}

}  // namespace tavro
