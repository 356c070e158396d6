// Resource lookup on Windows: the bitmaps, the icon and the menus are the
// executable's own resources (resources/quarzel.rc), found by the system's
// FindResource, which ignores the case of a name as the game expects. Each
// comes back in the file form the other platforms embed, so one set of
// decoders serves every build: a bitmap with its file header put back, an
// icon group reassembled into an icon file, and a menu template written out
// as the menu text that ParseMenu reads.
#include "platform/resources.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes &out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes &out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
std::uint32_t Get16(const std::uint8_t *p) {
    return p[0] | (std::uint32_t{p[1]} << 8);
}
std::uint32_t Get32(const std::uint8_t *p) {
    return Get16(p) | (Get16(p + 2) << 16);
}

// The bytes of a resource of this executable; empty when there is none.
std::pair<const std::uint8_t *, std::size_t> Load(const char *name, LPCSTR type) {
    HMODULE hModule = ::GetModuleHandleA(nullptr);
    HRSRC hInfo = ::FindResourceA(hModule, name, type);
    if (!hInfo)
        return {nullptr, 0};
    HGLOBAL hData = ::LoadResource(hModule, hInfo);
    const void *p = hData ? ::LockResource(hData) : nullptr;
    if (!p)
        return {nullptr, 0};
    return {static_cast<const std::uint8_t *>(p), ::SizeofResource(hModule, hInfo)};
}

// A bitmap resource is the file without its 14-byte file header.
Bytes BitmapFile(const char *name) {
    auto [dib, size] = Load(name, MAKEINTRESOURCEA(2)); // RT_BITMAP
    if (!dib || size < 16)
        return {};
    std::uint32_t headerSize = Get32(dib);
    if (headerSize < 12 || headerSize > size)
        return {};
    std::uint32_t bits = 0, colours = 0, compression = 0;
    if (headerSize == 12) {
        bits = Get16(dib + 10);
    } else {
        if (headerSize < 40)
            return {};
        bits = Get16(dib + 14);
        compression = Get32(dib + 16);
        colours = Get32(dib + 32);
    }
    if (bits <= 8 && colours == 0)
        colours = 1u << bits;
    std::uint32_t paletteEntry = headerSize == 12 ? 3 : 4;
    std::uint32_t offBits = 14 + headerSize + colours * paletteEntry;
    if (headerSize == 40 && compression == 3) // BI_BITFIELDS: three masks follow
        offBits += 12;
    Bytes file;
    file.reserve(14 + size);
    file.push_back('B');
    file.push_back('M');
    Put32(file, static_cast<std::uint32_t>(14 + size));
    Put32(file, 0);
    Put32(file, offBits);
    file.insert(file.end(), dib, dib + size);
    return file;
}

// An icon group lists its images by resource id; the file lists them by
// offset, the images following the directory.
Bytes IconFile(const char *name) {
    auto [group, size] = Load(name, MAKEINTRESOURCEA(14)); // RT_GROUP_ICON
    if (!group || size < 6)
        return {};
    std::uint32_t count = Get16(group + 4);
    if (size < 6 + count * 14)
        return {};
    std::vector<std::pair<const std::uint8_t *, std::size_t>> images;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t id = Get16(group + 6 + i * 14 + 12);
        auto image = Load(MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(3)); // RT_ICON
        if (!image.first)
            return {};
        images.push_back(image);
    }
    Bytes file(group, group + 6);
    std::uint32_t offset = 6 + count * 16;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t *entry = group + 6 + i * 14;
        file.insert(file.end(), entry, entry + 8); // size, colours, planes, bits
        Put32(file, static_cast<std::uint32_t>(images[i].second));
        Put32(file, offset);
        offset += static_cast<std::uint32_t>(images[i].second);
    }
    for (const auto &image : images)
        file.insert(file.end(), image.first, image.first + image.second);
    return file;
}

// Reads the items of a menu template up to the one flagged as the last,
// writing them as menu text. False when the template is malformed.
bool MenuItems(const std::uint8_t *&p, const std::uint8_t *end, int depth, std::string &text) {
    constexpr std::uint32_t MENU_POPUP = 0x10, MENU_END = 0x80;
    if (depth > 8)
        return false;
    for (;;) {
        if (end - p < 2)
            return false;
        std::uint32_t flags = Get16(p);
        p += 2;
        std::uint32_t id = 0;
        if (!(flags & MENU_POPUP)) {
            if (end - p < 2)
                return false;
            id = Get16(p);
            p += 2;
        }
        // The item's text, UTF-16; the game's texts are Latin-1.
        std::string label;
        for (;;) {
            if (end - p < 2)
                return false;
            std::uint32_t c = Get16(p);
            p += 2;
            if (c == 0)
                break;
            label.push_back(c < 256 ? static_cast<char>(c) : '?');
        }
        std::string pad(static_cast<std::size_t>(depth) * 4, ' ');
        if (flags & MENU_POPUP) {
            text += pad + "POPUP \"" + label + "\"\n";
            if (!MenuItems(p, end, depth + 1, text))
                return false;
            text += pad + "END\n";
        } else if (id == 0 && label.empty()) {
            text += pad + "SEPARATOR\n";
        } else {
            text += pad + "ITEM \"" + label + "\" " + std::to_string(id) + "\n";
        }
        if (flags & MENU_END)
            return true;
    }
}

Bytes MenuText(const char *name) {
    auto [menu, size] = Load(name, MAKEINTRESOURCEA(4)); // RT_MENU
    // A standard template: version 0 and no extra header bytes.
    if (!menu || size < 4 || Get16(menu) != 0)
        return {};
    const std::uint8_t *p = menu + 4 + Get16(menu + 2);
    const std::uint8_t *end = menu + size;
    std::string text;
    if (p >= end || !MenuItems(p, end, 0, text))
        return {};
    return Bytes(text.begin(), text.end());
}

struct Entry {
    std::string name;
    Bytes bytes;
    Resource resource{};
};

std::mutex g_mutex;
// Resources already looked up, by type and upper-case name; a resource is
// converted once and stays for the program's life.
std::map<std::pair<int, std::string>, Entry> g_found;

} // namespace

const Resource *LookupResource(std::string_view name, ResourceType type) {
    std::string upper(name);
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A name that Windows would read as a number, or one with a NUL in it,
    // names none of the game's resources.
    if (upper.empty() || upper[0] == '#' || upper.find('\0') != std::string::npos)
        return nullptr;
    std::lock_guard<std::mutex> lock(g_mutex);
    auto key = std::make_pair(static_cast<int>(type), upper);
    auto it = g_found.find(key);
    if (it == g_found.end()) {
        Bytes bytes;
        switch (type) {
        case ResourceType::Bitmap:
            bytes = BitmapFile(upper.c_str());
            break;
        case ResourceType::Icon:
            bytes = IconFile(upper.c_str());
            break;
        case ResourceType::Menu:
            bytes = MenuText(upper.c_str());
            break;
        }
        Entry entry;
        entry.name = upper;
        entry.bytes = std::move(bytes);
        it = g_found.emplace(key, std::move(entry)).first;
        Entry &e = it->second;
        e.resource = Resource{e.name.c_str(), type, e.bytes.data(), e.bytes.size()};
    }
    return it->second.bytes.empty() ? nullptr : &it->second.resource;
}
