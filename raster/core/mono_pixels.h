/*
 * Offers functions that read, set and clear bits or whole bytes of a bitmap and draw blocks,
 * discs, rings and lines in ink. SetMonoPixel, ClearMonoPixel and MonoPixelIsClear need a pixel
 * inside the bitmap; the others skip what lies outside.
 */
#pragma once
// Bit operations on 1-bit bitmaps: a set bit is background, a clear bit ink.
#include "gfl/gfl.h"

void SetMonoByte(gfl::GflBitmap* b, int row, int col);
void ClearMonoByte(gfl::GflBitmap* b, int row, int col);
bool MonoPixelIsClear(gfl::GflBitmap** b, int row, int col);
void SetMonoPixelChecked(gfl::GflBitmap* b, int row, int col);
void SetMonoPixel(gfl::GflBitmap* b, int row, int col);
void ClearMonoPixelChecked(gfl::GflBitmap* b, int row, int col);
void ClearMonoPixel(gfl::GflBitmap* b, int row, int col);

void ClearMonoBlock3(gfl::GflBitmap* b, int row, int col);
// variant 1 to 4 picks the quadrant into which the block grows from (row, col); other values draw
// nothing.
void ClearMonoBlock2(gfl::GflBitmap* b, int row, int col, int variant);
void ClearMonoDisc(gfl::GflBitmap* b, int row, int col, int width);
void ClearMonoRing(gfl::GflBitmap* b, int row, int col, int radius, int penWidth);
void StampMonoPoints(gfl::GflBitmap* b, int penWidth, const int* points, int count, int dRow, int dCol);
void ClearMonoThickLine(gfl::GflBitmap* b, int r1, int c1, int r2, int c2, int width);
void ClearMonoThickLineStepped(gfl::GflBitmap* b, int r1, int c1, int r2, int c2, int width);
