#pragma once
// What the suite's own libtiff code shares with the image library's TIFF reader.
typedef struct tiff TIFF;

namespace gfl {

// Whether the strips or tiles of the current image can hold the rows they must decode to: every
// byte when uncompressed, a bit a row for CCITT (whose width is bounded, one sample of one bit),
// a bounded ratio for other codecs, and no more than the file holds. Checked before anything is
// allocated, so that a few bytes cannot pass for a huge image.
bool TiffDataCanHoldImage(TIFF* tif);

}  // namespace gfl
