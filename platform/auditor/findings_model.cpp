/*
 * Keeps a table view in step with a list that may change faster than it is worth redrawing.
 * Appends queue a single flush on the event loop, while removals and clears reach the view at
 * once. The number of rows the view has been told of is tracked separately from the list's own
 * count, and everything the view asks for is bounded by that number.
 */
#include "findings_model.h"

#include <QTimer>

#include "vcl/vcl.h"

namespace auditor {

TFindingModel::TFindingModel(TFindingList& list, QObject* parent) : QAbstractTableModel(parent), list_(list) {
  list_.onAdded = [this](std::size_t) {
    // Further appends before the flush runs are covered by it, because it reads the list's count
    // only then.
    if (flushQueued_) return;
    flushQueued_ = true;
    QTimer::singleShot(0, this, [this] { Flush(); });
  };
  // The view reads the old rows until the removal ends.
  list_.onRemoving = [this](std::size_t index) {
    // With 5 rows in the list and 3 shown, removing index 3 tells the view nothing, and removing
    // index 0 drops shown_ to 2. The next flush then inserts the one row still missing.
    const int row = static_cast<int>(index);
    removing_ = row < shown_;  // not yet in the view: the next flush counts it out
    if (removing_) beginRemoveRows({}, row, row);
  };
  list_.onRemoved = [this](std::size_t) {
    if (!removing_) return;
    removing_ = false;
    --shown_;
    endRemoveRows();
    emit countChanged(static_cast<int>(list_.Count()));
  };
  list_.onCleared = [this] {
    beginResetModel();
    shown_ = 0;
    endResetModel();
    emit countChanged(0);
  };
  shown_ = static_cast<int>(list_.Count());
}

// The callbacks capture this, so they must go before the model does; the list has to outlive the
// model.
TFindingModel::~TFindingModel() {
  list_.onAdded = nullptr;
  list_.onRemoving = nullptr;
  list_.onRemoved = nullptr;
  list_.onCleared = nullptr;
}

void TFindingModel::Flush() {
  flushQueued_ = false;
  const int count = static_cast<int>(list_.Count());
  if (count > shown_) {
    // Qt takes the first and last new row, inclusive: 3 shown and 5 in the list gives 3 to 4.
    beginInsertRows({}, shown_, count - 1);
    shown_ = count;
    endInsertRows();
  } else if (count < shown_) {
    beginResetModel();
    shown_ = count;
    endResetModel();
  }
  emit countChanged(count);
}

// A table's cells have no children, so a valid parent has no rows.
int TFindingModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

int TFindingModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant TFindingModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= shown_) return {};
  const std::size_t row = static_cast<std::size_t>(index.row());
  if (role == Qt::TextAlignmentRole)
    return index.column() == kText || index.column() == kName ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  switch (index.column()) {
    case kNumber: return index.row() + 1;
    case kCode: return list_.CodeAt(row);
    case kName: return QString::fromStdString(list_.NameOf(list_.CodeAt(row)));
    case kText: return QString::fromStdString(list_.TextAt(row));
    case kFlag: return QString::fromStdString(FlagMeaning(list_.FlagAt(row)));
    case kX:
    case kY: {
      DPoint2d place;
      if (!list_.PlaceAt(row, place)) return QString();
      return QString::fromStdString(vcl::PolishNumber(index.column() == kX ? place.x : place.y, 2));
    }
  }
  return {};
}

QVariant TFindingModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  static const char* kHeaders[kColumns] = {"Nr", "Kod", "Nazwa błędu", "Opis", "Rodzaj", "X", "Y"};
  return section >= 0 && section < kColumns ? QString::fromUtf8(kHeaders[section]) : QVariant();
}

}  // namespace auditor
