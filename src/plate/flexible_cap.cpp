/*
 * Builds a plate mesh of the cap from eight-node quadrilaterals, with the cap load at the origin
 * and each pile head located on the mesh. runFlexibleCap first checks the mesh divisions and
 * dimensions. Under option 2 it only writes numeric and keyword model files. Otherwise it writes
 * the mesh as a deck, reads that deck back and solves the plate cap on the piles. In both paths a
 * "gslab.dat" relay of file names is written first. Channel 40 is opened and closed in turn for
 * every file, so only one of these files is open at a time.
 */
#include "plate/flexible_cap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "group/cap_equilibrium.h"
#include "io/channels.h"
#include "io/free_format_input.h"
#include "pile/axial_torsional.h"
#include "pile/lateral_pile.h"
#include "plate/plate_axes.h"
#include "plate/plate_cap.h"
#include "plate/plate_deck.h"
#include "plate/plate_shape.h"
#include "protocol/run_files.h"
#include "soil/curve_store.h"
#include "soil/soil_profile.h"

namespace tavro {
namespace {

// The channel of the generated deck while it is written.
constexpr int kPlateDeckChannel = 40;
// A torque about the vertical axis below this is no load.
constexpr double kNoTorque = 1.0e-10;

// The "Names.dat" lines the relay hands on after the deck: report, summary, plot data file.
constexpr int kInputLine = 5, kReportLine = 6, kSummaryLine = 7, kPlotLine = 8, kStatusLine = 9;

// Names shorter than 75 characters are padded with spaces to 75; longer names pass unchanged.
std::string relayRecord(const std::string& name) {
  std::string r = name;
  if (r.size() < 75) r.append(75 - r.size(), ' ');
  return r;
}

// The load records of the model files: the point (X, Y, Z) and the six global components,
// the torque about X left out at the origin and given by tangential forces around it.
std::vector<std::array<double, 9>> modelLoadRecords(const PlateModel& p) {
  std::vector<std::array<double, 9>> records;
  for (const PlatePointRecord& r : p.concentratedLoads) {
    const Vector6 f = toGlobal(r.values);
    // X is written as 0 for every load point; toGlobal turns the plate's components back into the
    // six global ones.
    records.push_back({0.0, r.y, r.x, f[0], f[1], f[2], f[3], f[4], f[5]});
  }
  return records;
}

// The pile records: head X, Y, Z, the direction cosines of the axis (X, Y, Z; below 1e-10
// written as 0), then 0.0 three times for a pinned head and 1.0 otherwise.
std::vector<std::array<double, 9>> modelPileRecords(const PileTable& piles) {
  std::vector<std::array<double, 9>> records;
  // Values under 1e-10 become 0 and all others their magnitude, so the cosines are written without
  // sign.
  auto cut = [](double v) { return std::fabs(v) < 1.0e-10 ? 0.0 : std::fabs(v); };
  for (int g = 1; g <= piles.NPILES; ++g) {
    const PileTableRow& r = piles[g];
    const double fixity = r.connectY == kPinnedHead ? 0.0 : 1.0;
    // For example, alpha = beta = 0 gives the cosines (0, 1, 0).
    records.push_back({r.x, r.y, r.z, cut(std::sin(r.beta)),
                       cut(std::cos(r.alpha) * std::cos(r.beta)),
                       cut(std::sin(r.alpha) * std::cos(r.beta)), fixity, fixity, fixity});
  }
  return records;
}

}  // namespace

// Writes the same model in two forms, numeric and keyword. If the keyword file cannot be opened,
// the numeric file is already written; either open failure leaves that path as the error detail.
ErrorCode writeCapModelFiles(const AnalysisModel& m, const PileTable& piles, const Vector6& F,
                             const std::string& numericPath, const std::string& keywordPath) {
  const PlateModel p = capPlateModel(m, piles, inputCapWidth(m), F);
  const CurrentAnalysis& cur = m.current;
  const std::vector<std::array<double, 9>> loads = modelLoadRecords(p);
  const std::vector<std::array<double, 9>> pileRecords = modelPileRecords(piles);
  auto element = [&](int e) { return p.elements[static_cast<std::size_t>(e)].nodes; };
  auto node = [&](int n) { return p.nodes[static_cast<std::size_t>(n)]; };

  if (!openChannel(kPlateDeckChannel, numericPath, OpenMode::TextOutput)) {
    setErrorDetail(numericPath);
    return kFileOpenError;
  }
  const int c = kPlateDeckChannel;
  writeFree(c, "TEST OF TAVRO5_FC");
  // The sixteen integers match capPlateModel's control: points, elements, 1 material, 8 nodes, 2
  // Gauss points, concentrated loads, piles, then 1.
  writeRecord(c, "(20I8)", p.control.NPOIN, p.control.NELEM, 1, 8, 2, 0, 0, 0, 0, 0,
              p.control.NCLOD, 0, 0, 0, piles.NPILES, 1);
  // One format string serves both files, so both carry identical stepping values.
  const char* stepping = "(4F10.4,I10,E13.5)";
  writeRecord(c, stepping, cur.incrementFactor, 0.0, 1.0, cur.minimumIncrementFactor,
              cur.maxFoundationIterations, cur.capTolerance);
  for (int e = 1; e <= p.control.NELEM; ++e) {
    const auto n = element(e);
    // The label appears twice, then material 1 and the first eight of the nine node slots; the
    // ninth is always 0.
    writeRecord(c, "(20I8)", e, e, 1, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
  }
  for (int n = 1; n <= p.control.NPOIN; ++n) {
    writeRecord(c, "(2I8,3F12.4)", n, n, 0.0, node(n).y, node(n).x);
  }
  writeRecord(c, "(I8,3E13.5)", 1, m.cap.capModulus, m.cap.capPoissonRatio, m.cap.capThickness);
  for (const auto& r : loads) {
    writeRecord(c, "(10E13.5)", r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]);
  }
  for (const auto& r : pileRecords) {
    writeRecord(c, "(10E13.5)", r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]);
  }
  closeChannel(c);

  if (!openChannel(kPlateDeckChannel, keywordPath, OpenMode::TextOutput)) {
    setErrorDetail(keywordPath);
    return kFileOpenError;
  }
  for (const char* text : {"TAVRO5_FC", "TITLE", "TEST OF TAVRO5_FC", "ELEMENT_DATA",
                           "QUAD8  REDUCED_INTEGRATION"}) {
    writeFree(c, text);
  }
  for (int e = 1; e <= p.control.NELEM; ++e) {
    const auto n = element(e);
    // Unlike the numeric record, the keyword record starts with '*' and carries the label once.
    writeRecord(c, "('*',20I8)", e, 1, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
  }
  writeFree(c, "END_ELEMENT_DATA");
  writeFree(c, "NODE_DATA");
  for (int n = 1; n <= p.control.NPOIN; ++n) {
    writeRecord(c, "('*',I8,3F12.4)", n, 0.0, node(n).y, node(n).x);
  }
  writeFree(c, "END_NODE_DATA");
  writeFree(c, "MATERIAL_DATA");
  writeRecord(c, "('*','    ALL',3E13.5)", m.cap.capModulus, m.cap.capPoissonRatio,
              m.cap.capThickness);
  writeFree(c, "END_MATERIAL_DATA");
  writeFree(c, "CONCENTRATED_LOAD_DATA");
  for (const auto& r : loads) {
    writeRecord(c, "('*',10E13.5)", r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]);
  }
  writeFree(c, "END_CONCENTRATED_LOAD_DATA");
  writeFree(c, "TOTAL_CONCENTRATED_STIFFNESS_DATA");
  for (const auto& r : pileRecords) {
    writeRecord(c, "('*',10E13.5)", r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]);
  }
  writeFree(c, "END_TOTAL_CONCENTRATED_STIFFNESS_DATA");
  writeFree(c, "TIME_STEPPING_DATA");
  writeRecord(c, stepping, cur.incrementFactor, 0.0, 1.0, cur.minimumIncrementFactor,
              cur.maxFoundationIterations, cur.capTolerance);
  writeFree(c, "END_TIME_STEPPING_DATA");
  writeFree(c, "END_DATA");
  closeChannel(c);
  return kOk;
}

// capWidth is taken as the diagonal: diagonal 5 and length 4 give 3. A length at or above the
// diagonal gives 0, which runFlexibleCap rejects.
double inputCapWidth(const AnalysisModel& m) {
  const double diagonal = m.cap.capWidth, length = m.cap.capLength;
  return std::sqrt(std::max(diagonal * diagonal - length * length, 0.0));
}

// "run/out.rpt" gives "run/out.deck". For "run.v2/out" the last dot comes before the slash, so the
// name has no extension and becomes "run.v2/out.deck".
std::string besideReport(const std::string& ext) {
  const std::string& report = runFiles().names[kReportLine];
  const std::size_t slash = report.find_last_of('/');
  const std::size_t dot = report.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? report.substr(0, dot) : report) + ext;
}

// Five records in order: status, the given deck or input path, report, summary, plot. They are
// built first and appended in one call to "gslab.dat" in the working directory.
ErrorCode writeNameRelay(const std::string& deckPath) {
  const RunFileSet& f = runFiles();
  std::string text;
  for (const std::string* name : {&f.names[kStatusLine], &deckPath, &f.names[kReportLine],
                                  &f.names[kSummaryLine], &f.names[kPlotLine]}) {
    text += relayRecord(*name) + "\n";
  }
  if (!openChannel(kPlateDeckChannel, "gslab.dat", OpenMode::TextOutput)) {
    setErrorDetail("gslab.dat");
    return kFileOpenError;
  }
  channelAppend(kPlateDeckChannel, text);
  closeChannel(kPlateDeckChannel);
  return kOk;
}

PlateModel capPlateModel(const AnalysisModel& m, const PileTable& piles, double capWidth,
                         const Vector6& F) {
  const PileCap& cap = m.cap;
  const int ny = cap.meshDivisionsY, nz = cap.meshDivisionsZ;
  // Each cap row pairs a full line of 2·ny+1 corner and mid-side nodes along Y with a line of ny+1
  // mid-side nodes half a step lower in Z, giving rowPair nodes. With ny = 2 and nz = 1, that is 8
  // per pair and 13 nodes, and slot 0 stays unused.
  const double dY = cap.capLength / ny, dZ = capWidth / nz;
  // Zero shifts centre the cap on the origin. Nodes run toward +Y and −Z.
  const double Y0 = cap.meshShiftY - 0.5 * cap.capLength;
  const double Z0 = 0.5 * capWidth - cap.meshShiftZ;
  const int rowPair = 3 * ny + 2;

  PlateModel p;
  p.title = "TEST OF TAVRO5_FC";
  p.nodes.assign(static_cast<std::size_t>((2 * ny + 1) * (nz + 1) + (ny + 1) * nz) + 1, {});
  for (int j = 1; j <= nz + 1; ++j) {
    const double Z = Z0 - (j - 1) * dZ;
    for (int k = 1; k <= 2 * ny + 1; ++k) {
      const int n = (j - 1) * rowPair + k;
      p.nodes[static_cast<std::size_t>(n)] = {n, Z, Y0 + (k - 1) * 0.5 * dY};
    }
    // The last full line has no mid-side line below it.
    if (j == nz + 1) break;
    for (int k = 1; k <= ny + 1; ++k) {
      const int n = (j - 1) * rowPair + 2 * ny + 1 + k;
      p.nodes[static_cast<std::size_t>(n)] = {n, Z - 0.5 * dZ, Y0 + (k - 1) * dY};
    }
  }
  // Slot 0 is a placeholder, so labels start at 1.
  p.elements.assign(1, {});
  for (int j = 1; j <= nz; ++j) {
    for (int i = 1; i <= ny; ++i) {
      // With ny = 2, j = 1 and i = 1: A = 1 and B = 6, giving the element {1, 3, 11, 9, 2, 7, 10,
      // 6}. The four corners come first, then the four mid-sides. A + 3·ny + 2 is node A on the
      // next full line.
      const int A = (j - 1) * rowPair + 2 * i - 1;
      const int B = (j - 1) * rowPair + 2 * ny + 1 + i;
      PlateElement e;
      e.label = static_cast<int>(p.elements.size());
      e.material = 1;
      e.nodes = {A, A + 2, A + 3 * ny + 4, A + 3 * ny + 2, A + 1, B + 1, A + 3 * ny + 3, B, 0};
      p.elements.push_back(e);
    }
  }
  // Material 1 is the only one; slot 0 is empty.
  p.materials = {{}, {cap.capModulus, cap.capPoissonRatio, cap.capThickness}};

  // The load at the origin; a torque about X acts as eight equal tangential forces at a
  // distance a around the origin (on the axes and the diagonals), summing to the torque.
  Vector6 atOrigin = F;
  // The torque about X is left out at the origin; the ring of forces below carries it instead.
  atOrigin[3] = 0.0;
  p.concentratedLoads.push_back({0.0, 0.0, toPlate(atOrigin)});
  if (std::fabs(F[3]) > kNoTorque) {
    const double a = std::min({cap.capThickness, cap.capLength, capWidth});
    // For example, F[3] = 80 and a = 0.5 give f = 20. Each force then gives a·f = 10, and the
    // eight give 80.
    const double f = F[3] / (8.0 * a);
    for (int k = 0; k < 8; ++k) {
      const double angle = k * 0.25 * 3.14159265358979323846;
      const double Y = a * std::cos(angle), Z = a * std::sin(angle);
      // Tangential: M = Y·F_Z - Z·F_Y = a·f.
      const Vector6 force = {0.0, -f * Z / a, f * Y / a, 0.0, 0.0, 0.0};
      p.concentratedLoads.push_back({Z, Y, toPlate(force)});
    }
  }
  // Pile points follow table order; locatePoints fills in their elements.
  for (int g = 1; g <= piles.NPILES; ++g) p.pilePoints.push_back({piles[g].z, piles[g].y, {}});

  const CurrentAnalysis& cur = m.current;
  p.time = {cur.incrementFactor, 0.0, 1.0, cur.minimumIncrementFactor,
            cur.maxFoundationIterations, cur.capTolerance};
  PlateControl& c = p.control;
  // The placeholder slots are not counted.
  c.NPOIN = static_cast<int>(p.nodes.size()) - 1;
  c.NELEM = static_cast<int>(p.elements.size()) - 1;
  c.NMATS = 1;
  c.NNODE = 8;
  c.NGAUS = 2;
  c.NCLOD = static_cast<int>(p.concentratedLoads.size());
  c.NCTSTI = piles.NPILES;
  c.IPILE = 1;
  markAppearances(p);
  locatePoints(p, p.concentratedLoads);
  locatePoints(p, p.pilePoints);
  return p;
}

ErrorCode runFlexibleCap(AnalysisModel& m, const PileTable& piles, const PileLoads& loads,
                         bool combination, int number, const Vector6& F,
                         const ResultRecorder* recorder) {
  const PileCap& cap = m.cap;
  const double width = inputCapWidth(m);
  // Writing !(x > 0.0) also rejects NaN.
  if (cap.meshDivisionsY <= 0 || cap.meshDivisionsZ <= 0 || !(cap.capLength > 0.0) ||
      !(width > 0.0)) {
    setErrorDetail("FLEXIBLE CAP: MESH DIVISIONS AND CAP LENGTH AND WIDTH MUST BE ABOVE 0");
    return kRangeError;
  }
  // Option 2 writes the relay with the input file name and the model files, notes them in the
  // status file, and returns without solving.
  if (m.control.flexibleCapOption == 2) {
    // The model files go beside the report, never over the user's input or status file.
    if (const ErrorCode rc = writeNameRelay(runFiles().names[kInputLine]); rc != kOk) return rc;
    const std::string numeric = besideReport(".fcm"), keyword = besideReport(".fck");
    if (const ErrorCode rc = writeCapModelFiles(m, piles, F, numeric, keyword); rc != kOk) {
      return rc;
    }
    writeRecord(kStatusFile, "(5X,'FLEXIBLE CAP MODEL FILES: ',A)", numeric);
    writeRecord(kStatusFile, "(5X,'                           ',A)", keyword);
    return kOk;
  }
  // Every pile head must lie on the plate: a pile left out would carry nothing.
  const PlateModel generated = capPlateModel(m, piles, width, F);
  for (int g = 1; g <= piles.NPILES; ++g) {
    // An element of 0 means locatePoints found no element holding the head.
    if (generated.pilePoints[static_cast<std::size_t>(g - 1)].element == 0) {
      setErrorDetail("FLEXIBLE CAP: THE HEAD OF PILE " + std::to_string(g) +
                     " LIES OUTSIDE THE CAP MESH");
      return kRangeError;
    }
  }
  // This is the fewest increments over the pile properties, 0 when there are none; the plot header
  // gets it plus one.
  int smallest = 0;
  for (int i = 1; i <= m.nPileProperties; ++i) {
    const int n = m.pileProperties[i].increments;
    smallest = i == 1 ? n : std::min(smallest, n);
  }
  writeFree(kPlotFile, m.current.stiffnessMode);
  writeFree(kPlotFile, piles.NPILES, smallest + 1, m.control.unitsCode);
  for (int channel : {kReport, kSummaryFile}) {
    writeRecord(channel, "(/,/,/,17X,'*****',5X,'COMPUTATION RESULTS',5X,'*****',/)");
    writeRecord(channel, "(/,/,/,5X,'* TABLE I *   COMPUTATION ON INDIVIDUAL PILE')");
  }

  // The deck: generated, written beside the report for the engineer, and read back.
  const std::string deckPath = besideReport(".deck");
  // Here the relay names the deck in place of the input file.
  if (const ErrorCode rc = writeNameRelay(deckPath); rc != kOk) return rc;
  if (!openChannel(kPlateDeckChannel, deckPath, OpenMode::TextOutput)) {
    setErrorDetail(deckPath);
    return kFileOpenError;
  }
  writePlateDeck(kPlateDeckChannel, generated);
  closeChannel(kPlateDeckChannel);
  FreeFormatInput in;
  // The solve reads the deck back from disk, so it works on exactly the deck written beside the
  // report.
  if (!in.load(deckPath)) {
    setErrorDetail(deckPath);
    return kFileOpenError;
  }
  const PlateChannels ch{kReport, kSummaryFile, kPlotFile, kCapIterationTrace, kStatusFile};
  PlateModel plate;
  if (const ErrorCode rc = readPlateDeck(in, ch, plate); rc != kOk) return rc;

  PileEvaluationServices s = pileServicesOf(m, piles, loads);
  const CapCase c = capCaseOf(m, combination, number, F, recorder, nullptr);
  CapSolution out;
  PlateCapResult result;
  return solvePlateCap(s, plate, ch, c, out, result);
}

}  // namespace tavro
