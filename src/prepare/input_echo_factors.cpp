// The echo of Table K: the group reduction factors the run starts with.
#include "prepare/input_echo.h"

#include "io/channels.h"
#include "protocol/line_writer.h"
#include "protocol/unit_labels.h"

namespace tavro {
namespace {

// A negative movement gives "(-)"; zero or positive gives "(+)". For example -3.0 gives "(-)" and
// 0.0 gives "(+)".
const char* signText(double value) { return value < 0.0 ? "(-)" : "(+)"; }

// One row per group from 1 to nGroups. Each row has the group number in five places and the P and
// Y factors as 12.4 reals. pileFactors is indexed by table first, then by group.
void writeFactorRows(const AnalysisModel& m, int nGroups, int pTable, int yTable) {
  for (int g = 1; g <= nGroups; ++g) {
    writeBlanks(kReport, 12);
    writeInteger(kReport, 5, g);
    writeBlanks(kReport, 5);
    writeReal(kReport, 12, 4, m.pileFactors[pTable][g]);
    writeBlanks(kReport, 1);
    writeReal(kReport, 12, 4, m.pileFactors[yTable][g]);
    endLine(kReport);
  }
}

// The headings of the two directions of a three-dimensional run, by option.
void writeDirectionHeading(int option, bool alongY, double movement) {
  if (option == 1) {
    writeRecord(kReport,
                alongY ? "(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS',1X,'ALONG "
                         "Y-DIRECTION',/,7X,'ESTIMATED ASSUMING MOVEMENT IN',1X,'THE DIRECTION "
                         "OF Y-FORCE ',A3,/,7X,'                                 ',/,7X,'     "
                         "GROUP NO     P-FACTOR     Y-FACTOR        ',/)"
                       : "(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS',1X,'ALONG "
                         "Z-DIRECTION',/,7X,'ESTIMATED ASSUMING MOVEMENT IN',1X,'THE DIRECTION "
                         "OF Z-FORCE ',A3,/,7X,'                                 ',/,7X,'     "
                         "GROUP NO     P-FACTOR     Y-FACTOR        ',/)",
                signText(movement));
  } else if (option == 3) {
    writeRecord(kReport,
                alongY ? "(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS',1X,'ALONG "
                         "Y-DIRECTION',/,7X,'ESTIMATED BASED ON DEFINED MOVEMENT IN',1X,'THE "
                         "Y-DIRECTION OF ',A3,/,7X,'                                 ',/,7X,'   "
                         "  GROUP NO     P-FACTOR     Y-FACTOR        ',/)"
                       : "(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS',1X,'ALONG "
                         "Z-DIRECTION',/,7X,'ESTIMATED BASED ON DEFINED MOVEMENT IN',1X,'THE "
                         "Z-DIRECTION OF ',A3,/,7X,'                                 ',/,7X,'   "
                         "  GROUP NO     P-FACTOR     Y-FACTOR        ',/)",
                signText(movement));
  } else {
    writeRecord(kReport,
                alongY ? "(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS',1X,'ALONG "
                         "Y-DIRECTION',/,7X,'                                 ',/,7X,'     "
                         "GROUP NO     P-FACTOR     Y-FACTOR        ',/)"
                       : "(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS',1X,'ALONG "
                         "Z-DIRECTION',/,7X,'                                 ',/,7X,'     "
                         "GROUP NO     P-FACTOR     Y-FACTOR        ',/)");
  }
}

}  // namespace

// Option 0 writes nothing at all. The pile diameter line appears only for options 1 and 3. A
// two-dimensional run (type 2) prints one undivided table from the multiplier tables. Any other
// type prints a Y table and then a Z table, each under its own direction heading.
void echoReductionFactors(const AnalysisModel& m, const PileTable& piles, double diameter,
                          double movementY, double movementZ) {
  const int option = m.control.reductionFactorOption;
  if (option == 0) return;
  writeRecord(kReport, "(/,/,/,5X,'* TABLE K *   REDUCTION FACTORS        ')");
  if (option == 1 || option == 3) {
    writeRecord(kReport, "(/,7X,'PILE DIAMETER = ',F10.3,1X,A3)", diameter,
                unitLabels().lengthLabel3);
  }
  // The row count comes from the pile table's NPILES, so every group from 1 to NPILES gets a row.
  const int n = piles.NPILES;
  if (m.control.analysisType == 2) {
    writeRecord(kReport,
                "(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS',/,7X,'               "
                "                  ',/,7X,'     GROUP NO     P-FACTOR     Y-FACTOR        ',/)");
    // Two-dimensional runs read the P and Y multiplier tables, not the directional factor tables.
    writeFactorRows(m, n, kPMultiplierY, kYMultiplierY);
    return;
  }
  writeDirectionHeading(option, true, movementY);
  // The Y direction reads its copy tables, the Z direction its own tables. Each direction's sign
  // comes from its own movement.
  writeFactorRows(m, n, kPFactorYCopy, kYFactorYCopy);
  writeDirectionHeading(option, false, movementZ);
  writeFactorRows(m, n, kPFactorZ, kYFactorZ);
}

}  // namespace tavro
