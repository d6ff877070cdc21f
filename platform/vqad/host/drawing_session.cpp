#include "drawing_session.h"

#include <QSettings>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "vqad/exports/temporary_graphics.h"
#include "vqad/exports/vqad_formats.h"
#include "vcl/file_replace.h"
#include "file_progress.h"
#include "gl_view.h"
#include "vqad/model/mb_file.h"
#include "win/msgbox.h"
#include "vqad/state/global.h"
#include "vqad/vqmodel/hostnotice.h"
#include "vcl/vcl.h"
#include "vcl/vq_boxes.h"

namespace vqad::host {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLastFolderKey = "VQad/OstatniFolder";

QSettings Ini() { return QSettings(QString::fromStdString(VQadGlobal().IniFileName()), QSettings::IniFormat); }

std::string LastLogLine(std::size_t before) {
  const auto& log = VQadGlobal().records().log;
  if (log.size() <= before) return {};
  std::string s = log.back();
  if (s.rfind("E ", 0) == 0) s.erase(0, 2);
  return s;
}

// Why a save was not written: the last line it logged, else a plain word.
std::string RefusalSince(std::size_t before) {
  std::string why = LastLogLine(before);
  return why.empty() ? std::string("zapis odrzucony") : why;
}

// A drawing file from the person, starting in the last folder; the formats registry's filter.
std::optional<std::string> AskDrawing(win::FileDialogKind kind, const std::string& title, const std::string& folder,
                                      const std::string& proposed = {}) {
  win::FileDialogCall call;
  call.kind = kind;
  call.title = title;
  call.directory = folder;
  call.filter = vqad::FormatFilter();
  call.defaultExt = "vqd";
  call.proposedName = proposed;
  return win::ShowFileDialog(call);
}

// The save of a drawing, a long one with the progress box.
// (`shown`: the file the person chose, when the save writes a temporary one)
int Saved(TMBFile& drawing, const std::string& path, const std::string& shown) {
  FileProgress progress(drawing, "Zapisywanie rysunku " + fs::path(shown).filename().string() + " ...");
  return vqad::SaveDrawingFile(drawing, path);
}

}  // namespace

DrawingSession& Session() {
  static auto* s = new DrawingSession;
  return *s;
}

TMBFile* DrawingSession::Drawing() {
  TVQadGlobal& g = VQadGlobal();
  if (!g.GetF()) {
    g.SetF(vqad::FileObject().NewDrawing());
    MarkSaved();
  }
  return g.GetF();
}

bool DrawingSession::IsChanged() {
  const TMBFile* f = Drawing();
  return f != savedDrawing_ || f->ChangeCount() != savedCount_;
}

void DrawingSession::MarkSaved() {
  const TMBFile* f = VQadGlobal().GetF();
  savedDrawing_ = f;
  savedCount_ = f ? f->ChangeCount() : 0;
}

std::string DrawingSession::LastFolder() const { return Ini().value(kLastFolderKey).toString().toStdString(); }

void DrawingSession::SetLastFolder(const std::string& folder) {
  if (folder.empty()) return;
  QSettings s = Ini();
  s.setValue(kLastFolderKey, QString::fromStdString(folder));
}

bool DrawingSession::ConfirmClose() {
  if (!IsChanged()) return true;
  const TMBFile* f = Drawing();
  const std::string name = f->name.empty() ? std::string("bez nazwy") : fs::path(f->name).filename().string();
  const int answer =
      QuestionYesNoCancelBox("Rysunek " + name + " został zmieniony. Zapisać zmiany?", "VQad", BoxScope::Plain);
  if (answer == win::IDYES) return Save();
  return answer == win::IDNO;
}

bool DrawingSession::Replace(TMBFile* next) {
  TVQadGlobal& g = VQadGlobal();
  TMBFile* old = g.GetF();
  // Tools let go of the old drawing before it goes.
  g.StartDefaultCommand(nullptr);
  if (old) g.Notice(kNoticeDrawingCloses, 0);
  vqad::Temporary().EndWithDrawing();
  g.SetF(next);
  if (old && old != next) vqad::FileObject().FreeDrawing(old);
  partsShown_.clear();
  MarkSaved();
  GlView::RedrawAll();
  return true;
}

bool DrawingSession::New() {
  if (!ConfirmClose()) return false;
  VQadGlobal().ClearStatus();
  return Replace(vqad::FileObject().NewDrawing());
}

bool DrawingSession::Open(const std::string& name) {
  if (!ConfirmClose()) return false;
  // Kept whole: the drawing's name and the last folder do not depend on the working folder.
  std::error_code ec;
  std::string path = fs::absolute(name, ec).lexically_normal().string();
  if (ec) path = name;
  // What the status line said of the drawing before is not said of this one.
  VQadGlobal().ClearStatus();
  TMBFile* d = vqad::FileObject().NewDrawing();
  const std::size_t before = VQadGlobal().records().log.size();
  int rc = vqad::kFileNotOpened;
  {
    FileProgress progress(*d, "Wczytywanie rysunku " + fs::path(path).filename().string() + " ...");
    rc = vqad::OpenDrawingFile(*d, path);
  }
  if (rc != vqad::kFileOk) {
    vqad::FileObject().FreeDrawing(d);
    win::ErrorBox("Nie można otworzyć pliku " + path, LastLogLine(before), path);
    return false;
  }
  SetLastFolder(fs::path(path).parent_path().string());
  Replace(d);
  for (GlView* v : GlView::All()) v->Fit();
  return true;
}

bool DrawingSession::OpenAsk() {
  const auto path = AskDrawing(win::FileDialogKind::Open, "Otwórz rysunek", LastFolder());
  return path && Open(*path);
}

bool DrawingSession::SaveTo(const std::string& path) {
  TMBFile* f = Drawing();
  const fs::path target(path);
  const std::size_t before = VQadGlobal().records().log.size();
  std::string why, written = path;  // the file the save's log lines name
  std::vector<std::string> parts;
  TVQadFormat* handler = vqad::FormatForFile(path);
  if (!handler || handler->ReplacesFilesItself()) {
    // The host's own format and a handler that puts its files in place itself get the person's
    // name: a design file split into parts names them after it.
    const int rc = Saved(*f, path, path);
    // Such a handler said why in its own box (or the person cancelled its settings).
    if (rc != vqad::kFileOk) {
      if (handler) return false;
      why = RefusalSince(before);
    } else if (handler) {
      parts = handler->writtenFiles;
    }
  } else {
    // The format is chosen by the extension: the temporary file keeps it.
    vcl::FileReplacement replacement(target, true);
    why = replacement.Refusal();
    if (why.empty()) {
      written = replacement.Temporary().string();
      // The handler's boxes name the file the person chose, not the temporary one.
      handler->PassFileName(path);
      const int rc = Saved(*f, written, path);
      handler->PassFileName({});
      if (rc != vqad::kFileOk) why = RefusalSince(before);
      else if (!replacement.Commit(&why) && why.empty()) why = "zapis odrzucony";
    }
  }
  if (!why.empty()) {
    win::ErrorBox("Nie można zapisać pliku " + path, why, written);
    return false;
  }
  // A drawing written in parts keeps the name it was saved under ("Zapisz" writes the parts
  // again); the window shows the parts, the files on the disk.
  partsShown_.clear();
  if (parts.size() > 1) {
    partsShown_ = fs::path(parts.front()).filename().string() + " ... " + fs::path(parts.back()).filename().string();
    VQadGlobal().SBI("Zapisano rysunek w częściach (" + std::to_string(parts.size()) + "): " + partsShown_);
  }
  f->name = path;
  SetLastFolder(target.parent_path().string());
  MarkSaved();
  return true;
}

std::string DrawingSession::ShownName() {
  const TMBFile* f = Drawing();
  if (f->name.empty()) return "bez nazwy";
  if (!partsShown_.empty()) return partsShown_;
  return fs::path(f->name).filename().string();
}

bool DrawingSession::Save() {
  TMBFile* f = Drawing();
  if (f->name.empty()) return SaveAs();
  return SaveTo(f->name);
}

bool DrawingSession::SaveAs() {
  const std::string name = Drawing()->name;
  std::string title = "Zapisz rysunek jako";
  std::string proposed = name;
  // A drawing read from another format is offered as a drawing of ours beside its file, which the
  // save leaves as it was.
  if (const fs::path read(name); !name.empty() && vcl::LowerCase(read.extension().string()) != ".vqd") {
    proposed = fs::path(read).replace_extension(".vqd").string();
    title += " (" + read.filename().string() + " pozostaje bez zmian)";
  }
  const auto path = AskDrawing(win::FileDialogKind::Save, title, LastFolder(), proposed);
  return path && SaveTo(*path);
}

}  // namespace vqad::host
