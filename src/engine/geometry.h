/*
 * Plane geometry in doubles: points, boxes and affine transforms, plus a colour value. Bounds
 * grows point by point from an explicit empty state, which keeps an unused box distinct from a
 * zero-size one at the origin. intersect() builds its result the same way, and Affine carries
 * points between coordinate systems.
 */
#pragma once
#include <algorithm>
#include <cmath>

namespace engine {

struct Point {
  double x = 0, y = 0;
};

struct Bounds {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  bool empty = true;
  double width() const { return empty ? 0 : xMax - xMin; }
  double height() const { return empty ? 0 : yMax - yMin; }
  void add(Point p) {
    // The first point replaces the zero defaults; merging with them would pull the origin into the
    // box.
    if (empty) { xMin = xMax = p.x; yMin = yMax = p.y; empty = false; return; }
    xMin = std::min(xMin, p.x); xMax = std::max(xMax, p.x);
    yMin = std::min(yMin, p.y); yMax = std::max(yMax, p.y);
  }
  void add(const Bounds& b) {
    if (b.empty) return;
    add(Point{b.xMin, b.yMin});
    add(Point{b.xMax, b.yMax});
  }
  bool contains(Point p) const {
    return !empty && p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax;
  }
  bool operator==(const Bounds&) const = default;
};

// The common part of two bounds; empty when they do not overlap.
inline Bounds intersect(const Bounds& a, const Bounds& b) {
  Bounds out;
  if (a.empty || b.empty) return out;
  double x0 = std::max(a.xMin, b.xMin), y0 = std::max(a.yMin, b.yMin);
  double x1 = std::min(a.xMax, b.xMax), y1 = std::min(a.yMax, b.yMax);
  // Boxes that only touch count as disjoint: 0..10 and 10..20 give x0 = x1 = 10 and an empty
  // result, although contains() accepts points on an edge.
  if (x1 <= x0 || y1 <= y0) return out;
  out.add(Point{x0, y0});
  out.add(Point{x1, y1});
  return out;
}

// 2D affine transform: [a c tx; b d ty].
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // The right operand acts first: translate(10, 0) * scale(2, 2) takes (1, 1) to (2, 2) and then
  // to (12, 2).
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  double det() const { return a * d - b * c; }
  bool invertible() const { return std::fabs(det()) > 1e-12; }
  Affine inverse() const {
    double k = det();
    // A near-singular matrix yields the identity, not an error, so callers that care must ask
    // invertible() first.
    if (std::fabs(k) < 1e-12) return {};
    double ia = d / k, ib = -b / k, ic = -c / k, id = a / k;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Positive angles turn +x towards +y: 90 degrees takes (1, 0) to (0, 1).
  static Affine rotate(double degrees) {
    double r = degrees * M_PI / 180.0, cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
};

struct Color {
  double r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

}  // namespace engine
