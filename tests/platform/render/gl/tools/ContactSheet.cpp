// contact_sheet: tiles pictures into one, left to right and top to bottom.
//
//     contact_sheet <sheet.png> <columns> <picture.png>...
//
// Each picture is scaled (nearest pixel) into a cell of the first picture's size halved;
// a missing or unreadable picture leaves its cell dark grey and is named on stderr.
// Exits 0 when the sheet was written, 1 when a picture was missing, 2 on bad usage.
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Picture {
    int width = 0, height = 0;
    unsigned char* rgb = nullptr;
    explicit Picture(const char* path) {
        int channels = 0;
        rgb = stbi_load(path, &width, &height, &channels, 3);
    }
    ~Picture() { stbi_image_free(rgb); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
};

constexpr int kGap = 4;
constexpr unsigned char kEmpty = 40;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: contact_sheet <sheet.png> <columns> <picture.png>...\n";
        return 2;
    }
    const int columns = std::atoi(argv[2]);
    if (columns < 1) {
        std::cerr << "contact_sheet: columns must be a positive number, got \"" << argv[2] << "\"\n";
        return 2;
    }
    const int count = argc - 3;
    int cellWidth = 0, cellHeight = 0;
    for (int i = 0; i < count && cellWidth == 0; ++i) {
        Picture p(argv[3 + i]);
        if (p.rgb) cellWidth = p.width / 2, cellHeight = p.height / 2;
    }
    if (cellWidth == 0) {
        std::cerr << "contact_sheet: none of the pictures could be read\n";
        return 1;
    }
    const int rows = (count + columns - 1) / columns;
    const int sheetWidth = columns * cellWidth + (columns + 1) * kGap;
    const int sheetHeight = rows * cellHeight + (rows + 1) * kGap;
    std::vector<unsigned char> sheet(static_cast<size_t>(sheetWidth) * sheetHeight * 3, 0);
    int missing = 0;
    for (int i = 0; i < count; ++i) {
        const int left = kGap + (i % columns) * (cellWidth + kGap);
        const int top = kGap + (i / columns) * (cellHeight + kGap);
        Picture p(argv[3 + i]);
        if (!p.rgb) {
            std::cerr << "contact_sheet: " << argv[3 + i] << ": not a picture\n";
            ++missing;
        }
        for (int y = 0; y < cellHeight; ++y) {
            for (int x = 0; x < cellWidth; ++x) {
                unsigned char* out = &sheet[(static_cast<size_t>(top + y) * sheetWidth + left + x) * 3];
                if (!p.rgb) {
                    std::fill(out, out + 3, kEmpty);
                    continue;
                }
                const int sx = std::min(p.width - 1, x * p.width / cellWidth);
                const int sy = std::min(p.height - 1, y * p.height / cellHeight);
                const unsigned char* in = p.rgb + (static_cast<size_t>(sy) * p.width + sx) * 3;
                std::copy(in, in + 3, out);
            }
        }
    }
    if (!stbi_write_png(argv[1], sheetWidth, sheetHeight, 3, sheet.data(), sheetWidth * 3)) {
        std::cerr << "contact_sheet: cannot write " << argv[1] << "\n";
        return 2;
    }
    return missing == 0 ? 0 : 1;
}
