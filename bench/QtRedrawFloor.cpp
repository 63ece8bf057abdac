// What a bare Qt window costs on this machine when it redraws as the strip
// does in a session: three labels of the strip's size and font, new text in
// each once a second, nothing else. The footprint script measures it beside
// Zelvori's session, so that its processor figure can be read against what
// the toolkit and the X server take by themselves.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget strip;
    strip.setWindowTitle("redraw floor");
    strip.resize(333, 49);
    QPalette palette = strip.palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 64));
    palette.setColor(QPalette::WindowText, Qt::white);
    strip.setPalette(palette);
    strip.setAutoFillBackground(true);
    struct Place {
        QRect box;
        int points;
        bool bold;
    };
    QList<QLabel*> labels;
    for (const Place& p : {Place{{136, 10, 122, 24}, 14, false}, Place{{256, 14, 74, 20}, 11, true},
                           Place{{258, 35, 57, 13}, 8, true}}) {
        auto* l = new QLabel(&strip);
        l->setGeometry(p.box);
        QFont f("DejaVu Sans Condensed");
        f.setPointSize(p.points);
        f.setBold(p.bold);
        l->setFont(f);
        labels << l;
    }
    strip.show();
    int second = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++second;
        labels[0]->setText(QString("00:%1:%2")
                               .arg(second / 60 % 60, 2, 10, QChar('0'))
                               .arg(second % 60, 2, 10, QChar('0')));
        labels[1]->setText(QString::number(second * 0.01, 'f', 2) + " €");
        labels[2]->setText(QString::number(second * 0.01 + 3, 'f', 2));
    });
    tick.start(1000);
    return app.exec();
}
