// The p-y fixture with pile groups and a pile property, for the tests of the curve outputs.
#pragma once

#include <memory>
#include <vector>

#include "report/printed_py_curves.h"
#include "soil/py_test_fixture.h"

namespace tavro::testing {

/// Table N over the soil fixture: piles whose head is at x = 0 with ground offset `ground`,
/// one property of length 10 in 10 elements and a constant width.
class CurveOutputFixture : public PyFixture {
 protected:
  void SetUp() override {
    PyFixture::SetUp();
    m->pileProperties[1].nSections = 1;
    m->pileProperties[1].increments = 10;
    m->pileProperties[1].length = 10.0;
    m->pileProperties[1].sections[1] = {0.0, 10.0, 1, 3.0E7, 0, 0};
    piles->NPILES = 2;
    for (int g = 1; g <= 2; ++g) {
      (*piles)[g].property = 1;
      m->pileFactors[kPMultiplierY][g] = 1.0;
      m->pileFactors[kYMultiplierY][g] = 1.0;
    }
    width(2.0);
    m->cap.capWidth = 7.0;
    m->cap.capThickness = 2.0;
  }
  void width(double b) {
    sections->sections[1][1].top.diameter = b;
    sections->sections[1][1].bottom.diameter = b;
  }
  void request(int group, double depth, std::vector<double> ys = {}) {
    PrintedPyCurve& r = m->printedPyCurves[++m->nPrintedPyCurves];
    r.pileGroup = group;
    r.depth = depth;
    r.nDeflections = static_cast<int>(ys.size());
    for (std::size_t i = 0; i < ys.size(); ++i) r.deflections[static_cast<int>(i) + 1] = ys[i];
  }
  CurveOutputInputs inputs() { return {*m, *piles, *profile, *sections}; }

  std::unique_ptr<PileTable> piles = std::make_unique<PileTable>();
  std::unique_ptr<SectionProperties> sections = std::make_unique<SectionProperties>();
};


}  // namespace tavro::testing
