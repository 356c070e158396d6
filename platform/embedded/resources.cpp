// Case-insensitive lookup in the table of embedded resources.
#include "platform/resources.h"

#include <cctype>

namespace {
// Compares byte by byte through toupper, so "Ball.WAV" matches "ball.wav"; the cast to unsigned
// char keeps bytes above 127 valid arguments for toupper.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
} // namespace

const Resource *LookupResource(std::string_view name, ResourceType type) {
    // A linear scan where the first entry matching both type and name wins, so later duplicates
    // are never returned.
    for (std::size_t i = 0; i < g_resourceCount; ++i)
        if (g_resources[i].type == type && SameName(g_resources[i].name, name))
            return &g_resources[i];
    return nullptr;
}
