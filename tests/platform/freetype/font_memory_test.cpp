// Remembered font lookups and rendered faces across runs of a program: each run is a process of
// its own (font_probe) with a private fontconfig configuration, font folder
// and cache folder, so installing and removing fonts between runs is real.
// fontconfig announces every configuration file it loads (FC_DEBUG=1024),
// which tells whether a run had to ask it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// SetUp checks that both fonts exist in this folder, and Install copies them from here into the
// private font folder.
const fs::path kSystemFonts = "/usr/share/fonts/truetype/liberation";
constexpr const char *kSerif = "LiberationSerif-Regular.ttf";
constexpr const char *kMono = "LiberationMono-Regular.ttf";

// This is filled from the last line the probe prints; family alone when that line has a single
// field.
struct Launch {
    std::string family; // "none" when no font could be made
    std::string file;
    std::string digest;
    bool askedFontconfig = false;
    std::string output; // everything the run printed
};

class FontMemoryTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char *f : {kSerif, kMono})
            ASSERT_TRUE(fs::exists(kSystemFonts / f)) << "fonts-liberation is needed: " << f;
        // mkdtemp replaces the X's in place, so each test gets a fresh root, and TearDown removes
        // the root with all its fonts and caches.
        char pattern[] = "/tmp/quarzel-fontmemory-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "fonts");
        fs::create_directories(m_root / "home");
        // Only the private font folder; the system's rules (among them the
        // metric-compatible replacement of Times New Roman) still apply.
        std::ofstream conf(m_root / "fonts.conf");
        // fontconfig scans and caches only inside the test root, but the system's conf.d rules
        // still apply.
        conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
                "\"urn:fontconfig:fonts.dtd\">\n"
             << "<fontconfig>\n  <dir>" << (m_root / "fonts").string() << "</dir>\n"
             << "  <cachedir>" << (m_root / "fccache").string() << "</cachedir>\n"
             << "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n</fontconfig>\n";
    }

    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    // copy_file without options fails if the font is already there, so each font can be installed
    // once until it is removed.
    void Install(const char *font) { fs::copy_file(kSystemFonts / font, m_root / "fonts" / font); }
    // Removal must succeed, so a test cannot remove a font it never installed.
    void Remove(const char *font) { ASSERT_TRUE(fs::remove(m_root / "fonts" / font)); }
    // The remembered answers live under the XDG_CACHE_HOME that Start gives the probe.
    fs::path Memory() const { return m_root / "cache" / "quarzel" / "fontconfig-answers"; }

    // The env -u options drop variables that could lead fontconfig to other configuration.
    // Redirecting with 2>&1 puts fontconfig's loading notices and the probe's warning into the
    // same stream as its result.
    Launch Start() {
        std::string command = "env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u FONTCONFIG_PATH"
                              " FC_DEBUG=1024 FONTCONFIG_FILE='" +
                              (m_root / "fonts.conf").string() + "' XDG_CACHE_HOME='" +
                              (m_root / "cache").string() + "' HOME='" +
                              (m_root / "home").string() + "' '" QZ_FONT_PROBE "' 2>&1";
        Launch run;
        FILE *p = popen(command.c_str(), "r");
        if (!p) {
            ADD_FAILURE() << "cannot run the probe";
            return run;
        }
        char buf[4096];
        std::string last;
        // Lines with fontconfig's loading notice only set the flag. Every other line replaces
        // last, so last ends as the probe's final line.
        while (fgets(buf, sizeof buf, p)) {
            std::string line = buf;
            run.output += line;
            if (line.find("Loading config file") != std::string::npos)
                run.askedFontconfig = true;
            else
                last = line;
        }
        // A failing probe is reported with its whole output, but the run is still parsed.
        EXPECT_EQ(pclose(p), 0) << run.output;
        if (!last.empty() && last.back() == '\n')
            last.pop_back();
        std::vector<std::string> f;
        // Split on tabs: "none" gives one field, and "family<TAB>file<TAB>digest" gives three. At
        // least one field is always pushed, so f[0] exists.
        for (std::size_t start = 0;;) {
            std::size_t tab = last.find('\t', start);
            f.push_back(last.substr(start, tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        run.family = f[0];
        // File and digest are taken only from a three-field line. Any other shape leaves them
        // empty.
        if (f.size() == 3) {
            run.file = f[1];
            run.digest = f[2];
        }
        return run;
    }

    fs::path m_root;
};

// The first run must ask fontconfig and write the answers file. The second must find the same file
// and draw identical glyphs from that file alone.
TEST_F(FontMemoryTest, UnchangedFontsAreFoundAgainWithoutAskingFontconfig) {
    Install(kSerif);
    Install(kMono);
    Launch first = Start();
    EXPECT_EQ(first.family, "Liberation Serif") << first.output;
    EXPECT_TRUE(first.askedFontconfig);
    ASSERT_TRUE(fs::exists(Memory()));

    Launch second = Start();
    EXPECT_FALSE(second.askedFontconfig) << second.output;
    EXPECT_EQ(second.file, first.file);
    EXPECT_EQ(second.digest, first.digest);
}

// With only the mono font present, the serif request falls back to it. The remembered answer must
// not hide the serif font installed later, and the run after that trusts memory again.
TEST_F(FontMemoryTest, AFontInstalledAfterTheFirstRunIsFound) {
    Install(kMono);
    Launch before = Start();
    EXPECT_EQ(before.family, "Liberation Mono") << before.output; // the only face there is

    Install(kSerif);
    Launch after = Start();
    EXPECT_TRUE(after.askedFontconfig);
    EXPECT_EQ(after.family, "Liberation Serif") << after.output;
    EXPECT_EQ(after.file, (m_root / "fonts" / kSerif).string());

    Launch again = Start();
    EXPECT_FALSE(again.askedFontconfig);
    EXPECT_EQ(again.family, "Liberation Serif");
}

// Once the remembered file is gone, the run asks fontconfig and falls back to the mono font. With
// no font left, it prints "none" and the warning, and a later installation is still noticed.
TEST_F(FontMemoryTest, ARememberedFontFileThatHasGoneIsReplacedOrReported) {
    Install(kSerif);
    Install(kMono);
    EXPECT_EQ(Start().family, "Liberation Serif");

    Remove(kSerif);
    Launch fallback = Start();
    EXPECT_TRUE(fallback.askedFontconfig);
    EXPECT_EQ(fallback.family, "Liberation Mono") << fallback.output;
    EXPECT_FALSE(fallback.digest.empty());

    Remove(kMono);
    Launch none = Start();
    EXPECT_EQ(none.family, "none");
    EXPECT_NE(none.output.find("quarzel: no usable font found; texts will not be drawn"),
              std::string::npos)
        << none.output;

    // And a font installed after a run that found none is found.
    Install(kSerif);
    EXPECT_EQ(Start().family, "Liberation Serif");
}

// The file keeps its path but gets other contents, so a digest equal to the first run's would mean
// stale remembered glyphs.
TEST_F(FontMemoryTest, AFontFileChangedInPlaceIsRenderedAgain) {
    Install(kSerif);
    Launch first = Start();
    ASSERT_EQ(first.family, "Liberation Serif");
    // Other glyphs under the same name: the remembered shapes no longer
    // belong to the file.
    fs::copy_file(kSystemFonts / kMono, m_root / "fonts" / kSerif,
                  fs::copy_options::overwrite_existing);
    Launch changed = Start();
    EXPECT_NE(changed.digest, first.digest) << changed.output;
}

// An empty string is returned for a missing file, as well as for an empty one.
std::string Contents(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Whatever the remembered files hold, the run finds the right font, draws
// the same glyphs as a run without memory and leaves a sound memory for the
// next run.
TEST_F(FontMemoryTest, DamagedMemoryIsSetAsideAndWrittenAgain) {
    Install(kSerif);
    Install(kMono);
    Launch fresh = Start();
    ASSERT_EQ(fresh.family, "Liberation Serif");
    const fs::path answers = Memory(), faces = m_root / "cache" / "quarzel" / "faces";
    const std::string goodAnswers = Contents(answers), goodFaces = Contents(faces);
    // The search starts at a newline, so it finds the first line that begins an answer. The
    // damages keep everything before that line and put one made-up answer in its place.
    std::size_t answer = goodAnswers.find("\nanswer\t");
    ASSERT_NE(answer, std::string::npos);
    // The flipped offsets 20, 200 and size-2 must fall inside the faces file.
    ASSERT_GT(goodFaces.size(), 1000u);
    // Flipping the lowest bit of one byte changes the faces file in exactly one place.
    auto flipped = [&](std::size_t at) {
        std::string s = goodFaces;
        s[at] = static_cast<char>(s[at] ^ 0x01);
        return s;
    };

    struct Damage {
        const char *name;
        fs::path file;
        std::string contents;
    };
    const Damage damages[] = {
        {"answers empty", answers, ""},
        {"answers cut in the middle", answers, goodAnswers.substr(0, goodAnswers.size() / 2)},
        {"answers' last line cut", answers, goodAnswers.substr(0, goodAnswers.size() - 3)},
        {"answers not ours", answers,
         "\x7f"
         "ELF binary junk\n\n\n"},
        {"answers of another format version", answers,
         "quarzel fontconfig answers 99" + goodAnswers.substr(goodAnswers.find('\n'))},
        {"answer pointing nowhere", answers,
         goodAnswers.substr(0, answer + 1) +
             "answer\tTimes New Roman\t1\t400\t0\t1\t/nonexistent/font.ttf\t0\tLiberation Serif\n"},
        {"answer with a bad number", answers,
         goodAnswers.substr(0, answer + 1) +
             "answer\tTimes New Roman\t1\tfour hundred\t0\t1\t/x.ttf\t0\tX\n"},
        {"faces empty", faces, ""},
        {"faces cut in the middle", faces, goodFaces.substr(0, goodFaces.size() / 2)},
        {"faces' digest changed", faces, flipped(20)},
        {"faces' first glyph numbers changed", faces, flipped(200)},
        {"faces' last glyph run changed", faces, flipped(goodFaces.size() - 2)},
    };
    for (const Damage &d : damages) {
        SCOPED_TRACE(d.name);
        {
            // The inner scope closes the stream, so the damaged contents are on disk before the
            // probe starts.
            std::ofstream out(d.file, std::ios::binary | std::ios::trunc);
            out << d.contents;
        }
        // A damaged file must neither change the font nor the glyphs. The run after it must work
        // from memory alone, with a faces file byte for byte like the good one.
        Launch run = Start();
        EXPECT_EQ(run.family, "Liberation Serif") << run.output;
        EXPECT_EQ(run.digest, fresh.digest);
        Launch next = Start();
        EXPECT_FALSE(next.askedFontconfig);
        EXPECT_EQ(next.digest, fresh.digest);
        EXPECT_EQ(Contents(faces), goodFaces);
    }
}

} // namespace
