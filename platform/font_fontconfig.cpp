// Font files through fontconfig: a family name to the face file its
// configuration picks (with the metric-compatible replacements it binds to
// legacy names), and the list of every outline face installed.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <tuple>

#include <fontconfig/fontconfig.h>

#include "platform/fontfiles.h"

namespace {

std::string Lower(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string FirstFamily(FcPattern *font) {
    FcChar8 *family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch && family)
        return reinterpret_cast<const char *>(family);
    return {};
}

std::optional<FontFile> FontFileFrom(FcPattern *font) {
    FcChar8 *file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file)
        return std::nullopt;
    FontFile r;
    r.file = reinterpret_cast<const char *>(file);
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch)
        r.index = index;
    r.family = FirstFamily(font);
    return r;
}

} // namespace

bool FontFilesAvailable() {
    static const bool available = [] {
        if (FcInit() != FcTrue)
            return false;
        // fontconfig keeps its configuration until told otherwise; release
        // it at exit so leak checkers see a clean process. Nothing here holds
        // fontconfig objects between calls.
        std::atexit([] { FcFini(); });
        return true;
    }();
    return available;
}

// Asks fontconfig for `family`. When strict, the answer counts only if it is
// the family itself or an alias that fontconfig's configuration binds firmly
// to it (the metric-compatible replacements); the weak defaults it appends to
// every request would otherwise turn any unknown name into its sans face.
std::optional<FontFile> MatchFontFile(const std::string &family, bool strict, int nWeight,
                                      bool bItalic) {
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return std::nullopt;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(nWeight > 0 ? nWeight : 400));
    FcPatternAddInteger(pattern, FC_SLANT, bItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    std::set<std::string> accepted;
    if (strict) {
        FcPatternIter iter;
        FcPatternIterStart(pattern, &iter);
        if (FcPatternFindIter(pattern, &iter, FC_FAMILY)) {
            int n = FcPatternIterValueCount(pattern, &iter);
            for (int i = 0; i < n; ++i) {
                FcValue v;
                FcValueBinding binding = FcValueBindingWeak;
                if (FcPatternIterGetValue(pattern, &iter, i, &v, &binding) == FcResultMatch &&
                    v.type == FcTypeString && binding != FcValueBindingWeak)
                    accepted.insert(Lower(reinterpret_cast<const char *>(v.u.s)));
            }
        }
    }

    FcResult result = FcResultNoMatch;
    FcPattern *font = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!font)
        return std::nullopt;

    bool ok = true;
    if (strict) {
        ok = false;
        FcChar8 *name = nullptr;
        for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
            if (accepted.count(Lower(reinterpret_cast<const char *>(name))))
                ok = true;
    }
    FcBool scalable = FcFalse;
    if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable)
        ok = false;
    std::optional<FontFile> r = ok ? FontFileFrom(font) : std::nullopt;
    FcPatternDestroy(font);
    return r;
}

std::vector<FontFile> AllFontFiles() {
    FcPattern *pattern = FcPatternBuild(nullptr, FC_OUTLINE, FcTypeBool, FcTrue, nullptr);
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, nullptr);
    FcFontSet *set = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    if (pattern)
        FcPatternDestroy(pattern);
    if (objects)
        FcObjectSetDestroy(objects);
    if (!set)
        return {};
    std::vector<FontFile> all;
    for (int i = 0; i < set->nfont; ++i)
        if (auto r = FontFileFrom(set->fonts[i]))
            all.push_back(*r);
    FcFontSetDestroy(set);
    std::sort(all.begin(), all.end(), [](const FontFile &a, const FontFile &b) {
        return std::tie(a.file, a.index) < std::tie(b.file, b.index);
    });
    return all;
}
