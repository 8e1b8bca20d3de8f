#pragma once

namespace NCore {

// Whether the work running on this thread makes its pictures for one use alone: an export, a print, any
// run of a whole file that is not a live preview. Such work may leave a large new buffer to the system to
// make black, read a file rather than map it and give a picture's memory back as it is used, which keeps
// what it holds near what a frame needs at its fullest. A live render (the canvas) does none of that: the
// pages given back are taken again by its next picture, at a cost that picture pays.
//
// The outermost scope on a thread decides for all the work within it, so that an operation that makes a
// context of its own inside a live render does not turn its run into a one-shot one; without a scope no
// work is one-shot.
class OneShotRun
{
public:
    class Scope
    {
    public:
        explicit Scope(bool oneShot);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool m_decides;
    };

    static bool active();
};

} // namespace NCore
