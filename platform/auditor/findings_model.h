// The error list as rows of a table view. Rows appended during a run reach the view in one batch
// when the event loop next runs, so a run of many findings does not redraw the view per finding.
#pragma once

#include <QAbstractTableModel>

#include "findings.h"

namespace auditor {

class TFindingModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kNumber, kCode, kName, kText, kFlag, kX, kY, kColumns };

  explicit TFindingModel(TFindingList& list, QObject* parent = nullptr);
  ~TFindingModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Hands the rows appended since the last call to the view.
  void Flush();

 signals:
  void countChanged(int count);

 private:
  TFindingList& list_;
  int shown_ = 0;  // rows the view knows
  bool flushQueued_ = false;
  bool removing_ = false;  // a row the view shows is being removed
};

}  // namespace auditor
