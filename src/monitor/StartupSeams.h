#pragma once

#include <functional>

#include "monitor/Regini.h"

namespace zelvori {

// Start-up steps that belong to the dial-up, tariff and options sides, called
// at their place in the start-up order. Each may be left empty.
struct StartupSeams {
    // Open the line monitor (polling mode when it cannot), fill the account
    // list, read the program list.
    std::function<void()> lineAndAccounts;
    // Guide the user to a first account when the phonebook has none.
    std::function<void()> firstAccountGuide;
    // Load the tariff bound to the last account and find the interval in force.
    std::function<void()> lastAccountTariff;
    // The settings load's first-run and month-change steps.
    ReginiSeams regini;
    // Load the options panel (optionini).
    std::function<void()> options;
};

}  // namespace zelvori
