// Feeds arbitrary bytes to both BMP readers of CRasterImage: as a BMP file
// image in memory and as a file (an in-memory file reached by its path).
// What loads is saved again and must load back to the same size.
#include "raster/RasterImage.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace velk;

namespace {

int FileDescriptor()
{
    static const int fd = memfd_create("fuzz_bmp", 0);
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CRasterImage image;
    image.LoadBmpMemory(data, size);
    if (!image.IsEmpty()) {
        std::vector<uint8_t> saved(image.SavedBmpSize());
        image.SaveBmpMemory(saved.data(), saved.size());
        CRasterImage back;
        back.LoadBmpMemory(saved.data(), saved.size());
        if (back.GetWidth() != image.GetWidth() || back.GetHeight() != image.GetHeight())
            std::abort();
    }

    const int fd = FileDescriptor();
    if (fd >= 0 && ftruncate(fd, 0) == 0 && pwrite(fd, data, size, 0) == ssize_t(size)) {
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        CRasterImage fromFile;
        fromFile.LoadBmpFile(path.c_str());
        if (fromFile.IsEmpty() != image.IsEmpty())
            std::abort();
    }
    return 0;
}
