// Model preparation: the working data every analysis reads, derived from the input tables in
// one pass, table by table, so that each table's echo in the report can stand in front of its
// derivation: the cap width, the default stiffness levels, the pile table with the cap element
// and `PI`, the angles in radians, the section properties, the soil profile, the generated
// curves and the group reduction factors the run starts with.
#pragma once

#include "io/error_code.h"
#include "model/analysis_model.h"
#include "model/pile_table.h"
#include "soil/soil_profile.h"

namespace tavro {

/// The working tables the preparation writes.
struct PreparedTables {
  PileTable& piles;
  SectionProperties& sections;
  SoilProfile& soil;
};

// ---- The steps, in the order of the pass --------------------------------------------------

/// Table B: keeps the cap thickness and width beside the pile table; in a three-dimensional run
/// the model's `capWidth` becomes the cap diagonal, sqrt(capLength² + capWidth²).
void prepareCap(AnalysisModel& m, PileTable& piles);

/// Table C, one case: a case that estimates the cap stiffness without levels of its own gets
/// the ten default levels 0.1, log10 2, ..., log10 10.
void prepareLoadCase(LoadCase& loadCase);

/// Table D: the pile table rows copied from the pile rows of the run (angles still in degrees),
/// and, with user reduction factors (option 2) only, the factor columns into the per-pile
/// factor tables. A row's axial load factor is 1.0 unless `axialLoadFactorOn` is set.
void buildPileTable(AnalysisModel& m, PileTable& piles);

/// Table D: the cap element after the last pile, and `PI` = 2·asin(1) when the run has piles.
/// `groundSurface` is the ground surface of this run (the top of soil layer 1).
void addCapElement(AnalysisModel& m, PileTable& piles, double groundSurface);

/// Table D, two-dimensional run: the head coordinates and the slope angle in radians that the
/// two-dimensional analysis reads.
void keepPlaneGeometry(const AnalysisModel& m, PileTable& piles);

/// After the Table D echo of a three-dimensional run: `alpha` and `beta` of every pile in
/// radians.
void convertPileAngles(const AnalysisModel& m, PileTable& piles);

/// Before the generated load-settlement curves: the length check of every pile (row) against the
/// deepest soil layer, which writes its fatal error and returns 3 (13 for the rows of a
/// two-dimensional run) for the first pile whose nodes reach below it.
ErrorCode checkPileTips(const AnalysisModel& m, const PileTable& piles, const SoilProfile& soil);

// Table E: buildSectionProperties, beside the section properties (model/pile_table.h).

// ---- The pass -----------------------------------------------------------------------------

/// The whole preparation of one run, after the reader. Returns 0 or the code that ends the run.
ErrorCode prepareModel(AnalysisModel& m, const PreparedTables& tables);

/// The hand-over to the driver: clears `printPyCurvesOn` in the model for the analyses and
/// returns the value it held, which the driver restores at the end.
int handOverToDriver(AnalysisModel& m);

/// The ground surface of this run: the top of soil layer 1, 0.0 without soil layers.
double groundSurfaceOf(const AnalysisModel& m);

}  // namespace tavro
