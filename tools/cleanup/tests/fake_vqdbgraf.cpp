// A test stand-in for the graphic-database library: two parcels side by side, (0,0)-(10,10) with
// mslink 41 and (10,0)-(20,10) with mslink 3000000001; parcel 7 has two land-use contours. The
// finder's query runs on the session the test hands over.
#include <vector>

#include "doa/doa.h"
#include "tools/core/vqdbgraf.h"

namespace {

struct Parcel {
    double x0, x1;
    std::int64_t mslink;
};
const Parcel kParcels[] = {{0, 10, 41}, {10, 20, 3000000001LL}};

DPoint2dVector Box(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

TOracleSession* session = nullptr;
int finders = 0;
std::vector<double> asked;

class FakeGrafDB : public TGrafDB {
public:
    FakeGrafDB() { query_.Session = session; }
    int ObrysDlaPunktu(DPoint2dVector& outline, std::string*, DPoint2d*, const DPoint2d& at, int) override {
        for (const Parcel& p : kParcels)
            if (at.x > p.x0 && at.x < p.x1 && at.y > 0 && at.y < 10) {
                outline = Box(p.x0, 0, p.x1, 10);
                mslink_ = p.mslink;
                return 1;
            }
        return 0;
    }
    std::int64_t OutlineMslink() const override { return mslink_; }
    TOracleQuery* Query() override { return &query_; }

private:
    TOracleQuery query_;
    std::int64_t mslink_ = 0;
};

class FakeGraf : public TvqdbgrafAbstract {
public:
    std::unique_ptr<TGrafDB> NewGrafDB() override {
        ++finders;
        return std::make_unique<FakeGrafDB>();
    }
    std::vector<TGrafKey> ContourKeys(const std::vector<double>& parcelIds) override {
        asked.insert(asked.end(), parcelIds.begin(), parcelIds.end());
        if (parcelIds.size() == 1 && parcelIds[0] == 7) return {{7, 1}, {7, 2}};
        return {};
    }
    TVQPolygon ContourPolygon(const TGrafKey& key) override {
        TVQPolygon p;
        p.rings.push_back(key.second == 1 ? Box(0, 0, 5, 10) : Box(5, 0, 10, 10));
        return p;
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) TvqdbgrafAbstract* _GetStaticTvqdbgraf(std::intptr_t, std::intptr_t) {
    static FakeGraf graf;
    return &graf;
}

// Test controls: the session of the finders made next, and what the library was asked.
extern "C" __attribute__((visibility("default"))) void FakeVqdbgrafReset(TOracleSession* s) {
    session = s;
    finders = 0;
    asked.clear();
}
extern "C" __attribute__((visibility("default"))) int FakeVqdbgrafFinders() { return finders; }
extern "C" __attribute__((visibility("default"))) const std::vector<double>* FakeVqdbgrafAsked() { return &asked; }
