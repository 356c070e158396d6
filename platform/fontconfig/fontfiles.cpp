// Font files through fontconfig: a family name to the face file its
// configuration picks (with the metric-compatible replacements it binds to
// legacy names), and the list of every outline face installed. fontconfig's
// start (parsing its configuration, loading its caches) costs more than the
// rest of the program's start together, so its answers are remembered in the
// user's cache folder and used while nothing they depend on has changed.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

#include <fontconfig/fontconfig.h>

#include "platform/fontfiles.h"
#include "platform/posix/usercache.h"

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

bool StartFontconfig() {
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
std::optional<FontFile> AskFontconfig(const std::string &family, bool strict, int nWeight,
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

} // namespace

std::vector<FontFile> AllFontFiles() {
    if (!StartFontconfig())
        return {};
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

namespace {

// The remembered answers, in the cache folder as lines of tab-separated
// fields:
//   quarzel fontconfig answers 1
//   version  <fontconfig's version>
//   env      <name> <1 if set, else 0> <value>
//   input    <path> <1 if it exists, else 0> <mtime in ns> <size>
//   answer   <family> <strict> <weight> <italic> <1 if found> <file> <index> <family found>
// The answers hold while fontconfig's version and the environment it reads are
// the same and every input still has its recorded state: the configuration
// files and folders it read, the user's configuration it would read if it
// were there, every font folder (adding or removing a font changes its
// folder), its cache folders (fc-cache writes there) and the answered files
// themselves. fontconfig decides whether its own caches are current by the
// same folder times. Anything else, or a file that cannot be read, and the
// memory is set aside and fontconfig asked.
constexpr const char *kMemoryName = "fontconfig-answers";
constexpr const char *kMemoryHeader = "quarzel fontconfig answers 1";
constexpr std::size_t kMemoryMaxBytes = 1 << 20;

// What changes which configuration fontconfig reads.
constexpr const char *kEnvironment[] = {
    "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME",
    "XDG_CONFIG_HOME", "XDG_DATA_HOME",   "XDG_CACHE_HOME"};

struct Question {
    std::string family;
    bool strict = false;
    int weight = 0;
    bool italic = false;

    bool operator<(const Question &o) const {
        return std::tie(family, strict, weight, italic) <
               std::tie(o.family, o.strict, o.weight, o.italic);
    }
};

std::vector<std::string> Split(const std::string &line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

template <typename T> bool ParseNumber(const std::string &text, T *out) {
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool ParseFlag(const std::string &text, bool *out) {
    if (text != "0" && text != "1")
        return false;
    *out = text == "1";
    return true;
}

// A field must not break the line format.
bool Storable(const std::string &s) {
    return s.find_first_of("\t\n\r") == std::string::npos;
}

class AnswerMemory {
public:
    // Loads the remembered answers once; they count only if all still hold.
    void Load() {
        if (m_bLoaded)
            return;
        m_bLoaded = true;
        m_path = UserCacheFile(kMemoryName);
        if (!m_path)
            return;
        std::optional<std::string> text = ReadWholeFile(*m_path, kMemoryMaxBytes);
        if (!text)
            return;
        std::map<Question, std::optional<FontFile>> answers;
        if (Parse(*text, &answers))
            m_answers = std::move(answers);
    }

    bool HasAnswers() const { return !m_answers.empty(); }

    const std::optional<FontFile> *Find(const Question &q) const {
        auto it = m_answers.find(q);
        return it == m_answers.end() ? nullptr : &it->second;
    }

    // Records a new answer from fontconfig and writes the memory again with
    // the state of every input now.
    void Remember(const Question &q, const std::optional<FontFile> &answer) {
        m_answers[q] = answer;
        if (m_path)
            Save();
    }

private:
    static std::string EnvironmentLines() {
        std::string lines;
        for (const char *name : kEnvironment) {
            const char *value = std::getenv(name);
            lines += std::string("env\t") + name + "\t" + (value ? "1\t" : "0\t") +
                     (value ? value : "") + "\n";
        }
        return lines;
    }

    static std::string StampFields(const FileStamp &s) {
        return std::string(s.exists ? "1" : "0") + "\t" + std::to_string(s.mtimeNs) + "\t" +
               std::to_string(s.size);
    }

    bool Parse(const std::string &text, std::map<Question, std::optional<FontFile>> *answers) {
        std::string env;
        bool header = false, version = false;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                return false; // cut short
            std::string line = text.substr(start, end - start);
            start = end + 1;
            if (!header) {
                if (line != kMemoryHeader)
                    return false;
                header = true;
                continue;
            }
            std::vector<std::string> f = Split(line);
            if (f[0] == "version" && f.size() == 2) {
                int v = 0;
                if (!ParseNumber(f[1], &v) || v != FcGetVersion())
                    return false;
                version = true;
            } else if (f[0] == "env") {
                env += line + "\n";
            } else if (f[0] == "input" && f.size() == 5) {
                FileStamp recorded;
                if (!ParseFlag(f[2], &recorded.exists) || !ParseNumber(f[3], &recorded.mtimeNs) ||
                    !ParseNumber(f[4], &recorded.size))
                    return false;
                if (!(StampOf(f[1]) == recorded))
                    return false; // changed since the answers were given
            } else if (f[0] == "answer" && f.size() == 9) {
                Question q;
                q.family = f[1];
                bool found = false;
                FontFile file;
                if (!ParseFlag(f[2], &q.strict) || !ParseNumber(f[3], &q.weight) ||
                    !ParseFlag(f[4], &q.italic) || !ParseFlag(f[5], &found) ||
                    !ParseNumber(f[7], &file.index))
                    return false;
                file.file = f[6];
                file.family = f[8];
                // Every answered file is an input too; this catches a memory
                // written by hand without one.
                if (found && (file.file.empty() || !StampOf(file.file).exists))
                    return false;
                (*answers)[q] = found ? std::optional<FontFile>(file) : std::nullopt;
            } else {
                return false;
            }
        }
        return header && version && env == EnvironmentLines();
    }

    // Every path whose change may change fontconfig's answers.
    static std::set<std::string> Inputs() {
        std::set<std::string> paths;
        FcConfig *current = FcConfigGetCurrent();
        for (FcStrList *list : {FcConfigGetConfigFiles(current), FcConfigGetConfigDirs(current),
                                FcConfigGetFontDirs(current), FcConfigGetCacheDirs(current)}) {
            if (!list)
                continue;
            while (FcChar8 *p = FcStrListNext(list))
                paths.insert(reinterpret_cast<const char *>(p));
            FcStrListDone(list);
        }
        // The user's own configuration, read when present: it may be added
        // later.
        const char *home = std::getenv("HOME");
        const char *xdgConfig = std::getenv("XDG_CONFIG_HOME");
        std::string config = xdgConfig && *xdgConfig ? xdgConfig
                             : home && *home         ? std::string(home) + "/.config"
                                                     : std::string();
        if (!config.empty()) {
            paths.insert(config + "/fontconfig");
            paths.insert(config + "/fontconfig/fonts.conf");
            paths.insert(config + "/fontconfig/conf.d");
        }
        if (home && *home) {
            paths.insert(std::string(home) + "/.fonts.conf");
            paths.insert(std::string(home) + "/.fonts.conf.d");
        }
        return paths;
    }

    void Save() {
        std::set<std::string> inputs = Inputs();
        std::string answers;
        for (const auto &[q, a] : m_answers) {
            if (!Storable(q.family) || (a && (!Storable(a->file) || !Storable(a->family))))
                return;
            if (a)
                inputs.insert(a->file);
            answers += "answer\t" + q.family + "\t" + (q.strict ? "1" : "0") + "\t" +
                       std::to_string(q.weight) + "\t" + (q.italic ? "1" : "0") + "\t" +
                       (a ? "1\t" + a->file + "\t" + std::to_string(a->index) + "\t" + a->family
                          : std::string("0\t\t0\t")) +
                       "\n";
        }
        std::string text = std::string(kMemoryHeader) + "\n";
        text += "version\t" + std::to_string(FcGetVersion()) + "\n";
        for (const char *name : kEnvironment) {
            const char *value = std::getenv(name);
            if (value && !Storable(value))
                return;
        }
        text += EnvironmentLines();
        for (const std::string &path : inputs) {
            if (!Storable(path))
                return;
            text += "input\t" + path + "\t" + StampFields(StampOf(path)) + "\n";
        }
        text += answers;
        ReplaceFile(*m_path, text);
    }

    bool m_bLoaded = false;
    std::optional<std::string> m_path;
    std::map<Question, std::optional<FontFile>> m_answers;
};

std::mutex g_memoryMutex;
AnswerMemory g_memory;

} // namespace

bool FontFilesAvailable() {
    std::lock_guard<std::mutex> lock(g_memoryMutex);
    g_memory.Load();
    return g_memory.HasAnswers() || StartFontconfig();
}

std::optional<FontFile> MatchFontFile(const std::string &family, bool strict, int nWeight,
                                      bool bItalic) {
    std::lock_guard<std::mutex> lock(g_memoryMutex);
    g_memory.Load();
    Question q{family, strict, nWeight, bItalic};
    if (const std::optional<FontFile> *known = g_memory.Find(q))
        return *known;
    if (!StartFontconfig())
        return std::nullopt;
    std::optional<FontFile> answer = AskFontconfig(family, strict, nWeight, bItalic);
    g_memory.Remember(q, answer);
    return answer;
}
