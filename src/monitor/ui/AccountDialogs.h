#pragma once

#include <functional>
#include <optional>
#include <string>

#include "dialup/EntryForm.h"

class QWidget;

namespace zelvori {

// The dialogs of the account panel: the account entry dialog (new and edit),
// the rename prompt and the question before a deletion. Replaceable, so the panel can be driven
// without modal windows.
class AccountDialogs {
public:
    // The reason the input cannot be stored, or empty when it can.
    using Check = std::function<std::string(const EntryForm&)>;

    virtual ~AccountDialogs() = default;
    // Nothing when the user cancels; the answer has passed `check`.
    virtual std::optional<EntryForm> newEntry(QWidget* owner, const Check& check) = 0;
    // `current` shows the stored values; its password is empty.
    virtual std::optional<EntryForm> editEntry(QWidget* owner, const EntryForm& current,
                                               const Check& check) = 0;
    // Nothing (or empty) when cancelled.
    virtual std::optional<std::string> inputBox(QWidget* owner, const std::string& title,
                                                const std::string& prompt) = 0;
    // A question answered "Da" (true) or "Nu"; closing it answers "Nu".
    virtual bool question(QWidget* owner, const std::string& title, const std::string& text) = 0;
};

}  // namespace zelvori
