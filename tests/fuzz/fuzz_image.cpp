// libFuzzer target for the BMP and ICO decoder that loads the embedded pictures: the input
// is decoded as both. Aborts when a decoded picture breaks the decoder's own limits or the
// icon's transparency mask does not cover the picture; the sanitizers catch wild reads.
#include "platform/framework/image.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void Check(const std::optional<Surface> &image, const char *pszWhat) {
    if (!image)
        return;
    if (image->Width() < 1 || image->Width() > 4096 || image->Height() < 1 ||
        image->Height() > 4096) {
        std::fprintf(stderr, "%s decoded to %d x %d\n", pszWhat, image->Width(), image->Height());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pData, std::size_t nSize) {
    Check(DecodeBmp(pData, nSize), "bmp");
    std::vector<std::uint8_t> transparent;
    std::optional<Surface> icon = DecodeIco(pData, nSize, &transparent);
    Check(icon, "ico");
    if (icon && transparent.size() != static_cast<std::size_t>(icon->Width()) * icon->Height()) {
        std::fprintf(stderr, "icon mask of %zu for %d x %d\n", transparent.size(), icon->Width(),
                     icon->Height());
        std::abort();
    }
    return 0;
}
