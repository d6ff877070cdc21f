#pragma once
// Interface objects of the drawing library ("zqgraf.dll"): the sheet frame, the point input, the
// view output and the element object. The library makes them through its entries
// "ZQGrafNewRamka", "ZQGrafNewUserInput", "ZQGrafNewOutput" and "ZQGrafNewElement"; the caller
// owns them and deletes them through the virtual destructor.
#include "numerix/dpoint.h"

class AbstractRamka {
public:
    virtual ~AbstractRamka() = default;
    // The set-up pair, called once after creation.
    virtual void Prepare() = 0;
    virtual void Reset() = 0;
    unsigned char dirty = 0;  // cleared by the caller after the set-up pair
    // Settings kept under the INI file: load 1 reads them; dialog 1 asks the user for them.
    virtual void Settings(const char* iniFile, int load, int dialog) = 0;
    int systemId = 0;  // coordinate system of the next frames
    // A sheet frame (name of at most 30 characters) at a lower-left corner with a size: insert 1
    // adds it to the drawing as one undo step, 2 adds it to the batch EndFrames closes, 0 only shows
    // it. 0 done, non-zero refused.
    virtual int Frame(const char* name, const DPoint3d& corner, const DPoint3d& size, int scale, int option,
                      int insert) = 0;
    // Ends a batch of frames added with insert 2: keep closes them as one undo step with the
    // caption, otherwise they are all taken back and no step remains.
    virtual void EndFrames(bool keep, const char* caption) = 0;
};

class AbstractUserInput {
public:
    using Callback = void (*)(void* object, DPoint3d* point, int unused);
    virtual ~AbstractUserInput() = default;
    Callback callback = nullptr;
    void* callbackObject = nullptr;
    // Asks for one point; the callback receives it.
    virtual void Start(int a, int b) = 0;
};

class AbstractOutput {
public:
    virtual ~AbstractOutput() = default;
    virtual void Message(const char* text) = 0;
    // Shows the range grown by factor about its centre.
    virtual void Zoom(double xl, double yl, double xh, double yh, int a, double factor, int b) = 0;
    virtual void Close() = 0;
};

class AbstractElement {
public:
    virtual ~AbstractElement() = default;
};
