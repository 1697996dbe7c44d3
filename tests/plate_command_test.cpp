// `tavro plate` end to end: decks written by the test, solved by the command as a separate
// process, the results read back from the listing it writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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
      << nodes << ' ' << elements << " 1 " << nnode << ' ' << ngaus << ' ' << restraints.size() << " 0 0 "
      << distributed << ' ' << distributedSprings << ' ' << concentrated << " 0 0 0 "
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
        if (const int k = node(i, j); k > 0) d << k << ' ' << k << ' ' << i * h << ' ' << j * h << '\n';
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
    const double exact = -c.alpha * (c.pointLoad * deck.a * deck.a +
                                     c.uniformLoad * std::pow(deck.a, 4)) / D;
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

}  // namespace
}  // namespace tavro
