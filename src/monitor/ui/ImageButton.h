#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <optional>

#include "monitor/ui/ButtonPictures.h"

namespace zelvori {

// An image button of the strip: a picture that lights up under the pointer.
// The hover tag names it for the button-image reset.
class ImageButton : public QLabel {
    Q_OBJECT
public:
    ImageButton(const QString& objectName, const QString& tag, ButtonPictures::Kind kind,
                QSize size, QWidget* parent);

    const QString& tag() const { return tag_; }
    bool isLit() const { return lit_; }
    void setLit(bool lit);
    // A small dot in the picture's corner (the statistics button's
    // reachability); none takes it away.
    void setBadge(std::optional<QColor> colour);
    std::optional<QColor> badge() const { return badge_; }

signals:
    void pressed(Qt::MouseButton button);
    void clicked(Qt::MouseButton button);
    void hovered();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    QString tag_;
    QPixmap normal_;
    QPixmap lit_pm_;
    QPixmap plainNormal_;
    QPixmap plainLit_;
    bool lit_ = false;
    std::optional<QColor> badge_;
};

}  // namespace zelvori
