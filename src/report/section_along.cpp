/*
 * Interpolates a pile property's section values at depth s between the working values stored for
 * the top and bottom of the chosen section. The modulus is copied from the section as is.
 */
#include "report/section_along.h"

namespace tavro {

SectionValuesAt sectionValuesAt(const AnalysisModel& m, const SectionProperties& sections,
                                int property, double s) {
  SectionValuesAt out{};
  // A property or section count out of range returns every value as 0.
  if (property < 1 || property > kMaxPileProperties) return out;
  const PileProperty& p = m.pileProperties[property];
  const int n = p.nSections;
  if (n < 1 || n > kMaxPropertySections) return out;
  int i = 1;
  while (i < n && s > p.sections[i].to) ++i;
  const PropertySection& sec = p.sections[i];
  double f = 1.0;
  // f is the fraction of the way from the section top: 0 at or above `from`, 1 at or below `to`.
  // For example, a section from 2 to 6 with s = 3 gives f = 0.25.
  if (s <= sec.from) {
    f = 0.0;
  } else if (s < sec.to) {
    f = (s - sec.from) / (sec.to - sec.from);
  }
  const SectionWorkingValues& v = sections.sections[property][i];
  const auto along = [f](double top, double bottom) { return top + f * (bottom - top); };
  out.width = along(v.top.diameter, v.bottom.diameter);
  out.area = along(v.top.area, v.bottom.area);
  out.Iz = along(v.top.Iz, v.bottom.Iz);
  out.Iy = along(v.top.Iy, v.bottom.Iy);
  out.modulus = sec.modulus;
  out.GJ = along(v.top.GJ, v.bottom.GJ);
  return out;
}

}  // namespace tavro
