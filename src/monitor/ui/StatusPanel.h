#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;

namespace zelvori {

struct StatusPanelTexts;

// The statistics pop-up `status` below the strip: the account, today's cost
// and time, the tariff in force, the speed, the address, the month's
// forecast and the traffic.
class StatusPanel : public QFrame {
    Q_OBJECT
public:
    // scale: pixels per 96-dpi pixel of the layout.
    StatusPanel(QWidget* parent, double scale);

    void showTexts(const StatusPanelTexts& t);
    // "Estimare luna: ..." (label `estimare`).
    void setForecast(const QString& line);
    void setMonthTraffic(const QString& received, const QString& sent);
    // The session bytes as they read with no session.
    void clearSessionTraffic();
    // The line the sessions are timed on ("NetworkManager", "linie simulata").
    void setLineName(const QString& name);

    QLabel* label(const char* objectName) const;
    QLineEdit* address() const { return ipu_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* add(const char* name, const QString& text, QRect geometry, int pointSize = 8,
                bool bold = false);
    QRect scaled(QRect r) const;
    double scale_ = 1.0;
    QLineEdit* ipu_ = nullptr;
};

}  // namespace zelvori
