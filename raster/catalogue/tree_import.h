#pragma once
// The catalogue's import commands: rasters from disk, and from the working directory at a point
// picked in the host view.
class CatalogueContext;

// "Dodaj rastry z dysku": the files the open dialog gives, imported.
void sbImportRastKatalClick(CatalogueContext& catalogue);
// "Dodaj rastry z katalogu roboczego przez wskazanie w grafice": the host's pick of a point; a
// working directory that does not exist is offered to be set first.
void pClick(CatalogueContext& catalogue);
// The pick's callback (context: the CatalogueContext): the rasters of the working directory that
// lie under the point imported.
void WorkDirPointPicked(void* context, double x, double y, double z);
