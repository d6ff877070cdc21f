/*
 * Three nested predicates classify an element's kind, each wider one calling the narrower, so a
 * kind added to IsPlainLineKind passes the other two as well.
 */
#include "tools/core/element_kinds.h"

#include "vqad/model/mb_element.h"

bool IsPlainLineKind(int kind) {
    return kind == MBK_LINE || kind == MBK_LINESTRING || kind == MBK_SHAPE || kind == MBK_CMPLX_CHAIN ||
           kind == MBK_CMPLX_SHAPE;
}

bool IsLineLikeKind(int kind) { return IsPlainLineKind(kind) || kind == MBK_LINEJEZ; }

bool IsLineOrCurveKind(int kind) { return IsLineLikeKind(kind) || kind == MBK_CURVE; }
