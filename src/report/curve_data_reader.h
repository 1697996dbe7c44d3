// A reader of the curve data file for the tests: it walks the file as a program that reads it
// would, record by record, from text lines or from unformatted records.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "io/unformatted.h"

namespace tavro::testing {

// One tabulated point of a spring curve, taken from a record of one integer and two reals in that
// order.
struct CurveDataPoint {
  int k;
  double y;
  double v;
};

// One spring node: node and x come from a record of one integer and one real, then its flags
// record; points are read only when flags[0] is 1, and then flags[1] of them.
struct CurveDataSpring {
  int node;
  double x;
  std::vector<int> flags;  // (flag, count, criterion) for p-y springs; (flag, count) otherwise
  std::vector<CurveDataPoint> points;
};

struct CurveDataSegment {
  int s;
  double x;
  std::vector<double> values;
};

struct CurveDataGroup {
  std::vector<int> propertiesHeader;
  double length = 0.0;
  std::vector<double> head;
  std::vector<std::vector<double>> axes;
  std::vector<CurveDataSegment> segments;
  std::vector<int> springHeaders[4];  // by kind; kind 0 unused
  // springs[kind] holds springHeaders[kind][1] entries, read in the order they appear in the file.
  std::vector<CurveDataSpring> springs[4];
};

struct CurveDataFile {
  int groups = 0, analysisType = 0, unitsCode = 0;
  std::vector<CurveDataGroup> group;
  // Set false when a record is missing or malformed, or when records remain after the last group.
  bool ok = true;
};

class CurveDataReader {
 public:
  // In binary mode the records come from decodeUnformattedRecords and ok_ takes its result; in
  // text mode every newline-separated line is one record.
  CurveDataReader(std::string_view bytes, bool binary) : binary_(binary) {
    if (binary) {
      ok_ = decodeUnformattedRecords(bytes, records_);
    } else {
      std::string line;
      std::istringstream s{std::string(bytes)};
      while (std::getline(s, line)) records_.push_back(line);
    }
  }

  /// The next record as `ints` integers then `reals` reals.
  bool next(int ints, int reals, std::vector<int>& i, std::vector<double>& r) {
    // Cleared first so the vectors never keep values from an earlier record, even when this record
    // fails.
    i.clear();
    r.clear();
    // Reading past the last record fails and also latches ok_ false, since the assignment's value
    // is returned.
    if (at_ >= records_.size()) return ok_ = false;
    const std::string& rec = records_[at_++];
    if (binary_) {
      // A binary record must be exactly 4 bytes per integer and 8 per real; next(1, 2) needs 20
      // bytes, and any other length fails.
      if (rec.size() != static_cast<std::size_t>(4 * ints + 8 * reals)) return ok_ = false;
      std::size_t off = 0;
      for (int n = 0; n < ints; ++n, off += 4) i.push_back(unformattedInteger(rec, off));
      for (int n = 0; n < reals; ++n, off += 8) r.push_back(unformattedReal(rec, off));
      return true;
    }
    std::istringstream s(rec);
    // Text records are whitespace-separated tokens; each integer is read as a long and then
    // narrowed to int.
    for (int n = 0; n < ints; ++n) {
      long v = 0;
      if (!(s >> v)) return ok_ = false;
      i.push_back(static_cast<int>(v));
    }
    for (int n = 0; n < reals; ++n) {
      double v = 0;
      if (!(s >> v)) return ok_ = false;
      r.push_back(v);
    }
    std::string rest;
    // Any leftover token fails the record, so a line carrying more values than asked is rejected.
    if (s >> rest) return ok_ = false;
    return true;
  }
  // True only once every record has been consumed; readCurveDataFile uses it to reject trailing
  // records.
  bool done() const { return at_ == records_.size(); }
  // Once any next call fails this stays false; nothing resets it.
  bool ok() const { return ok_; }

 private:
  bool binary_;
  bool ok_ = true;
  std::size_t at_ = 0;
  std::vector<std::string> records_;
};

/// Reads the whole file: the header, then per group the four (three in two dimensions)
/// sections.
inline CurveDataFile readCurveDataFile(std::string_view bytes, bool binary) {
  CurveDataReader in(bytes, binary);
  CurveDataFile f;
  std::vector<int> i;
  std::vector<double> r;
  // Each early return marks the file not ok and returns it holding only the groups completed so
  // far.
  if (!in.next(3, 0, i, r)) return f.ok = false, f;
  f.groups = i[0];
  f.analysisType = i[1];
  f.unitsCode = i[2];
  // analysisType 2 selects the plane layout: 2 reals for the head and for each axis row instead of
  // 3, 4 segment values instead of 6, and spring kinds 1..2 instead of 1..3.
  const bool plane = f.analysisType == 2;
  for (int g = 1; g <= f.groups; ++g) {
    CurveDataGroup group;
    if (!in.next(3, 0, group.propertiesHeader, r)) return f.ok = false, f;
    // propertiesHeader[1] is the segment count; a header of "1 10 0" makes the loop below read ten
    // record pairs.
    const int n = group.propertiesHeader[1];
    if (!in.next(0, 1, i, r)) return f.ok = false, f;
    group.length = r[0];
    if (!in.next(0, plane ? 2 : 3, i, group.head)) return f.ok = false, f;
    for (int row = 0; row < (plane ? 2 : 3); ++row) {
      std::vector<double> axis;
      if (!in.next(0, plane ? 2 : 3, i, axis)) return f.ok = false, f;
      group.axes.push_back(axis);
    }
    for (int s = 1; s <= n; ++s) {
      CurveDataSegment seg;
      if (!in.next(1, 1, i, r)) return f.ok = false, f;
      seg.s = i[0];
      seg.x = r[0];
      if (!in.next(0, plane ? 4 : 6, i, seg.values)) return f.ok = false, f;
      group.segments.push_back(seg);
    }
    for (int kind = 1; kind <= (plane ? 2 : 3); ++kind) {
      if (!in.next(3, 0, group.springHeaders[kind], r)) return f.ok = false, f;
      const int nodes = group.springHeaders[kind][1];
      for (int c = 1; c <= nodes; ++c) {
        CurveDataSpring spring;
        if (!in.next(1, 1, i, r)) return f.ok = false, f;
        spring.node = i[0];
        spring.x = r[0];
        // Flag records of kind 1 carry three integers, those of other kinds two.
        if (!in.next(kind == 1 ? 3 : 2, 0, spring.flags, r)) return f.ok = false, f;
        // Only flag 1 brings points, flags[1] of them, so a zero or negative count reads none.
        if (spring.flags[0] == 1) {
          for (int k = 1; k <= spring.flags[1]; ++k) {
            if (!in.next(1, 2, i, r)) return f.ok = false, f;
            spring.points.push_back({i[0], r[0], r[1]});
          }
        }
        group.springs[kind].push_back(spring);
      }
    }
    f.group.push_back(group);
  }
  // Even when every next call succeeded, leftover records after the last group mark the file bad.
  f.ok = in.ok() && in.done();
  return f;
}

}  // namespace tavro::testing
