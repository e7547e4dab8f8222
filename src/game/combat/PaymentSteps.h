#pragma once

#include <algorithm>

namespace game {

// How construction and upgrades take coins, one payment a frame: above 70 due, 1 % of what is
// still due for four payments, then 2 % for four, then 3 %; from 70 down, one coin a payment.
// Percentages truncate, so 71..99 due at 1 % pays nothing (the percentage still advances).
// Counters start afresh with every visit.
struct PaymentSteps {
    static constexpr int kOneByOne = 70;
    int percent = 1;
    int maxPercent = 3;
    int step = 0;

    // The coins to take now, given what is due (> 0) and what the wallet holds (> 0).
    int Next(int due, int coins) {
        if (due <= kOneByOne) return 1;
        int amount = due * percent / 100;
        int pay = std::min(coins, amount);
        if (++step >= 4 && percent < maxPercent) {
            ++percent;
            step = 0;
        }
        return pay;
    }
};

}  // namespace game
