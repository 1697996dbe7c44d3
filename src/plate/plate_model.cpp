/*
 * Marks, in three passes over the elements in order, each node's first element, the slot of its
 * last appearance and the widest frontal width that this element order produces.
 */
#include "plate/plate_model.h"

#include <algorithm>

namespace tavro {

void markAppearances(PlateModel& m) {
  const int npoin = m.control.NPOIN, nnode = m.control.NNODE;
  // Row 0 stays unused so that row n is node n, and 0 means the node has not been seen yet.
  m.firstElement.assign(static_cast<std::size_t>(std::max(npoin, 0) + 1), 0);
  for (int e = 1; e <= m.control.NELEM; ++e) {
    PlateElement& el = m.elements[static_cast<std::size_t>(e)];
    el.last.fill(false);
    for (int i = 0; i < nnode; ++i) {
      const int n = el.nodes[static_cast<std::size_t>(i)];
      if (n < 1 || n > npoin) continue;
      if (m.firstElement[static_cast<std::size_t>(n)] == 0) {
        m.firstElement[static_cast<std::size_t>(n)] = e;
      }
    }
  }
  // The node's last slot in its last element carries the mark.
  std::vector<bool> marked(m.firstElement.size(), false);
  // Walking backward, the first slot met for a node is its last appearance, and a node listed
  // twice in one element is marked only once.
  for (int e = m.control.NELEM; e >= 1; --e) {
    PlateElement& el = m.elements[static_cast<std::size_t>(e)];
    for (int i = nnode - 1; i >= 0; --i) {
      const int n = el.nodes[static_cast<std::size_t>(i)];
      if (n < 1 || n > npoin || marked[static_cast<std::size_t>(n)]) continue;
      el.last[static_cast<std::size_t>(i)] = true;
      marked[static_cast<std::size_t>(n)] = true;
    }
  }
  // The front: nodes enter at their first element and leave after their last.
  int front = 0, widest = 0;
  for (int e = 1; e <= m.control.NELEM; ++e) {
    const PlateElement& el = m.elements[static_cast<std::size_t>(e)];
    for (int i = 0; i < nnode; ++i) {
      const int n = el.nodes[static_cast<std::size_t>(i)];
      // The find counts a node listed twice in its first element only once, which matches its
      // single last mark.
      if (n >= 1 && n <= npoin && m.firstElement[static_cast<std::size_t>(n)] == e &&
          std::find(el.nodes.begin(), el.nodes.begin() + i, n) == el.nodes.begin() + i) {
        front += m.control.NDOFN;
      }
    }
    // The width is taken after the element's entries and before its exits, so a lone eight-node
    // element with NDOFN 6 gives 48.
    widest = std::max(widest, front);
    for (int i = 0; i < nnode; ++i) {
      if (el.last[static_cast<std::size_t>(i)]) front -= m.control.NDOFN;
    }
  }
  m.maxFrontWidth = widest;
}

}  // namespace tavro
