#pragma once
// Element kinds the tools tell apart by their vertex strings.

// Plain lines: 3, 4, 6, 12, 14.
bool IsPlainLineKind(int kind);
// Plain lines and segment-coded lines (51).
bool IsLineLikeKind(int kind);
// The line-like kinds and curves (11), whose vertices are the curve's points.
bool IsLineOrCurveKind(int kind);
