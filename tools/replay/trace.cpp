// Writing the trace line, key by key in the order the replay format fixes.
#include "tools/replay/trace.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <version>

#include "app/cqzlwnd.h"
#include "game/cgameprobe.h"
#include "platform/headless/host.h"
#include "platform/latin1.h"
#include "settings/language.h"

namespace {

#if !(__cpp_lib_to_chars >= 201611L)
// What std::to_chars(first, last, d) writes, for standard libraries without
// it (emscripten's): the fewest significant digits that read back as d, as
// printf's %f or %e would show them, whichever is shorter (%f on a tie).
std::string ShortestDouble(double d) {
    // Only NaN compares unequal to itself, so this catches NaN before the digit search, which
    // needs strtod to read the text back as an equal value.
    if (d != d)
        return "nan";
    // Zero keeps its sign here because -0.0 == 0 would otherwise lose it.
    if (d == 0)
        return std::signbit(d) ? "-0" : "0";
    char sci[64];
    // The search tries 1 to 16 significant digits and stops at the first that reads back exactly;
    // for example 0.1 stops at 1 digit as "1e-01". If none matches, digits ends at 17.
    int digits = 1;
    for (; digits < 17; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, d);
        if (std::strtod(sci, nullptr) == d)
            break;
    }
    // This formats again because a loop that runs out leaves the 16-digit text in sci, not the
    // 17-digit one.
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, d);
    // The digits and the exponent of "-d.ddde+XX".
    std::string text = sci;
    // For "-1.25e+02", exponent is 2, negative is true and mantissa becomes "125".
    std::size_t e = text.find('e');
    int exponent = std::atoi(text.c_str() + e + 1);
    bool negative = text[0] == '-';
    std::string mantissa;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (text[i] != '.')
            mantissa += text[i];
    std::string fixed;
    // A non-negative exponent puts exponent+1 digits before the point and pads with zeros when the
    // mantissa is shorter: 1.25e+02 gives "125", 1.5e+03 gives "15" plus "00", and 1.25e+00 gives
    // "1.25".
    if (exponent >= 0) {
        fixed = mantissa.substr(0, std::min<std::size_t>(mantissa.size(), exponent + 1));
        fixed.append(static_cast<std::size_t>(exponent + 1) > mantissa.size()
                         ? exponent + 1 - mantissa.size()
                         : 0,
                     '0');
        if (mantissa.size() > static_cast<std::size_t>(exponent + 1))
            fixed += "." + mantissa.substr(exponent + 1);
    } else {
        // A negative exponent puts -exponent-1 zeros after "0.": 1.5e-03 gives "0.0015".
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    }
    if (negative)
        fixed = "-" + fixed;
    std::string scientific = text;
    // 1500 wins as "1500" over "1.5e+03", but 1e-05 stays "1e-05" because "0.00001" is longer.
    return fixed.size() <= scientific.size() ? fixed : scientific;
}
#endif

// Accumulates one JSON text. No method adds separators, so callers write every comma, colon and
// brace through Raw, and each method returns *this for chaining.
class Json {
public:
    Json &Raw(std::string_view s) {
        m_s += s;
        return *this;
    }
    Json &Int(long long n) {
        m_s += std::to_string(n);
        return *this;
    }
    // The shortest text that reads back as the same double.
    Json &Double(double d) {
#if __cpp_lib_to_chars >= 201611L
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
        // If to_chars fails, end is replaced by buf and nothing is appended.
        m_s.append(buf, ec == std::errc() ? end : buf);
#else
        m_s += ShortestDouble(d);
#endif
        return *this;
    }
    Json &Str(const std::string &latin1) {
        m_s += JsonString(latin1);
        return *this;
    }
    const std::string &Text() const {
        return m_s;
    }

private:
    std::string m_s;
};

// A null bitmap gives an empty name. Each byte is cast to unsigned char first because tolower
// needs a value that fits in unsigned char.
std::string LowerName(const CBitmap *pBitmap) {
    std::string name = pBitmap ? pBitmap->GetName() : std::string();
    for (char &c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

} // namespace

std::string JsonString(const std::string &latin1) {
    std::string out = "\"";
    // Iterating as unsigned char keeps bytes 0x80 to 0xFF above 0x7F instead of negative, so they
    // reach AppendUtf8.
    for (unsigned char c : latin1) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                AppendUtf8(out, c);
            }
        }
    }
    out += '"';
    return out;
}

// Writes one JSON object per call. It also empties the host's sound and box lists, so each line
// reports only what happened since the previous call.
std::string TraceLine(CQZLWnd &wnd, HeadlessHost &host, long long tMs) {
    CGameProbe probe(wnd.GetGame());
    Json j;
    j.Raw("{\"t\":").Int(tMs);
    j.Raw(",\"lang\":").Int(LanguageIndex);
    j.Raw(",\"score\":").Int(probe.Score());
    j.Raw(",\"high\":").Int(probe.HighScore());
    j.Raw(",\"balls\":").Int(probe.Balls());
    j.Raw(",\"running\":").Int(probe.Running());
    j.Raw(",\"started\":").Int(probe.Started());
    j.Raw(",\"wall_ms\":").Int(wnd.GetWallInterval());

    j.Raw(",\"timers\":{");
    bool first = true;
    for (const auto &[id, timer] : wnd.GetTimers().All()) {
        // The first flag puts a comma before every entry but the first; the result looks like
        // {"1":20,"3":500} with timer ids as keys and periods as values.
        j.Raw(first ? "\"" : ",\"").Int(id).Raw("\":").Int(timer.periodMs);
        first = false;
    }
    j.Raw("}");

    CSprite &paddle = probe.Paddle();
    j.Raw(",\"paddle\":{\"x\":").Int(paddle.GetX());
    j.Raw(",\"y\":").Int(paddle.GetY());
    j.Raw(",\"visible\":").Int(paddle.IsVisible() ? 1 : 0).Raw("}");

    CSSprite &ball = probe.Ball();
    j.Raw(",\"ball\":{\"x\":").Double(ball.GetRealX());
    j.Raw(",\"y\":").Double(ball.GetRealY());
    j.Raw(",\"dx\":").Double(ball.GetDX());
    j.Raw(",\"dy\":").Double(ball.GetDY());
    j.Raw(",\"visible\":").Int(ball.IsVisible() ? 1 : 0).Raw("}");

    j.Raw(",\"row_y\":").Int(probe.RowY());
    j.Raw(",\"row_index\":").Int(probe.RowIndex());

    j.Raw(",\"rows\":[");
    // Every slot writes an entry, with an empty row written as a null bitmap, so the array length
    // is always ROW_SLOTS.
    for (int slot = 0; slot < CGame::ROW_SLOTS; ++slot) {
        CBrick &row = probe.Row(slot);
        if (slot)
            j.Raw(",");
        if (row.GetCount() == 0 || row.m_pSprites == nullptr) {
            j.Raw("{\"bitmap\":null}");
            continue;
        }
        // The row's bitmap and position come from its first sprite only.
        CSprite &first = row.m_pSprites[0];
        j.Raw("{\"bitmap\":").Str(LowerName(first.GetBitmap()));
        j.Raw(",\"x\":").Int(first.GetX());
        j.Raw(",\"y\":").Int(first.GetY());
        // One character per sprite: a row of four whose third sprite is hidden gives "1101".
        std::string visible;
        for (int k = 0; k < row.GetCount(); ++k)
            visible += row.m_pSprites[k].IsVisible() ? '1' : '0';
        j.Raw(",\"visible\":").Str(visible).Raw("}");
    }
    j.Raw("]");

    CSpecial &bonus = probe.Bonus();
    // A null bitmap means no bonus is chosen; bitmap and value are then null, while x, y and
    // visible are still written.
    const bool chosen = bonus.GetBitmap() != nullptr;
    j.Raw(",\"bonus\":{\"bitmap\":");
    if (chosen)
        j.Str(LowerName(bonus.GetBitmap()));
    else
        j.Raw("null");
    j.Raw(",\"x\":").Int(bonus.GetX());
    j.Raw(",\"y\":").Int(bonus.GetY());
    j.Raw(",\"value\":");
    if (chosen)
        j.Int(bonus.GetValue());
    else
        j.Raw("null");
    j.Raw(",\"visible\":").Int(bonus.IsVisible() ? 1 : 0).Raw("}");

    j.Raw(",\"sounds\":[");
    first = true;
    for (const std::string &sound : host.Sounds()) {
        j.Raw(first ? "" : ",").Str(sound);
        first = false;
    }
    // Clearing after writing makes each sound appear in exactly one trace line.
    host.Sounds().clear();
    j.Raw("]");

    j.Raw(",\"boxes\":[");
    first = true;
    for (const HeadlessHost::Box &box : host.Boxes()) {
        j.Raw(first ? "[" : ",[").Str(box.caption).Raw(",").Str(box.text).Raw("]");
        first = false;
    }
    // Boxes, like sounds, are reported once and then dropped.
    host.Boxes().clear();
    j.Raw("]}");
    return j.Text();
}
