#pragma once

#include <QLabel>
#include <QPixmap>

namespace zelvori {

// An image that acts as a menu item: a normal and a highlighted picture,
// reporting pointer moves over it and left clicks on it.
class PictureItem : public QLabel {
    Q_OBJECT
public:
    PictureItem(const QString& objectName, QString recordedName, QPixmap normal,
                QPixmap highlighted, QWidget* parent);

    // The name recorded while the item is highlighted ("ddata", "interv", ...).
    const QString& recordedName() const { return recordedName_; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on);

signals:
    void moved();
    void clicked();

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QString recordedName_;
    QPixmap normal_;
    QPixmap highlighted_pm_;
    bool highlighted_ = false;
};

}  // namespace zelvori
