// Icon loading and release.
#include "platform/framework/icon.h"

#include <memory>

#include "platform/framework/image.h"
#include "platform/resources.h"

HICON LoadIcon(const char *name) {
    if (!name)
        return nullptr;
    const Resource *res = LookupResource(name, ResourceType::Icon);
    if (!res)
        return nullptr;
    // The icon is allocated before decoding so DecodeIco can fill its mask in place. On failure
    // the unique_ptr frees it; release hands ownership to the caller.
    auto icon = std::make_unique<IconImage>();
    auto image = DecodeIco(res->data, res->size, &icon->clear);
    if (!image)
        return nullptr;
    icon->image = std::move(*image);
    return icon.release();
}

BOOL DestroyIcon(HICON hIcon) {
    if (!hIcon)
        return FALSE;
    delete hIcon;
    return TRUE;
}
