// The game's on-screen texts, as the Shift_JIS bytes the text operations
// read. Each is spelled out in the comment above it.
#pragma once

// "ゲームを始める：スペースキー"
inline constexpr char kTitlePrompt[] =
    "\x83Q\x81[\x83\x80\x82\xF0\x8En\x82\xDF\x82\xE9\x81\x46\x83X\x83y\x81[\x83X\x83L\x81[";

// "討伐数 : %d"
inline constexpr char kDefeatCountFormat[] = "\x93\xA2\x94\xB0\x90\x94 : %d";

// "リトライ数 : %d"
inline constexpr char kRetryCountFormat[] = "\x83\x8A\x83g\x83\x89\x83\x43\x90\x94 : %d";

// "GAME CLEAR"
inline constexpr char kGameClear[] = "GAME CLEAR";

// "GAME OVER"
inline constexpr char kGameOver[] = "GAME OVER";

// "エンターを押してください"
inline constexpr char kPressEnter[] =
    "\x83G\x83\x93\x83^\x81[\x82\xF0\x89\x9F\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2";

// "音楽：Zembrio様　　　イラスト：Tavrenne様,Kestova様,Lumirra様"
inline constexpr char kCredits[] =
    "\x89\xB9\x8Ay\x81\x46Zembrio\x97l\x81@\x81@\x81@\x83\x43\x83\x89\x83X\x83g\x81\x46Tavrenne\x97l,Kestova\x97l,"
    "Lumirra\x97l";
