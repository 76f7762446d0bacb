// The sound manager's effect slots that the hero plays, in one place for every hero file.
#pragma once

namespace hero_sound {
constexpr int SwordSlash = 2;
constexpr int SwordSlash2 = 3;
constexpr int Punch = 4;
constexpr int Kick = 5;
constexpr int StarThrow = 7;
constexpr int Arrow = 8;
constexpr int Jump = 10;
// A random got-hit clip and a random death clip.
constexpr int GotHit = 12;
constexpr int Death = 13;
constexpr int WeaponSelect = 14;
} // namespace hero_sound
