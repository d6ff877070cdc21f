#pragma once
// The active survey document as the drawing's document id (the digitising window's service).
#include <cstdint>

// 0 when there is no dictionary or no active document.
std::uint32_t GetAktywnyOperatDokId();
