/*
 * Declares the account side's questions to the user as blocking calls: each returns once its
 * dialog has closed, with an empty optional for a cancelled input and false for a refused
 * question.
 */
#pragma once

#include "monitor/ui/AccountDialogs.h"

namespace zelvori {

// The account dialogs as modal Qt windows.
class QtAccountDialogs : public AccountDialogs {
public:
    std::optional<EntryForm> newEntry(QWidget* owner, const Check& check) override;
    std::optional<EntryForm> editEntry(QWidget* owner, const EntryForm& current,
                                       const Check& check) override;
    std::optional<std::string> inputBox(QWidget* owner, const std::string& title,
                                        const std::string& prompt) override;
    bool question(QWidget* owner, const std::string& title, const std::string& text) override;
};

}  // namespace zelvori
