// The section properties: the working values of every section of every pile property, from its
// cross section and modulus.
#include "io/numeric.h"
#include "model/pile_table.h"

namespace tavro {
namespace {
/// A second moment of area below this is replaced by kCircleInertia·d⁴.
constexpr double kSmallestInertia = single(1.0E-10f);
constexpr double kCircleInertia = single(0.0491f);

// One end of a section: `offset` is 0 for the top values, kBottomValues for the bottom ones.
SectionEnd sectionEnd(const PileSection& c, int offset, double modulus) {
  SectionEnd end{};
  end.diameter = c.values[kDiameter + offset];
  end.area = c.values[kArea + offset];
  end.Iz = c.values[kInertiaZ + offset];
  end.Iy = c.values[kInertiaY + offset];
  end.GJ = c.values[kTorsionalStiffness + offset];
  end.Mn = c.values[kMomentCapacity + offset];
  end.Vn = c.values[kShearCapacity + offset];
  // A section given without a second moment of area is taken as a solid circle.
  const double d2 = end.diameter * end.diameter;
  const double circle = kCircleInertia * (d2 * d2);
  if (end.Iz < kSmallestInertia) end.Iz = circle;
  if (end.Iy < kSmallestInertia) end.Iy = circle;
  end.EIz = modulus * end.Iz;
  end.EIy = modulus * end.Iy;
  return end;
}

}  // namespace

void buildSectionProperties(const AnalysisModel& m, SectionProperties& sections) {
  for (int p = 1; p <= m.nPileProperties; ++p) {
    const PileProperty& property = m.pileProperties[p];
    for (int s = 1; s <= property.nSections; ++s) {
      const PropertySection& section = property.sections[s];
      const PileSection& c = m.crossSections[section.crossSection];
      SectionWorkingValues& values = sections.sections[p][s];
      values.top = sectionEnd(c, 0, section.modulus);
      values.bottom = sectionEnd(c, kBottomValues, section.modulus);
      values.nTaper = c.nTaper;
    }
  }
}

}  // namespace tavro
