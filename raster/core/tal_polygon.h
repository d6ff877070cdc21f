#pragma once
// A simple polygon (one outline, no holes) with intersection through the polygon clipper.
#include <vector>

namespace gpc { struct Polygon; }

namespace tal {

struct POINTtag {
    double x = 0.0, y = 0.0;
    POINTtag() = default;
    POINTtag(double x_, double y_) : x(x_), y(y_) {}
};

class polygon {
public:
    polygon() = default;
    polygon(const polygon&) = default;
    polygon& operator=(const polygon&) = default;
    virtual ~polygon() = default;

    virtual void ToGPC(gpc::Polygon* p) const;   // std::invalid_argument "polygon::ToGPC" for null
    virtual void FromGPC(const gpc::Polygon* p); // std::invalid_argument "polygon::FromGPC" for null
    virtual bool IsProper() const;

    void Add(double x, double y);
    int Count() const { return static_cast<int>(v_.size()); }
    POINTtag& operator[](int i);  // std::out_of_range "polygon::operator[]" for i < 0; grows

    static void Clip(polygon& result, const polygon& a, const polygon& b, int operation);
    static void Intersection(polygon& result, const polygon& a, const polygon& b);

    double Area() const;      // std::domain_error "polygon::Area" below 3 vertices
    int Orientation() const;  // std::domain_error "polygon::Orientation" below 3 vertices

private:
    std::vector<POINTtag> v_;
};

bool NearlyEqual(double a, double b);

}  // namespace tal
