// The status panel and the game's texts, checked by their pixels against the
// same texts drawn alone on a clean panel.
#include <gtest/gtest.h>

#include <cstring>

#include "support/game_board.h"

namespace {

// The status panel is the 150-pixel strip to the right of the 450-pixel play field.
const CRect PANEL(450, 0, 600, 450);

// A white panel with the given texts drawn in the panel's font and colour:
// what the panel must look like, built without CGame.
Surface ExpectedPanel(const std::vector<std::pair<int, const char *>> &texts) {
    // The reference is drawn straight through a CDC, so a fault in CGame's own text drawing cannot
    // hide in it.
    Surface s(600, 450);
    s.Fill(PANEL, RGB(255, 255, 255));
    DCState state;
    state.pTarget = &s;
    CDC dc(&state);
    CFont font;
    // The font height 22, width 14, weight 400 and face name set the reference's look; any
    // difference from the game's font shows up as differing pixels.
    font.CreateFont(22, 14, 0, 0, 400, 0, 0, 0, 0, 0, 0, 2, 0, "TmsRmn");
    dc.SelectObject(&font);
    dc.SetTextColor(RGB(64, 0, 255));
    for (const auto &[y, text] : texts)
        dc.TextOut(455, y, text, static_cast<int>(std::strlen(text)));
    return s;
}

// Counts only pixels inside the panel, so anything on the play field is ignored.
int PanelDifferences(const Surface &a, const Surface &b) {
    int n = 0;
    for (int y = PANEL.top; y < PANEL.bottom; ++y)
        for (int x = PANEL.left; x < PANEL.right; ++x)
            n += a.GetPixel(x, y) != b.GetPixel(x, y);
    return n;
}

struct PanelCase {
    int language;
    int score, high, balls;
    std::vector<std::pair<int, const char *>> texts;
};

TEST(StatusPanel, shows_labels_and_numbers_at_their_places_in_both_languages) {
    // The labels sit at y 80, 146 and 212, and each number sits 22 pixels below its label, one
    // font height. The German case also checks a negative score and the umlaut in the balls label.
    const PanelCase cases[] = {
        {LANG_ENGLISH,
         0,
         120,
         3,
         {{80, "Score:"},
          {102, "0"},
          {146, "Highscore:"},
          {168, "120"},
          {212, "Balls:"},
          {234, "3"}}},
        {LANG_GERMAN,
         -40,
         0,
         2,
         {{80, "Spielstand:"},
          {102, "-40"},
          {146, "Highscore:"},
          {168, "0"},
          {212, "B\xE4lle:"},
          {234, "2"}}},
    };
    for (const auto &c : cases) {
        GameBoard b;
        // The language is a global that DrawStatus reads when it draws.
        LanguageIndex = c.language;
        // The panel starts white, like the reference, so the counted differences come only from
        // the drawn texts.
        b.surface().Fill(PANEL, RGB(255, 255, 255));
        b.probe.Score() = c.score;
        b.probe.HighScore() = c.high;
        b.probe.Balls() = c.balls;
        b.game.DrawStatus(&b.dc);
        EXPECT_EQ(PanelDifferences(b.surface(), ExpectedPanel(c.texts)), 0)
            << "language " << c.language;
    }
}

TEST(StatusPanel, a_shorter_number_leaves_no_trace_of_the_longer_one) {
    GameBoard b;
    b.surface().Fill(PANEL, RGB(255, 255, 255));
    // Going from 1000 to 990 drops a digit; the redraw must erase the old fourth digit.
    b.probe.Score() = 1000;
    b.probe.HighScore() = 1000;
    b.probe.Balls() = 3;
    b.game.DrawStatus(&b.dc);
    b.probe.Score() = 990;
    b.game.DrawStatus(&b.dc);
    Surface expected = ExpectedPanel({{80, "Score:"},
                                      {102, "990"},
                                      {146, "Highscore:"},
                                      {168, "1000"},
                                      {212, "Balls:"},
                                      {234, "3"}});
    EXPECT_EQ(PanelDifferences(b.surface(), expected), 0);
}

// Labels change language only when next drawn; the new label then leaves
// nothing of the other language's, the longer "Spielstand:" included.
TEST(StatusPanel, a_label_drawn_over_the_other_languages_label_leaves_no_trace_of_it) {
    struct Case {
        int from, to;
        std::vector<std::pair<int, const char *>> texts;
    };
    const Case cases[] = {
        {LANG_GERMAN,
         LANG_ENGLISH,
         {{80, "Score:"},
          {102, "50"},
          {146, "Highscore:"},
          {168, "70"},
          {212, "Balls:"},
          {234, "2"}}},
        {LANG_ENGLISH,
         LANG_GERMAN,
         {{80, "Spielstand:"},
          {102, "50"},
          {146, "Highscore:"},
          {168, "70"},
          {212, "B\xE4lle:"},
          {234, "2"}}},
    };
    for (const Case &c : cases) {
        GameBoard b;
        b.surface().Fill(PANEL, RGB(255, 255, 255));
        b.probe.Score() = 50;
        b.probe.HighScore() = 70;
        b.probe.Balls() = 2;
        // The first draw in one language and the second in the other make the second draw cover
        // the first one's labels.
        LanguageIndex = c.from;
        b.game.DrawStatus(&b.dc);
        LanguageIndex = c.to;
        b.game.DrawStatus(&b.dc);
        EXPECT_EQ(PanelDifferences(b.surface(), ExpectedPanel(c.texts)), 0)
            << "to language " << c.to;
    }
}

// The title and both game-over texts, in their black boxes, end inside the
// play field: nothing of them reaches the panel, which a new game does not
// repaint.
TEST(StatusPanel, big_texts_stay_inside_the_play_field) {
    struct Case {
        int x, y;
        const char *text;
    };
    // Both game-over texts and the title are drawn at the places the game uses for them.
    for (const Case &c :
         {Case{190, 225, "Game Over"}, Case{190, 225, "Ende"}, Case{135, 175, "Quarzel"}}) {
        GameBoard b;
        b.surface().Fill(PANEL, RGB(255, 255, 255));
        b.game.DrawBigText(&b.dc, c.x, c.y, c.text);
        int touched = 0;
        for (int y = PANEL.top; y < PANEL.bottom; ++y)
            for (int x = PANEL.left; x < PANEL.right; ++x)
                touched += b.surface().GetPixel(x, y) != RGB(255, 255, 255);
        EXPECT_EQ(touched, 0) << c.text;
        bool drawn = false;
        // Searches the row 40 pixels below the text's top, from its left edge up to the right
        // wall, for yellow, proving that the text was drawn at all.
        for (int x = c.x; x < 450 && !drawn; ++x)
            drawn = b.surface().GetPixel(x, c.y + 40) == RGB(220, 220, 0);
        EXPECT_TRUE(drawn) << c.text;
    }
}

TEST(StatusPanel, texts_leave_the_contexts_colours_and_font_as_they_were) {
    GameBoard b;
    CFont mine;
    // A font, colours and a background mode of the test's own are set first, so that any change
    // the text methods leave behind shows.
    b.dc.SelectObject(&mine);
    b.dc.SetTextColor(RGB(1, 2, 3));
    b.dc.SetBkColor(RGB(4, 5, 6));
    b.game.DrawBigText(&b.dc, 135, 175, "Quarzel");
    b.game.DrawSmallText(&b.dc, 455, 80, "Score:");
    b.game.DrawStatus(&b.dc);
    EXPECT_EQ(b.dc.GetCurrentFont(), &mine);
    EXPECT_EQ(b.dc.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(b.dc.GetBkColor(), RGB(4, 5, 6));
    // The background mode must still be OPAQUE after the calls.
    EXPECT_EQ(b.dc.GetBkMode(), OPAQUE);
}

TEST(StatusPanel, big_text_is_yellow_in_a_black_box_on_any_background) {
    GameBoard b;
    // A navy field shows whether the black box covers the background: any navy pixel left in the
    // 200 by 65 area counts as "other".
    b.surface().Fill(CRect(0, 0, 450, 450), RGB(0, 0, 128));
    b.game.DrawBigText(&b.dc, 190, 225, "Game Over");
    int yellow = 0, black = 0, other = 0;
    for (int y = 225; y < 225 + 65; ++y)
        for (int x = 190; x < 190 + 200; ++x) {
            COLORREF c = b.surface().GetPixel(x, y);
            if (c == RGB(220, 220, 0))
                ++yellow;
            else if (c == 0)
                ++black;
            else
                ++other;
        }
    // More than 500 yellow pixels show that the text was drawn; more black than yellow shows that
    // the box is larger than the glyphs.
    EXPECT_GT(yellow, 500);
    EXPECT_GT(black, yellow);
    EXPECT_EQ(other, 0) << "the text's cells cover the first 200 pixels";
}

} // namespace
