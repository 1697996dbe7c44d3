/*
 * Builds the foundation's stiffness at the cap origin for one level and prints it.
 * equivalentStiffnessAtOrigin turns each pile's secant stiffnesses into a beam with pileBeamOf and
 * traces that beam. It then condenses the beam to a head stiffness, carries it to the origin
 * through the pile's transformation and adds it into K0. A released head rotation left without
 * stiffness raises a warning. writeOriginStiffness then writes K0, with the level's load,
 * displacement and target test, to the cap matrix file, the report, the summary and the result
 * index.
 */
#include "group/origin_stiffness.h"

#include <algorithm>

#include "group/pile_geometry.h"
#include "io/channels.h"
#include "protocol/line_writer.h"
#include "protocol/unit_labels.h"

namespace tavro {
namespace {

/// The label of the chosen freedom on the target line; displacements also show the length unit.
/// The third freedom of a plane cap is its rotation.
const char* targetLabel(int dof, int ndof) {
  // Freedom 3 is the Z displacement in space but the rotation about Z on a plane cap of three
  // freedoms; any freedom past 5 is labelled as the rotation about Z.
  switch (dof) {
    case 1: return "(5X,'  DISPLACEMENT X,',\\)";
    case 2: return "(5X,'  DISPLACEMENT Y,',\\)";
    case 3: return ndof == 3 ? "(5X,'      ROTATION Z,',\\)" : "(5X,'  DISPLACEMENT Z,',\\)";
    case 4: return "(5X,'      ROTATION X,',\\)";
    case 5: return "(5X,'      ROTATION Y,',\\)";
    default: return "(5X,'      ROTATION Z,',\\)";
  }
}

void writeTargetLine(int channel, const TargetTest& t, double computed, int ndof) {
  // Only displacements carry the length unit: freedoms 1-2 in the plane, 1-3 in space. For
  // example, freedom 3 with ndof 3 is a rotation and prints no unit.
  const bool displacement = t.dof <= (ndof == 3 ? 2 : 3);
  const std::string& unit = unitLabels().lengthLabel2;
  writeRecord(channel, targetLabel(t.dof, ndof));
  writeRecord(channel, "('  TARGET =',\\)");
  writeReal(channel, 13, 5, t.target);
  if (displacement) writeRecord(channel, "(' ',A2,\\)", unit);
  writeRecord(channel, "(' , COMPUTED =',\\)");
  writeReal(channel, 13, 5, computed);
  if (displacement) writeRecord(channel, "(' ',A2,\\)", unit);
  endLine(channel);
}

void writeVectorLine(int channel, const char* lead, const Vector6& v, int n) {
  writeRecord(channel, lead);
  for (int i = 0; i < n; ++i) writeReal(channel, 15, 5, v[static_cast<std::size_t>(i)]);
  endLine(channel);
}

void writeIndexVector(const char* heading, const Vector6& v, int n) {
  writeRecord(kResultIndex, heading);
  writeBlanks(kResultIndex, 7);
  for (int i = 0; i < n; ++i) {
    writeReal(kResultIndex, 18, 8, v[static_cast<std::size_t>(i)]);
    writeBlanks(kResultIndex, 5);
  }
  endLine(kResultIndex);
}

}  // namespace

PileBeam pileBeamOf(const PileStiffness& p) {
  PileBeam b{};
  b.nIncrements = p.nIncrements;
  b.spacing = p.spacing;
  b.headAxialForce = p.headAxialForce;
  b.axialStiffness = p.axialStiffness;
  b.torsionalStiffness = p.torsionalStiffness;
  // nodeSpringOf needs the node count to give the head (i = 1) and the tip (i = nNodes) half the
  // interior share. For example, ratios 40 and 25 with h = 12 give 480 inside and 240 at both
  // ends.
  const int nNodes = p.nIncrements + 1;
  for (int i = 1; i <= nNodes; ++i) {
    b.eiY[i] = p.eiY[i];
    b.eiZ[i] = p.eiZ[i];
    b.nodeSpring[i] = nodeSpringOf(p.ratioY[i], p.ratioZ[i], p.spacing, i, nNodes);
  }
  return b;
}

void traceLinearPile(int g, const PileBeam& beam, bool plane) {
  writeRecord(kFlexibilityTrace, "(5X,'PILE=',I5,5X,'NNODES=',I5)", g, beam.nIncrements + 1);
  if (plane) {
    // A plane row has no twist, so only the axial stiffness is traced.
    writeFree(kFlexibilityTrace, beam.axialStiffness);
  } else {
    writeFree(kFlexibilityTrace, beam.axialStiffness, beam.torsionalStiffness);
  }
  for (int k = 1; k <= beam.nIncrements + 1; ++k) writeFree(kFlexibilityTrace, beam.nodeSpring[k]);
}

void warnReleasedWithoutStiffness(int g) {
  writeRecord(kStatusFile,
              "(5X,'** WARNING **  ','PILE GROUP',I5,': A RELEASED HEAD ROTATION HAS NO "
              "STIFFNESS LEFT',/,5X,15X,'IT IS LEFT WITHOUT STIFFNESS AT THE HEAD')",
              g);
}

Matrix6 equivalentStiffnessAtOrigin(const PileTable& piles, const PileStiffnessState& state,
                                    bool withAxialForce) {
  Matrix6 K0{};
  writeRecord(kFlexibilityTrace, "(5X,'NPILES=',I5)", piles.NPILES);
  // Only piles present in both the table and the state are summed; extra entries on either side
  // are skipped silently. The table is indexed from 1 and the state from 0, hence g - 1.
  const int n = std::min(piles.NPILES, static_cast<int>(state.piles.size()));
  for (int g = 1; g <= n; ++g) {
    const PileTableRow& row = piles[g];
    const PileStiffness& p = state.piles[static_cast<std::size_t>(g - 1)];
    const PileBeam beam = pileBeamOf(p);
    traceLinearPile(g, beam, false);
    // Reset for every pile, so the warning names only the pile whose own condensation met the
    // case.
    bool released = false;
    const Matrix6 S = linearPileHeadStiffness(beam, row, withAxialForce, &released);
    if (released) warnReleasedWithoutStiffness(g);
    PileTransformation t{};
    formPileTransformation(piles, g, t);
    const Matrix6 k = stiffnessAtOrigin(t, S);
    // An element-wise sum. K0 starts at zero, so a group with no piles gives a zero matrix.
    for (int i = 0; i < 36; ++i) K0[static_cast<std::size_t>(i)] += k[static_cast<std::size_t>(i)];
  }
  return K0;
}

void writeOriginStiffness(const Matrix6& K0, const OriginStiffnessLevel& level, int ndof) {
  const int n = ndof;
  writeRecord(kCapStiffnessMatrix, "(5X,'* EQV. STIFFNESS MATRIX AT ORIGIN *')");
  for (int i = 1; i <= n; ++i) {
    writeBlanks(kCapStiffnessMatrix, 5);
    for (int j = 1; j <= n; ++j) writeReal(kCapStiffnessMatrix, 19, 5, element(K0, i, j));
    endLine(kCapStiffnessMatrix);
  }

  writeRecord(kSummaryFile, "(/,4X,'   N:',I5,'  FACTOR :',F10.4)", level.level, level.factor);
  writeRecord(kResultIndex, "(4X,'    1','   N:',I5,'  FACTOR :',F10.4)", level.level,
              level.factor);
  // The target lines are written only when the level carries a target test; otherwise `computed`
  // goes unused.
  if (level.target != nullptr) {
    for (int channel : {kReport, kSummaryFile}) {
      writeTargetLine(channel, *level.target, level.computed, n);
    }
  }
  writeIndexVector("(7X,'* EQUIVALENT CONC. LOAD AT ORIGIN *')", level.load, n);
  writeIndexVector("(7X,'* DISPLACEMENT OF PILE CAP AT ORIGIN *')", level.displacement, n);
  for (int channel : {kReport, kSummaryFile}) {
    writeVectorLine(channel, "(2X,' LOAD',\\)", level.load, n);
    writeVectorLine(channel, "(2X,' DISP',\\)", level.displacement, n);
  }

  writeRecord(kReport, "(/,10X,'* EQUIVALENT STIFFNESS MATRIX AT ORIGIN *')");
  writeRecord(kSummaryFile, "(/,10X,'* EQV. STIFFNESS MATRIX AT ORIGIN *')");
  for (int channel : {kReport, kSummaryFile}) {
    const char* heading = "(2X,'  DOF',6(I11,4X))";
    // Any ndof other than 3 gets the six-column heading.
    if (n == 3) {
      writeRecord(channel, heading, 1, 2, 3);
    } else {
      writeRecord(channel, heading, 1, 2, 3, 4, 5, 6);
    }
    for (int i = 1; i <= n; ++i) {
      writeBlanks(channel, 2);
      writeInteger(channel, 5, i);
      for (int j = 1; j <= n; ++j) writeReal(channel, 15, 5, element(K0, i, j));
      endLine(channel);
    }
  }

  // The index file first gets one unnumbered line of the diagonal, then the full matrix with each
  // row numbered.
  writeRecord(kResultIndex, "(5X,5X,2X,\\)");
  writeBlanks(kResultIndex, 2);
  for (int i = 1; i <= n; ++i) {
    writeReal(kResultIndex, 18, 8, element(K0, i, i));
    writeBlanks(kResultIndex, 4);
  }
  endLine(kResultIndex);
  for (int i = 1; i <= n; ++i) {
    writeRecord(kResultIndex, "(5X,I5,2X,\\)", i);
    writeBlanks(kResultIndex, 2);
    for (int j = 1; j <= n; ++j) {
      writeReal(kResultIndex, 18, 8, element(K0, i, j));
      writeBlanks(kResultIndex, 4);
    }
    endLine(kResultIndex);
  }
}

}  // namespace tavro
