#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "monitor/DisplayPresenter.h"
#include "monitor/ManualOpener.h"
#include "monitor/Regini.h"
#include "monitor/SessionHost.h"
#include "monitor/SessionScheduler.h"
#include "monitor/WindowForm.h"
#include "platform/Clock.h"
#include "platform/ProgramFolders.h"
#include "platform/TimerService.h"
#include "settings/SettingsStore.h"

class QComboBox;
class QLabel;
class QFrame;

namespace zelvori {

class AccountPanel;
class ImageButton;
class MiniWindow;
class SchedulerPanel;
class OptionsPanel;
class ProgramListPanel;
class StatusPanel;
class TrayIcon;

// The strip window frmConnect: the figures of the session, the day and the
// month, the image buttons, and the panels that open below it.
class StripWindow : public QWidget {
    Q_OBJECT
public:
    StripWindow(SettingsStore& store, SessionHost& host, const Clock& clock,
                const ManualOpener& manual, ProgramFolders folders, QWidget* parent = nullptr);
    ~StripWindow() override;

    int twipsPerPixel() const { return tpp_; }
    int stripHeightPx() const;
    int openHeightPx() const;

    // Start-up steps.
    void placeFromSettings();
    void applyRegini(const ReginiResult& r);
    void applyStartupDisplays();
    void setStayOnTopSetting(const std::string& value);

    // The figures as the presenter sees them now.
    DisplayFigures figures() const;
    // Rewrites the cost, month and tariff labels (and the pop-up when open).
    void refreshFigures();
    // Today's and the month's totals changed elsewhere (session end, turnover).
    void reloadTotals();
    // The dial-up controls as the session side has them now (the dial status,
    // `display`'s caption, place and size, the `conect` tooltip, the account panel).
    void refreshDialView();

    // The one-second main tick. What only draws the strip runs while it is
    // shown, neither hidden in the notification area nor behind the mini window.
    void mainTick();
    bool stripShown() const;

    // Window buttons and label clicks.
    bool closeButton();
    void minimiseButton(Qt::MouseButton button);
    void manualButton();
    void toggleStatistics();
    // `options`: opens the options panel on its first page, or closes it with
    // the program list.
    void optionsButton();
    // `on1`: the program list in place of the options.
    void showProgramList();
    // Every panel below the strip is hidden but `keep` (none: all of them).
    // A panel built elsewhere (the scheduler's) joins with addPanel.
    void closeOtherPanels(QWidget* keep);
    void addPanel(QWidget* panel);
    // optionini: the options panel from the settings.
    void loadOptions();
    // The window opacity of the strip and the mini window (0-255).
    void setOpacity(int opacity);
    double opacity() const { return opacity_; }
    void clickCurrency();
    // A tariff was loaded: a lei tariff turns a display in euro to lei.
    void followTariff(bool euroTariff);
    void clickCost();
    void clickTime();

    // Into the notification area (or, without one, as visible as the desktop allows).
    void hideToTray();
    void showFromTray();
    bool inTray() const { return inTray_; }
    bool trayAvailable() const { return tray_ != nullptr; }

    // The mini window in place of the strip (only while a session is timed).
    void showMiniWindow();
    // A double click on the mini window: the strip again, on top when so set.
    void showFromMiniWindow();
    bool miniWindowShown() const;
    // Null until first shown.
    MiniWindow* miniWindow() const { return mini_.get(); }
    // The right button on the notification-area icon.
    void trayRightButtonDown();
    // The form a confirmed connection asks for.
    void applyWindowForm(WindowForm form);
    // The session ended: the mini window gives way to what is left to show.
    void sessionEnded();

    // Hover pictures: one button lit at a time.
    void hoverButton(ImageButton* button);
    void resetButtonImages();
    QString hoveredTag() const { return hovered_; }

    QLabel* label(const char* objectName) const;
    ImageButton* button(const char* objectName) const;
    StatusPanel* statusPanel() const { return status_; }
    // The scheduler panel `temporizareform`, opened by `auto`; null until a
    // scheduler is attached.
    void attachScheduler(SessionScheduler& scheduler, TimerService& timers);
    SchedulerPanel* schedulerPanel() const { return scheduler_; }
    // The scheduler's marks: the mini window's red mark while a disconnect is
    // armed, and whether the Internet answers (none outside a session) on
    // `Image17` and the mini window's `Image7`.
    void showSchedulerMarks(bool disconnectArmed, std::optional<bool> reachable);
    AccountPanel* accountPanel() const { return accounts_; }
    OptionsPanel* optionsPanel() const { return options_; }
    ProgramListPanel* programListPanel() const { return programs_; }
    DisplayPresenter& presenter() { return presenter_; }

    // Shows a critical message; replaceable so tests need no modal box.
    std::function<void(const QString& title, const QString& text)> critical;
    // Shows a message that tells, not warns; replaceable as `critical`.
    std::function<void(const QString& title, const QString& text)> information;
    // What the close button says when a session keeps the program open.
    static constexpr const char* kCloseRefusedText =
        "Zelvori nu se inchide in timpul unei conexiuni, ca sesiunea sa fie "
        "cronometrata si scrisa in factura pana la capat. Deconectati-va intai "
        "(butonul de conectare sau F12), apoi inchideti.";

    // The invoice side, when one is joined: `viewlog` clicked, the tooltip
    // `viewlog` takes when hovered (given the caption of `totalsumu`), and a
    // click on the background (which closes the month picker and the menus).
    std::function<void()> invoiceButton;
    // The click of `auto` and `options`; none: they click silently.
    std::function<void()> clickSound;
    std::function<QString(const QString& monthCostCaption)> invoiceTooltip;
    std::function<void()> backgroundClick;
    // `Combo2`, the month picker the invoice button drops down.
    QComboBox* monthPicker() const { return combo2_; }

signals:
    // The close button: the program ends with this code.
    void exitRequested(int code);
    // The first paint of the window.
    void firstShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void build();
    // A drag whose release will not come here ends as a release would.
    void endDrag();
    // Whether the window's point lies on one of the panels below the strip.
    bool inPanel(QPoint p) const;
    QRect scaled(QRect r) const;
    QLabel* addLabel(const char* name, const QString& text, QRect g, int pointSize, bool bold,
                     QWidget* parent = nullptr);
    ImageButton* addButton(const char* name, const char* tag, int kind, QRect g,
                           QWidget* parent = nullptr);
    void setLook(QLabel* l, const LabelLook& look);
    // Label37 and the amounts after the display currency changed.
    void showCurrency();
    void setPanelOpen(bool open);
    // Label26, the idle caption of display and the account panel, from the dialer.
    void showDialView(bool lineConnected);
    // The traffic and address of the statistics pop-up.
    void showTraffic();
    // The month's forecast in the pop-up, read from the month's file: only
    // when the pop-up opens or the month's totals change, never on a tick.
    void showForecast();
    // The pop-up's texts: with no session, today's figures alone.
    StatusPanelTexts statusTexts(DisplayFigures f) const;
    void keepOnTop();
    // `CLOCKU`, and the colour of the session time while Kestrany has not answered.
    void showClock();
    // "bigleft" and "bigtop" := the window's place, in twips.
    void storePlace();
    // Room for the dial status, and the size the dial-up side asks of `display`.
    void fitDialStatus();
    void fitDisplayFont(int dialUpPoints);
    // `display` where the dial-up side puts it, in pixels of the designed strip.
    void placeDisplay(int left, int top);

    SettingsStore& store_;
    SessionHost& host_;
    const Clock& clock_;
    mutable std::map<std::string, QPointer<QLabel>, std::less<>> labels_;  // found by label()
    const ManualOpener& manual_;
    ProgramFolders folders_;
    DisplayPresenter presenter_;
    int tpp_ = 15;
    double scale_ = 1.0;

    // Totals loaded from the settings.
    double rate_ = 0.0;
    DayTotals today_;
    double monthEuroSum_ = 0.0;
    double monthLeiSum_ = 0.0;
    std::string stayOnTop_;

    StatusPanel* status_ = nullptr;
    OptionsPanel* options_ = nullptr;
    ProgramListPanel* programs_ = nullptr;
    std::vector<QWidget*> panels_;
    double opacity_ = 1.0;
    AccountPanel* accounts_ = nullptr;
    SchedulerPanel* scheduler_ = nullptr;
    bool disconnectArmed_ = false;
    std::optional<bool> reachable_;
    QComboBox* combo2_ = nullptr;
    TrayIcon* tray_ = nullptr;
    bool inTray_ = false;
    std::unique_ptr<MiniWindow> mini_;
    bool shownOnce_ = false;
    QString hovered_;

    struct Drag {
        bool active = false;
        bool storePlace = false;
        QPoint grab;  // in window coordinates
        QPoint pressGlobal;
        bool moved = false;
    } drag_;
};

}  // namespace zelvori
