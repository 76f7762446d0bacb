// Which kind of weapon a fist, foot, sword, shield, arrow or throwing star is, and how its strike reaches
// the target: hit power, the player's damage bonus, the projectile counters and the target's own handler.
#pragma once

#include "hero/HeroTriggerTargets.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"

#include <array>

class PlayerWeapon : public vt::Component, public WeaponTarget {
public:
    enum class Weapon {
        Left_Hand = 0,
        Right_Hand = 1,
        Left_Leg = 2,
        Right_Leg = 3,
        Arrow = 4,
        Surriken = 5,
        Sword = 6,
        Sheild = 7
    };

    // What a strike of one weapon kind passes on.
    struct Hit {
        int power;
        // A guard can block it.
        bool isDefend;
        bool isArrow;
    };

    Weapon currentWeapon = Weapon::Left_Hand;

    static Hit hitOf(Weapon w);
    // Resolves a strike of this weapon on `pTransform`; arrows and stars that get through are counted.
    void WeaponAttack(vt::Transform& pTransform) override;
    // Delivers a strike of `pHittingPower` to the target by its tag; the hero takes half, with no bonus.
    static void AttackEffect(vt::Transform& pTransform, int pHittingPower, bool isDefend, bool isArrow);
    // The power a guard takes from the player's strike once the bought damage bonus is added.
    static int boostedPower(int pHittingPower);
};

template <> struct vt::EnumNames<PlayerWeapon::Weapon> {
    static constexpr std::array<const char*, 8> names{"Left_Hand", "Right_Hand", "Left_Leg", "Right_Leg",
                                                      "Arrow",     "Surriken",   "Sword",    "Sheild"};
};
