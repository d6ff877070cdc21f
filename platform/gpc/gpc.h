#pragma once
// Polygon clipper: the clip and free operations on outline polygons, backed by GEOS.
// Arrays are allocated with malloc, as FreePolygon releases them with free.

namespace gpc {

struct Vertex {
    double x, y;
};

struct VertexList {
    int num_vertices;
    Vertex* vertex;
};

struct Polygon {
    int num_contours;
    int* hole;             // one flag per contour
    VertexList* contour;   // one list per contour
};

enum class Op : int { Difference = 0, Intersection = 1, Xor = 2, Union = 3 };

// result := subject <op> clip. result is overwritten (not freed first); on a geometry error
// result is left empty (no contour).
void PolygonClip(Op op, const Polygon* subject, const Polygon* clip, Polygon* result);

// Frees the arrays of p and leaves it empty.
void FreePolygon(Polygon* p);

}  // namespace gpc
