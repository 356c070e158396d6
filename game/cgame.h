// CGame: the whole state of a game and the owner of everything on the board:
// score, high score, balls, the running and in-progress flags, the fonts, the
// paddle, walls, ball, fifteen brick-row slots and the bonus item.
#pragma once

#include "platform/framework/gdi.h"
#include "sprite/cmsprite.h"
#include "sprite/cspecial.h"
#include "sprite/csprite.h"
#include "sprite/cssprite.h"

class CGame {
public:
    static constexpr int ROW_SLOTS = 15;

    CGame();
    ~CGame();
    CGame(const CGame &) = delete;
    CGame &operator=(const CGame &) = delete;

    void NewGame(CDC *pDC);
    void GameOver(CDC *pDC);
    void ResetBall(CDC *pDC);
    void MovePaddle(CDC *pDC, int x);
    void PaintBoard(CDC *pDC);

    void Start();
    void Stop();
    void Pause();
    void Continue();
    int IsStarted() const { return m_bStarted; }
    int IsRunning() const { return m_bRunning; }
    int GetScore() const { return m_nScore; }
    int GetHighScore() const { return m_nHighScore; }
    int AddPoints(int nPoints);

    // 1 while the game goes on, 0 once the last ball is lost.
    int StepBall(CDC *pDC);
    // 1 when a new brick row was laid in this call.
    int AdvanceWall(CDC *pDC);

    void DrawBigText(CDC *pDC, int x, int y, const char *pszText);
    void DrawSmallText(CDC *pDC, int x, int y, const char *pszText);
    void DrawNumber(CDC *pDC, int x, int y, int n);
    void DrawScores(CDC *pDC);
    void DrawStatus(CDC *pDC);

private:
    friend class CGameProbe;

    // Allocates and creates both fonts (the small one into m_pSmallFont) and
    // returns the big one; a failed allocation ends the process.
    CFont *CreateFonts();
    // Draws the panel label of the current language from a German/English
    // pair at (455, y), leaving nothing of the other language's label.
    void DrawLabel(CDC *pDC, int y, const char *const pszLabels[2]);

    int m_nScore;
    int m_nHighScore;
    int m_nBalls;
    int m_bRunning;
    int m_bStarted;
    CFont *m_pSmallFont;
    CFont *m_pBigFont;
    int m_nRowY;
    int m_nRowIndex;
    // Deletes the two fonts. Declared before the sprites, it is destroyed
    // after them: the game releases its sprites first, then its fonts.
    class CFontRelease {
    public:
        explicit CFontRelease(CGame &game) : m_game(game) {}
        ~CFontRelease();
        CFontRelease(const CFontRelease &) = delete;
        CFontRelease &operator=(const CFontRelease &) = delete;

    private:
        CGame &m_game;
    };
    CFontRelease m_fontRelease;
    CSprite m_Paddle;
    CSprite m_LeftWall;
    CSprite m_RightWall;
    CSSprite m_Ball;
    CBrick m_Rows[ROW_SLOTS];
    CSpecial m_Bonus;
};
