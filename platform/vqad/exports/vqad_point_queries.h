// Spatial queries at a point and the label clean-ups of the editing tools.
//
// Callers may rely on:
// - "at a point" is dpmRowneExEPSILGet (the tools' point equality); only live elements of the
//   drawing given (null: the active drawing) count, reference drawings never; results come in
//   ascending position;
// - the queries change nothing; CzyscVeduzor deletes into the drawing's open undo group (the
//   caller marks the step); the label functions change only the element they are given.
#pragma once

#include <cstdint>
#include <vector>

#include "vqad/model/mb_element.h"

class TMBFile;
class TVQLokalnyScanner;

// Survey points (kind 50; with pointsOnly false also cells and symbols) whose origin lies at p.
// scanner: the caller's scanner whose settings further filter the elements; when it points to a
// null pointer, a reset local scanner is made there for reuse (the caller frees it). The second
// flag is stored for the callers' sake and has no effect. Returns the number found.
int ZnajdzPunktyWPunkcie(std::vector<TMBElement*>* out, const DPoint2d& p, bool pointsOnly = true,
                         TMBFile* drawing = nullptr, bool flag = true, TVQLokalnyScanner** scanner = nullptr);
// Line work of the listed object types (zero-terminated; null or empty: every type) passing through p.
int ZnajdzLinieWPunkcie(const std::uint16_t* types, const DPoint2d& p, TMBFile* drawing = nullptr,
                        std::vector<TMBElement*>* out = nullptr);
// The smallest closed element of the object type holding p (boundary inside); null when none.
TMBElement* ZnajdzShapeWPunkcie(std::uint16_t type, const DPoint2d& p, TMBFile* drawing = nullptr);
// Deletes every live element of the listed object types (zero-terminated). Returns how many.
int CzyscVeduzor(const std::uint16_t* types, TMBFile* drawing = nullptr);
// Drops the description placements lying farther from the element's line work (or origin) than
// max(2 x the drawing's active text height, 1.0). Returns how many were dropped.
int UsunEtykietyPoza(TMBElement* el);
// Takes over into `merged` the description placements of `other` for the attributes both carry
// (placements already there are not doubled); values, type and header of `merged` stay. Returns
// how many were added.
int UzgodnijEtykiety(TMBElement* merged, const TMBElement* other);
