/*
 * Builds a small modeless dialog from three announcement texts and passes a download address on to
 * the browser. The constructor lays out the widgets once and leaves them unfilled and the window
 * unshown; showNotices then fills them, fits the window to the new texts, centres it and brings it
 * forward. The address kept by that call is what a later click on the button reads.
 */
#include "monitor/ui/UpdateMessageWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "extras/ProgramLaunch.h"

namespace zelvori {

namespace {

QLabel* heading(const char* text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

// Store and launcher are kept as references and used at each download click, so both must outlive
// the window.
UpdateMessageWindow::UpdateMessageWindow(const SettingsStore& store, ProcessLauncher& launcher,
                                         QWidget* parent)
    // A fixed dialog frame that stays out of the task bar.
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      store_(store),
      launcher_(launcher) {
    setObjectName("msg");
    setWindowTitle("Zelvori");
    setModal(false);
    textul1_ = new QLabel(this);
    textul1_->setObjectName("textul1");
    textul1_->setWordWrap(true);
    textul2_ = new QLabel(this);
    textul2_->setObjectName("textul2");
    textul2_->setWordWrap(true);
    textul2_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text1_ = new QPlainTextEdit(this);
    text1_->setObjectName("Text1");
    text1_->setReadOnly(true);
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The height is fixed so that long news scrolls here and does not make the window taller.
    text1_->setFixedHeight(110);
    download_ = new QPushButton("DOWNLOAD", this);
    download_->setObjectName("DOWNLOAD");
    connect(download_, &QPushButton::clicked, this, &UpdateMessageWindow::download);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading("Versiune noua de Zelvori?", this));
    auto* version = new QHBoxLayout;
    version->addWidget(textul1_, 1);
    version->addWidget(download_, 0, Qt::AlignTop);
    layout->addLayout(version);
    layout->addWidget(heading("Un nou program Quorvane?", this));
    layout->addWidget(textul2_);
    layout->addWidget(heading("Alte informatii?", this));
    layout->addWidget(text1_);
}

void UpdateMessageWindow::showNotices(const UpdateNotices& notices) {
    // The line breaks end the texts; the labels need none at their end.
    auto label = [](const std::string& text) { return QString::fromStdString(text).trimmed(); };
    textul1_->setText(label(notices.textul1));
    textul2_->setText(label(notices.textul2));
    text1_->setPlainText(QString::fromStdString(notices.text1));
    downloadAddress_ = notices.downloadAddress;
    // Done before the height is measured below, because a hidden button takes no room in the
    // layout.
    download_->setVisible(!downloadAddress_.empty());
    // A fixed frame, as tall as the texts need at its width.
    constexpr int kWidth = 440;
    // Wrapped labels need more height the narrower they are, so the layout is asked for its height
    // at exactly this width.
    const int tall = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(kWidth)
                                                   : layout()->totalSizeHint().height();
    setFixedSize(kWidth, tall);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // On an available area of 1920 by 1040 at the origin the centre is (959, 519), so the left
        // edge lands at 959 - 220 = 739.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    // When the window is already open, show() changes nothing; these two calls lift it again.
    raise();
    activateWindow();
}

// An address that fails the check ends the click silently, with nothing launched.
void UpdateMessageWindow::download() {
    // Only a web address goes to the browser, as one argument of its own.
    if (!isWebAddress(downloadAddress_)) return;
    launcher_.start(browserCommand(store_, downloadAddress_), ProcessLauncher::Options{{}, true});
}

}  // namespace zelvori
