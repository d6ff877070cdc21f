// Writes the sample drawing the start command opens: a block of parcels with their numbers, a
// few buildings, a street name and a north-arrow cell. Usage: vqad_sample <out.vqd>
#include <cstdio>
#include <memory>
#include <string>

#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"

namespace {

// Near the centre of a national grid sheet, in metres.
constexpr double kX0 = 7500000.0;
constexpr double kY0 = 5600000.0;

void AddShape(TMBFile& f, std::uint16_t type, std::uint8_t colour, std::uint8_t weight, double x, double y, double w,
              double h) {
  TMBLineElement shape(MBK_SHAPE);
  shape.obiekt_typid = type;
  shape.color = colour;
  shape.weight = weight;
  shape.Assignp(DPoint2dVector{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}});
  shape.Refresh();
  f.addElement(&shape);
}

void AddText(TMBFile& f, std::uint16_t type, std::uint8_t colour, double x, double y, double height,
             const std::string& text, double angle = 0.0) {
  TMBTextElement t;
  t.obiekt_typid = type;
  t.color = colour;
  t.origin = {x, y};
  t.height = height;
  t.width = height * 0.8;
  t.text = text;
  t.SetAngle(angle);
  t.Refresh();
  f.addElement(&t);
}

std::shared_ptr<TMBCellDef> NorthArrow() {
  auto def = std::make_shared<TMBCellDef>();
  def->name = "POLNOC";
  auto arrow = std::make_unique<TMBLineElement>(MBK_SHAPE);
  arrow->color = 1;
  arrow->Assignp(DPoint2dVector{{0, 4}, {-1.5, -2}, {0, -1}, {1.5, -2}, {0, 4}});
  arrow->Refresh();
  def->parts.push_back(std::move(arrow));
  auto stem = std::make_unique<TMBLineElement>(MBK_LINE);
  stem->color = 1;
  stem->Assignp(DPoint2dVector{{0, -1}, {0, -4}});
  stem->Refresh();
  def->parts.push_back(std::move(stem));
  return def;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vqad_sample <out.vqd>\n");
    return 2;
  }
  TMBFile f;
  f.SetDefaultPalette();
  // Two rows of five parcels, 30 x 40 m, with a street of 12 m between the rows.
  int number = 101;
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 5; ++col) {
      const double x = kX0 + col * 30.0;
      const double y = kY0 + row * 52.0;
      AddShape(f, 1001, 2, 1, x, y, 30.0, 40.0);
      // The number away from the building.
      AddText(f, 1006, 3, x + 12.0, y + (row == 0 ? 8.0 : 30.0), 2.5, std::to_string(number++));
      // A building in every other parcel, set back from the street.
      if ((row + col) % 2 == 0) {
        const double by = row == 0 ? y + 22.0 : y + 6.0;
        AddShape(f, 1060, 1, 2, x + 7.0, by, 14.0, 10.0);
        AddText(f, 1073, 0, x + 10.0, by + 4.0, 1.5, "mz");
      }
    }
  }
  AddText(f, 1008, 0, kX0 + 55.0, kY0 + 44.5, 3.0, "ul. Polna");
  TMBCellElement arrow(MBK_CELL);
  arrow.obiekt_typid = 1897;
  arrow.name = "POLNOC";
  arrow.origin = {kX0 + 165.0, kY0 + 80.0};
  arrow.SetDefinition(NorthArrow());
  arrow.scaleX = arrow.scaleY = 2.0;
  arrow.Refresh();
  f.addElement(&arrow);
  f.ClearUndo();
  std::string error;
  if (!f.SaveVqd(argv[1], &error)) {
    std::fprintf(stderr, "vqad_sample: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
