/*
 * Writes the plane frame's cap results. The load F and displacement D at the origin (X, Y,
 * rotation about Z) go to the report, the summary file and the load case summary work file. The
 * iteration count goes to the report and the status file, and the same F and D go on to the index
 * tables and the result collector. The cap's passive resistance is written as one heading and a
 * two-value line on both the report and the summary file.
 */
#include "plane/plane_cap_tables.h"

#include "io/channels.h"
#include "protocol/line_writer.h"
#include "protocol/unit_labels.h"
#include "report/result_collector.h"
#include "report/row_tables.h"

namespace tavro {
namespace {


}  // namespace

void writePlaneCapTables(const Vector3& F, const Vector3& D, int iterations) {
  const UnitLabels& l = unitLabels();
  writeOriginTables2D(kReport, F, D, {5, 19, 5});
  writeRecord(kReport, "(/,/,10X,'NUMBER OF ITERATIONS = ',I3)", iterations);
  writeRecord(kStatusFile, "(/,10X,'NUMBER OF GLOBAL ITERATIONS = ',I4,/)", iterations);
  writeOriginTables2D(kSummaryFile, F, D, {5, 19, 5});

  writeRecord(kCaseSummaryWork, "(/,5X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  writeRecord(kCaseSummaryWork,
              "(8X,3X,'LOAD X,',A3,2X,3X,'LOAD Y,',A3,2X,1X,' MOM Z,',A2,A1,A3)", l.forceLabel3,
              l.forceLabel3, l.lengthLabel2, l.product, l.forceLabel3);
  writeRealLine(kCaseSummaryWork, 7, 15, 5, F.data(), 3);
  writeRecord(kCaseSummaryWork,
              "(/,5X,'* DISPLACEMENT OF GROUPED PILE ','FOUNDATION AT ORIGIN *')");
  writeRecord(kCaseSummaryWork, "(8X,4X,'DISP X,',A2,2X,4X,'DISP Y,',A2,2X,3X,' ROT Z,',A3)",
              l.lengthLabel2, l.lengthLabel2, l.radians);
  writeRealLine(kCaseSummaryWork, 7, 15, 5, D.data(), 3);

  writeIndexCapTables2D(F, D);
  // The collector takes six-slot vectors, so the plane values fill the leading three slots and the
  // rest are zero.
  collectOrigin({F[0], F[1], F[2], 0.0, 0.0, 0.0}, {D[0], D[1], D[2], 0.0, 0.0, 0.0});
}

void writePlanePassiveResistance(double force, double position) {
  const UnitLabels& l = unitLabels();
  for (int channel : {kReport, kSummaryFile}) {
    writeRecord(channel, "(/,/,5X,'* PASIVE RESISTANCE IN PILE CAP *')");
    writeRecord(channel, "(/,5X,9X,'HORI. LOAD,',A3,6X,'POSITION,',A3)", l.forceLabel3,
                l.lengthLabel3);
    const double v[2] = {force, position};
    writeRealLine(channel, 5, 19, 5, v, 2);
  }
}

}  // namespace tavro
