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
    // Shows the sessions of a store, newest first (a month) or in store order
    // (after a sort), without copying them: each cell's text is made when the
    // view asks for it. The store must stay as it is until the next setRows,
    // showStore or clear.
    void showStore(const SessionStore& store, bool newestFirst, double rate);
    void clear();
    // The rows shown, made whole at the first call after showStore.
    const std::vector<ListingRow>& rows() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // Column widths in twips, in column order.
    static int columnWidthTwips(int column);

private:
    const SessionRecord& storeRecord(std::size_t row) const;

    // Rows already made, or (with store_ set) the rows made from the store
    // when they were last asked for whole.
    mutable std::vector<ListingRow> rows_;
    const SessionStore* store_ = nullptr;
    bool newestFirst_ = true;
    double rate_ = 0.0;
    mutable bool rowsMade_ = true;
};

}  // namespace zelvori
