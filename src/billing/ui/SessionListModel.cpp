#include "billing/ui/SessionListModel.h"

namespace zelvori {
namespace {

const std::string& cell(const ListingRow& row, int column) {
    const SessionRecord& r = row.record;
    switch (column) {
        case 0:
            return r.startDate;
        case 1:
            return r.startTime;
        case 2:
            return r.stopDate;
        case 3:
            return r.stopTime;
        case 4:
            return r.duration;
        case 5:
            return row.suma;
        case 6:
            return r.account;
        case 7:
            return row.speed;
        default:
            return r.reason;
    }
}

}  // namespace

void SessionListModel::setRows(std::vector<ListingRow>& rows) {
    beginResetModel();
    rows_.swap(rows);
    endResetModel();
}

void SessionListModel::clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

int SessionListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SessionListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kListingColumns.size());
}

QVariant SessionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    return QString::fromStdString(
        cell(rows_[static_cast<std::size_t>(index.row())], index.column()));
}

QVariant SessionListModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(kListingColumns.size())) {
        return {};
    }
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
            return 1440;
    }
}

}  // namespace zelvori
