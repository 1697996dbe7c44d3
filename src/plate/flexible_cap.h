// The flexible cap of a three-dimensional case: the cap's plate generated from the cap and the
// piles, written as a deck beside the report and read back, then solved on the piles with its
// listings in the run's report, summary and plot data files.
#pragma once

#include <string>

#include "group/pile_geometry.h"
#include "io/error_code.h"
#include "model/analysis_model.h"
#include "model/pile_table.h"
#include "model/vector6.h"
#include "plate/plate_model.h"

namespace tavro {

struct ResultRecorder;  // report/result_tables.h

/// The cap's plate: `meshDivisionsY` × `meshDivisionsZ` eight-node elements over the cap's
/// plan (`capLength` along Y by the cap's width along Z, centred at Y = `meshShiftY`,
/// Z = -`meshShiftZ`), nodes numbered row by row from the highest Z, in plate axes (x = Z,
/// y = Y); the cap's material, the load F at the origin as concentrated loads (a torque about X
/// as eight tangential forces around the origin), one pile point per pile head, the load
/// steps of the analysis. `capWidth` is the width of the plan (the input's value).
PlateModel capPlateModel(const AnalysisModel& m, const PileTable& piles, double capWidth,
                         const Vector6& F);

/// The cap's width as the input gave it: in three dimensions the model holds the diagonal.
double inputCapWidth(const AnalysisModel& m);

/// The file beside the report with the extension `ext` (".deck").
std::string besideReport(const std::string& ext);

/// Writes the five records of the name relay "gslab.dat" in the working directory: the
/// runtime status file, the plate deck `deckPath`, the report, the summary file and the plot
/// data file, each padded to 75 characters and never cut.
ErrorCode writeNameRelay(const std::string& deckPath);

/// The cap's model files of mode 2 for the load F at the origin: the numeric model file at
/// `numericPath` and the keyword model file at `keywordPath`, in global axes (X, Y, Z).
ErrorCode writeCapModelFiles(const AnalysisModel& m, const PileTable& piles, const Vector6& F,
                             const std::string& numericPath, const std::string& keywordPath);

/// The flexible cap of one case or combination with the equivalent load F at the origin:
/// mode 1 generates, writes, reads back and solves the plate on the piles; mode 2 writes the
/// model files beside the report (".fcm", ".fck"), names them in the runtime status file and
/// solves nothing. Returns 0, 4 on a
/// stop request, 105 for a mesh that cannot be made or a pile head outside it, 108 for a plate
/// that cannot be solved, or the code of a pile evaluation.
ErrorCode runFlexibleCap(AnalysisModel& m, const PileTable& piles, const PileLoads& loads,
                         bool combination, int number, const Vector6& F,
                         const ResultRecorder* recorder);

}  // namespace tavro
