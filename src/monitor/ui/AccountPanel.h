#pragma once

#include <QFrame>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialup/DialUpView.h"
#include "dialup/TariffChoice.h"
#include "monitor/DisplayPresenter.h"
#include "monitor/SessionHost.h"
#include "platform/ProgramFolders.h"
#include "platform/TextEditor.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace zelvori {

class AccountDialogs;
class ImageButton;

// The account panel `dun` below the strip: the account list and its buttons
// (dial, new, edit, rename, delete), the account's month figures and tariff
// in force, and the choice of its tariff file.
class AccountPanel : public QFrame {
    Q_OBJECT
public:
    struct Services {
        SessionHost& host;
        SettingsStore& store;
        DisplayPresenter& presenter;
        TextEditor* editor;  // replaceable with setEditor
        // The tariff files of both folders are offered; the how-to is in
        // the installed one.
        ProgramFolders folders;
        // Lei per euro, as the options panel holds it.
        std::function<double()> rate;
    };

    AccountPanel(Services services, double scale, QWidget* parent);
    ~AccountPanel() override;

    // Replaces the dialogs (the panel keeps using `dialogs` until replaced again).
    void setDialogs(AccountDialogs* dialogs) { dialogs_ = dialogs; }
    void setEditor(TextEditor* editor) { editor_ = editor; }
    // Shows a message; replaceable so tests need no modal box.
    std::function<void(const QString& title, const QString& text)> critical;

    // The list, the selection and the options as the dial-up side has them.
    void sync(const DialUpView& view);
    // The Click of `combo`: select, load the account's tariff, show its figures.
    void comboClick();

    // The buttons.
    void dialClicked();
    void newClicked();
    void editClicked();
    void renameClicked();
    void deleteClicked();
    void normalClicked();
    void specialClicked();
    void otherPressed();
    void fileClicked(const QString& name);
    void okClicked();
    void editTariffClicked();
    // Tells in a box when the editor just started fails a moment later.
    void watchEditor();
    void newTariffClicked();

signals:
    // The dial-up side changed: the window refreshes what it shows.
    void changed();
    // Loading a lei tariff switched the display to lei.
    void currencySwitched();

private:
    QRect scaled(QRect r) const;
    QLabel* addLabel(const char* name, const QString& tip, QRect g);
    std::string selectedAccount() const;
    void showChoice();
    // The caption of `infknt`, its account's name shortened to fit.
    QString fitName(const std::string& account, const QString& caption) const;
    void showWholeName();
    void clearFigures();
    void refreshFiles();
    void afterChange();
    // Selects the first of `names` the list holds; with none, shows no account.
    void selectByName(const std::vector<std::string>& names);

    SessionHost& host_;
    SettingsStore& store_;
    DisplayPresenter& presenter_;
    TextEditor* editor_;
    ProgramFolders folders_;
    std::function<double()> rate_;
    double scale_;
    TariffChoice choice_;
    std::unique_ptr<AccountDialogs> ownDialogs_;
    AccountDialogs* dialogs_ = nullptr;

    QComboBox* combo_ = nullptr;
    QLabel* infknt_ = nullptr;
    QLabel* tarif_ = nullptr;
    QRadioButton* normal_ = nullptr;
    QRadioButton* special_ = nullptr;
    QRadioButton* altul_ = nullptr;
    QFrame* picture2_ = nullptr;
    QListWidget* file1_ = nullptr;
    QLineEdit* filename_ = nullptr;
};

}  // namespace zelvori
