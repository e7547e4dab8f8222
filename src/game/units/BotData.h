/*
 * Holds the tuning of one kind of bot as plain fields with defaults, and ties each to a name, with
 * a range and unit where one is declared.
 */
#pragma once

#include <string>

#include "platform/data/Reflection.h"

namespace game {

// Tuned values of one kind of bot.
class BotData : public platform::DataAsset {
public:
    // BaseBotAI::LoadStats takes health and speed from here, unless the bot is an ally tied to a
    // barrack, whose stats win.
    float healthPoints = 100;
    float movementSpeed = 3.5f;  // units per second
    float attackSpeed = 1;       // the "attackSpeed" animation parameter
    int damagePoints = 10;
    float triggerDistance = 15;  // sensing sphere radius, units
    float offsetRadius = 3;
    float cooldownTime = 2;  // seconds
    float freezeTime = 0.5f;
    float aimTime = 1.5f;
    // BaseBotAI::TurnToTarget adds this to the yaw towards the enemy: a yaw of 90 with an offset
    // of -15 aims at 75.
    float rotationOffset = 0;  // degrees added to the facing angle
    std::string projectilePoolName;
    std::string loot = "Loot";
    std::string shootSound;
    std::string dieSound;
    // BaseBotAI plans this many pieces in the loot pool at Awake; at 0 it plans and drops none.
    int lootCount = 1;
    std::string deathParticle;

    template <class F>
    static void Reflect(F& f) {
        f.Field("healthPoints", &BotData::healthPoints).Range(1, 100000, "hit points");
        f.Field("movementSpeed", &BotData::movementSpeed).Range(0, 50, "units/s");
        f.Field("attackSpeed", &BotData::attackSpeed).Range(0, 10);
        f.Field("damagePoints", &BotData::damagePoints).Range(0, 10000, "hit points");
        f.Field("triggerDistance", &BotData::triggerDistance).Range(0, 200, "units");
        f.Field("offsetRadius", &BotData::offsetRadius).Range(0, 50, "units");
        f.Field("cooldownTime", &BotData::cooldownTime).Range(0, 10, "s");
        f.Field("freezeTime", &BotData::freezeTime).Range(0, 10, "s");
        f.Field("aimTime", &BotData::aimTime).Range(0, 10, "s");
        f.Field("rotationOffset", &BotData::rotationOffset);
        f.Field("projectilePoolName", &BotData::projectilePoolName);
        f.Field("loot", &BotData::loot);
        f.Field("shootSound", &BotData::shootSound);
        f.Field("dieSound", &BotData::dieSound);
        f.Field("lootCount", &BotData::lootCount).Range(0, 100);
        f.Field("deathParticle", &BotData::deathParticle);
    }
};

}  // namespace game
