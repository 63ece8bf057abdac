#pragma once

#include <QFrame>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>

#include "extras/ProgramList.h"
#include "platform/ProcessLauncher.h"

class QListWidget;
class QMimeData;

namespace zelvori {

class ImageButton;

// The program-list panel `pro` below the strip: the programs started when a
// session reaches the Internet, each enabled or disabled beside its row,
// added through the file chooser or by dropping them on the list, removed
// and run from here. The list file is the one Kestrany reads.
class ProgramListPanel : public QFrame {
    Q_OBJECT
public:
    ProgramListPanel(double scale, QWidget* parent);
    ~ProgramListPanel() override;

    // The list file and the launcher for "run now"; until joined the panel
    // shows the list of the default file and runs nothing.
    void attach(ProcessLauncher& launcher, const std::filesystem::path& listFile);

    // Reads the file again and fills `entry` and the pictures of `sel`.
    void reload();

    // The buttons and the drop.
    void addClicked();                         // Image13
    void removeClicked();                      // Image14
    void runClicked();                         // Image12
    void toggle(int row);                      // sel(row)
    void dropFiles(const QStringList& paths);  // onto `entry`
    // The local files of a drop.
    static QStringList droppedFiles(const QMimeData& data);

    QListWidget* entry() const { return entry_; }
    ImageButton* sel(int row) const;
    const ProgramList& list() const { return *list_; }

    // The programs the user chose in the file chooser ("Alege programul");
    // replaceable so that tests need no dialog.
    std::function<QStringList()> choosePrograms;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect scaled(QRect r) const;
    void add(const QStringList& paths);

    double scale_;
    std::unique_ptr<ProgramList> list_;
    ProcessLauncher* launcher_ = nullptr;
    QListWidget* entry_ = nullptr;
};

}  // namespace zelvori
