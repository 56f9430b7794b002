#include "panel/repaint_plan.h"

#include <cstdint>
#include <limits>

PixelRect RepaintPlan::Bounds() const {
    PixelRect all;
    for (const PixelRect& r : Rects) all = UnionOf(all, r);
    return all;
}

void JoinRects(std::vector<PixelRect>& rects, size_t maxRects) {
    std::vector<PixelRect> kept;
    for (const PixelRect& r : rects)
        if (!r.Empty()) kept.push_back(r);
    // A join can make a rectangle reach one it did not touch before: go on until none overlap.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < kept.size() && !joined; ++i)
            for (size_t j = i + 1; j < kept.size(); ++j)
                if (Overlap(kept[i], kept[j])) {
                    kept[i] = UnionOf(kept[i], kept[j]);
                    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                    break;
                }
        if (!joined && kept.size() > maxRects && maxRects > 0) {
            // The pair whose union adds the fewest pixels beyond the two.
            size_t bestI = 0, bestJ = 1;
            int64_t bestGrowth = std::numeric_limits<int64_t>::max();
            for (size_t i = 0; i < kept.size(); ++i)
                for (size_t j = i + 1; j < kept.size(); ++j) {
                    const int64_t growth =
                        UnionOf(kept[i], kept[j]).Area() - kept[i].Area() - kept[j].Area();
                    if (growth < bestGrowth) {
                        bestGrowth = growth;
                        bestI = i;
                        bestJ = j;
                    }
                }
            kept[bestI] = UnionOf(kept[bestI], kept[bestJ]);
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(bestJ));
            joined = true;
        }
    }
    rects.swap(kept);
}

RepaintPlan PlanRepaint(const RecordedFrame& shown, const RecordedFrame& now, bool wholeAsked) {
    RepaintPlan plan;
    const bool sameGauges = [&] {
        if (shown.Pieces.size() != now.Pieces.size()) return false;
        for (size_t i = 0; i < now.Pieces.size(); ++i)
            if (shown.Pieces[i].Id != now.Pieces[i].Id) return false;
        return true;
    }();
    if (wholeAsked || now.Overflow || shown.Overflow || !sameGauges || shown.Width != now.Width ||
        shown.Height != now.Height) {
        plan.Whole = true;
        return plan;
    }
    for (size_t i = 0; i < now.Pieces.size(); ++i) {
        if (now.SamePiece(now.Pieces[i], shown, shown.Pieces[i])) continue;
        plan.Rects.push_back(shown.Pieces[i].Bounds);
        plan.Rects.push_back(now.Pieces[i].Bounds);
    }
    // The places lie on the back buffer already (so do the pieces' bounds), and a place that
    // touches nothing (a gauge off the screen) was dropped by the join.
    JoinRects(plan.Rects, RepaintPlanMaxRects);
    int64_t area = 0;
    for (const PixelRect& r : plan.Rects) area += r.Area();
    if (static_cast<double>(area) >
        RepaintPlanWholeShare * static_cast<double>(now.Width) * static_cast<double>(now.Height)) {
        plan.Whole = true;
        plan.Rects.clear();
    }
    return plan;
}
