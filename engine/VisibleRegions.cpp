#include "engine/VisibleRegions.h"

#include <algorithm>

namespace engine {

std::vector<PixelRect> visibleRegions(const Image& image) {
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0 || image.rgba.size() != static_cast<std::size_t>(w) * h * 4) return {};
    if (static_cast<long long>(w) * h < kLeastSplitPixels) return {};
    const int cols = (w + kVisibleTile - 1) / kVisibleTile, rows = (h + kVisibleTile - 1) / kVisibleTile;

    // A tile is needed when any pixel of it, or of the ring one pixel round
    // it, has alpha: mark each visible pixel's tile and the tiles it borders.
    std::vector<char> needed(static_cast<std::size_t>(cols) * rows, 0);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = image.rgba.data() + static_cast<std::size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            if (row[x * 4 + 3] == 0) continue;
            const int c0 = std::max(0, (x - 1) / kVisibleTile),
                      c1 = std::min(cols - 1, (x + 1) / kVisibleTile);
            const int r0 = std::max(0, (y - 1) / kVisibleTile),
                      r1 = std::min(rows - 1, (y + 1) / kVisibleTile);
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    needed[static_cast<std::size_t>(r) * cols + c] = 1;
        }
    }

    // Runs of needed tiles along each row of tiles, a run grown downwards
    // while the rows below have the very same run.
    auto tileX = [&](int c) { return std::min(w, c * kVisibleTile); };
    auto tileY = [&](int r) { return std::min(h, r * kVisibleTile); };
    struct Run {
        int c0, c1, r0, r1;
    };
    std::vector<Run> open, done;
    for (int r = 0; r < rows; ++r) {
        std::vector<Run> runs;
        for (int c = 0; c < cols;) {
            if (!needed[static_cast<std::size_t>(r) * cols + c]) {
                ++c;
                continue;
            }
            int end = c;
            while (end + 1 < cols && needed[static_cast<std::size_t>(r) * cols + end + 1])
                ++end;
            runs.push_back({c, end, r, r});
            c = end + 1;
        }
        std::vector<Run> next;
        for (Run& run : runs) {
            auto same = std::find_if(open.begin(), open.end(),
                                     [&](const Run& o) { return o.c0 == run.c0 && o.c1 == run.c1; });
            if (same != open.end()) {
                same->r1 = r;
                next.push_back(*same);
                open.erase(same);
            } else {
                next.push_back(run);
            }
        }
        done.insert(done.end(), open.begin(), open.end());
        open = std::move(next);
    }
    done.insert(done.end(), open.begin(), open.end());

    std::vector<PixelRect> out;
    long long area = 0;
    for (const Run& run : done) {
        const PixelRect rect{tileX(run.c0), tileY(run.r0), tileX(run.c1 + 1) - tileX(run.c0),
                             tileY(run.r1 + 1) - tileY(run.r0)};
        area += static_cast<long long>(rect.width) * rect.height;
        out.push_back(rect);
    }
    // Not worth the extra quads; nor when nothing shows at all, which one
    // quad draws as cheaply as none.
    if (out.empty() || out.size() > static_cast<std::size_t>(kMostVisibleRegions) ||
        area * 4 > static_cast<long long>(w) * h * 3)
        return {};
    return out;
}

VisibleOutline visibleOutline(const Image& image) {
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0 || image.rgba.size() != static_cast<std::size_t>(w) * h * 4)
        return VisibleOutline::whole(std::max(w, 0), std::max(h, 0));
    // Over the visible pixels: the least and most x, y, x + y and x - y.
    int minX = w, maxX = -1, minY = h, maxY = -1;
    int minSum = w + h, maxSum = -1, minDiff = w, maxDiff = -h;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = image.rgba.data() + static_cast<std::size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            if (row[x * 4 + 3] == 0) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            minSum = std::min(minSum, x + y);
            maxSum = std::max(maxSum, x + y);
            minDiff = std::min(minDiff, x - y);
            maxDiff = std::max(maxDiff, x - y);
        }
    }
    if (maxX < 0) return {};
    // Pixel (x, y) covers [x, x + 1) x [y, y + 1); a smooth filter reads it
    // for samples up to half a texel beyond, so [x - 1, x + 2) x [y - 1, y + 2)
    // holds every sample it is read for, with room to spare for rounding.
    // The octagon holds the corners of every such square: (x - 1, y - 1)
    // has the least sum, (x + 2, y + 2) the most, (x - 1, y + 2) the least
    // difference and (x + 2, y - 1) the most.
    VisibleOutline o;
    o.left = std::max(0, minX - 1);
    o.top = std::max(0, minY - 1);
    o.right = std::min(w, maxX + 2);
    o.bottom = std::min(h, maxY + 2);
    o.leastSum = minSum - 2;
    o.mostSum = maxSum + 4;
    o.leastDiff = minDiff - 3;
    o.mostDiff = maxDiff + 3;
    return o;
}

} // namespace engine
