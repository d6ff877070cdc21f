#pragma once
// Elements a tool modifies together: a working copy of each element sharing the edited vertex or
// segment, the vertices that follow the moved point and the offsets of its descriptions.
#include <cstdint>
#include <memory>
#include <vector>

#include "tools/core/element_kinds.h"
#include "numerix/dpoint.h"

class TMBElement;
class TMBLineElement;
class TMBFile;
class TVFrm;
class TLocate;
using filefposTYP = std::uint32_t;

class TModPMBElement {
public:
    explicit TModPMBElement(TMBElement* el);          // works on el itself
    TModPMBElement(const TMBElement* el, TMBFile* drawing);  // works on a copy
    TModPMBElement(filefposTYP pos, TMBFile* drawing);       // copy of the stored element
    ~TModPMBElement();
    TModPMBElement(const TModPMBElement&) = delete;
    TModPMBElement& operator=(const TModPMBElement&) = delete;

    void Assign(TMBElement* el, TMBFile* drawing, bool copy);
    void CollectDescriptions();

    // Point list of a line or curve (control points); other kinds throw.
    DPoint2dVector& points();
    DPoint2d* ReferencePoint();
    // Centre of a line's range, else the reference point; (0, 0) when there is none.
    DPoint2d CenterPoint();
    bool MovePoint(DPoint3d& point, bool keepAngles);
    void MoveKeepingAngles(const DPoint2d& q);
    void WriteBack(TVFrm* view, bool splitParcels);
    // Writes a line as one two-point line per segment: the first keeps the position.
    static void SplitIntoSegments(TMBLineElement* line, filefposTYP pos, TMBFile* drawing);

    TMBElement* element = nullptr;
    std::vector<int> vertices;  // indices that follow the moved point
    bool moveDescriptions = true;
    TDPoint2dDiffV descriptions;
    int vertex = -1;
    bool active = true;
    bool ownsElement = true;
    bool fixed = false;
    filefposTYP fpos = 0;
    TMBFile* drawing = nullptr;

private:
    void Release();
    const TMBElement* Stored() const;
};

class TModPMBElementVec {
public:
    TModPMBElementVec() = default;
    ~TModPMBElementVec();
    TModPMBElementVec(const TModPMBElementVec&) = delete;
    TModPMBElementVec& operator=(const TModPMBElementVec&) = delete;

    void Clear();
    bool Empty() const { return items_.empty(); }
    std::size_t Count() const { return items_.size(); }
    TModPMBElement* operator[](std::size_t i) const { return items_[i].get(); }
    void Add(TModPMBElement* m);  // takes it over
    // A member known by its position only (the list's own bookkeeping).
    void Add(filefposTYP position);
    // The list's checks: whether member i is moved with the edited element.
    bool IsActive(std::size_t i) const { return i < items_.size() && items_[i]->active; }
    void SetActive(std::size_t i, bool on) {
        if (i < items_.size()) items_[i]->active = on;
    }

    // Modes: 0 move the nearer vertex, 1 insert before, 2 insert after / split, 3 append, 4 delete.
    bool AddHit(const TLocate& locate, int hitIndex, int mode, const DPoint2d& point);
    int AddFromHits(const TLocate& locate, const DPoint2d& point, int mode);
    bool AddMatching(TModPMBElement* candidate, TMBFile* drawing, int mode, const DPoint2d* p, const DPoint2d* q,
                     const DPoint2d* point);
    bool AddMatchingFpos(filefposTYP pos, TMBFile* drawing, int mode, const DPoint2d* p, const DPoint2d* q,
                         const DPoint2d* point);
    int AddMatchingHits(const TLocate& locate, int mode, const DPoint2d* p, const DPoint2d* q,
                        const DPoint2d* point);
    void MovePointAll(DPoint3d& point, bool keepAngles);
    void DrawStored(TVFrm* view, int drawMode, bool finish) const;
    void DrawWorking(TVFrm* view, int drawMode, bool finish) const;
    void WriteBack(TVFrm* view, bool clearAfter, bool splitParcels);
    void RefreshList();
    TModPMBElement* FindByFpos(filefposTYP pos) const;

private:
    static bool Refused(const TModPMBElement& m);
    std::vector<std::unique_ptr<TModPMBElement>> items_;
};
