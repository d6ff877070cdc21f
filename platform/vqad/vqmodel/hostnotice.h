// The record behind the host notice message.
#pragma once

// Window message that carries a pointer to a THostNotice.
inline constexpr unsigned kHostNoticeMessage = 0x7000;
// Broadcast target: every window of the process.
inline constexpr unsigned kHostNoticeBroadcast = 0xffff;

// Codes the host sends.
enum THostNoticeCode : int {
  kNoticeScaleChanged = 2,       // value: the scale
  kNoticeDatabaseChanged = 4,    // value: 1 up, 0 down
  kNoticeActiveChanged = 5,      // active drawing or view
  kNoticePointDefaults = 7,
  kNoticeFenceChanged = 12,
  kNoticeHighlightChanged = 15,  // a view's persistent-highlight flag
  kNoticeDrawingCloses = 18,
};

struct THostNotice {
  int code = 0;
  int reserved = 0;
  int value = 0;

  THostNotice() = default;
  THostNotice(int c, int v) : code(c), value(v) {}

  friend bool operator==(const THostNotice&, const THostNotice&) = default;
};
static_assert(sizeof(THostNotice) == 12);
