#include "plane/plane_cap_tables.h"

#include "io/channels.h"
#include "protocol/line_writer.h"
#include "protocol/unit_labels.h"

namespace tavro {
namespace {

/// `count` reals of `width` and `digits` after `lead` blanks, as one composed line.
void writeValues(int channel, int lead, int width, int digits, const double* v, int count,
                 int trailing = 0) {
  writeBlanks(channel, lead);
  for (int i = 0; i < count; ++i) {
    writeReal(channel, width, digits, v[i]);
    writeBlanks(channel, trailing);
  }
  endLine(channel);
}

/// The load and the displacement at the origin, as the report and the summary file show them.
void writeOriginBlock(int channel, const Vector3& F, const Vector3& D) {
  const UnitLabels& l = unitLabels();
  writeRecord(channel, "(/,/,/,5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  writeRecord(channel, "(/,/,5X,'* EQUIVALENT CONC. LOAD AT ORIGIN *')");
  writeRecord(channel, "(/,13X,'VERT. LOAD,',A4,4X,'HORI. LOAD,',A4,4X,'MOMENT,',A2,A1,A3)",
              l.forceLabel4, l.forceLabel4, l.lengthLabel2, l.product, l.forceLabel3);
  writeValues(channel, 5, 19, 5, F.data(), 3);
  writeRecord(channel, "(/,/,5X,'* DISPLACEMENT OF GROUPED PILE ','FOUNDATION AT ORIGIN *')");
  writeRecord(channel, "(/,16X,'VERTICAL,',A2,6X,'HORIZONTAL,',A2,5X,'ROTATION,',A3)",
              l.lengthLabel2, l.lengthLabel2, l.radians);
  writeValues(channel, 5, 19, 5, D.data(), 3);
}

}  // namespace

void writePlaneCapTables(const Vector3& F, const Vector3& D, int iterations) {
  const UnitLabels& l = unitLabels();
  writeOriginBlock(kReport, F, D);
  writeRecord(kReport, "(/,/,10X,'NUMBER OF ITERATIONS = ',I3)", iterations);
  writeRecord(kStatusFile, "(/,10X,'NUMBER OF GLOBAL ITERATIONS = ',I4,/)", iterations);
  writeOriginBlock(kSummaryFile, F, D);

  writeRecord(kCaseSummaryWork, "(/,5X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  writeRecord(kCaseSummaryWork,
              "(8X,3X,'LOAD X,',A3,2X,3X,'LOAD Y,',A3,2X,1X,' MOM Z,',A2,A1,A3)", l.forceLabel3,
              l.forceLabel3, l.lengthLabel2, l.product, l.forceLabel3);
  writeValues(kCaseSummaryWork, 7, 15, 5, F.data(), 3);
  writeRecord(kCaseSummaryWork,
              "(/,5X,'* DISPLACEMENT OF GROUPED PILE ','FOUNDATION AT ORIGIN *')");
  writeRecord(kCaseSummaryWork, "(8X,4X,'DISP X,',A2,2X,4X,'DISP Y,',A2,2X,3X,' ROT Z,',A3)",
              l.lengthLabel2, l.lengthLabel2, l.radians);
  writeValues(kCaseSummaryWork, 7, 15, 5, D.data(), 3);

  writePlaneIndexCapTables(F, D);
}

void writePlaneIndexCapTables(const Vector3& F, const Vector3& D) {
  writeRecord(kResultIndex, "(5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  writeRecord(kResultIndex, "('* EQUIVALENT CONC. LOAD AT ORIGIN *')");
  writeValues(kResultIndex, 0, 18, 8, F.data(), 3, 5);
  writeRecord(kResultIndex, "('* DISPLACEMENT OF PILE CAP AT ORIGIN *')");
  writeValues(kResultIndex, 0, 18, 8, D.data(), 3, 5);
}

void writePlanePassiveResistance(double force, double position) {
  const UnitLabels& l = unitLabels();
  for (int channel : {kReport, kSummaryFile}) {
    writeRecord(channel, "(/,/,5X,'* PASIVE RESISTANCE IN PILE CAP *')");
    writeRecord(channel, "(/,5X,9X,'HORI. LOAD,',A3,6X,'POSITION,',A3)", l.forceLabel3,
                l.lengthLabel3);
    const double v[2] = {force, position};
    writeValues(channel, 5, 19, 5, v, 2);
  }
}

}  // namespace tavro
