/*
 * Feeds a table view from one of two sources: finished rows in rows_, or a borrowed store read
 * cell by cell. setRows, showStore and clear switch the source inside a model reset, so that views
 * drop what they knew of the old one. While a store is shown, rows_ is only a cache that rows()
 * fills once, and rowsMade_ tells whether it is current.
 */
#include "billing/ui/SessionListModel.h"

namespace zelvori {
namespace {

// The record's own text in a column; null for "Suma" and "Viteza", whose
// texts are made from numbers.
const std::string* recordText(const SessionRecord& r, int column) {
    switch (column) {
        case 0:
            return &r.startDate;
        case 1:
            return &r.startTime;
        case 2:
            return &r.stopDate;
        case 3:
            return &r.stopTime;
        case 4:
            return &r.duration;
        case 6:
            return &r.account;
        case 5:
        case 7:
            return nullptr;
        default:
            return &r.reason;
    }
}

const std::string& cell(const ListingRow& row, int column) {
    if (const std::string* text = recordText(row.record, column)) return *text;
    return column == 5 ? row.suma : row.speed;
}

}  // namespace

void SessionListModel::setRows(std::vector<ListingRow>& rows) {
    beginResetModel();
    store_ = nullptr;
    rowsMade_ = true;
    rows_.swap(rows);
    endResetModel();
}

void SessionListModel::showStore(const SessionStore& store, bool newestFirst, double rate) {
    beginResetModel();
    store_ = &store;
    newestFirst_ = newestFirst;
    rate_ = rate;
    // rows_ may still hold the previous content; rowCount and data ignore it while store_ is set.
    rowsMade_ = false;
    endResetModel();
}

void SessionListModel::clear() {
    beginResetModel();
    store_ = nullptr;
    rowsMade_ = true;
    rows_.clear();
    endResetModel();
}

const SessionRecord& SessionListModel::storeRecord(std::size_t row) const {
    const auto& recs = store_->records();
    // With 10 records shown newest first, row 0 is record 9. The row must be below the count, or
    // the subtraction wraps round.
    return recs[newestFirst_ ? recs.size() - 1 - row : row];
}

const std::vector<ListingRow>& SessionListModel::rows() const {
    // False only after showStore, so store_ is not null in here. The method is const, hence the
    // mutable cache.
    if (!rowsMade_) {
        // Printing and the CSV want the rows whole; that is rare enough to
        // make them only then.
        if (newestFirst_) {
            rows_.resize(store_->count());
            for (std::size_t i = 0; i < rows_.size(); ++i) {
                rows_[i] = listingRow(storeRecord(i), rate_);
            }
        } else {
            fillStoreRows(rows_, *store_, rate_);
        }
        rowsMade_ = true;
    }
    return rows_;
}

int SessionListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows, and a cell has no children.
    if (parent.isValid()) return 0;
    return static_cast<int>(store_ != nullptr ? store_->count() : rows_.size());
}

int SessionListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kListingColumns.size());
}

QVariant SessionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const auto row = static_cast<std::size_t>(index.row());
    if (store_ == nullptr) return QString::fromStdString(cell(rows_[row], index.column()));
    // Only the rows in sight are ever asked for: their texts are made here.
    const SessionRecord& r = storeRecord(row);
    if (const std::string* text = recordText(r, index.column())) {
        return QString::fromStdString(*text);
    }
    // recordText gives null for columns 5 and 7 alone, so anything but 5 is 7 here.
    return QString::fromStdString(index.column() == 5 ? sumaText(r, rate_) : speedText(r.speed));
}

QVariant SessionListModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(kListingColumns.size())) {
        return {};
    }
    // The length is passed along so that the text need not end in a null byte.
    return QString::fromUtf8(
        kListingColumns[static_cast<std::size_t>(section)].data(),
        static_cast<int>(kListingColumns[static_cast<std::size_t>(section)].size()));
}

int SessionListModel::columnWidthTwips(int column) {
    switch (column) {
        case 5:
            return 2000;
        case 7:
            return 1000;
        case 8:
            return 3000;
        default:
            // A twip is 1/1440 of an inch, so this is one inch.
            return 1440;
    }
}

}  // namespace zelvori
