#pragma once
// GeoTIFF tags and resolution a TIFF written from the catalogue carries.
#include "raster/core/georef.h"
#include "gfl/gfl.h"
#include "raster/core/gflimg.h"

// A catalogue raster's TIFF: the tags of its own TIFF (as loaded, FileTags) when the raster still
// stands where that file's header puts it; otherwise its current georeference (tie point and pixel
// scale when north-up, else the model transformation) with its TIFF's coordinate-system keys;
// without a georeference its TIFF's tags as they are. The resolution is its TIFF's, else its file's.
gfl::GflTiffGeoTags RasterTiffGeoTags(const GFLIMG& raster);

// A place written here always says it is in projected world units (model type key); a raster
// without a system of its own gets no system code.

// A cut part of width x height pixels placed by georef, in the system epsg when it is not 0,
// else in the system whose keys (key directory and parameters) are given; no tags for a part
// without a place.
gfl::GflTiffGeoTags PartTiffGeoTags(const GEOREF_& georef, int width, int height, int epsg = 0,
                                    const gfl::GflTiffGeoTags* system = nullptr);
