// Routines: the awaiters that suspend them and the world's scheduler that starts, resumes and
// stops them (see engine/core/Routine.h for what game code writes).
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace engine {

// Only records the wait; ResumeRoutines polls it later. The extra frame keeps the routine from
// resuming twice in one frame.
void Routine::promise_type::FrameAwaiter::await_suspend(Handle h) noexcept {
    h.promise().wait = Wait::Frame;
    h.promise().resumeFrame = Time::State().frameCount + 1;
}

void Routine::promise_type::TimeAwaiter::await_suspend(Handle h) noexcept {
    h.promise().wait = Wait::Time;
    // Even a wait of zero seconds lasts until the next frame, because both conditions must hold.
    h.promise().resumeFrame = Time::State().frameCount + 1;
    h.promise().resumeAt = Time::State().time + seconds;
}

// Runs in the parent once the child has finished. The error is copied out first because the
// promise dies with the child's frame, and the parent's link is cleared so that Leaf stops at the
// parent again.
void Routine::promise_type::ChildAwaiter::await_resume() {
    if (!child) return;
    std::exception_ptr error = child.promise().error;
    if (child.promise().parent) child.promise().parent.promise().child = {};
    child.destroy();
    child = {};
    if (error) std::rethrow_exception(error);
}

namespace {
// Frame sizes in steps of kFrameStep up to kPooledSteps steps; larger frames go to the heap as usual.
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kPooledSteps = 16;
struct FreeFrame {
    FreeFrame* next;
};
// Entry i lists free blocks of (i + 1) * kFrameStep bytes, linked through their own memory.
FreeFrame* g_freeFrames[kPooledSteps] = {};
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false; // the sanitizer must see every frame freed
#else
constexpr bool kPoolFrames = true;
#endif
std::size_t StepsOf(std::size_t size) { return (size + kFrameStep - 1) / kFrameStep; }
} // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t steps = StepsOf(size);
    if (!kPoolFrames || steps == 0 || steps > kPooledSteps) return ::operator new(size);
    if (FreeFrame* f = g_freeFrames[steps - 1]) {
        g_freeFrames[steps - 1] = f->next;
        return f;
    }
    // Allocates whole steps so the block can later serve any size in its class: a 100-byte frame
    // takes 2 steps, or 128 bytes.
    return ::operator new(steps* kFrameStep);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t steps = StepsOf(size);
    // This test must match the one in operator new, or a block would join a list whose size it
    // does not have.
    if (!kPoolFrames || steps == 0 || steps > kPooledSteps) return ::operator delete(frame);
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = g_freeFrames[steps - 1];
    g_freeFrames[steps - 1] = f;
}

namespace {
// Only the innermost routine of a chain holds the current wait, so both polling and resuming go
// through it.
Routine::Handle Leaf(Routine::Handle h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}
// Innermost first, up through the parents to `root`.
void DestroyChain(Routine::Handle root) {
    if (!root) return;
    for (Routine::Handle h = Leaf(root);;) {
        // The parent is read before destroy, which frees the promise holding it. Awaiters keep
        // plain handles, so destroying a parent would not free its child.
        Routine::Handle parent = h == root ? Routine::Handle{} : h.promise().parent;
        h.destroy();
        if (!parent) return;
        h = parent;
    }
}
} // namespace

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (!owner.owner_ || !owner.owner_->ActiveInHierarchy() || owner.pendingDestroy_) {
        Log::Warning("Routine not started: '{}' is inactive", owner.owner_ ? owner.Owner().Name() : "?");
        // Release gave up ownership, so the frame must be destroyed here.
        h.destroy();
        return {};
    }
    uint32_t id = nextRoutineId_++;
    routines_.push_back({id, &owner, owner.HandleIndex(), owner.HandleGeneration(), h});
    // Run at once up to the first wait.
    RoutineState r = routines_.back();
    // Steps a copy, because the routine may start others and make routines_ reallocate. A finished
    // entry is only emptied; ResumeRoutines erases it later.
    if (!StepRoutine(r)) {
        for (auto& s : routines_)
            if (s.id == id) s.handle = {};
        return {}; // finished already (or threw)
    }
    return {id};
}

bool World::StepRoutine(RoutineState& r) {
    // Resumes the innermost awaited routine; returns false once the whole routine is done.
    Routine::Handle leaf = Leaf(r.handle);
    // A routine can start another while it runs, so the outer id and stop flag are saved here and
    // restored afterwards.
    uint32_t outer = std::exchange(runningRoutine_, r.id);
    bool outerStop = std::exchange(stopRunning_, false);
    Guarded(r.owner, "routine", [&] {
        leaf.resume();
        // The promise stores an uncaught exception instead of letting it leave resume(), so it is
        // rethrown here for Guarded to receive. Errors from nested routines first pass through
        // ChildAwaiter into their parent.
        if (r.handle.done() && r.handle.promise().error) {
            std::exception_ptr e = r.handle.promise().error;
            r.handle.promise().error = nullptr;
            std::rethrow_exception(e);
        }
    });
    bool stop = stopRunning_;
    runningRoutine_ = outer;
    stopRunning_ = outerStop;
    // Carries out a stop requested during the run, now that the routine is suspended and its
    // frames can be destroyed.
    if (stop && !r.handle.done()) {
        DestroyChain(r.handle);
        r.handle = {};
        return false;
    }
    if (r.handle.done()) {
        r.handle.destroy();
        r.handle = {};
        return false;
    }
    return true;
}

// Empties the entry rather than erasing it, because ResumeRoutines may be walking the vector by
// index. An unknown or finished id does nothing.
void World::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    for (auto& r : routines_)
        if (r.id == handle.id && r.handle) {
            if (r.id == runningRoutine_) {
                stopRunning_ = true; // destroyed once it suspends
                continue;
            }
            DestroyChain(r.handle);
            r.handle = {};
        }
}

// Follows the same deferral as StopRoutine, but for each routine of one owner.
void World::StopRoutines(const Component& owner) {
    for (auto& r : routines_)
        if (r.owner == &owner && r.handle) {
            if (r.id == runningRoutine_) {
                stopRunning_ = true;
                continue;
            }
            DestroyChain(r.handle);
            r.handle = {};
        }
}

void World::ResumeRoutines() {
    const auto& ts = Time::State();
    // Routines started during this pass have already run to their first wait, so they lie beyond n
    // and are first polled in a later pass.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState r = routines_[i];
        if (!r.handle) continue;
        // Checks the saved slot and generation, so a dead owner is detected without following its
        // pointer.
        if (!handles::Alive(r.ownerIndex, r.ownerGeneration)) {
            DestroyChain(r.handle);
            routines_[i].handle = {};
            continue;
        }
        auto& p = Leaf(r.handle).promise();
        // Seconds{0.5} awaited at frame 10 and time 2.0 is ready from frame 11 on, once time
        // reaches 2.5.
        bool ready = ts.frameCount >= p.resumeFrame && (p.wait != Routine::Wait::Time || ts.time >= p.resumeAt);
        if (!ready) continue;
        bool alive = StepRoutine(r);
        // The routine may have been stopped (or others started) while it ran; find it by id.
        for (auto& s : routines_)
            if (s.id == r.id) {
                if (!alive) s.handle = {};
                break;
            }
    }
    // Erasing waits until the loop ends so that the indices above stay valid.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return !r.handle; }),
                    routines_.end());
}

// Destroys each remaining chain whatever its owner's state; clearing the vector alone would leak
// the frames.
void World::DropAllRoutines() {
    for (auto& r : routines_)
        if (r.handle) DestroyChain(r.handle);
    routines_.clear();
}

} // namespace engine
