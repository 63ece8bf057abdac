#pragma once

#include <QString>
#include <QWidget>

namespace zelvori {

class PictureItem;

// The arrow strip `arow` beside the sort items of the statistics menu:
// `up` sorts ascending, `down` descending.
class ArrowStrip : public QWidget {
    Q_OBJECT
public:
    explicit ArrowStrip(QWidget* parent);

    PictureItem* up() const { return up_; }
    PictureItem* down() const { return down_; }
    const QString& lastHighlighted() const { return last_; }

signals:
    void chosen(bool ascending);

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void hover(PictureItem* item);
    void restoreLast();

    PictureItem* up_;
    PictureItem* down_;
    QString last_;
};

}  // namespace zelvori
