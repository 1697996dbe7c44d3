// `tavro plate` end to end: decks written by the test, solved by the command as a separate
// process, the results read back from the listing it writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "io/channels.h"
#include "io/free_format_input.h"
#include "plate/plate_deck.h"
#include "test_support.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;

struct CommandResult {
  int status = -1;
  std::string out, err;
};

// Runs `tavro ARGS` in `cwd`, its stdout and stderr kept.
CommandResult tavro(const std::string& args, const fs::path& cwd) {
  const fs::path out = cwd / "command.stdout", err = cwd / "command.stderr";
  const std::string command = "cd '" + cwd.string() + "' && '" + std::string(TAVRO_BINARY_DIR) +
                              "/tavro' " + args + " >'" + out.string() + "' 2>'" + err.string() +
                              "'";
  const int raw = std::system(command.c_str());
  CommandResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = testing::readFile(out.string());
  r.err = testing::readFile(err.string());
  return r;
}

// A square plate of side a on n × n elements of 8 or 9 nodes, in the deck's free format,
// nodes on the lattice of (2n + 1)² points numbered row by row from y = 0 (the 8-node mesh
// skips the element centres).
struct SquareDeck {
  int nnode = 8;
  int ngaus = 2;
  int n = 4;
  double a = 10.0;
  double E = 2.0e5, nu = 0.3, t = 0.1;
  enum class Edges { kSimplySupported, kClamped, kFree } edges = Edges::kSimplySupported;
  double pointLoad = 0.0;    // at the centre, along the normal
  double uniformLoad = 0.0;  // on every element, along the normal
  double springs = 0.0;      // distributed on every element, on the three translations
  std::string time = "1.0 0.0 1.0 0.01 20 0.0001";
  int pilePoints = 0;  // at the centre, with IPILE 1

  // The node at lattice point (i, j), 0 when the mesh has none there.
  int node(int i, int j) const {
    int number = 0;
    for (int jj = 0; jj <= 2 * n; ++jj) {
      for (int ii = 0; ii <= 2 * n; ++ii) {
        if (nnode == 8 && ii % 2 == 1 && jj % 2 == 1) continue;
        ++number;
        if (ii == i && jj == j) return number;
      }
    }
    return 0;
  }
  int centre() const { return node(n, n); }

  std::string text() const {
    std::ostringstream d;
    d.precision(17);
    const int nodes = nnode == 9 ? (2 * n + 1) * (2 * n + 1) : (2 * n + 1) * (2 * n + 1) - n * n;
    std::vector<std::string> restraints;
    for (int j = 0; j <= 2 * n; ++j) {
      for (int i = 0; i <= 2 * n; ++i) {
        const int k = node(i, j);
        if (k == 0 || edges == Edges::kFree) continue;
        const bool sideX = i == 0 || i == 2 * n, sideY = j == 0 || j == 2 * n;
        if (!sideX && !sideY) continue;
        // ROTX is ∂w/∂x: held along the sides y = 0 and a; ROTY along x = 0 and a.
        const bool clamped = edges == Edges::kClamped;
        std::ostringstream r;
        r << k << " 1 1 1 " << (clamped || sideY ? 1 : 0) << ' ' << (clamped || sideX ? 1 : 0)
          << " 0   0 0 0 0 0 0";
        restraints.push_back(r.str());
      }
    }
    const int elements = n * n;
    const int distributed = uniformLoad != 0.0 ? elements : 0;
    const int distributedSprings = springs != 0.0 ? elements : 0;
    const int concentrated = pointLoad != 0.0 ? 1 : 0;
    d << "SQUARE PLATE\n"
      << nodes << ' ' << elements << " 1 " << nnode << ' ' << ngaus << ' ' << restraints.size()
      << " 0 0 " << distributed << ' ' << distributedSprings << ' ' << concentrated << " 0 0 0 "
      << pilePoints << ' ' << (pilePoints > 0 ? 1 : 0) << '\n'
      << time << '\n';
    const double h = a / (2 * n);
    for (int ej = 0; ej < n; ++ej) {
      for (int ei = 0; ei < n; ++ei) {
        const int i = 2 * ei, j = 2 * ej, e = ej * n + ei + 1;
        d << e << ' ' << e << " 1  " << node(i, j) << ' ' << node(i + 2, j) << ' '
          << node(i + 2, j + 2) << ' ' << node(i, j + 2) << ' ' << node(i + 1, j) << ' '
          << node(i + 2, j + 1) << ' ' << node(i + 1, j + 2) << ' ' << node(i, j + 1);
        if (nnode == 9) d << ' ' << node(i + 1, j + 1);
        d << '\n';
      }
    }
    for (int j = 0; j <= 2 * n; ++j) {
      for (int i = 0; i <= 2 * n; ++i) {
        if (const int k = node(i, j); k > 0)
          d << k << ' ' << k << ' ' << i * h << ' ' << j * h << '\n';
      }
    }
    for (const std::string& r : restraints) d << r << '\n';
    d << "1 " << E << ' ' << nu << ' ' << t << '\n';
    for (int e = 1; e <= distributed; ++e) d << e << " 0 0 " << uniformLoad << " 0 0 0\n";
    for (int e = 1; e <= distributedSprings; ++e) {
      d << e << ' ' << springs << ' ' << springs << ' ' << springs << " 0 0 0\n";
    }
    if (concentrated > 0) d << a / 2 << ' ' << a / 2 << " 0 0 " << pointLoad << " 0 0 0\n";
    for (int p = 0; p < pilePoints; ++p) d << a / 2 << ' ' << a / 2 << '\n';
    return d.str();
  }
};

// The displacements of the last step in the listing: node → six values.
std::map<int, std::vector<double>> lastDisplacements(const std::string& listing) {
  std::map<int, std::vector<double>> found;
  const std::vector<std::string> lines = testing::readLines(listing);
  std::size_t from = lines.size();
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (lines[k] == "      DISPLACEMENTS") from = k;
  }
  for (std::size_t k = from + 1; k < lines.size(); ++k) {
    if (lines[k] == "      REACTIONS") break;
    const std::vector<double> v = testing::numbers(lines[k]);
    if (v.size() == 7) found[static_cast<int>(v[0])] = {v.begin() + 1, v.end()};
  }
  return found;
}

// The middle deflection of a square plate solved through the command, from its listing.
double middleDeflection(const SquareDeck& deck, const testing::TempDir& dir) {
  testing::writeFile(dir.file("square.deck"), deck.text());
  const CommandResult r = tavro("plate square.deck", dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  const auto displacements = lastDisplacements(dir.file("square.lst"));
  const auto at = displacements.find(deck.centre());
  return at == displacements.end() ? 0.0 : at->second[2];
}

TEST(PlateCommand, SquarePlatesFollowTheThinPlateSolutions) {
  // Timoshenko's coefficients for ν = 0.3: w = α·P·a²/D under a central load, α·q·a⁴/D under a
  // uniform one, D = E·t³/(12(1 - ν²)). A plate a hundredth of its side thick: the error falls
  // as the mesh is refined and is within 1 % on 8 × 8 elements.
  using Edges = SquareDeck::Edges;
  struct Case {
    const char* label;
    int nnode;
    Edges edges;
    double pointLoad, uniformLoad, alpha;
  };
  const std::vector<Case> cases = {
      {"simply supported, central load", 8, Edges::kSimplySupported, 10.0, 0.0, 0.0116},
      {"clamped, uniform load", 8, Edges::kClamped, 0.0, 0.1, 0.00126532},
      {"clamped, uniform load, 9 nodes", 9, Edges::kClamped, 0.0, 0.1, 0.00126532},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    SquareDeck deck;
    deck.nnode = c.nnode;
    deck.edges = c.edges;
    deck.pointLoad = -c.pointLoad;
    deck.uniformLoad = -c.uniformLoad;
    const double D = deck.E * std::pow(deck.t, 3) / (12 * (1 - deck.nu * deck.nu));
    const double exact =
        -c.alpha * (c.pointLoad * deck.a * deck.a + c.uniformLoad * std::pow(deck.a, 4)) / D;
    double previous = 1.0;
    for (int n : {4, 8}) {
      deck.n = n;
      const double error = std::fabs(middleDeflection(deck, dir) - exact) / std::fabs(exact);
      EXPECT_LT(error, previous) << c.label << " on " << n << " × " << n;
      previous = error;
    }
    EXPECT_LT(previous, 0.01) << c.label;
  }
}

TEST(PlateCommand, APlateOnUniformSpringsSettlesByLoadOverStiffness) {
  // A free plate on springs under a uniform load settles q/k at every node, whatever the
  // element; no node moves in any other freedom. (The 9-node element needs 3 × 3 points here:
  // under 2 × 2 its membrane has modes that springs of 2 × 2 points do not hold.)
  testing::TempDir dir;
  for (const auto& [nnode, ngaus] : {std::pair{8, 2}, std::pair{9, 3}}) {
    SquareDeck deck;
    deck.nnode = nnode;
    deck.ngaus = ngaus;
    deck.n = 3;
    deck.edges = SquareDeck::Edges::kFree;
    deck.springs = 400.0;
    deck.uniformLoad = -12.0;
    testing::writeFile(dir.file("springs.deck"), deck.text());
    const CommandResult r = tavro("plate springs.deck", dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const auto displacements = lastDisplacements(dir.file("springs.lst"));
    ASSERT_EQ(displacements.size(), static_cast<std::size_t>(deck.node(6, 6)));
    for (const auto& [node, u] : displacements) {
      // The listing keeps six significant digits.
      EXPECT_NEAR(u[2], -12.0 / 400.0, 1e-7) << nnode << " nodes, node " << node;
      for (int a : {0, 1, 3, 4, 5}) EXPECT_NEAR(u[a], 0.0, 1e-12) << nnode << " nodes";
    }
  }
}

// Every line of `text` that starts with `prefix`.
std::vector<std::string> linesStarting(const std::string& path, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : testing::readLines(path)) {
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

// The load factors of the converged steps in a listing ("   STEP =    n   TIME =  x").
std::vector<double> stepFactors(const std::string& listing) {
  std::vector<double> factors;
  for (const std::string& line : linesStarting(listing, "   STEP =")) {
    const std::vector<double> v = testing::numbers(line.substr(line.find("TIME =") + 6));
    if (!v.empty()) factors.push_back(v[0]);
  }
  return factors;
}

// A small clamped plate under a uniform load: a deck that solves in one increment.
SquareDeck smallPlate() {
  SquareDeck deck;
  deck.n = 2;
  deck.t = 1.0;
  deck.edges = SquareDeck::Edges::kClamped;
  deck.uniformLoad = -1.0;
  return deck;
}

TEST(PlateCommand, LoadStepsFollowTheDeck) {
  // DT from TINI to TEND; the load factor on the loads is (TCUR - TINI)/(TEND - TINI), so the
  // last step carries the whole load whatever the steps. An increment that does not divide the
  // range ends on TEND with a shorter one, and one beyond the range is the range in one step.
  struct Case {
    const char* time;
    std::vector<double> factors;
  };
  const std::vector<Case> cases = {
      {"1.0 0.0 1.0 0.01 20 0.0001", {1.0}},
      {"0.3 0.0 1.0 0.01 20 0.0001", {0.3, 0.6, 0.9, 1.0}},
      {"0.1 0.0 1.0 0.01 20 0.0001", {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}},
      {"0.5 1.0 3.0 0.01 20 0.0001", {1.5, 2.0, 2.5, 3.0}},
      {"2.0 0.0 1.0 0.01 20 0.0001", {1.0}},
  };
  testing::TempDir dir;
  SquareDeck deck = smallPlate();
  testing::writeFile(dir.file("plate.deck"), deck.text());
  ASSERT_EQ(tavro("plate plate.deck", dir.path()).status, 0);
  const double whole = lastDisplacements(dir.file("plate.lst")).at(deck.centre())[2];
  ASSERT_LT(whole, 0.0);
  for (const Case& c : cases) {
    deck.time = c.time;
    testing::writeFile(dir.file("plate.deck"), deck.text());
    const CommandResult r = tavro("plate plate.deck", dir.path());
    ASSERT_EQ(r.status, 0) << c.time << "\n" << r.err;
    const std::vector<double> factors = stepFactors(dir.file("plate.lst"));
    ASSERT_EQ(factors.size(), c.factors.size()) << c.time;
    for (std::size_t k = 0; k < factors.size(); ++k) {
      EXPECT_NEAR(factors[k], c.factors[k], 1e-9) << c.time << ", step " << k + 1;
    }
    const double w = lastDisplacements(dir.file("plate.lst")).at(deck.centre())[2];
    EXPECT_NEAR(w, whole, 1e-5 * std::fabs(whole)) << c.time;
    // The step data: its heading once, a block per step, the end mark.
    const std::vector<std::string> step = testing::readLines(dir.file("plate.step"));
    EXPECT_EQ(linesStarting(dir.file("plate.step"), "STEP_DATA").size(), 1u) << c.time;
    EXPECT_EQ(linesStarting(dir.file("plate.step"), "STEP ").size(), c.factors.size()) << c.time;
    ASSERT_FALSE(step.empty());
    EXPECT_EQ(step.back(), "END_STEP_DATA");
  }
}

TEST(PlateCommand, AFailedIncrementIsHalvedDownToTheSmallestAllowed) {
  // A plate on springs a hundred billion times softer than its bending: its rotations never
  // settle within MAXITER iterations, so every increment fails. From DT = 1 the increment is
  // halved while it is not below DTMIN = 0.01: tried at 1, 1/2, ..., 1/64, then the solution
  // ends with its error line and exit status 3, no step converged.
  testing::TempDir dir;
  SquareDeck deck;
  deck.n = 3;
  deck.t = 1e-3;
  deck.edges = SquareDeck::Edges::kFree;
  deck.springs = 1e-9;
  deck.uniformLoad = -12.0;
  testing::writeFile(dir.file("soft.deck"), deck.text());
  const CommandResult r = tavro("plate soft.deck", dir.path());
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.out.find("no step converged: the increment fell below DTMIN"), std::string::npos)
      << r.out;
  std::vector<double> tried;
  for (const std::string& line : linesStarting(dir.file("soft.log"), "STEP ")) {
    tried.push_back(testing::numbers(line.substr(line.find('=') + 1))[0]);
  }
  std::vector<double> expected;
  for (double f = 1.0; f >= 0.01; f *= 0.5) expected.push_back(f);
  ASSERT_EQ(tried.size(), expected.size());
  for (std::size_t k = 0; k < tried.size(); ++k) EXPECT_NEAR(tried[k], expected[k], 1e-4);
  // 21 iterations of each attempt (MAXITER 20 exceeded), then the error line.
  EXPECT_EQ(linesStarting(dir.file("soft.log"), "ITER =").size(), 21 * expected.size());
  const std::vector<std::string> log = testing::readLines(dir.file("soft.log"));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "error, REQUIRED INCREMENT LESS THAN MINIMUM SPECIFIED");
  EXPECT_TRUE(stepFactors(dir.file("soft.lst")).empty());
}

// The deck's lines, changed by `edit`.
std::string edited(const std::string& text,
                   const std::function<void(std::vector<std::string>&)>& edit) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  edit(lines);
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

TEST(PlateCommand, ADeckThatCannotBeSolvedSaysWhyAndWhere) {
  // Every such deck ends with result code 108 and exit status 5; stderr names the fault (and
  // the deck line where there is one), the listing holds the diagnosis and, after a failed
  // check or reading, the rest of the deck as it stands.
  const SquareDeck plate = smallPlate();
  const std::string deck = plate.text();
  const int nodes = plate.node(4, 4);
  struct Case {
    const char* label;
    std::function<void(std::vector<std::string>&)> edit;
    std::vector<std::string> stderrHas;
    std::vector<std::string> listingHas;  // in this order
  };
  const std::string unused = std::to_string(nodes + 1);
  // Its record follows the title, control, time-stepping, element and node records.
  const std::string unusedLine = std::to_string(3 + 4 + nodes + 1);
  const std::vector<Case> cases = {
      {"a node in no element, away from the origin (mesh check)",
       [&](std::vector<std::string>& l) {
         l[1].replace(0, l[1].find(' '), unused);
         l.insert(l.begin() + 3 + 4 + nodes, unused + " " + unused + " 99.0 99.0");
         l.push_back("THE END");
       },
       {"result code 108",
        "MESH CHECK, ERROR 18 (LINE " + unusedLine + "), 19 (LINE " + unusedLine + ")"},
       {" CHECK WHY NODE  " + unused + " NEVER APPEARS", " *** DIAGNOSIS BY CHECK2, ERROR 18",
        " *** DIAGNOSIS BY CHECK2, ERROR 19",
        " NOW FOLLOWING A LISTING OF POST-DISASTER DATA CARDS", "     THE END"}},
      {"seven nodes per element (control check)",
       [](std::vector<std::string>& l) { l[1].replace(l[1].find(" 8 "), 3, " 7 "); },
       {"result code 108", "LINE 2: CONTROL CHECK, ERROR 6"},
       {" *** DIAGNOSIS BY CHECK1, ERROR  6",
        " NOW FOLLOWING A LISTING OF POST-DISASTER DATA CARDS", "     1 1 1"}},
      {"a word for a node number",
       [](std::vector<std::string>& l) { l[4] = "2 2 1 3 5 X 13 4 10 15 9"; },
       {"result code 108", "line 5", "'X'"},
       {" *** DIAGNOSIS BY DECK READER: ", " NOW FOLLOWING A LISTING OF POST-DISASTER DATA CARDS",
        "     3 3 1"}},
      {"an element number beyond NELEM",
       [](std::vector<std::string>& l) { l[4].replace(0, 1, "7"); },
       {"result code 108", "LINE 5: ELEMENT NUMBER 7 OUTSIDE 1 TO 4"},
       {" *** DIAGNOSIS BY DECK READER: "}},
      {"no increment",
       [](std::vector<std::string>& l) { l[2] = "0.0 0.0 1.0 0.01 20 0.0001"; },
       {"result code 108", "LINE 3: DT MUST BE ABOVE 0"},
       {" *** DIAGNOSIS BY DECK READER: "}},
      {"a million steps",
       [](std::vector<std::string>& l) { l[2] = "1e-6 0.0 1.0 1e-7 20 0.0001"; },
       {"result code 108", "LINE 3: DT GIVES MORE THAN 100000 STEPS"},
       {" *** DIAGNOSIS BY DECK READER: "}},
      {"a range of nothing",
       [](std::vector<std::string>& l) { l[2] = "0.5 1.0 1.0 0.01 20 0.0001"; },
       {"result code 108", "LINE 3: TEND MUST BE ABOVE TINI"},
       {" *** DIAGNOSIS BY DECK READER: "}},
      {"halving for ever",
       [](std::vector<std::string>& l) { l[2] = "1.0 0.0 1.0 0.0 20 0.0001"; },
       {"result code 108", "LINE 3: DTMIN MUST BE ABOVE 0"},
       {" *** DIAGNOSIS BY DECK READER: "}},
      {"an element numbered clockwise",
       [](std::vector<std::string>& l) { l[3] = "1 1 1  1 11 13 3 6 12 8 2"; },
       {"result code 108", "ELEMENT 1 (DECK LINE 4): ZERO OR NEGATIVE AREA"},
       {" PROGRAM HALTED IN SUBROUTINE JACOB2"}},
      {"a plate held nowhere",
       [](std::vector<std::string>& l) {
         l[1] = std::string(l[1]).replace(l[1].find(" 2 16 "), 6, " 2 0 ");
         l.erase(l.begin() + 3 + 4 + 21, l.begin() + 3 + 4 + 21 + 16);
       },
       {"result code 108", "SINGULAR SYSTEM"},
       {" NEGATIVE OR ZERO PIVOT ENCOUNTERED"}},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    testing::writeFile(dir.file("bad.deck"), edited(deck, c.edit));
    const CommandResult r = tavro("plate bad.deck", dir.path());
    EXPECT_EQ(r.status, 5) << c.label << "\n" << r.err;
    for (const std::string& text : c.stderrHas) {
      EXPECT_NE(r.err.find(text), std::string::npos) << c.label << ": " << text << "\n" << r.err;
    }
    const std::string listing = testing::readFile(dir.file("bad.lst"));
    std::size_t at = 0;
    for (const std::string& text : c.listingHas) {
      at = listing.find(text, at);
      EXPECT_NE(at, std::string::npos) << c.label << ": " << text;
      if (at == std::string::npos) break;
    }
    EXPECT_TRUE(stepFactors(dir.file("bad.lst")).empty()) << c.label;
    EXPECT_NE(r.out.find("listing:   bad.lst"), std::string::npos) << c.label;
  }
}

TEST(PlateCommand, FilesGoBesideTheDeckOrIntoTheOutputDirectory) {
  testing::TempDir dir;
  const std::string deck = smallPlate().text();
  fs::create_directories(dir.path() / "decks");
  testing::writeFile(dir.file("decks/cap.deck"), deck);
  const char* outputs[] = {".lst", ".step", ".log"};

  // Beside the deck, wherever the command is started from.
  CommandResult r = tavro("plate decks/cap.deck", dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* ext : outputs) {
    EXPECT_TRUE(fs::exists(dir.path() / "decks" / (std::string("cap") + ext))) << ext;
    EXPECT_NE(r.out.find("decks/cap" + std::string(ext)), std::string::npos) << r.out;
  }
  // In the output directory, created with its parents; nothing new beside the deck.
  fs::remove_all(dir.path() / "decks");
  fs::create_directories(dir.path() / "decks");
  testing::writeFile(dir.file("decks/cap.deck"), deck);
  r = tavro("plate decks/cap.deck --outdir out/plate", dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* ext : outputs) {
    EXPECT_TRUE(fs::exists(dir.path() / "out" / "plate" / (std::string("cap") + ext))) << ext;
    EXPECT_FALSE(fs::exists(dir.path() / "decks" / (std::string("cap") + ext))) << ext;
  }
  EXPECT_EQ(testing::readFile(dir.file("out/plate/cap.lst")).find("SQUARE PLATE"), 0u);

  // Nothing else is left anywhere: no scratch files of the solution.
  std::set<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    if (entry.is_regular_file()) left.insert(fs::relative(entry.path(), dir.path()).string());
  }
  const std::set<std::string> expected = {"command.stdout",     "command.stderr",
                                          "decks/cap.deck",     "out/plate/cap.lst",
                                          "out/plate/cap.step", "out/plate/cap.log"};
  EXPECT_EQ(left, expected);
}

TEST(PlateCommand, TheCommandLineAndTheFilesAreChecked) {
  testing::TempDir dir;
  const std::string deck = smallPlate().text();
  testing::writeFile(dir.file("cap.deck"), deck);
  testing::writeFile(dir.file("cap.lst"), deck);
  testing::writeFile(dir.file("afile"), "");
  fs::create_directories(dir.path() / "taken" / "cap.step");
  // The deck of a run among the run's files: its report and case status log.
  fs::create_directories(dir.path() / "run");
  testing::writeFile(dir.file("run/pier.deck"), deck);
  testing::writeFile(dir.file("run/pier.out"), "REPORT\n");
  testing::writeFile(dir.file("run/pier.log"), "CASE STATUS\n");
  struct Case {
    const char* args;
    int status;
    const char* stderrHas;
  };
  const std::vector<Case> cases = {
      {"plate", 2, "tavro plate: no plate deck given"},
      {"plate cap.deck cap.deck", 2, "one plate deck at a time"},
      {"plate cap.deck --outdir", 2, "--outdir needs a directory"},
      {"plate cap.deck --trace", 2, "unknown option '--trace'"},
      {"plate missing.deck", 9, "the deck 'missing.deck' does not exist"},
      {"plate .", 9, "'.' is not a file"},
      // The listing of a deck named .lst would be the deck itself.
      {"plate cap.lst", 9, "would be overwritten by its own .lst file"},
      {"plate cap.deck --outdir afile", 9, "cannot create the output directory 'afile'"},
      // A folder in the place of the step data file.
      {"plate cap.deck --outdir taken", 9, "taken/cap.step CANNOT BE OPENED FOR WRITING"},
      {"plate run/pier.deck", 9, "would overwrite the case status log"},
  };
  for (const Case& c : cases) {
    const CommandResult r = tavro(c.args, dir.path());
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.stderrHas), std::string::npos) << c.args << "\n" << r.err;
    EXPECT_EQ(r.out.find("listing:"), std::string::npos) << c.args;
  }
  EXPECT_EQ(testing::readFile(dir.file("cap.lst")), deck);
  EXPECT_FALSE(fs::exists(dir.path() / "missing.lst"));
  EXPECT_FALSE(fs::exists(dir.path() / "cap.log"));
  EXPECT_EQ(testing::readFile(dir.file("run/pier.log")), "CASE STATUS\n");
  EXPECT_EQ(tavro("plate run/pier.deck --outdir run/plate", dir.path()).status, 0);

  // Help for the form, and the form in the command's help.
  const CommandResult help = tavro("plate --help", dir.path());
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: tavro plate DECK [--outdir DIR]", 0), 0u) << help.out;
  EXPECT_NE(tavro("--help", dir.path()).out.find("tavro plate DECK"), std::string::npos);
}

TEST(PlateCommand, PilePointsTakeNoPart) {
  // The same plate with a pile point at its centre and IPILE 1: solved alike, with a note.
  testing::TempDir dir;
  SquareDeck deck = smallPlate();
  testing::writeFile(dir.file("plain.deck"), deck.text());
  deck.pilePoints = 1;
  testing::writeFile(dir.file("piles.deck"), deck.text());
  ASSERT_EQ(tavro("plate plain.deck", dir.path()).status, 0);
  const CommandResult r = tavro("plate piles.deck", dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("1 pile point takes no part"), std::string::npos) << r.err;
  EXPECT_NE(testing::readFile(dir.file("piles.lst")).find(" CONCENTRATED TOTAL STIFFNESSES"),
            std::string::npos);
  EXPECT_EQ(lastDisplacements(dir.file("piles.lst")), lastDisplacements(dir.file("plain.lst")));
}

TEST(PlateCommand, TheDeckOfAFlexibleCapRunSolvesAloneOnceHeld) {
  // The deck that the flexible cap example writes beside its report holds the plate on its
  // six piles only: alone it has nothing to stand on (a zero pivot, status 5). With springs
  // under every element added, the same plate solves, its piles left out.
  testing::TempDir dir;
  const fs::path example = fs::path(TAVRO_SOURCE_DIR) / "examples" / "flexible_cap_3d";
  fs::copy_file(example / "flexible_cap_3d.inp", dir.path() / "wharf.inp");
  ASSERT_EQ(tavro("run wharf.inp --outdir run --quiet", dir.path()).status, 0);
  const std::string deck = dir.file("run/wharf.deck");
  CommandResult r = tavro("plate run/wharf.deck --outdir alone", dir.path());
  EXPECT_EQ(r.status, 5) << r.err;
  EXPECT_NE(r.err.find("SINGULAR SYSTEM"), std::string::npos) << r.err;

  FreeFormatInput in;
  ASSERT_TRUE(in.load(deck));
  PlateModel plate;
  ASSERT_EQ(readPlateDeck(in, PlateChannels{}, plate), 0);
  for (int e = 1; e <= plate.control.NELEM; ++e) {
    plate.distributedStiffnesses.push_back({e, {1.0e3, 1.0e3, 1.0e3, 0, 0, 0}});
  }
  plate.control.NDSTI = plate.control.NELEM;
  ASSERT_TRUE(openChannel(41, dir.file("held.deck"), OpenMode::TextOutput));
  writePlateDeck(41, plate);
  ASSERT_TRUE(closeChannel(41));
  r = tavro("plate held.deck", dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("6 pile points take no part"), std::string::npos) << r.err;
  EXPECT_FALSE(stepFactors(dir.file("held.lst")).empty());
  EXPECT_EQ(stepFactors(dir.file("held.lst")).back(), 1.0);
}

}  // namespace
}  // namespace tavro
