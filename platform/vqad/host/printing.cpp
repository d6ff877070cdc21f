/*
 * Prints a view as a picture of its framebuffer, scaled onto one page. PrintView prepares the
 * printer, through the stored answerer or a dialog, and PrintViewTo draws; a cancelled choice
 * returns false without a message, while a drawing failure shows one.
 */
#include "printing.h"

#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "gl_view.h"
#include "win/msgbox.h"
#include "vqad/state/global.h"
#include "vcl/vq_boxes.h"

namespace vqad::host {

namespace {

// Empty until set, and an empty function makes PrintView show the dialog.
std::function<bool(QPrinter&)>& Answerer() {
  static std::function<bool(QPrinter&)> a;
  return a;
}

}  // namespace

void SetPrintDialogAnswerer(std::function<bool(QPrinter&)> answerer) { Answerer() = std::move(answerer); }

bool PrintViewTo(GlView& view, QPrinter& printer) {
  if (!GlView::OpenGLAvailable()) {
    WarningBox(GlView::kNoOpenGLText, "VQad", BoxScope::Plain);
    return false;
  }
  view.RunRasterPrintPass();
  const QImage image = view.grabFramebuffer();
  QPainter painter;
  if (image.isNull() || !painter.begin(&printer)) {
    VQadGlobal().LogFileError("druk: drukarka niedostępna");
    ErrorBox("Nie można drukować: drukarka niedostępna", "VQad", BoxScope::Plain);
    return false;
  }
  const QRect page = painter.viewport();
  QSize size = image.size();
  // The largest size of the image's proportions that fits: 1600x800 on a 4000x3000 page becomes
  // 4000x2000, placed at the top left.
  size.scale(page.size(), Qt::KeepAspectRatio);
  painter.setViewport(page.x(), page.y(), size.width(), size.height());
  // Logical units become image pixels, so drawing at 0,0 fills the viewport.
  painter.setWindow(image.rect());
  painter.drawImage(0, 0, image);
  painter.end();
  VQadGlobal().SBI("Wydrukowano widok");
  return true;
}

bool PrintView(GlView& view) {
  QPrinter printer(QPrinter::HighResolution);
  // Set before the dialog opens, as its starting value; a square view gets landscape.
  printer.setPageOrientation(view.width() >= view.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (Answerer()) {
    if (!Answerer()(printer)) return false;
  } else {
    QPrintDialog dialog(&printer, &view);
    dialog.setWindowTitle(QStringLiteral("Drukuj"));
    if (dialog.exec() != QDialog::Accepted) return false;
  }
  return PrintViewTo(view, printer);
}

}  // namespace vqad::host
