// The library's transformation object: the systems chosen for the whole process, and one PROJ
// transformation per object that follows that choice.
#include <mutex>
#include <utility>

#include "abstract_mrdn.h"
#include "choice_dialog.h"
#include "meridian_exports.h"
#include "proj_transform.h"
#include "systems.h"

namespace mrdn {

namespace {

// A choice made on any object applies to every object: the program chooses on one window's
// object and transforms on another's.
struct SharedChoice {
    // Guards the four fields below; hold it for each read or write of them.
    std::mutex lock;
    // 0 means nothing chosen yet. SetSystems writes both codes together and only codes from the
    // table, so testing source alone is enough.
    int source = 0;
    int target = 0;
    MrdnChoiceAnswerer answerer = nullptr;
    void* answererUser = nullptr;
};

SharedChoice& Choice() {
    static SharedChoice choice;
    return choice;
}

// Copies both codes under one lock, so a caller can't see the source of one choice with the target
// of another.
std::pair<int, int> CurrentSystems() {
    SharedChoice& c = Choice();
    std::lock_guard guard(c.lock);
    return {c.source, c.target};
}

enum : int { kUnknownSystem = 1, kProjUnavailable = 2 };

// The lock covers the shared choice but not transform_, so calls on one object must not overlap
// between threads.
class MeridianObject final : public AbstractMRDN {
public:
    int SetSystems(int sourceEpsg, int targetEpsg) override {
        if (!FindSystem(sourceEpsg) || !FindSystem(targetEpsg)) return kUnknownSystem;
        try {
            // Built before the choice is published: a pair PROJ can't build never reaches the
            // other objects. After a failure this object's transformation is empty, and
            // TransformPoint rebuilds it from the unchanged shared choice.
            if (!transform_.Build(sourceEpsg, targetEpsg)) return kProjUnavailable;
            SharedChoice& c = Choice();
            std::lock_guard guard(c.lock);
            c.source = sourceEpsg;
            c.target = targetEpsg;
            return 0;
        } catch (...) {
            return kProjUnavailable;
        }
    }

    int TransformPoint(double first, double second, double* outFirst, double* outSecond) override {
        if (!outFirst || !outSecond) return kBadPoint;
        try {
            const auto [source, target] = CurrentSystems();
            if (source == 0) return kNoSystems;
            // Follows a choice made elsewhere. If this object was built for 2178 to 2180 and
            // another one set 2177 to 2180, the next point triggers one rebuild; later points pass
            // on the comparison alone.
            if (!transform_.IsBuiltFor(source, target) && !transform_.Build(source, target)) return kNoSystems;
            return transform_.Transform(first, second, outFirst, outSecond);
        } catch (...) {
            return kProjFailure;
        }
    }

    void ChosenSystems(int* sourceEpsg, int* targetEpsg) const override {
        const auto [source, target] = CurrentSystems();
        if (sourceEpsg) *sourceEpsg = source;
        if (targetEpsg) *targetEpsg = target;
    }

    int ChooseSystems(int /*identifier*/, const char* /*callerName*/) override {
        try {
            // Local copies serve as the preselection and take the answer, so a cancelled choice
            // changes nothing shared.
            auto [source, target] = CurrentSystems();
            MrdnChoiceAnswerer answerer;
            void* user;
            {
                // The callback is copied out and called after the lock is released. std::mutex is
                // not recursive, so an answerer that asks for the current systems would otherwise
                // deadlock.
                SharedChoice& c = Choice();
                std::lock_guard guard(c.lock);
                answerer = c.answerer;
                user = c.answererUser;
            }
            const int answer = answerer ? (answerer(user, &source, &target) == 0 ? kChoiceOk : kChoiceCancelled)
                                        : RunChoiceDialog(source, target);
            if (answer != kChoiceOk) return answer;
            // An answerer's codes pass the same table check as any others.
            return SetSystems(source, target);
        } catch (...) {
            return kChoiceCancelled;  // nothing may cross the library's interface
        }
    }

private:
    ProjTransform transform_;
};

}  // namespace

}  // namespace mrdn

extern "C" {

MRDN_EXPORT AbstractMRDN* mrdn_NewMRDN() {
    try {
        return new mrdn::MeridianObject;
    } catch (...) {
        return nullptr;
    }
}

MRDN_EXPORT int _mrdnWersja() { return kMeridianVersion; }

// Null brings the dialog back. A ChooseSystems call already running may still use the previous
// pair, so the old user data must outlive it.
MRDN_EXPORT void mrdn_SetChoiceAnswerer(MrdnChoiceAnswerer answerer, void* user) {
    mrdn::SharedChoice& c = mrdn::Choice();
    std::lock_guard guard(c.lock);
    c.answerer = answerer;
    c.answererUser = user;
}

}  // extern "C"
