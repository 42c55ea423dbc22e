// A game in hand: the held game that Continue resumes and each of the seven
// saved-game slots. 432 bytes, little-endian, the same in memory and in the
// save file. Bytes the game does not write keep what the record held.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/core/VRNCarKinematik.h"

struct VRNGameState {
    VRNCarState cars[2];  // car 2 only in a two-player game
    int32_t clock;        // game clock, ms
    int32_t preStart;     // pre-start time, ms
    uint8_t valid;        // 1 when the record holds a game
    uint8_t level;
    uint8_t players;  // 1 or 2
    uint8_t freeDrive;
    uint8_t collectedCount[2];   // player 2's only with two players
    uint8_t collectedFlags[21];  // one byte per flag of the level, in its order
    uint8_t unused427[5];
};
static_assert(sizeof(VRNGameState) == 432, "saved game record");
static_assert(offsetof(VRNGameState, cars[1]) == 196, "saved game record");
static_assert(offsetof(VRNGameState, clock) == 392, "saved game record");
static_assert(offsetof(VRNGameState, valid) == 400, "saved game record");
static_assert(offsetof(VRNGameState, collectedCount) == 404, "saved game record");
static_assert(offsetof(VRNGameState, collectedFlags) == 406, "saved game record");
