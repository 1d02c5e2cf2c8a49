#include "render/PictureHull.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "render/LineFile.h"

namespace sp {
namespace {

struct Point {
    double x, y;
};

double cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Andrew's monotone chain: the corners of the convex hull, counter-clockwise, no three in a line.
std::vector<Point> convexHull(std::vector<Point> points) {
    std::sort(points.begin(), points.end(), [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (points.size() < 3) return points;
    std::vector<Point> hull(points.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

// Where the lines through a-b and c-d meet, when they meet beyond b and beyond c (the corner
// that replaces edge b-c of a convex polygon and still holds it).
bool meetBeyond(Point a, Point b, Point c, Point d, Point& out) {
    double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - d.x, vy = c.y - d.y;
    double denominator = ux * vy - uy * vx;
    if (std::abs(denominator) < 1e-12) return false;
    double t = ((c.x - b.x) * vy - (c.y - b.y) * vx) / denominator;
    double s = ((c.x - b.x) * uy - (c.y - b.y) * ux) / denominator;
    if (!(t > 0 && s > 0)) return false;
    out = {b.x + t * ux, b.y + t * uy};
    return true;
}

// Fewer corners by replacing an edge with the meeting point of its neighbours, each time the
// one that adds the least area: the polygon only grows, so it still holds what it held.
void reduceCorners(std::vector<Point>& polygon, size_t maxPoints) {
    while (polygon.size() > maxPoints) {
        const size_t n = polygon.size();
        size_t best = n;
        double bestArea = 0;
        Point bestPoint{};
        for (size_t i = 0; i < n; ++i) {
            Point a = polygon[(i + n - 1) % n], b = polygon[i], c = polygon[(i + 1) % n], d = polygon[(i + 2) % n];
            Point meet{};
            if (!meetBeyond(a, b, c, d, meet)) continue;
            double added = std::abs(cross(b, meet, c));
            if (best == n || added < bestArea) best = i, bestArea = added, bestPoint = meet;
        }
        if (best == n) return;  // a convex polygon of five or more corners always has one
        polygon[best] = bestPoint;
        polygon.erase(polygon.begin() + static_cast<std::ptrdiff_t>((best + 1) % n));
    }
}

// The part of a convex polygon with lo <= coordinate <= hi along x (axis 0) or y (axis 1).
std::vector<Point> clipToSlab(const std::vector<Point>& polygon, int axis, double lo, double hi) {
    auto along = [axis](Point p) { return axis == 0 ? p.x : p.y; };
    std::vector<Point> out = polygon;
    for (int side = 0; side < 2; ++side) {
        std::vector<Point> in;
        in.swap(out);
        auto inside = [&](Point p) { return side == 0 ? along(p) >= lo : along(p) <= hi; };
        double edge = side == 0 ? lo : hi;
        for (size_t i = 0; i < in.size(); ++i) {
            Point p = in[i], q = in[(i + 1) % in.size()];
            if (inside(p)) out.push_back(p);
            if (inside(p) != inside(q)) {
                double t = (edge - along(p)) / (along(q) - along(p));
                out.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
            }
        }
    }
    return out;
}

bool convexAndCounterClockwise(const std::vector<Vec2>& polygon) {
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = polygon[i], b = polygon[(i + 1) % n], c = polygon[(i + 2) % n];
        if (cross({a.x, a.y}, {b.x, b.y}, {c.x, c.y}) < -1e-5) return false;  // rounding aside
    }
    return true;
}

}  // namespace

// Every row's outermost visible texels, each grown to a 3 x 3 texel box: the hull of their
// corners is the hull of the visible texels grown by a texel, exactly.
std::vector<Vec2> pictureHull(const PngImage& image, int maxPoints) {
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0 || image.rgba.size() < static_cast<size_t>(w) * h * 4) return {};
    std::vector<Point> corners;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = image.rgba.data() + static_cast<size_t>(y) * w * 4;
        int first = 0, last = w - 1;
        while (first < w && row[first * 4 + 3] == 0) ++first;
        if (first == w) continue;
        while (row[last * 4 + 3] == 0) --last;
        for (double x : {first - 1.0, last + 2.0})
            for (double yy : {y - 1.0, y + 2.0}) corners.push_back({x, yy});
    }
    if (corners.empty()) return {};
    std::vector<Point> hull = convexHull(std::move(corners));
    hull = clipToSlab(clipToSlab(hull, 0, 0, w), 1, 0, h);
    // A cut through a corner repeats it.
    auto same = [](Point a, Point b) { return std::abs(a.x - b.x) < 1e-6 && std::abs(a.y - b.y) < 1e-6; };
    hull.erase(std::unique(hull.begin(), hull.end(), same), hull.end());
    while (hull.size() > 1 && same(hull.front(), hull.back())) hull.pop_back();
    reduceCorners(hull, static_cast<size_t>(std::max(maxPoints, 4)));
    std::vector<Vec2> out;
    for (Point p : hull) out.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    return out;
}

bool writePictureHull(const std::string& path, int width, int height, const std::vector<Vec2>& hull,
                      std::string* error) {
    std::string line = std::to_string(width) + " " + std::to_string(height);
    // Three decimals: a corner moves by half a thousandth of a texel at most, far less than
    // the texel the hull was grown by.
    char corner[64];
    for (const Vec2& p : hull) {
        std::snprintf(corner, sizeof corner, " %.3f %.3f", p.x, p.y);
        line += corner;
    }
    return writeLineFile(path, line, error);
}

bool readPictureHull(const std::string& path, int width, int height, std::vector<Vec2>& uv, std::string* error) {
    auto fail = [&](const std::string& problem) {
        if (error) *error = path + ": " + problem;
        uv.clear();
        return false;
    };
    std::ifstream in(path);
    if (!in) return fail("cannot be read");
    int fileWidth = 0, fileHeight = 0;
    if (!(in >> fileWidth >> fileHeight) || fileWidth <= 0 || fileHeight <= 0) return fail("no picture size");
    uv.clear();
    float x = 0, y = 0;
    while (in >> x >> y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return fail("a corner is not a number");
        if (uv.size() == kMaxHullFilePoints)
            return fail("more than " + std::to_string(kMaxHullFilePoints) + " corners");
        uv.push_back({x / static_cast<float>(fileWidth), 1.0f - y / static_cast<float>(fileHeight)});
    }
    if (!in.eof()) return fail("a corner is not a number");
    if (uv.size() == 1 || uv.size() == 2) return fail("fewer than three corners");
    if (doubleArea(uv) < 0) std::reverse(uv.begin(), uv.end());
    if (!convexAndCounterClockwise(uv)) return fail("not convex");
    if (!uv.empty() && (fileWidth != width || fileHeight != height))
        uv = grownPolygon(uv, 2.0f / static_cast<float>(width), 2.0f / static_cast<float>(height));
    return true;
}

std::vector<Vec2> grownPolygon(const std::vector<Vec2>& polygon, float dx, float dy) {
    const size_t n = polygon.size();
    if (n < 3) return polygon;
    // Each edge's line a x + b y = c with (a, b) its outward normal, moved out by the box's reach.
    struct Line {
        double a, b, c;
    };
    std::vector<Line> lines(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 p = polygon[i], q = polygon[(i + 1) % n];
        double a = q.y - p.y, b = -(q.x - p.x);  // outward for counter-clockwise corners
        lines[i] = {a, b, a * p.x + b * p.y + std::abs(a) * dx + std::abs(b) * dy};
    }
    std::vector<Vec2> out(n);
    for (size_t i = 0; i < n; ++i) {
        const Line &l = lines[(i + n - 1) % n], &m = lines[i];
        double det = l.a * m.b - l.b * m.a;
        if (std::abs(det) < 1e-18) {  // a corner on a straight edge: moved out with it
            Vec2 p = polygon[i];
            double len = std::hypot(m.a, m.b);
            double reach = (std::abs(m.a) * dx + std::abs(m.b) * dy) / (len > 0 ? len : 1);
            out[i] = {static_cast<float>(p.x + m.a / len * reach), static_cast<float>(p.y + m.b / len * reach)};
            continue;
        }
        out[i] = {static_cast<float>((l.c * m.b - l.b * m.c) / det), static_cast<float>((l.a * m.c - l.c * m.a) / det)};
    }
    return out;
}

double doubleArea(const std::vector<Vec2>& polygon) {
    double sum = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        Vec2 p = polygon[i], q = polygon[(i + 1) % polygon.size()];
        sum += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return sum;
}

}  // namespace sp
