// Writes seeds for the drawing-file targets with our own writers: seed_writer <corpus folder>.
// fuzz/make-seeds.sh runs it; the seeds are committed.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "vqad/exports/vqad_fence.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/vqmodel/vqatryb.h"

namespace fs = std::filesystem;

namespace {

// Elements of the common classes, each as a separate small drawing, and one with all of them.
void AddLine(TMBFile& f) {
  // The last point repeats the first, (0, 0), which closes the triangle.
  TMBLineElement line(MBK_SHAPE);
  for (DPoint2d p : {DPoint2d{0, 0}, DPoint2d{10, 0}, DPoint2d{10, 5}, DPoint2d{0, 0}}) line.add(p);
  line.Createmzatryb()->Add(103, "12");
  f.addElement(&line);
}
void AddCurve(TMBFile& f) {
  TMBCurveElement curve;
  for (DPoint2d p : {DPoint2d{0, 0}, DPoint2d{3, 4}, DPoint2d{7, 1}, DPoint2d{9, 6}}) curve.add(p);
  curve.CalcStartEndKierp(true);
  f.addElement(&curve);
}
void AddArcs(TMBFile& f) {
  TMBArcElement arc;
  arc.centre = {10, 10};
  arc.primary = 2;
  arc.secondary = 1;
  arc.sweep = -1;
  f.addElement(&arc);
  TMBEllipseElement ell;
  ell.primary = 3;
  ell.secondary = 1;
  f.addElement(&ell);
}
void AddText(TMBFile& f) {
  TMBTextElement text;
  text.text = "Dz. 12/3";
  text.origin = {1, 2};
  f.addElement(&text);
}
void AddCell(TMBFile& f) {
  auto def = std::make_shared<TMBCellDef>();
  def->name = "JEZ";
  def->library = "lib.cel";
  // The list owns the part through the unique_ptr; the text element keeps its default values.
  def->parts.emplace_back(std::make_unique<TMBTextElement>());
  TMBCellElement cell;
  cell.SetDefinition(def);
  cell.origin = {4, 4};
  f.addElement(&cell);
  TMBPunktElement pkt;
  pkt.mark = '3';
  f.addElement(&pkt);
}

// Prints the reason to stderr on failure and answers false, on which main stops with exit code 1.
bool Save(const TMBFile& f, const fs::path& path) {
  std::string error;
  if (f.SaveVqd(path.string(), &error)) return true;
  std::fprintf(stderr, "%s\n", error.c_str());
  return false;
}

}  // namespace

// Runs each adder twice, once into a drawing of its own and once into the common one, then writes
// a fence file. Exit code 2 means a wrong argument count, 1 a file that could not be saved.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const fs::path corpus(argv[1]);
  // Missing parent folders are made too, and existing ones are accepted, so the program can be run
  // again on the same corpus folder. Other failures throw.
  fs::create_directories(corpus / "vqd");
  fs::create_directories(corpus / "wsp");
  using Adder = void (*)(TMBFile&);
  // The first member becomes the file name: "line" gives vqd/line.vqd. A new entry here is enough
  // to get both a file of its own and a place in all.vqd.
  const std::pair<const char*, Adder> kinds[] = {
      {"line", AddLine}, {"curve", AddCurve}, {"arcs", AddArcs}, {"text", AddText}, {"cell", AddCell}};
  // Collects over the whole loop, while `one` starts empty on each pass. The five adders make
  // seven addElement calls in total, since AddArcs and AddCell make two each.
  TMBFile all;
  for (const auto& [name, add] : kinds) {
    TMBFile one;
    add(one);
    add(all);
    if (!Save(one, corpus / "vqd" / (std::string(name) + ".vqd"))) return 1;
  }
  if (!Save(all, corpus / "vqd" / "all.vqd")) return 1;

  TMBFile fenced;
  // The four corners of a 100.5 by 50.25 rectangle, without repeating the first. Both sizes are
  // exact in binary floating point.
  fenced.SetFence({{0, 0}, {100.5, 0}, {100.5, 50.25}, {0, 50.25}});
  // Success is 0 here, unlike Save, which answers true.
  if (_SaveFence((corpus / "wsp" / "square.wsp").string(), &fenced) != 0) return 1;
  return 0;
}
