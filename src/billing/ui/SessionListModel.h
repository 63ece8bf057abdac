#pragma once

#include <vector>

#include <QAbstractTableModel>

#include "billing/InvoiceListing.h"

namespace zelvori {

// The rows of the session list `ListView1`, column texts made on demand so
// that a month of any size is shown at once.
class SessionListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Takes the rows; the old ones are given back through `rows` for reuse.
    void setRows(std::vector<ListingRow>& rows);
    void clear();
    const std::vector<ListingRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // Column widths in twips, in column order.
    static int columnWidthTwips(int column);

private:
    std::vector<ListingRow> rows_;
};

}  // namespace zelvori
