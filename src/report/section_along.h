// The section values of a pile property at a distance below its head, for the outputs that
// describe the pile at points other than its nodes: the printed p-y curves and the curve data
// file.
#pragma once

#include "model/analysis_model.h"
#include "model/pile_table.h"

namespace tavro {

struct SectionValuesAt {
  double width;    // equivalent diameter
  double area;
  double Iz;       // second moment of area for bending from the Y deflections
  double Iy;       // the one for bending from the Z deflections
  double modulus;  // E of the section
  double GJ;
};

/// The values of `property` at distance s below the head: linear between the top and bottom
/// of the section that holds s (the first whose bottom is not above s); outside the sections,
/// and in a gap between two, the nearer end of that section. All zero for a property without
/// sections.
SectionValuesAt sectionValuesAt(const AnalysisModel& m, const SectionProperties& sections,
                                int property, double s);

}  // namespace tavro
