// The DGN V7 functions and element structures of GDAL's DGN library, as far as we use them.
// GDAL exports the functions but installs no header for them; the layout self-test
// (dgnlib_selftest.h) pins these declarations to the GDAL in the process.
#pragma once

#include <cstddef>

#include <cpl_port.h>

extern "C" {

struct DGNPoint {
  double x;
  double y;
  double z;
};

// Common part of every element.
struct DGNElemCore {
  int offset;         // byte offset in the file
  int size;           // bytes
  int element_id;     // index in the file, from 0
  int stype;          // structure kind (DGNST_*)
  int level;
  int type;           // element type (DGNT_*)
  int complex;        // component of a complex element or cell
  int deleted;
  int graphic_group;
  int properties;
  int color;
  int weight;
  int style;
  int attr_bytes;
  unsigned char* attr_data;
  int raw_bytes;
  unsigned char* raw_data;
};

// Lines, line strings, shapes, curves.
struct DGNElemMultiPoint {
  DGNElemCore core;
  int num_vertices;
  DGNPoint vertices[1];  // num_vertices of them
};

// Ellipses and arcs; angles in degrees.
struct DGNElemArc {
  DGNElemCore core;
  DGNPoint origin;
  double primary_axis;
  double secondary_axis;
  double rotation;
  int quat[4];
  double startang;
  double sweepang;
};

struct DGNElemText {
  DGNElemCore core;
  int font_id;
  int justification;
  double length_mult;
  double height_mult;
  double rotation;
  DGNPoint origin;
  char string[1];  // zero-terminated
};

// Complex chain and shape headers (also text nodes).
struct DGNElemComplexHeader {
  DGNElemCore core;
  int totlength;  // words after the first 19
  int numelems;
};

struct DGNElemColorTable {
  DGNElemCore core;
  int screen_flag;
  GByte color_info[256][3];  // the file's first entry (background) at 255
};

// The control block (first element of the file).
struct DGNElemTCB {
  DGNElemCore core;
  int dimension;
  double origin_x;  // global origin in master units
  double origin_y;
  double origin_z;
  long uor_per_subunit;
  char sub_units[3];
  long subunits_per_master;
  char master_units[3];
};

struct DGNElemCellHeader {
  DGNElemCore core;
  int totlength;  // words after the first 19
  char name[7];
  unsigned short cclass;
  unsigned short levels[4];
  DGNPoint rnglow;
  DGNPoint rnghigh;
  double trans[9];
  DGNPoint origin;
  double xscale;
  double yscale;
  double rotation;  // degrees
};

// A cell of a cell library.
struct DGNElemCellLibrary {
  DGNElemCore core;
  short celltype;
  short attindx;
  char name[7];
  int numwords;  // words of the cell's definition
  short dispsymb;
  unsigned short cclass;
  unsigned short levels[4];
  char description[28];
};

enum {
  DGNST_CORE = 1,
  DGNST_MULTIPOINT = 2,
  DGNST_COLORTABLE = 3,
  DGNST_TCB = 4,
  DGNST_ARC = 5,
  DGNST_TEXT = 6,
  DGNST_COMPLEX_HEADER = 7,
  DGNST_CELL_HEADER = 8,
  DGNST_CELL_LIBRARY = 11,
};

enum {
  DGNT_CELL_LIBRARY = 1,
  DGNT_CELL_HEADER = 2,
  DGNT_LINE = 3,
  DGNT_LINE_STRING = 4,
  DGNT_GROUP_DATA = 5,
  DGNT_SHAPE = 6,
  DGNT_TEXT_NODE = 7,
  DGNT_TCB = 9,
  DGNT_CURVE = 11,
  DGNT_COMPLEX_CHAIN_HEADER = 12,
  DGNT_COMPLEX_SHAPE_HEADER = 14,
  DGNT_ELLIPSE = 15,
  DGNT_ARC = 16,
  DGNT_TEXT = 17,
  DGNT_SHARED_CELL_DEFN = 34,
  DGNT_SHARED_CELL_ELEM = 35,
  DGNT_APPLICATION_ELEM = 66,
};

enum { DGNCF_USE_SEED_UNITS = 0x01, DGNCF_USE_SEED_ORIGIN = 0x02, DGNCF_COPY_WHOLE_SEED_FILE = 0x08 };

using DGNHandle = void*;

// Reading.
DGNHandle DGNOpen(const char* fileName, int update);
void DGNClose(DGNHandle dgn);
DGNElemCore* DGNReadElement(DGNHandle dgn);
void DGNFreeElement(DGNHandle dgn, DGNElemCore* element);
void DGNRewind(DGNHandle dgn);
void DGNSetOptions(DGNHandle dgn, int options);  // 1: keep each element's raw bytes
int DGNGotoElement(DGNHandle dgn, int elementId);
// The library's index of the elements whose headers it can read (built on the first call).
struct DGNElementInfo {
  unsigned char level, type, stype, flags;
  long offset;
};
const DGNElementInfo* DGNGetElementIndex(DGNHandle dgn, int* count);
int DGNGetDimension(DGNHandle dgn);
void DGNSetSpatialFilter(DGNHandle dgn, double xMin, double yMin, double xMax, double yMax);
int DGNStrokeArc(DGNHandle dgn, DGNElemArc* arc, int points, DGNPoint* out);
int DGNGetShapeFillInfo(DGNHandle dgn, DGNElemCore* element, int* color);

// Writing (the layout self-test, the export).
DGNHandle DGNCreate(const char* fileName, const char* seedFile, int creationFlags, double originX, double originY,
                    double originZ, int subUnitsPerMaster, int uorPerSubUnit, const char* masterUnits,
                    const char* subUnits);
int DGNWriteElement(DGNHandle dgn, DGNElemCore* element);
int DGNUpdateElemCore(DGNHandle dgn, DGNElemCore* element, int level, int graphicGroup, int color, int weight,
                      int style);
DGNElemCore* DGNCreateMultiPointElem(DGNHandle dgn, int type, int pointCount, DGNPoint* vertices);
DGNElemCore* DGNCreateArcElem2D(DGNHandle dgn, int type, double originX, double originY, double primaryAxis,
                                double secondaryAxis, double rotation, double startAngle, double sweepAngle);
DGNElemCore* DGNCreateTextElem(DGNHandle dgn, const char* text, int fontId, int justification, double lengthMult,
                               double heightMult, double rotation, int* quaternion, double originX, double originY,
                               double originZ);
DGNElemCore* DGNCreateColorTableElem(DGNHandle dgn, int screenFlag, GByte colorInfo[256][3]);
DGNElemCore* DGNCreateComplexHeaderElem(DGNHandle dgn, int type, int totLength, int numElems);
DGNElemCore* DGNCreateComplexHeaderFromGroup(DGNHandle dgn, int type, int numElems, DGNElemCore** elements);
DGNElemCore* DGNCreateCellHeaderElem(DGNHandle dgn, int totLength, const char* name, short cellClass,
                                     short* levels, DGNPoint* rangeLow, DGNPoint* rangeHigh, DGNPoint* origin,
                                     double xScale, double yScale, double rotation);
DGNElemCore* DGNCreateCellHeaderFromGroup(DGNHandle dgn, const char* name, short cellClass, short* levels,
                                          int numElems, DGNElemCore** elements, DGNPoint* origin, double xScale,
                                          double yScale, double rotation);
int DGNAddRawAttrLink(DGNHandle dgn, DGNElemCore* element, int linkSize, unsigned char* rawLinkData);
int DGNAddShapeFillInfo(DGNHandle dgn, DGNElemCore* element, int color);

}  // extern "C"
