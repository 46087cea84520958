// png_check: checks a screenshot against what it should show.
//
//     png_check <picture.png> <expectations>
//
// The expectations file, one per line ('#' starts a comment):
//     size W H                      the picture is W x H pixels
//     colours N                     at least N distinct colours (4 bits a channel) each
//                                   cover 0.5 % of the picture or more
//     region X Y W H R G B TOL      the region (fractions of the picture from its
//                                   top-left corner) has a mean colour within TOL
//                                   of (R, G, B) on every channel (0..1)
//     unlike X Y W H R G B TOL      the region's mean colour is further than TOL from
//                                   (R, G, B) on at least one channel
// A picture of one colour fails whatever the file says. Exits 0 when everything holds.
#include <stb/stb_image.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

struct Picture {
    int width = 0, height = 0;
    const unsigned char* rgb = nullptr;
    const unsigned char* At(int x, int y) const { return rgb + (static_cast<size_t>(y) * width + x) * 3; }
};

int DistinctColours(const Picture& p) {
    std::map<int, int> counts;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* c = p.At(x, y);
            ++counts[(c[0] >> 4) << 8 | (c[1] >> 4) << 4 | (c[2] >> 4)];
        }
    }
    const double least = 0.005 * p.width * p.height;
    int distinct = 0;
    for (const auto& [colour, count] : counts) distinct += count >= least ? 1 : 0;
    return distinct;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: png_check <picture.png> <expectations>\n";
        return 2;
    }
    int channels = 0;
    Picture p;
    unsigned char* pixels = stbi_load(argv[1], &p.width, &p.height, &channels, 3);
    if (!pixels) {
        std::cerr << argv[1] << ": not a picture (" << stbi_failure_reason() << ")\n";
        return 1;
    }
    p.rgb = pixels;
    std::ifstream file(argv[2]);
    if (!file) {
        std::cerr << "cannot read " << argv[2] << "\n";
        return 2;
    }
    int failures = 0;
    const int distinct = DistinctColours(p);
    if (distinct < 2) {
        std::cout << "FAIL " << argv[1] << " is blank: one colour\n";
        ++failures;
    }
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::istringstream in(line);
        std::string what;
        if (!(in >> what)) continue;
        const std::string where = std::string(argv[2]) + ":" + std::to_string(number);
        if (what == "size") {
            int w = 0, h = 0;
            in >> w >> h;
            const bool ok = w == p.width && h == p.height;
            std::cout << (ok ? "ok   " : "FAIL ") << where << ": size " << p.width << " x " << p.height << "\n";
            failures += ok ? 0 : 1;
        } else if (what == "colours") {
            int n = 0;
            in >> n;
            const bool ok = distinct >= n;
            std::cout << (ok ? "ok   " : "FAIL ") << where << ": " << distinct << " distinct colours, " << n << " wanted\n";
            failures += ok ? 0 : 1;
        } else if (what == "region" || what == "unlike") {
            double fx, fy, fw, fh, r, g, b, tolerance;
            if (!(in >> fx >> fy >> fw >> fh >> r >> g >> b >> tolerance)) {
                std::cerr << where << ": " << what << " expects X Y W H R G B TOL\n";
                return 2;
            }
            const int x0 = static_cast<int>(fx * p.width), y0 = static_cast<int>(fy * p.height);
            const int x1 = std::max(x0 + 1, static_cast<int>((fx + fw) * p.width));
            const int y1 = std::max(y0 + 1, static_cast<int>((fy + fh) * p.height));
            double sum[3] = {0, 0, 0};
            long count = 0;
            for (int y = y0; y < y1 && y < p.height; ++y) {
                for (int x = x0; x < x1 && x < p.width; ++x, ++count) {
                    for (int k = 0; k < 3; ++k) sum[k] += p.At(x, y)[k] / 255.0;
                }
            }
            const double mean[3] = {sum[0] / std::max(1L, count), sum[1] / std::max(1L, count), sum[2] / std::max(1L, count)};
            const bool near = std::abs(mean[0] - r) <= tolerance && std::abs(mean[1] - g) <= tolerance &&
                              std::abs(mean[2] - b) <= tolerance;
            const bool ok = count > 0 && (what == "region" ? near : !near);
            std::cout << (ok ? "ok   " : "FAIL ") << where << ": region mean " << mean[0] << " " << mean[1] << " "
                      << mean[2] << ", wanted " << (what == "region" ? "" : "unlike ") << r << " " << g << " " << b
                      << " within " << tolerance << "\n";
            failures += ok ? 0 : 1;
        } else {
            std::cerr << where << ": unknown expectation \"" << what << "\"\n";
            return 2;
        }
    }
    stbi_image_free(pixels);
    return failures == 0 ? 0 : 1;
}
