// tlw-png-pixel: prints the red, green, blue and alpha of pixels of a PNG,
// one line per "x,y" argument, for the end-to-end scripts.
#include "runtime/Image.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: tlw-png-pixel FILE X,Y...\n");
        return 2;
    }
    auto image = tlw::Image::load(argv[1]);
    if (!image) {
        std::fprintf(stderr, "tlw-png-pixel: %s\n", image.error().c_str());
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        int x = 0, y = 0;
        if (std::sscanf(argv[i], "%d,%d", &x, &y) != 2) {
            std::fprintf(stderr, "tlw-png-pixel: bad point %s\n", argv[i]);
            return 2;
        }
        tlw::Color c = image->pixel(x, y);
        std::printf("%d %d %d %d\n", c.r, c.g, c.b, c.a);
    }
    return 0;
}
