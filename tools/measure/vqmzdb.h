#pragma once
// The base-map database library "vqmzdb.dll" as the building settlement uses it: its object from
// the export "_NewTVQMZDB" loads two lists of objects and settles them into result records. The
// library lies outside the suite; when it is missing the settlement steps are skipped.
#include <memory>
#include <string>
#include <vector>

#include "tools/core/obiektvqad.h"

// One object examined by the settlement: the object and its related objects (owned) and the
// error found ("" when settled without error).
struct TVQadYqRozlCObWynik {
    TVQadYqRozlCObWynik() = default;
    TVQadYqRozlCObWynik(const TVQadYqRozlCObWynik&) = delete;
    TVQadYqRozlCObWynik& operator=(const TVQadYqRozlCObWynik&) = delete;
    ~TVQadYqRozlCObWynik() {
        delete object;
        object = nullptr;
        ClearOwnedObjectVector(related);
        message.clear();
    }

    CObiektVQad* object = nullptr;
    std::vector<CObiektVQad*> related;
    std::string message;
};
using TVQadYqRozlCObWynikVEC = std::vector<std::unique_ptr<TVQadYqRozlCObWynik>>;

// The database object. The library owns it and the objects of the lists it loads.
class TVQMZDB {
public:
    virtual ~TVQMZDB() = default;
    // Operation 12: the first objects (parcels).
    virtual void LoadFirstObjects(std::vector<CObiektVQad*>& out) = 0;
    // Operation 8: the second objects (buildings).
    virtual void LoadSecondObjects(std::vector<CObiektVQad*>& out) = 0;
    // Operation 17: settles the objects of both lists, one record per object examined.
    virtual void Settle(TVQadYqRozlCObWynikVEC& results, std::vector<CObiektVQad*>& first,
                        std::vector<CObiektVQad*>& second) = 0;
};

// The database object when "vqmzdb.dll" is in the process and exports "_NewTVQMZDB"; else null.
TVQMZDB* BindVQMZDB();
