/*
 * Builds the error window and turns clicks and keys into moves through the list. The model's count
 * signal drives the title, the page shown, the buttons and the automatic opening, so changes to
 * the list come back to the window through that one path. Moving or deleting first flushes the
 * model, so that rows still waiting for their batch count too. Showing a finding is left to the
 * goTo callback.
 */
#include "globbledy_frm.h"

#include <QDockWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "findings.h"
#include "findings_model.h"

namespace auditor {

namespace {

// Becomes null by itself when the form is destroyed, for instance by a parent widget, so no
// dangling pointer is kept.
QPointer<TGlobBledyFrm> g_form;

QPushButton* Button(QWidget* parent, const char* name, const char* caption, const char* hint) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(name);
  b->setToolTip(QString::fromUtf8(hint));
  return b;
}

}  // namespace

TGlobBledyFrm::TGlobBledyFrm(QWidget* parent) : QWidget(parent) {
  setObjectName("GlobBledyFrm");
  model_ = new TFindingModel(Findings(), this);

  list_ = new QTableView(this);
  list_->setObjectName("lvBledy");
  list_->setModel(model_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setAlternatingRowColors(true);
  list_->setWordWrap(false);
  list_->verticalHeader()->hide();
  // One fixed height for all rows spares the view from measuring each of them, which matters with
  // very long lists.
  list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
  QHeaderView* h = list_->horizontalHeader();
  h->setStretchLastSection(false);
  const int widths[TFindingModel::kColumns] = {50, 50, 220, 260, 90, 100, 100};
  for (int c = 0; c < TFindingModel::kColumns; ++c) h->resizeSection(c, widths[c]);
  // Key presses go to the table while it has the focus, so Enter and Delete are caught there by
  // the filter.
  list_->installEventFilter(this);
  connect(list_, &QTableView::doubleClicked, this, [this](const QModelIndex&) { GoToCurrent(); });

  empty_ = new QLabel(QString::fromUtf8("Brak błędów"), this);
  empty_->setObjectName("lbBrakBledow");
  empty_->setAlignment(Qt::AlignCenter);

  pages_ = new QStackedWidget(this);
  pages_->addWidget(empty_);
  pages_->addWidget(list_);

  previous_ = Button(this, "btPoprzedni", "Poprzedni", "Pokaż poprzedni błąd w rysunku");
  next_ = Button(this, "btNastepny", "Następny", "Pokaż następny błąd w rysunku");
  delete_ = Button(this, "btUsun", "Usuń", "Usuń zaznaczony błąd z listy");
  clear_ = Button(this, "btWyczysc", "Wyczyść", "Usuń wszystkie błędy z listy");
  connect(previous_, &QPushButton::clicked, this, &TGlobBledyFrm::Previous);
  connect(next_, &QPushButton::clicked, this, &TGlobBledyFrm::Next);
  connect(delete_, &QPushButton::clicked, this, &TGlobBledyFrm::DeleteCurrent);
  connect(clear_, &QPushButton::clicked, this, &TGlobBledyFrm::ClearAll);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {previous_, next_, delete_, clear_}) buttons->addWidget(b);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(pages_, 1);
  layout->addLayout(buttons);

  connect(model_, &TFindingModel::countChanged, this, &TGlobBledyFrm::CountChanged);
  // The list may already hold findings before the window exists, and no signal reports those.
  CountChanged(model_->rowCount());
}

TGlobBledyFrm::~TGlobBledyFrm() = default;

int TGlobBledyFrm::CurrentRow() const {
  const QModelIndex i = list_->currentIndex();
  return i.isValid() ? i.row() : -1;
}

void TGlobBledyFrm::SetCurrentRow(int row) {
  // Rows out of range are ignored, -1 included; callers rely on this when the list has become
  // empty.
  if (row < 0 || row >= model_->rowCount()) return;
  list_->setCurrentIndex(model_->index(row, 0));
  list_->scrollTo(model_->index(row, 0));
}

void TGlobBledyFrm::GoToCurrent() {
  const int row = CurrentRow();
  // The list can be shorter than what the view shows, so the row is checked against the list
  // itself before it is read.
  if (row < 0 || static_cast<std::size_t>(row) >= Findings().Count()) return;
  if (goTo) goTo(Findings().At(static_cast<std::size_t>(row)));
}

void TGlobBledyFrm::Next() {
  model_->Flush();
  const int n = model_->rowCount();
  if (n == 0) return;
  const int row = CurrentRow();
  // Without a current row this starts at the first; at the end it stays: row 2 of 3 gives min(3,
  // 2) = 2, and the finding is shown again.
  SetCurrentRow(row < 0 ? 0 : std::min(row + 1, n - 1));
  GoToCurrent();
}

void TGlobBledyFrm::Previous() {
  model_->Flush();
  const int n = model_->rowCount();
  if (n == 0) return;
  const int row = CurrentRow();
  SetCurrentRow(row <= 0 ? 0 : row - 1);
  GoToCurrent();
}

void TGlobBledyFrm::DeleteCurrent() {
  model_->Flush();
  const int row = CurrentRow();
  if (row < 0) return;
  Findings().Remove(static_cast<std::size_t>(row));
  // The row below moves into the freed place. Deleting row 2 of 3 selects min(2, 1) = 1; deleting
  // the last remaining row gives -1, which SetCurrentRow ignores.
  SetCurrentRow(std::min(row, model_->rowCount() - 1));
}

void TGlobBledyFrm::ClearAll() { Findings().Clear(); }

void TGlobBledyFrm::StartRun() {
  // Clearing also resets lastCount_ to 0 through the count signal, so the first findings of the
  // new run open the window again.
  Findings().Clear();
  if (showAuto_) Reveal();
}

bool TGlobBledyFrm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      GoToCurrent();
      // Returning true keeps the table from handling the key as well.
      return true;
    }
    if (key == Qt::Key_Delete) {
      DeleteCurrent();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TGlobBledyFrm::CountChanged(int count) {
  setWindowTitle(count > 0 ? QString::fromUtf8("Lista błędów (%1)").arg(count) : QString::fromUtf8("Lista błędów"));
  pages_->setCurrentWidget(count > 0 ? static_cast<QWidget*>(list_) : empty_);
  for (QPushButton* b : {previous_, next_, delete_, clear_}) b->setEnabled(count > 0);
  // Only the step from empty to filled opens the window and picks the first row; later batches
  // leave the person's row alone.
  if (count > 0 && lastCount_ == 0 && showAuto_) {
    Reveal();
    SetCurrentRow(0);
  }
  lastCount_ = count;
}

void TGlobBledyFrm::Reveal() {
  // Docked by the host: the dock shows and comes to the front of its tabs.
  if (auto* dock = qobject_cast<QDockWidget*>(parentWidget())) {
    dock->show();
    dock->raise();
    return;
  }
  show();
  raise();
}

TGlobBledyFrm* GlobBledyFrm() {
  if (!g_form) g_form = new TGlobBledyFrm;
  return g_form;
}

// Deleting null does nothing, so this may be called when no window was made.
void DropGlobBledyFrm() { delete g_form.data(); }

}  // namespace auditor
