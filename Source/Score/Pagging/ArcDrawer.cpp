/*
 * Walks a cubic Bezier curve in equal parameter steps and turns it into short pieces of a band
 * with a left and a right edge. Each step gives a centre, a unit tangent and a width, and steps
 * that hardly turn, widen or move are merged into a later one. Where a piece ends, its edge points
 * are rounded, evened out by CorrectAxis and joined to the previous pair, by FillPiece or by two
 * lines. Printed and thin curves skip the stepping and go to PolyBezier whole.
 */
#include "Source/Score/Pagging/ArcDrawer.h"

#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/CPen.h"

#include <algorithm>
#include <cmath>

namespace nv {

int64_t dround(double x, double* error) {
    const double t = std::trunc(x);
    // The two candidates come from x alone and the carried error only tips the choice: 2.4 gives
    // 2, but with an error of 0.2 it is judged as 2.6 and gives 3.
    const double s = error ? x + *error : x;
    const int64_t result = static_cast<int64_t>((t + 1 - s) <= (s - t) ? t + 1 : t);
    if (error)
        *error = static_cast<double>(result) - x;
    return result;
}

namespace {

struct Pt {
    int x;
    int y;
};

void Line(CDC* dc, Pt a, Pt b) {
    dc->MoveTo(a.x, a.y);
    dc->LineTo(b.x, b.y);
}

// Covers the quadrilateral pl, nl, nr, pr with one-unit lines, swept from both edges toward each other.
void FillPiece(CDC* dc, Pt pl, Pt pr, Pt nl, Pt nr, Pt lastCentre, Pt centre) {
    // The first loop shifts along y and stops once either end is crossed: gaps of 4 and 2 end it
    // after k = 2. Steep lines slide along themselves here, so the second loop shifts along x.
    for (int k = 0;; ++k) {
        if (pl.y < pr.y) {
            Line(dc, {pl.x, pl.y + k}, {nl.x, nl.y + k});
            Line(dc, {pr.x, pr.y - k}, {nr.x, nr.y - k});
            if (pl.y + k + 1 > pr.y || nl.y + k + 1 > nr.y)
                break;
        } else {
            Line(dc, {pl.x, pl.y - k}, {nl.x, nl.y - k});
            Line(dc, {pr.x, pr.y + k}, {nr.x, nr.y + k});
            if (pr.y + k + 1 > pl.y || nr.y + k + 1 > nl.y)
                break;
        }
    }
    for (int k = 0;; ++k) {
        if (pl.x < pr.x) {
            Line(dc, {pl.x + k, pl.y}, {nl.x + k, nl.y});
            Line(dc, {pr.x - k, pr.y}, {nr.x - k, nr.y});
            if (pl.x + k + 1 > pr.x || nl.x + k + 1 > nr.x)
                break;
        } else {
            Line(dc, {pl.x - k, pl.y}, {nl.x - k, nl.y});
            Line(dc, {pr.x + k, pr.y}, {nr.x + k, nr.y});
            if (pr.x + k + 1 > pl.x || nr.x + k + 1 > nl.x)
                break;
        }
    }
    Line(dc, {(pl.x + pr.x) / 2, (pl.y + pr.y) / 2}, {(nl.x + nr.x) / 2, (nl.y + nr.y) / 2});
    Line(dc, lastCentre, centre);
}

// Along one axis: widen the edge pair to the exact distance, then narrow it, moving one unit at a time.
void CorrectAxis(int& l, int& r, double exactL, double exactR, double centre) {
    // Edges rounded separately can lie a unit too far apart: 10.4 and 13.5 become 10 and 14, a gap
    // of 4 for an exact 3.1. With the centre at 11.95 the 14 is farther out and moves to 13.
    const int64_t e = dround(std::fabs(exactL - exactR));
    auto gap = [&] { return std::abs(l - r); };
    if (gap() < e) {
        const bool leftNearer = std::fabs(l - centre) < std::fabs(r - centre);
        int& nearer = leftNearer ? l : r;
        const int other = leftNearer ? r : l;
        nearer += nearer <= other ? -1 : 1;
    }
    if (gap() > e) {
        const bool leftFarther = std::fabs(l - centre) > std::fabs(r - centre);
        int& farther = leftFarther ? l : r;
        const int other = leftFarther ? r : l;
        farther += farther < other ? 1 : -1;
    }
}

} // namespace

void CArcDrawer::Draw(CDC* dc, CPoint* points, int thickness, bool fill) {
    if (!dc || !points)
        return;
    const CPoint& P0 = points[0];
    const CPoint& P3 = points[3];
    if (P0.x == P3.x && P0.y == P3.y)
        return;
    const POINT bezier[4] = {
        {points[0].x, points[0].y}, {points[1].x, points[1].y}, {points[2].x, points[2].y}, {points[3].x, points[3].y}};
    if (dc->IsPrinting()) {
        // Printed curves keep one thickness: the current pen, made as wide as the band.
        LOGPEN lp{};
        if (CPen* current = dc->GetCurrentPen())
            current->GetLogPen(&lp);
        lp.lopnWidth.x = lp.lopnWidth.y = thickness;
        CPen pen;
        pen.CreatePenIndirect(&lp);
        CPen* previous = dc->SelectObject(&pen);
        dc->PolyBezier(bezier, 4);
        // The local pen must leave the context before its destructor runs at the return.
        dc->SelectObject(previous);
        return;
    }
    if (thickness <= 1) {
        dc->PolyBezier(bezier, 4);
        return;
    }

    const int N = std::max(100, thickness * 20);
    const double h = 1.0 / N;
    const CPoint& P1 = points[1];
    const CPoint& P2 = points[2];
    const double Ax = 3.0 * (P1.x - P0.x), Ay = 3.0 * (P1.y - P0.y);
    const double Bx = 3.0 * (P0.x - 2 * P1.x + P2.x), By = 3.0 * (P0.y - 2 * P1.y + P2.y);
    const double Cx = 3.0 * (P1.x - P2.x) - P0.x + P3.x, Cy = 3.0 * (P1.y - P2.y) - P0.y + P3.y;
    // Forward differences of P0 + A t + B t^2 + C t^3: the third one is constant, so each step
    // needs only additions. For x values 0, 10, 20, 30 and N = 100, B and C are 0 and each step
    // adds 0.3.
    double d1x = Ax * h + Bx * h * h + Cx * h * h * h, d1y = Ay * h + By * h * h + Cy * h * h * h;
    double d2x = 2 * Bx * h * h + 6 * Cx * h * h * h, d2y = 2 * By * h * h + 6 * Cy * h * h * h;
    const double d3x = 6 * Cx * h * h * h, d3y = 6 * Cy * h * h * h;
    double qx = P0.x, qy = P0.y;

    const Pt start{static_cast<int>(dround(P0.x)), static_cast<int>(dround(P0.y))};
    Pt lastCentre = start, lastL = start, lastR = start;
    double tanX = 0, tanY = 0, lastWidth = -1, prevOx = 0, prevOy = 0, yError = 0;
    dc->MoveTo(start.x, start.y);
    const int half = N / 2;

    for (int i = 0; i <= N; ++i) {
        const double len = std::hypot(d1x, d1y);
        if (len < 0.0001)
            continue;
        const double ux = d1x / len, uy = d1y / len;
        // Thickness 4 gives N = 100 and a width of 1.25 at step 0, 2.5 at step 25 and the full 4
        // from step 40 to step 60.
        const double w = thickness * std::min(0.8, std::max(N / 8.0, double(half - std::abs(half - i))) / half) / 0.8;
        const double ox = w / 2 * uy, oy = w / 2 * -ux;
        if (tanX == 0 && tanY == 0) {
            tanX = ux;
            tanY = uy;
        }
        // The cross product of two unit tangents is the sine of the angle between them. lastWidth
        // starts at -1, so this test fails until a first piece is drawn. Neither test merges the
        // last two steps, or the curve could stop short of P3.
        bool accumulate = std::fabs(ux * tanY - uy * tanX) < 0.03 && i < N - 1 && std::fabs(w - lastWidth) < 1;
        if (!accumulate) {
            const int cx = static_cast<int>(dround(qx)), cy = static_cast<int>(dround(qy));
            accumulate = std::abs(cx - lastCentre.x) <= 1 && std::abs(cy - lastCentre.y) <= 1 && i < N - 1;
        }
        if (!accumulate) {
            const Pt centre{static_cast<int>(dround(qx)), static_cast<int>(dround(qy, &yError))};
            Pt nl = centre, nr = centre;
            if (i == N) {
                nl = nr = Pt{P3.x, P3.y};
            } else if (w > 0.3) {
                // d1 leads away from the current point, so the offset kept from the step before is
                // the one perpendicular to the stretch that arrives here.
                nl = {static_cast<int>(dround(qx + prevOx)), static_cast<int>(dround(qy + prevOy))};
                nr = {static_cast<int>(dround(qx - prevOx)), static_cast<int>(dround(qy - prevOy))};
                CorrectAxis(nl.x, nr.x, qx + prevOx, qx - prevOx, qx);
                CorrectAxis(nl.y, nr.y, qy + prevOy, qy - prevOy, qy);
            }
            if (fill) {
                FillPiece(dc, lastL, lastR, nl, nr, lastCentre, centre);
            } else {
                Line(dc, lastL, nl);
                Line(dc, lastR, nr);
                if (i == N)
                    Line(dc, nr, nl);
            }
            lastCentre = centre;
            lastL = nl;
            lastR = nr;
            tanX = ux;
            tanY = uy;
            lastWidth = w;
        }
        prevOx = ox;
        prevOy = oy;
        // The order matters: each sum takes the old value of the next higher difference before
        // that one is advanced.
        qx += d1x;
        qy += d1y;
        d1x += d2x;
        d1y += d2y;
        d2x += d3x;
        d2y += d3y;
    }
}

} // namespace nv
