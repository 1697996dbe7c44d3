#include "results/run_results.h"

#include <cstdio>

namespace tavro::results {

const std::array<Quantity, 25>& quantities() {
  static const std::array<Quantity, 25> kQuantities = {{
      {1, "localDisplacementX", "DISPL.", "x-DIR"},
      {2, "localDeflectionY", "DISPL.", "y-DIR"},
      {3, "localDeflectionZ", "DISPL.", "z-DIR"},
      {4, "localDeflectionYZ", "DISPL.", "y-z-DIR"},
      {5, "globalDisplacementX", "DISPL.", "X-DIR"},
      {6, "globalDisplacementY", "DISPL.", "Y-DIR"},
      {7, "globalDisplacementZ", "DISPL.", "Z-DIR"},
      {8, "globalDisplacementYZ", "DISPL.", "Y-Z-DIR"},
      {9, "momentZ", "MOMENT", "z-DIR"},
      {10, "momentY", "MOMENT", "y-DIR"},
      {11, "momentYZ", "MOMENT", "y-z-DIR"},
      {12, "shearY", "SHEAR", "y-DIR"},
      {13, "shearZ", "SHEAR", "z-DIR"},
      {14, "shearYZ", "SHEAR", "y-z-DIR"},
      {15, "soilReactionY", "SOIL REACT", "y-DIR"},
      {16, "soilReactionZ", "SOIL REACT", "z-DIR"},
      {17, "soilReactionYZ", "SOIL REACT", "y-z-DIR"},
      {18, "axialForce", "AXIAL F.", "x-DIR"},
      {19, "totalStress", "TOTAL", "STRESS"},
      {20, "flexuralRigidityZ", "FLEX. RIG.", "z-DIR"},
      {21, "flexuralRigidityY", "FLEX. RIG.", "y-DIR"},
      {22, "distributedLoadY", "DIST. LOAD", "y-DIR"},
      {23, "distributedLoadZ", "DIST. LOAD", "z-DIR"},
      {24, "momentDemandToCapacity", "DEM./CAP.", "MOMENT"},
      {25, "shearDemandToCapacity", "DEM./CAP.", "SHEAR"},
  }};
  return kQuantities;
}

const Quantity* quantityByHeadings(const std::string& line1, const std::string& line2) {
  for (const Quantity& q : quantities()) {
    if (line1 == q.line1 && line2 == q.line2) return &q;
  }
  return nullptr;
}

const Quantity* quantityOfColumn(int column) {
  if (column < 1 || column > 25) return nullptr;
  return &quantities()[column - 1];
}

AnalysisResults& analysisOf(RunResults& run, AnalysisKind kind, int number) {
  for (AnalysisResults& a : run.analyses) {
    if (a.kind == kind && a.number == number) return a;
  }
  AnalysisResults& a = run.analyses.emplace_back();
  a.kind = kind;
  a.number = number;
  return a;
}

std::string outcomeWords(const AnalysisResults& a) {
  switch (a.outcome) {
    case Outcome::NotFinished: return "not finished";
    case Outcome::Completed: return "completed";
    case Outcome::Partial: {
      char text[64];
      std::snprintf(text, sizeof text, "partial, at %.2f %% of the load", a.percentOfLoad);
      return text;
    }
    case Outcome::NoCapConvergence: return "no convergence on the cap";
    case Outcome::NoPileConvergence: return "no convergence on piles";
    case Outcome::Singular: return "singular stiffness matrix";
    case Outcome::Skipped: return "skipped";
    case Outcome::ForceZero: return "skipped, no load in its direction";
  }
  return "not finished";
}

std::string analysisLabel(const AnalysisResults& a) {
  const char* extreme = a.number == 1 ? "minimum" : "maximum";
  switch (a.kind) {
    case AnalysisKind::LoadCase: return "load case " + std::to_string(a.number);
    case AnalysisKind::Combination: return "combination " + std::to_string(a.number);
    case AnalysisKind::CaseEnvelope: return std::string("load case envelope (") + extreme + ")";
    case AnalysisKind::CombinationEnvelope:
      return std::string("combination envelope (") + extreme + ")";
  }
  return "analysis";
}

bool incomplete(const AnalysisResults& a) {
  if (a.kind != AnalysisKind::LoadCase && a.kind != AnalysisKind::Combination) return false;
  return a.outcome == Outcome::Partial || a.outcome == Outcome::NoCapConvergence ||
         a.outcome == Outcome::NoPileConvergence || a.outcome == Outcome::Singular;
}

bool someAnalysisIncomplete(const RunResults& run) {
  for (const AnalysisResults& a : run.analyses) {
    if (incomplete(a)) return true;
  }
  return false;
}

}  // namespace tavro::results
