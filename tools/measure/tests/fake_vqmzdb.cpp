// A test stand-in for the base-map database library: its object loads nothing and settles into
// three records, two with an error (a polygon, and a plain object without a placement) and one
// without. The objects' classes come from the test program.
#include <cstdlib>

#include "tools/measure/vqmzdb.h"

namespace {

class FakeDb : public TVQMZDB {
public:
    void LoadFirstObjects(std::vector<CObiektVQad*>& out) override { out.push_back(&parcel_); }
    void LoadSecondObjects(std::vector<CObiektVQad*>& out) override { out.push_back(&building_); }
    void Settle(TVQadYqRozlCObWynikVEC& results, std::vector<CObiektVQad*>& first,
                std::vector<CObiektVQad*>& second) override {
        if (first.size() != 1 || second.size() != 1) return;
        auto outside = std::make_unique<TVQadYqRozlCObWynik>();
        auto* polygon = new CPolygonVQad();
        polygon->elementType = 6;
        polygon->count = 2;
        polygon->vertices = static_cast<DPoint3d*>(std::malloc(2 * sizeof(DPoint3d)));
        polygon->vertices[0] = DPoint3d(12.5, 7.5);
        polygon->vertices[1] = DPoint3d(13.5, 7.5);
        outside->object = polygon;
        outside->related.push_back(new CObiektVQad());
        outside->message = "Budynek poza działką";
        auto* plain = new CObiektVQad();
        auto lost = std::make_unique<TVQadYqRozlCObWynik>();
        lost->object = plain;
        lost->message = "Brak działki";
        auto fine = std::make_unique<TVQadYqRozlCObWynik>();
        fine->object = new CObiektVQad();
        results.push_back(std::move(outside));
        results.push_back(std::move(lost));
        results.push_back(std::move(fine));
    }

private:
    CObiektVQad parcel_, building_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) TVQMZDB* _NewTVQMZDB() {
    static FakeDb db;
    return &db;
}
