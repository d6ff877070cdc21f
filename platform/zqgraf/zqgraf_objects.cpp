// The drawing library's interface objects over the host engine: sheet frames written as section
// frames (one undo step each, or a batch as one step) or shown as temporary graphics, the point
// pick, the status line and zooming of the active view.
#include <cfloat>
#include <string>

#include "vqad/exports/vqad_obiekty.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_frame_field_tie.h"
#include "vqad/state/global.h"
#include "abstract_zqgraf.h"

namespace {

class ZqgrafRamka : public AbstractRamka {
public:
    void Prepare() override {}
    void Reset() override {}
    void Settings(const char* iniFile, int load, int) override {
        // The frame's drawing settings live with the host; only where they are kept is noted here.
        if (load && iniFile) iniFile_ = iniFile;
    }
    int Frame(const char* name, const DPoint3d& corner, const DPoint3d& size, int scale, int, int insert) override {
        TMBRamkaElement frame;
        frame.sheet = std::string(name ? name : "").substr(0, 30);
        frame.scale = scale > 0 ? static_cast<std::uint32_t>(scale) : 0u;
        frame.csId = static_cast<std::uint16_t>(systemId);
        frame.lowerLeft = corner.xy();
        frame.width = size.x;
        frame.height = size.y;
        frame.hasSheet = true;
        frame.Refresh();
        TVQadObiekty& host = VQadObiekty();
        if (!insert) {
            host.DrawTemporaryElement(&frame);
            return 0;
        }
        TMBFile* drawing = VQadGlobal().GetF();
        if (!drawing || host.AddSectionFrame(1, 0, 0, &frame) == 0) return 1;
        if (insert == 2)
            batch_ = drawing;
        else
            drawing->MarkUndo("Ramka sekcji " + frame.sheet);
        return 0;
    }
    void EndFrames(bool keep, const char* caption) override {
        TMBFile* drawing = batch_;
        batch_ = nullptr;
        if (!drawing || drawing != VQadGlobal().GetF()) return;
        if (keep)
            drawing->MarkUndo(caption ? caption : "");
        else if (drawing->HasOpenUndo())
            drawing->Undo();  // the open group only: the frames of the batch
    }

private:
    std::string iniFile_;
    TMBFile* batch_ = nullptr;  // the drawing of an open batch of frames
};

class ZqgrafUserInput : public AbstractUserInput {
public:
    void Start(int, int) override {
        VQadObiekty().PickPoint(
            0,
            [](void* self, double x, double y, double z) {
                auto* input = static_cast<ZqgrafUserInput*>(self);
                if (x == DBL_MAX || !input->callback) return;  // a reset
                DPoint3d p(x, y, z);
                input->callback(input->callbackObject, &p, 0);
            },
            this);
    }
};

class ZqgrafOutput : public AbstractOutput {
public:
    void Message(const char* text) override { VQadGlobal().SBI(text ? text : ""); }
    void Zoom(double xl, double yl, double xh, double yh, int, double factor, int) override {
        VQadObiekty().ZoomToRange(xl, yl, xh, yh, nullptr, 1, factor);
    }
    void Close() override {}
};

class ZqgrafElement : public AbstractElement {};

}  // namespace

extern "C" {
__attribute__((visibility("default"))) void* ZQGrafNewRamka() { return static_cast<AbstractRamka*>(new ZqgrafRamka); }
__attribute__((visibility("default"))) void* ZQGrafNewUserInput() {
    return static_cast<AbstractUserInput*>(new ZqgrafUserInput);
}
__attribute__((visibility("default"))) void* ZQGrafNewOutput() {
    return static_cast<AbstractOutput*>(new ZqgrafOutput);
}
__attribute__((visibility("default"))) void* ZQGrafNewElement() {
    return static_cast<AbstractElement*>(new ZqgrafElement);
}
}
